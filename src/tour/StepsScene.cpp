/*
 * Draws one sample person's card above a row of four step tiles and plays the steps being
 * completed one after another. A frame number goes through stateAt(), which turns it into a plain
 * State; show() sets the tweens' targets from that State and does not keep it. draw() then works
 * from the tweens and the status texts alone, and marks the area each tween can change, so that
 * the base class can repaint just the moving parts. Tiles, connectors and tweens share one index,
 * the step's place in steps().
 */
#include "StepsScene.h"

#include "Fonts.h"
#include "Icons.h"
#include "Paint.h"
#include "ScenePaint.h"
#include "Theme.h"

#include <QPainter>

#include <algorithm>

using namespace ScenePaint;

namespace {

constexpr qreal stepsSpacing = 26;
constexpr qreal personCardWidth = 330;
constexpr qreal personCardPadding = 12;
constexpr qreal personAvatar = 34;
constexpr qreal tileSide = 44;
constexpr qreal tileRadius = 12;
constexpr qreal tileLabelSpacing = 7;
constexpr qreal tileEnlarged = 1.08;
constexpr qreal connectorWidth = 46;
constexpr qreal connectorBelow = 20;
constexpr qreal connectorHeight = 2;

} // namespace

StepsScene::StepsScene(qint64 startMs)
    : TourScene(frames, periodMs, startMs)
{
    // The base class knows the tweens through this list alone: one left out would still change its
    // value, but movesAt() and damage() would miss it and mark() would ignore it. The list keeps
    // addresses, so the tweens must stay where they are while the scene lives.
    watch({&m_done[0], &m_done[1], &m_done[2], &m_done[3], &m_enlarged[0], &m_enlarged[1],
           &m_enlarged[2], &m_enlarged[3], &m_filled[0], &m_filled[1], &m_filled[2],
           &m_status.fade});
}

const QList<StepsScene::Step> &StepsScene::steps()
{
    // The order here is the order drawn and completed. The length has to match m_done and
    // m_enlarged (four) and m_filled (one fewer), which draw() indexes by position.
    static const QList<Step> steps{
        {StepType::visit, QStringLiteral("Visit")},
        {StepType::like, QStringLiteral("Like")},
        {StepType::invite, QStringLiteral("Request")},
        {StepType::message, QStringLiteral("Message")},
    };
    return steps;
}

QString StepsScene::statusText(StepType type)
{
    switch (type) {
    case StepType::visit:
        return QStringLiteral("Profile visited");
    case StepType::like:
        return QStringLiteral("Post liked");
    case StepType::invite:
        return QStringLiteral("Request sent");
    case StepType::message:
        return QStringLiteral("Messaged");
    }
    return {};
}

StepsScene::State StepsScene::stateAt(int frame)
{
    const int count = int(steps().size());
    // Frames 1 to 4 complete one step each. Frames 5 and 6 are clamped to 4, which holds the
    // finished row for a while before the loop starts over.
    const int step = std::clamp(frame, 0, count);
    State state;
    state.done = step;
    state.enlarged = step - 1;
    // A connector fills once the step on its right is done: frame 3 gives done 3, enlarged 2 and
    // filledConnectors 2. Frame 0 needs the max() to stay at 0, while enlarged may be -1, an index
    // no tile has.
    state.filledConnectors = std::max(0, step - 1);
    // Taking frame 0 first keeps step - 1 a valid index below. Frame 2 reads "Post liked · next
    // tomorrow"; at frame 4 nothing follows, so the suffix goes.
    if (step == 0)
        state.status = QStringLiteral("Starting soon");
    else if (step < count)
        state.status = QStringLiteral("%1 · next tomorrow").arg(statusText(steps()[step - 1].type));
    else
        state.status = statusText(steps()[step - 1].type);
    return state;
}

void StepsScene::show(int frame, double seconds, bool animated)
{
    const State state = stateAt(frame);
    // Targets are set for undone steps too, so a return to frame 0 empties the whole row, and the
    // tile enlarged before shrinks while the next one grows.
    for (int i = 0; i < 4; ++i) {
        glideTo(m_done[i], i < state.done ? 1 : 0, seconds, animated);
        glideTo(m_enlarged[i], i == state.enlarged ? 1 : 0, seconds, animated);
    }
    for (int i = 0; i < 3; ++i)
        glideTo(m_filled[i], i < state.filledConnectors ? 1 : 0, seconds, animated);
    m_status.change(state.status, seconds, animated);
}

