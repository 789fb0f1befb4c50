#pragma once

#include "CampaignSteps.h"
#include "TourScene.h"
#include "Tween.h"

#include <QList>

// "Campaigns run for you": one person going through visit, like, request and message.
class StepsScene : public TourScene
{
public:
    struct Step
    {
        StepType type;
        QString label;
    };
    struct State
    {
        int done = 0; // steps completed, from the first
        int enlarged = -1; // the tile of the step completed last, -1 for none
        int filledConnectors = 0;
        QString status;
    };
    static constexpr int frames = 7;
    static constexpr qint64 periodMs = 850;

    explicit StepsScene(qint64 startMs);

    [[nodiscard]] static const QList<Step> &steps();
    [[nodiscard]] static QString statusText(StepType type);
    [[nodiscard]] static State stateAt(int frame);

protected:
    void show(int frame, double seconds, bool animated) override;
    void draw(QPainter &painter, const QRectF &area, double seconds) override;

private:
    Tween m_done[4];
    Tween m_enlarged[4];
    Tween m_filled[3];
    CrossFadedText m_status;
};
