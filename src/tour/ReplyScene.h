#pragma once

#include "TourScene.h"
#include "Tween.h"

// "Replies land in your Inbox": the other side typing, the reply, the follow-up stopped.
class ReplyScene : public TourScene
{
public:
    enum class Reply { none, typing, answer };
    struct State
    {
        Reply reply = Reply::none;
        int brightParity = 0; // typing circle d is bright when d % 2 equals this
        bool followUpStruck = false;
        bool stopped = false;
    };
    static constexpr int frames = 7;
    static constexpr qint64 periodMs = 900;

    explicit ReplyScene(qint64 startMs);

    [[nodiscard]] static QString sentText();
    [[nodiscard]] static QString replyText();
    [[nodiscard]] static QString stoppedText();
    [[nodiscard]] static State stateAt(int frame);

protected:
    void show(int frame, double seconds, bool animated) override;
    void draw(QPainter &painter, const QRectF &area, double seconds) override;

private:
    Tween m_typing;
    Tween m_answer;
    Tween m_bright[3];
    Tween m_stopped;
    Tween m_rowHeight;
    bool m_struck = false;
};
