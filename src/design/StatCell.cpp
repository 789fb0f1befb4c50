/*
 * Paints a label, a large figure and a note under each other, and acts as a button when given an
 * action. The text setters ignore an unchanged text; a new one is stored, repainted and announced
 * to assistive technology, and the focus ring is refreshed. A new figure also starts a short roll,
 * whose progress from 0 to 1 paintEvent() reads to cross-fade the old and new figures. Mouse,
 * keyboard and assistive presses all end in activate(), which does nothing without an action.
 */
#include "StatCell.h"

#include "Accessibility.h"
#include "Animation.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "Hairline.h"
#include "Paint.h"
#include "Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace {

constexpr qreal kLabelSize = 12;
constexpr qreal kValueSize = 24;
constexpr qreal kValueTracking = -0.4;
constexpr qreal kNoteSize = 11.5;
constexpr qreal kValueTop = 4;
constexpr qreal kNoteTop = 2;
constexpr qreal kLeadingPadding = 18;
constexpr qreal kVerticalPadding = 14;
constexpr int kRollMs = 280;
// The focus ring of a cell with an action goes round its texts, a little clear of them.
constexpr qreal kRingMargin = 8;
constexpr qreal kRingRadius = 6;

QFont labelFont()
{
    return Fonts::system(kLabelSize);
}

QFont valueFont()
{
    return Fonts::tracked(kValueSize, kValueTracking);
}

QFont noteFont()
{
    return Fonts::system(kNoteSize);
}

} // namespace

StatCell::StatCell(QWidget *parent)
    : StatCell(QString(), QString(), QString(), false, false, parent)
{ }

StatCell::StatCell(const QString &label, const QString &value, const QString &note, bool accent,
                   bool first, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
    , m_note(note)
    , m_accent(accent)
    , m_first(first)
    , m_roll(new Animation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_roll->setDuration(kRollMs);
    m_roll->setEasing(QEasingCurve::OutCubic);
    // Progress 1 means at rest, so the first figure appears in place without a roll.
    m_roll->reset(1);
    connect(m_roll, &Animation::valueChanged, this, [this] { update(); });
    FocusRing::attach(this, {.radius = kRingRadius, .area = [](const QWidget *control) {
                                 return static_cast<const StatCell *>(control)->contentRect();
                             }});
    describe();
}

// Role and press handler are chosen when this runs, so setAction() has to call it again; the texts
// are read through lambdas and stay current.
void StatCell::describe()
{
    Accessibility::describe(this,
                            {.role = m_action ? QAccessible::Button : QAccessible::StaticText,
                             .name = [this] { return m_label; },
                             .value = [this] { return m_value; },
                             .description = [this] { return m_note; },
                             .press = m_action ? std::function<void()>([this] { activate(); })
                                               : std::function<void()>()});
}

// Area of the focus ring: the widest text, cut to the cell, plus 8 at the sides and 4 above and
// below. In a cell that is not first it starts at x = 18 - 8 = 10, in the first one at -8, left of
// the widget's own edge.
QRectF StatCell::contentRect() const
{
    const qreal x = m_first ? 0 : kLeadingPadding;
    const qreal width = std::max({Paint::textWidth(labelFont(), m_label),
                                  Fonts::tabularWidth(valueFont(), m_value),
                                  Paint::textWidth(noteFont(), m_note)});
    const QRectF texts(x, kVerticalPadding, qMin<qreal>(width, this->width() - x),
                       height() - 2 * kVerticalPadding);
    return texts.adjusted(-kRingMargin, -kRingMargin / 2, kRingMargin, kRingMargin / 2);
}

void StatCell::activate()
{
    if (!m_action)
        return;
    // The action may replace this cell's action; run a copy.
    auto action = m_action;
    action();
}

void StatCell::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    update();
    FocusRing::refresh(this);
    Accessibility::notify(this, QAccessible::NameChanged);
}

void StatCell::setValue(const QString &value)
{
    if (value == m_value)
        return;
    // Saved for the roll before it is overwritten. A change in mid-roll starts over, with the
    // figure that was just rising as the old one.
    m_previousValue = m_value;
    m_value = value;
    m_roll->start(0, 1);
    updateGeometry();
    update();
    FocusRing::refresh(this);
    Accessibility::notify(this, QAccessible::ValueChanged);
}

void StatCell::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    update();
    FocusRing::refresh(this);
    Accessibility::notify(this, QAccessible::DescriptionChanged);
}

void StatCell::setAccent(bool accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    update();
}

void StatCell::setFirst(bool first)
{
    if (first == m_first)
        return;
    m_first = first;
    updateGeometry();
    update();
}

void StatCell::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    // Hover is tracked only while there is an action, so it goes when the action does.
    if (!m_action)
        setHovered(false);
    setCursor(Qt::ArrowCursor);
    // A cell that acts is a Tab stop; one that only shows is not.
    setFocusPolicy(m_action ? Qt::TabFocus : Qt::NoFocus);
    describe();
}