void StepsScene::draw(QPainter &painter, const QRectF &area, double t)
{
    const QFont nameFont = Fonts::system(13, Fonts::Weight::Semibold);
    const QFont statusFont = Fonts::system(11.5);
    const QFont labelFont = Fonts::system(11.5, Fonts::Weight::Medium);
    // The 1 is the gap between name and status; statusAt below adds the same 1.
    const qreal textHeight = Paint::lineHeight(nameFont) + 1 + Paint::lineHeight(statusFont);
    const qreal cardHeight = 2 * personCardPadding + std::max(personAvatar, textHeight);
    const qreal rowHeight = tileSide + tileLabelSpacing + Paint::lineHeight(labelFont);
    const qreal top = area.center().y() - (cardHeight + stepsSpacing + rowHeight) / 2;
    const Person &person = samplePerson();

    // The person card.
    const QRectF card(area.center().x() - personCardWidth / 2, top, personCardWidth, cardHeight);
    drawCard(painter, card, 12);
    const qreal middle = card.center().y();
    drawAvatar(painter, person, QPointF(card.left() + personCardPadding, middle - personAvatar / 2),
               personAvatar);
    const qreal textLeft = card.left() + personCardPadding + personAvatar + 10;
    const qreal textTop = middle - textHeight / 2;
    drawLine(painter, QPointF(textLeft, textTop), nameFont, Theme::text(), person.name);
    const QPointF statusAt(textLeft, textTop + Paint::lineHeight(nameFont) + 1);
    // The two texts share one spot with opacities that add up to 1: at a fade of 0.25 the old one
    // shows at 0.75. The clamp keeps a spring's overshoot out of the opacities.
    const double fade = clamp01(m_status.fade.valueAt(t));
    drawLine(painter, statusAt, statusFont, Theme::text3(), m_status.from, 1 - fade);
    drawLine(painter, statusAt, statusFont, Theme::text3(), m_status.to, fade);
    // Whatever the status says, it stays on its line in the card.
    mark(m_status.fade,
         QRectF(statusAt,
                QPointF(card.right() - personCardPadding,
                        statusAt.y() + Paint::lineHeight(statusFont))));

    // The steps row: nodes as wide as their tile or label, joined by connectors.
    const QList<Step> &all = steps();
    QList<qreal> widths;
    // If every label fits in 44 pixels, the row is 3 * 46 + 4 * 44 = 314 wide; a longer label
    // widens only its own node.
    qreal rowWidth = connectorWidth * (all.size() - 1);
    for (const Step &step : all) {
        widths.append(std::max(tileSide, Paint::textWidth(labelFont, step.label)));
        rowWidth += widths.last();
    }
    const qreal rowTop = card.bottom() + stepsSpacing;
    qreal x = area.center().x() - rowWidth / 2;
    for (int i = 0; i < all.size(); ++i) {
        const double done = m_done[i].valueAt(t);
        const QPointF tileCentre(x + widths[i] / 2, rowTop + tileSide / 2);
        // The node, its tile at the largest.
        const qreal reach = std::max(widths[i], tileSide * tileEnlarged);
        // The tile grows to 44 * 1.08 = 47.52, so the box starts 1.76 above the row. It reaches
        // down to the row's bottom because the label's colour follows m_done as well.
        const QRectF node(tileCentre.x() - reach / 2, tileCentre.y() - tileSide * tileEnlarged / 2,
                          reach,
                          rowTop + rowHeight - (tileCentre.y() - tileSide * tileEnlarged / 2));
        mark(m_done[i], node);
        mark(m_enlarged[i], node);
        const qreal scale = 1 + (tileEnlarged - 1) * m_enlarged[i].valueAt(t);
        painter.save();
        // With the origin at the tile's centre, tile and symbol grow in place; the label is drawn
        // after restore() and keeps its size.
        painter.translate(tileCentre);
        painter.scale(scale, scale);
        Paint::fillRounded(painter, QRectF(-tileSide / 2, -tileSide / 2, tileSide, tileSide),
                           tileRadius, blend(Theme::bg4(), Theme::blue(), done));
        drawSymbol(painter, QPointF(0, 0), Icons::forStep(all[i].type), 15,
                   blend(Theme::text3(), Qt::white, done));
        painter.restore();
        const qreal labelWidth = Paint::textWidth(labelFont, all[i].label);
        drawLine(painter,
                 QPointF(x + (widths[i] - labelWidth) / 2, rowTop + tileSide + tileLabelSpacing),
                 labelFont, blend(Theme::text3(), Theme::text(), done), all[i].label);
        x += widths[i];
        // No connector follows the last node, and m_filled has no entry for one.
        if (i + 1 == all.size())
            break;
        // Centred in the row with its padding below, which puts it level with the tiles.
        const qreal lineTop = rowTop + (rowHeight - connectorHeight - connectorBelow) / 2;
        fillCapsule(painter, QRectF(x, lineTop, connectorWidth, connectorHeight), Theme::bg4());
        mark(m_filled[i], QRectF(x, lineTop, connectorWidth, connectorHeight));
        // Clamped so that an overshoot cannot carry the blue past the connector's end.
        const qreal filled = connectorWidth * clamp01(m_filled[i].valueAt(t));
        if (filled > 0)
            fillCapsule(painter, QRectF(x, lineTop, filled, connectorHeight), Theme::blue());
        x += connectorWidth;
    }
}
