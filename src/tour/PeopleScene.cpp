/*
 * Draws a block of wrapped chips above a card of people, with one chip lit at a time and the rows
 * of people coming in one by one. A frame number becomes a State in stateAt, show turns that State
 * into targets for one tween per chip and one per row, and draw reads those tweens at its time t.
 * The layout is worked out afresh in each draw and does not depend on the tweens, so nothing
 * shifts as people arrive.
 */
#include "PeopleScene.h"

#include "FlowRow.h"
#include "Fonts.h"
#include "Icons.h"
#include "Paint.h"
#include "ScenePaint.h"
#include "Theme.h"

#include <QPainter>

#include <algorithm>

using namespace ScenePaint;

namespace {

constexpr qreal peopleSpacing = 18;
constexpr qreal chipsWidth = 420;
constexpr qreal chipSpacing = 6;
constexpr qreal chipPadding = 10;
constexpr qreal chipHeight = 24;
constexpr qreal listWidth = 330;
constexpr qreal listRadius = 12;
constexpr qreal rowPaddingX = 12;
constexpr qreal rowPaddingY = 7;
constexpr qreal rowAvatar = 26;
constexpr qreal rowDrop = 10;

} // namespace

PeopleScene::PeopleScene(qint64 startMs)
    : TourScene(frames, periodMs, startMs)
    , m_lit(sources().size())
    , m_shown(people().size())
{
    // Pointers to the elements are handed out here, so both vectors get their full size in the
    // initialiser list. Resizing one later could move its tweens and leave those pointers invalid.
    for (Tween &tween : m_lit)
        watch({&tween});
    for (Tween &tween : m_shown)
        watch({&tween});
}

const QStringList &PeopleScene::sources()
{
    static const QStringList sources{
        QStringLiteral("A file"),          QStringLiteral("Links"),
        QStringLiteral("A post"),          QStringLiteral("A search"),
        QStringLiteral("Sales Navigator"), QStringLiteral("Connections"),
        QStringLiteral("Velto leads"),
    };
    return sources;
}

const QList<TourScene::Person> &PeopleScene::people()
{
    static const QList<Person> people{
        {QStringLiteral("Jonas Okafor"), QStringLiteral("VP of Sales at Tallyforge"),
         QStringLiteral("Demo/jonas")},
        {QStringLiteral("Priya Raman"), QStringLiteral("Revenue Operations Lead at Quillstack"),
         QStringLiteral("Demo/priya")},
        {QStringLiteral("Elena Voss"), QStringLiteral("Marketing Director at Harborlight"),
         QStringLiteral("Demo/elena")},
    };
    return people;
}

PeopleScene::State PeopleScene::stateAt(int frame)
{
    // Negative frames count as 0. The highlight wraps round the 7 sources while the rows stop at
    // the 3 people: frame 1 gives source 1 and 2 rows, frame 7 gives source 0 again and 3 rows.
    const int f = std::max(0, frame);
    return {int(f % sources().size()), std::min<int>(f + 1, people().size())};
}

void PeopleScene::show(int frame, double seconds, bool animated)
{
    const State state = stateAt(frame);
    // A target goes to each tween, not just the newly lit one, so the chip lit before fades out
    // and a return to frame 0 takes the later rows away again.
    for (size_t i = 0; i < m_lit.size(); ++i)
        glideTo(m_lit[i], int(i) == state.highlighted ? 1 : 0, seconds, animated);
    for (size_t i = 0; i < m_shown.size(); ++i)
        glideTo(m_shown[i], int(i) < state.rowsShown ? 1 : 0, seconds, animated);
}