QColor StatCell::valueColor() const
{
    return m_accent || (m_action && m_hover) ? Theme::blue() : Theme::text();
}

QSize StatCell::sizeHint() const
{
    const qreal lead = m_first ? 0 : kLeadingPadding;
    const qreal width = std::max({Paint::textWidth(labelFont(), m_label),
                                  Fonts::tabularWidth(valueFont(), m_value),
                                  Paint::textWidth(noteFont(), m_note)});
    // All three text lines are counted even when a text is empty, so filling in a note later does
    // not change the height.
    const qreal height = kVerticalPadding + Paint::lineHeight(labelFont()) + kValueTop
        + Paint::lineHeight(valueFont()) + kNoteTop + Paint::lineHeight(noteFont())
        + kVerticalPadding;
    return {qCeil(lead + width), qCeil(height)};
}

QSize StatCell::minimumSizeHint() const
{
    // The width may shrink to the leading padding, while the full height is kept.
    return {qCeil(m_first ? 0 : kLeadingPadding), sizeHint().height()};
}

void StatCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!m_first)
        Hairline::paint(painter, QRectF(0, 0, 1, height()));

    const qreal x = m_first ? 0 : kLeadingPadding;
    const qreal room = width() - x;
    qreal y = kVerticalPadding;
    const qreal labelHeight = Paint::lineHeight(labelFont());
    Paint::textLine(painter, QRectF(x, y, room, labelHeight), labelFont(), Theme::text2(), m_label);
    y += labelHeight + kValueTop;

    const QFont figure = valueFont();
    const qreal valueHeight = Paint::lineHeight(figure);
    const QRectF valueBox(x, y, room, valueHeight);
    const qreal baseline = y + QFontMetricsF(figure).ascent();
    const qreal progress = m_roll->value();
    painter.save();
    // Keeps the shifted figures off the label and the note, with 2 px to spare below.
    painter.setClipRect(valueBox.adjusted(0, 0, 0, 2));
    painter.setPen(valueColor());
    // An empty previous figure has nothing to roll out, so the new one is drawn in its resting
    // place.
    if (progress < 1 && !m_previousValue.isEmpty()) {
        // The old figure leaves upwards while the new one rises into place.
        const qreal shift = valueHeight * 0.6;
        // With a line height of 30 the shift is 18: at progress 0.25 the old figure sits 4.5
        // higher at opacity 0.75, the new one 13.5 lower at opacity 0.25.
        painter.setOpacity(1 - progress);
        Fonts::drawTabular(painter, QPointF(x, baseline - shift * progress), figure,
                           m_previousValue);
        painter.setOpacity(progress);
        Fonts::drawTabular(painter, QPointF(x, baseline + shift * (1 - progress)), figure, m_value);
    } else if (Fonts::tabularWidth(figure, m_value) <= room) {
        Fonts::drawTabular(painter, QPointF(x, baseline), figure, m_value);
    } else {
        Paint::textLine(painter, valueBox, figure, valueColor(), m_value);
    }
    // Ends the clip and the opacity, which would otherwise hide the note below the figure.
    painter.restore();
    y += valueHeight + kNoteTop;

    const QString note = m_note.isEmpty() ? QStringLiteral(" ") : m_note;
    Paint::textLine(painter, QRectF(x, y, room, Paint::lineHeight(noteFont())), noteFont(),
                    Theme::text3(), note);
}

void StatCell::setHovered(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    update();
}

void StatCell::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_action)
        setHovered(true);
}

void StatCell::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void StatCell::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Set directly, as a hidden cell needs no repaint; without this it could come back still in
    // its hover colour.
    m_hover = false;
}

void StatCell::mousePressEvent(QMouseEvent *event)
{
    if (!m_action || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    // Accepting the press makes Qt send the release here too, even when the pointer has left the
    // cell.
    event->accept();
}

void StatCell::mouseReleaseEvent(QMouseEvent *event)
{
    // Worked out before m_pressed is cleared. A release outside the cell cancels the click.
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (!m_action || !click) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Comes last, so no member is touched here after the action has run.
    activate();
}

void StatCell::keyPressEvent(QKeyEvent *event)
{
    if (m_action && pressKey(event)) {
        event->accept();
        // Repeats from a held key are swallowed without acting, so holding Space acts once.
        if (!event->isAutoRepeat())
            activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool StatCell::event(QEvent *event)
{
    // Accepting the override makes Qt deliver the key as an ordinary press instead of triggering a
    // shortcut bound to it, such as one on Return.
    if (event->type() == QEvent::ShortcutOverride && m_action
        && pressKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// Keypad Enter carries KeypadModifier, so that one is masked out; with another modifier, as in
// Ctrl+Return, the key does not count.
bool StatCell::pressKey(const QKeyEvent *event)
{
    const int key = event->key();
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
