#pragma once

#include "TourScene.h"
#include "Tween.h"

// "Careful by default": the day's requests counting up to a first-week limit, then a pause.
class SafeScene : public TourScene
{
public:
    struct State
    {
        int requests = 0;
        bool paused = false;
    };
    static constexpr int frames = 9;
    static constexpr qint64 periodMs = 750;
    static constexpr int dailyLimit = 8;

    explicit SafeScene(qint64 startMs);

    [[nodiscard]] static State stateAt(int frame);
    // "6 of 8".
    [[nodiscard]] static QString countText(int requests);

protected:
    void show(int frame, double seconds, bool animated) override;
    void draw(QPainter &painter, const QRectF &area, double seconds) override;

private:
    Tween m_bar;
    Tween m_paused;
    Tween m_roll{1};
    int m_rollFrom = 0;
    int m_rollTo = 0;
};
