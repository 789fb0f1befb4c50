/*
 * Shows a card with a request count and a bar, and below it one pill with the sending hours and
 * one with the campaign's state. stateAt counts requests up by frame and then turns to paused;
 * show glides the bar and the pause towards that State and starts a roll when the count changes.
 * draw lays out the group centred in its area and reads the three tweens at time t. The roll needs
 * both the old and the new number, which show keeps in m_rollFrom and m_rollTo.
 */
#include "SafeScene.h"

#include "Fonts.h"
#include "Icons.h"
#include "Paint.h"
#include "ScenePaint.h"
#include "Theme.h"

#include <QPainter>

#include <algorithm>

using namespace ScenePaint;

namespace {

constexpr qreal safeWidth = 360;
constexpr qreal safeSpacing = 14;
constexpr qreal limitPadding = 14;
constexpr qreal limitSpacing = 10;
constexpr qreal limitRadius = 12;
constexpr qreal barHeight = 6;
constexpr qreal pillHeight = 28;
constexpr qreal hoursPadding = 10;
constexpr qreal statePadding = 12;
constexpr qreal pillInnerSpacing = 6;
constexpr qreal stateTint = 0.12;
// Frames 0 to 6 are the running ones, one for each count from 0 to mostRequests. Changing one of
// these two constants shifts the pause against the end of the counting.
constexpr int runningFrames = 7;
constexpr int mostRequests = 6;
constexpr qreal rollDistance = 8;

} // namespace

SafeScene::SafeScene(qint64 startMs)
    : TourScene(frames, periodMs, startMs)
{
    watch({&m_bar, &m_paused, &m_roll});
}

SafeScene::State SafeScene::stateAt(int frame)
{
    // Frame 3 gives 3 requests, still running; frame 7 gives 6 requests, paused. The count holds
    // at 6 during the pause, short of the limit of 8.
    const int f = std::max(0, frame);
    return {std::min(f, mostRequests), f >= runningFrames};
}

QString SafeScene::countText(int requests)
{
    return QStringLiteral("%1 of %2").arg(requests).arg(dailyLimit);
}

void SafeScene::show(int frame, double seconds, bool animated)
{
    const State state = stateAt(frame);
    // The bar's tween holds a share of the limit, so 6 requests of 8 make 0.75. The cast keeps
    // this from being an integer division, which would give 0.
    glideTo(m_bar, double(state.requests) / dailyLimit, seconds, animated);
    glideTo(m_paused, state.paused ? 1 : 0, seconds, animated);
    // A frame that leaves the count as it was, such as the first paused one, must not start the
    // roll again. The old number has to be saved before m_rollTo is overwritten.
    if (state.requests != m_rollTo) {
        m_rollFrom = m_rollTo;
        m_rollTo = state.requests;
        if (animated) {
            // The tween rests at 1 after the last roll, so it goes back to 0 first; otherwise
            // there would be nothing to animate. Without animation it ends at 1 directly, with the
            // new number in place.
            m_roll.jumpTo(0);
            m_roll.animateTo(1, seconds, glide);
        } else {
            m_roll.jumpTo(1);
        }
    }
}

