/*
 * Plays a short exchange on one card: a sent message, a row where typing circles give way to an
 * answer, and a follow-up line that is struck through. stateAt maps a frame to a State, show
 * glides the tweens towards it and sets m_struck, and draw lays the card out from top to bottom
 * using the tweens at time t. The height of the reply row is itself a tween, so the card grows
 * smoothly and the parts below the row move with it.
 */
#include "ReplyScene.h"

#include "Fonts.h"
#include "Icons.h"
#include "Paint.h"
#include "ScenePaint.h"
#include "Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

using namespace ScenePaint;

namespace {

constexpr qreal replyWidth = 380;
constexpr qreal replyPadding = 16;
constexpr qreal replySpacing = 10;
constexpr qreal replyRadius = 14;
constexpr qreal bubbleMaxWidth = 250;
constexpr qreal bubblePaddingX = 12;
constexpr qreal bubblePaddingY = 8;
constexpr qreal bubbleRadius = 14;
constexpr qreal replyAvatar = 24;
constexpr qreal replyRowSpacing = 8;
constexpr qreal dotSide = 5;
constexpr qreal dotSpacing = 4;
constexpr qreal typingPaddingY = 11;
constexpr qreal dimDot = 0.4;
constexpr qreal answerStartScale = 0.9;
constexpr qreal followUpAbove = 6;

QFont bubbleFont()
{
    return Fonts::system(12.5);
}

// The height of 1e4 merely leaves room for the wrapped lines; the size returned is what the text
// really takes up, so a bubble can fit closely round it.
QSizeF wrappedSize(const QFont &font, const QString &text, qreal width)
{
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, width, 1e4), Qt::TextWordWrap, text)
        .size();
}

// With the present constants this is 5 + 2 * 11 = 27, a little more than the avatar's 24, so the
// avatar does not set the row's height while the circles show.
qreal typingHeight()
{
    return dotSide + 2 * typingPaddingY;
}

// Shared by show, which glides the row to this height, and draw, which sizes the answer's bubble
// with it. The two must agree for the bubble to fill its row at rest.
qreal answerHeight()
{
    return Paint::lineHeight(bubbleFont()) + 2 * bubblePaddingY;
}

} // namespace

ReplyScene::ReplyScene(qint64 startMs)
    : TourScene(frames, periodMs, startMs)
{
    watch(
        {&m_typing, &m_answer, &m_bright[0], &m_bright[1], &m_bright[2], &m_stopped, &m_rowHeight});
}

QString ReplyScene::sentText()
{
    return QStringLiteral("Hi ") + samplePerson().firstName()
        + QStringLiteral(", saw your post on onboarding. Worth a quick chat?");
}

QString ReplyScene::replyText()
{
    return QStringLiteral("Sure, send it over. Tuesday works.");
}

QString ReplyScene::stoppedText()
{
    return QStringLiteral("Stopped: ") + samplePerson().firstName() + QStringLiteral(" replied");
}

ReplyScene::State ReplyScene::stateAt(int frame)
{
    // Frame 0 has no reply, frames 1 and 2 show typing, and the answer stands from frame 3 on. The
    // strike and the stopped text both begin at frame 4, one frame after the answer.
    const int f = std::max(0, frame);
    State state;
    state.reply = f == 0 ? Reply::none : f < 3 ? Reply::typing : Reply::answer;
    state.brightParity = f % 2;
    state.followUpStruck = f > 3;
    state.stopped = f >= 4;
    return state;
}

void ReplyScene::show(int frame, double seconds, bool animated)
{
    const State state = stateAt(frame);
    glideTo(m_typing, state.reply == Reply::typing ? 1 : 0, seconds, animated);
    glideTo(m_answer, state.reply == Reply::answer ? 1 : 0, seconds, animated);
    // With parity 0 the outer two circles are bright and the middle one dim; with parity 1 it is
    // the other way round. Dim means 0.4, so no circle vanishes.
    for (int d = 0; d < 3; ++d)
        glideTo(m_bright[d], d % 2 == state.brightParity ? 1 : dimDot, seconds, animated);
    glideTo(m_stopped, state.stopped ? 1 : 0, seconds, animated);
    // Without a reply the content counts as 0 and the avatar alone keeps the row open.
    const qreal content = state.reply == Reply::answer ? answerHeight()
        : state.reply == Reply::typing                 ? typingHeight()
                                                       : 0.0;
    glideTo(m_rowHeight, std::max(replyAvatar, content), seconds, animated);
    // A strike through a font is either on or off, so this is a plain flag that takes effect at
    // once, while the green words fade in through m_stopped.
    m_struck = state.followUpStruck;
}