void PeopleScene::draw(QPainter &painter, const QRectF &area, double t)
{
    const QFont chipFont = Fonts::system(11.5, Fonts::Weight::Medium);
    const QFont nameFont = Fonts::system(12.5, Fonts::Weight::Medium);
    const QFont titleFont = Fonts::system(11);
    const QStringList &chips = sources();
    QList<QSizeF> sizes;
    for (const QString &chip : chips)
        sizes.append(QSizeF(Paint::textWidth(chipFont, chip) + 2 * chipPadding, chipHeight));
    const FlowRow flow(chipSpacing);
    const qreal chipsHeight = flow.sizeThatFits(sizes, chipsWidth).height();
    // A row is as tall as the avatar or the two lines of text, whichever is more, plus the padding
    // above and below.
    const qreal rowHeight = 2 * rowPaddingY
        + std::max(rowAvatar, Paint::lineHeight(nameFont) + Paint::lineHeight(titleFont));
    const QList<Person> &list = people();
    const qreal listHeight = rowHeight * list.size() + (list.size() - 1);
    const qreal top = area.center().y() - (chipsHeight + peopleSpacing + listHeight) / 2;

    // The width must be the one given to sizeThatFits above, or the chips could wrap into a
    // different number of rows than chipsHeight allows for.
    const QList<QRectF> places = flow.place(
        sizes, QRectF(area.center().x() - chipsWidth / 2, top, chipsWidth, chipsHeight));
    for (int i = 0; i < chips.size(); ++i) {
        const double lit = m_lit[i].valueAt(t);
        mark(m_lit[i], places[i]);
        fillCapsule(painter, places[i], blend(Theme::bg4(), Theme::blue(), lit));
        painter.save();
        textLine(painter, places[i], chipFont, blend(Theme::text2(), Qt::white, lit), chips[i],
                 Qt::AlignCenter);
        painter.restore();
    }

    const QRectF card(area.center().x() - listWidth / 2, top + chipsHeight + peopleSpacing,
                      listWidth, listHeight);
    drawCard(painter, card, listRadius);
    for (int i = 0; i < list.size(); ++i) {
        const qreal rowTop = card.top() + i * (rowHeight + 1);
        if (i > 0)
            painter.fillRect(QRectF(card.left(), rowTop - 1, card.width(), 1), Theme::line());
        const double shown = m_shown[i].valueAt(t);
        // The row, and where it drops to as it leaves.
        mark(m_shown[i], QRectF(card.left(), rowTop, card.width(), rowHeight + rowDrop));
        // The opacity is clamped because a tween's value may leave 0 to 1, but the drop uses the
        // raw value: at 0.5 the row is half opaque and 5 below its place. A hidden row is skipped
        // only after its area is marked and its dividing line drawn.
        const double opacity = clamp01(shown);
        if (opacity <= 0)
            continue;
        painter.save();
        painter.setOpacity(opacity);
        painter.translate(0, rowDrop * (1 - shown));
        const qreal middle = rowTop + rowHeight / 2;
        drawAvatar(painter, list[i], QPointF(card.left() + rowPaddingX, middle - rowAvatar / 2),
                   rowAvatar);
        const qreal textLeft = card.left() + rowPaddingX + rowAvatar + 10;
        const qreal textTop
            = middle - (Paint::lineHeight(nameFont) + Paint::lineHeight(titleFont)) / 2;
        // Keeps the checkmark and a gap of 10 free at the right. A name or title too long for what
        // is left is elided by textLine.
        const qreal textRight = card.right() - rowPaddingX - Icons::extent(13) - 10;
        textLine(painter,
                 QRectF(textLeft, textTop, textRight - textLeft, Paint::lineHeight(nameFont)),
                 nameFont, Theme::text(), list[i].name);
        textLine(painter,
                 QRectF(textLeft, textTop + Paint::lineHeight(nameFont), textRight - textLeft,
                        Paint::lineHeight(titleFont)),
                 titleFont, Theme::text3(), list[i].title);
        drawSymbol(painter, QPointF(card.right() - rowPaddingX - Icons::extent(13) / 2, middle),
                   QStringLiteral("checkmark.circle.fill"), 13, Theme::green());
        painter.restore();
    }
}