void SafeScene::draw(QPainter &painter, const QRectF &area, double t)
{
    const QFont titleFont = Fonts::system(12.5, Fonts::Weight::Medium);
    const QFont countFont = Fonts::system(12.5);
    const QFont noteFont = Fonts::system(11.5);
    const QFont hoursFont = Fonts::system(12);
    const QFont stateFont = Fonts::system(12, Fonts::Weight::Medium);
    const qreal titleHeight = Paint::lineHeight(titleFont);
    const qreal noteHeight = Paint::lineHeight(noteFont);
    const qreal cardHeight
        = 2 * limitPadding + titleHeight + limitSpacing + barHeight + limitSpacing + noteHeight;
    const qreal top = area.center().y() - (cardHeight + safeSpacing + pillHeight) / 2;
    const QRectF card(area.center().x() - safeWidth / 2, top, safeWidth, cardHeight);
    drawCard(painter, card, limitRadius);
    const QRectF content = card.adjusted(limitPadding, limitPadding, -limitPadding, -limitPadding);

    // The title and the count, whose number rolls up to its new value.
    drawLine(painter, content.topLeft(), titleFont, Theme::text(),
             QStringLiteral("Connection requests today"));
    // The part after the number is drawn on its own from the right edge, so it stands still while
    // the digits to its left roll.
    const QString rest = QStringLiteral(" of %1").arg(dailyLimit);
    const qreal restWidth = Fonts::tabularWidth(countFont, rest);
    const qreal baseline = Paint::centredBaseline(countFont, content.top(), titleHeight);
    painter.save();
    painter.setPen(Theme::text2());
    Fonts::drawTabular(painter, QPointF(content.right() - restWidth, baseline), countFont, rest);
    const double roll = clamp01(m_roll.valueAt(t));
    // Draws one number ending where the fixed part begins; a positive lift raises it and a
    // negative one lowers it. The opacity it sets lasts until the next call or the restore below.
    const auto number = [&](int value, qreal lift, qreal opacity) {
        if (opacity <= 0)
            return;
        const QString digits = QString::number(value);
        const qreal width = Fonts::tabularWidth(countFont, digits);
        painter.setOpacity(opacity);
        Fonts::drawTabular(painter, QPointF(content.right() - restWidth - width, baseline - lift),
                           countFont, digits);
    };
    const QRectF titleRow(content.left(), content.top(), content.width(), titleHeight);
    mark(m_roll, titleRow);
    // The clip keeps the moving digits inside the title's row, and the restore after the two
    // numbers removes it before the bar is drawn.
    painter.setClipRect(titleRow);
    // The old number leaves upwards as the new one comes from below. At roll 0.25 the old one is 2
    // up at opacity 0.75, and the new one 6 down at 0.25.
    number(m_rollFrom, rollDistance * roll, 1 - roll);
    number(m_rollTo, -rollDistance * (1 - roll), roll);
    painter.restore();

    // The limit bar.
    const QRectF bar(content.left(), content.top() + titleHeight + limitSpacing, content.width(),
                     barHeight);
    mark(m_bar, bar);
    fillCapsule(painter, bar, Theme::bg4());
    // The lower bound stops a value below 0 from giving a negative width, and an empty bar gets no
    // capsule at all.
    const qreal filled = bar.width() * std::max(0.0, m_bar.valueAt(t));
    if (filled > 0)
        fillCapsule(painter, QRectF(bar.topLeft(), QSizeF(filled, barHeight)), Theme::blue());

    const qreal noteTop = bar.bottom() + limitSpacing;
    drawSymbol(painter, QPointF(content.left() + Icons::extent(11) / 2, noteTop + noteHeight / 2),
               QStringLiteral("tortoise"), 11, Theme::text3());
    // The 8 here is part of the text and does not follow dailyLimit, so the two have to be changed
    // together.
    drawLine(painter, QPointF(content.left() + Icons::extent(11) + pillInnerSpacing, noteTop),
             noteFont, Theme::text3(), QStringLiteral("First week: 8 a day, then up to 25"));

    // The sending hours and the campaign's state.
    const qreal pillTop = card.bottom() + safeSpacing;
    const QString hours = QStringLiteral("Mon–Fri, 9:00–17:00");
    // Adds up the same padding, symbol and gap that the drawing below steps through, plus 1 of
    // slack so that textLine does not elide the hours.
    const qreal hoursWidth = 2 * hoursPadding + Icons::extent(11) + pillInnerSpacing
        + Paint::textWidth(hoursFont, hours) + 1;
    const QRectF hoursPill(card.left(), pillTop, hoursWidth, pillHeight);
    fillCapsule(painter, hoursPill, Theme::bg4());
    drawSymbol(
        painter,
        QPointF(hoursPill.left() + hoursPadding + Icons::extent(11) / 2, hoursPill.center().y()),
        QStringLiteral("clock"), 11, Theme::text2());
    textLine(painter,
             QRectF(hoursPill.left() + hoursPadding + Icons::extent(11) + pillInnerSpacing, pillTop,
                    Paint::textWidth(hoursFont, hours) + 1, pillHeight),
             hoursFont, Theme::text2(), hours);

    const double paused = clamp01(m_paused.valueAt(t));
    const QColor tint = blend(Theme::green(), Theme::orange(), paused);
    const auto stateWidth = [&](const QString &label) {
        return 2 * statePadding + Icons::extent(10) + pillInnerSpacing
            + Paint::textWidth(stateFont, label) + 1;
    };
    const QString running = QStringLiteral("Running");
    const QString pausedLabel = QStringLiteral("Paused");
    // The width glides between those of the two labels. The pill is fixed at the card's right
    // edge, so it is the left edge that moves.
    const qreal width
        = stateWidth(running) + (stateWidth(pausedLabel) - stateWidth(running)) * paused;
    const QRectF statePill(card.right() - width, pillTop, width, pillHeight);
    // The marked area takes the wider label, so it covers the pill at both ends of the change.
    const qreal widest = std::max(stateWidth(running), stateWidth(pausedLabel));
    mark(m_paused, QRectF(card.right() - widest, pillTop, widest, pillHeight));
    fillCapsule(painter, statePill, Theme::withOpacity(tint, stateTint));
    const auto stateContent = [&](const QString &symbol, const QString &label, qreal opacity) {
        if (opacity <= 0)
            return;
        painter.save();
        painter.setOpacity(opacity);
        const qreal left = statePill.left() + statePadding;
        drawSymbol(painter, QPointF(left + Icons::extent(10) / 2, statePill.center().y()), symbol,
                   10, tint);
        textLine(painter,
                 QRectF(left + Icons::extent(10) + pillInnerSpacing, pillTop,
                        Paint::textWidth(stateFont, label) + 1, pillHeight),
                 stateFont, tint, label);
        painter.restore();
    };
    // The two labels cross-fade from the same left edge: at paused 0.3 the first has opacity 0.7
    // and the second 0.3. At either end one of them is skipped.
    stateContent(QStringLiteral("pause.fill"), running, 1 - paused);
    stateContent(QStringLiteral("play.fill"), pausedLabel, paused);
}