void ReplyScene::draw(QPainter &painter, const QRectF &area, double t)
{
    const QFont font = bubbleFont();
    const QFont lineFont = Fonts::system(11.5);
    const Person &person = samplePerson();
    // Both side paddings come off before wrapping and are added again for the bubble, so the text
    // gets at most 250 - 24 = 226 and the bubble stays within bubbleMaxWidth.
    const QSizeF sent = wrappedSize(font, sentText(), bubbleMaxWidth - 2 * bubblePaddingX);
    const QSizeF sentBubble(sent.width() + 2 * bubblePaddingX, sent.height() + 2 * bubblePaddingY);
    const qreal rowHeight = m_rowHeight.valueAt(t);
    const qreal lineHeight = followUpAbove + Paint::lineHeight(lineFont);
    const qreal height = 2 * replyPadding + sentBubble.height() + replySpacing + rowHeight
        + replySpacing + lineHeight;
    const QRectF card(area.center().x() - replyWidth / 2, area.center().y() - height / 2,
                      replyWidth, height);
    drawCard(painter, card, replyRadius);
    const QRectF content = card.adjusted(replyPadding, replyPadding, -replyPadding, -replyPadding);
    // The reply row's height moves the whole card, which stays centred: at most this tall.
    const qreal tallest
        = height - rowHeight + std::max({replyAvatar, typingHeight(), answerHeight()});
    mark(m_rowHeight, QRectF(card.left(), area.center().y() - tallest / 2, card.width(), tallest));

    // The message sent, at the trailing edge.
    const QRectF bubble(QPointF(content.right() - sentBubble.width(), content.top()), sentBubble);
    Paint::fillRounded(painter, bubble, bubbleRadius, Theme::blue());
    drawShaped(painter,
               bubble.adjusted(bubblePaddingX, bubblePaddingY, -bubblePaddingX, -bubblePaddingY),
               font, Qt::white, sentText(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop);

    // The reply row, aligned at its bottom.
    const qreal rowBottom = bubble.bottom() + replySpacing + rowHeight;
    // The avatar, the circles and the answer all hang from rowBottom, so they keep a common lower
    // edge while the row's height is still gliding.
    drawAvatar(painter, person, QPointF(content.left(), rowBottom - replyAvatar), replyAvatar);
    const qreal bubbleLeft = content.left() + replyAvatar + replyRowSpacing;
    const QRectF dots(bubbleLeft, rowBottom - typingHeight(),
                      3 * dotSide + 2 * dotSpacing + 2 * bubblePaddingX, typingHeight());
    // Marked outside the condition below, so the area is given even when the circles are fully
    // faded out. The three brightness tweens share it.
    mark(m_typing, dots);
    for (const Tween &bright : m_bright)
        mark(bright, dots);
    if (const double typing = clamp01(m_typing.valueAt(t)); typing > 0) {
        painter.save();
        painter.setOpacity(typing);
        Paint::fillRounded(painter, dots, bubbleRadius, Theme::bg4());
        for (int d = 0; d < 3; ++d) {
            const QRectF dot(dots.left() + bubblePaddingX + d * (dotSide + dotSpacing),
                             dots.top() + typingPaddingY, dotSide, dotSide);
            // setOpacity replaces the value set before, so the bubble's fade has to be multiplied
            // in: at typing 0.5 a dim circle is drawn at 0.5 * 0.4 = 0.2.
            painter.setOpacity(typing * clamp01(m_bright[d].valueAt(t)));
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::text3());
            painter.drawEllipse(dot);
        }
        painter.restore();
    }
    // The extra 1 gives the text some slack, since textLine elides what is wider than its box.
    const QRectF reply(bubbleLeft, rowBottom - answerHeight(),
                       Paint::textWidth(font, replyText()) + 1 + 2 * bubblePaddingX,
                       answerHeight());
    mark(m_answer, reply);
    if (const double answer = m_answer.valueAt(t); answer > 0) {
        // It grows from its bottom-leading corner as it fades in.
        const qreal scale = answerStartScale + (1 - answerStartScale) * answer;
        painter.save();
        painter.setOpacity(clamp01(answer));
        // Moves the corner to the origin, scales, and moves it back, so that the corner stays put.
        // At answer 0.5 the scale is 0.9 + 0.1 * 0.5 = 0.95. Without the two moves the bubble
        // would slide as it grows.
        painter.translate(reply.bottomLeft());
        painter.scale(scale, scale);
        painter.translate(-reply.bottomLeft());
        Paint::fillRounded(painter, reply, bubbleRadius, Theme::bg4());
        textLine(painter, reply.adjusted(bubblePaddingX, 0, 0, 0), font, Theme::text(),
                 replyText());
        painter.restore();
    }

    // The follow-up line.
    const qreal lineTop = rowBottom + replySpacing + followUpAbove;
    const qreal lineMiddle = lineTop + Paint::lineHeight(lineFont) / 2;
    // The green words come with the strike through the follow-up.
    mark(m_stopped, QRectF(content.left(), lineTop, content.width(), Paint::lineHeight(lineFont)));
    drawSymbol(painter, QPointF(content.left() + Icons::extent(11) / 2, lineMiddle),
               QStringLiteral("clock"), 11, Theme::text3());
    QFont followFont = lineFont;
    followFont.setStrikeOut(m_struck);
    // drawLine returns the box it used, which places the green words 8 to the right of the
    // follow-up whatever its width in the current font.
    const QRectF follow
        = drawLine(painter, QPointF(content.left() + Icons::extent(11) + 8, lineTop), followFont,
                   Theme::text3(), QStringLiteral("Follow-up in 3 days"));
    drawLine(painter, QPointF(follow.right() + 8, lineTop), lineFont, Theme::green(), stoppedText(),
             m_stopped.valueAt(t));
}
