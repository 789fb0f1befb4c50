/*
 * Implements the wait chip and the connector that carries it together with the insert button. The
 * setters store what the host tells them, place() positions the two children and sync() refreshes
 * the button. Whether the button is drawn is decided in showsInsertButton() from hover, focus,
 * label and open menu, so whatever changes one of these has to lead to sync(). Picking a kind from
 * the menu ends in insertRequested(); this widget adds no step itself.
 */
#include "Edge.h"

#include "FocusRing.h"
#include "Fonts.h"
#include "Icons.h"
#include "KeyboardList.h"
#include "Paint.h"
#include "Popover.h"
#include "StepTypeMenu.h"
#include "Theme.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace {

// ColumnPlan::edgeHeight reserves the same 44 for each connector. The widget's height is fixed, so
// the two must change together.
constexpr int kHeight = 44;
constexpr qreal kChipSymbolSize = 10;
constexpr qreal kChipSpacing = 5;
constexpr qreal kChipPaddingX = 6;
constexpr qreal kChipPaddingY = 2;
constexpr qreal kChipRadius = 4;
constexpr int kPlusSide = 18;
constexpr qreal kPlusRadius = 5;
constexpr qreal kPlusSymbolSize = 10;
constexpr int kPlusOffset = 92; // right of the line, on a connector that has a label

const QFont &chipFont()
{
    static const QFont font = Fonts::system(11.5);
    return font;
}

// Above a step it stays in the focus chain while the pointer is elsewhere, drawn only when
// shown, so the keyboard reaches it and it appears as it takes the focus.
class PlusButton : public QAbstractButton
{
public:
    explicit PlusButton(Edge *edge)
        : QAbstractButton(edge)
        , m_edge(edge)
    {
        setFixedSize(kPlusSide, kPlusSide);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setToolTip(Paint::plainToolTip(QStringLiteral("Add a step here")));
        setAccessibleName(QStringLiteral("Add a step here"));
        FocusRing::attach(this, kPlusRadius);
        KeyboardList::pressOnReturn(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Only the drawing is skipped. The widget stays visible to Qt, which is what lets Tab
        // reach it.
        if (!m_edge->showsInsertButton())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape(rect());
        Paint::fillRounded(painter, shape, kPlusRadius, Theme::card());
        Paint::innerBorder(painter, shape, kPlusRadius, Theme::lineStrong());
        Icons::draw(painter, shape, QStringLiteral("plus"), kPlusSymbolSize, Theme::text2());
    }

private:
    Edge *m_edge;
};

} // namespace

// WaitChip

WaitChip::WaitChip(QWidget *parent)
    : QAbstractButton(parent)
    , m_color(Theme::text3())
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(Paint::plainToolTip(QStringLiteral("Change the wait")));
    FocusRing::attach(this, kChipRadius);
    KeyboardList::pressOnReturn(this);
}

void WaitChip::setLook(const QString &symbol, const QString &text, const QColor &color)
{
    if (symbol == m_symbol && text == this->text() && color == m_color)
        return;
    // Compared before the new values are stored, since afterwards both would look unchanged. A new
    // colour alone needs a repaint but no new size.
    const bool resized = text != this->text() || symbol != m_symbol;
    m_symbol = symbol;
    m_color = color;
    setText(text);
    setAccessibleName(text);
    if (resized) {
        updateGeometry();
        resize(sizeHint());
    }
    // Without this, the repaint would copy the old picture again: FaceCache notices a new size or
    // pixel ratio, not a new text or colour.
    m_face.drop();
    update();
}

QSize WaitChip::sizeHint() const
{
    const qreal w = 2 * kChipPaddingX + Icons::extent(kChipSymbolSize) + kChipSpacing
        + Paint::textWidth(chipFont(), text());
    const qreal h
        = 2 * kChipPaddingY + qMax(Paint::lineHeight(chipFont()), Icons::extent(kChipSymbolSize));
    return {qCeil(w), qCeil(h)};
}

void WaitChip::paintEvent(QPaintEvent *)
{
    m_face.paint(this, [this](QPainter &painter) {
        // The cached picture starts out transparent, so this fill is what hides the connector
        // behind the text.
        painter.fillRect(rect(), Theme::bg());
        const qreal side = Icons::extent(kChipSymbolSize);
        Icons::draw(painter, QRectF(kChipPaddingX, (height() - side) / 2, side, side), m_symbol,
                    kChipSymbolSize, m_color);
        const qreal x = kChipPaddingX + side + kChipSpacing;
        Paint::textLine(painter, QRectF(x, 0, width() - x, height()), chipFont(), m_color, text());
    });
}

// Edge

Edge::Edge(QWidget *parent)
    : QWidget(parent)
    , m_chip(new WaitChip(this))
    , m_plus(new PlusButton(this))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_chip->hide();
    // The button's focus changes reach the edge through eventFilter(), as they decide whether it
    // is drawn.
    m_plus->installEventFilter(this);
    connect(m_chip, &QAbstractButton::clicked, this, &Edge::selectRequested);
    connect(m_plus, &QAbstractButton::clicked, this, [this] {
        if (m_popover)
            m_popover->close();
        else
            openMenu();
    });
    sync();
}

void Edge::setLabel(const std::optional<QString> &label, bool accepted)
{
    if (label == m_label && accepted == m_accepted)
        return;
    m_label = label;
    m_accepted = accepted;
    if (label) {
        m_chip->setLook(accepted ? QStringLiteral("checkmark") : QStringLiteral("clock"), *label,
                        accepted ? Theme::text2() : Theme::text3());
    }
    m_chip->setVisible(label.has_value());
    // Runs after setLook(), because the chip's width follows its text and the plus button moves
    // aside once there is a label.
    place();
    sync();
}

void Edge::setCanInsert(bool canInsert)
{
    if (canInsert == m_canInsert)
        return;
    m_canInsert = canInsert;
    if (!canInsert && m_popover)
        m_popover->close();
    sync();
}

void Edge::setHasInvite(bool hasInvite)
{
    // Read when the menu is built, so a menu that is already open keeps its rows.
    m_hasInvite = hasInvite;
}

bool Edge::isAdding() const
{
    return m_popover != nullptr;
}

Popover *Edge::menu() const
{
    return m_popover;
}

bool Edge::showsInsertButton() const
{
    // An open menu keeps the button drawn after the pointer has moved onto the popover. Without a
    // label, as on the last connector, the button needs no hover at all.
    return m_canInsert && (m_hover || m_popover || !m_label || m_plus->hasFocus());
}

void Edge::openMenu()
{
    if (!m_canInsert || m_popover)
        return;
    auto *menu = new StepTypeMenu(m_hasInvite);
    m_popover = new Popover(menu, this);
    KeyboardList::returnFocus(m_popover, m_plus);
    // The popover's keys start on the first row it offers; the focus comes back here on close.
    if (QAbstractButton *first = menu->firstRow())
        first->setFocus(Qt::PopupFocusReason);
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &StepTypeMenu::picked, this, [this](StepType type) {
        // The menu goes first, so the new step is not drawn under an open popover.
        if (m_popover)
            m_popover->close();
        Q_EMIT insertRequested(type);
    });
    connect(m_popover, &Popover::closed, this, [this] {
        // Deleted later rather than at once, because the popover is still emitting this signal.
        // The pointer is guarded and may already be null.
        if (m_popover)
            m_popover->deleteLater();
        m_popover = nullptr;
        // Asks for the pointer's real position, as it may have moved on or off the edge while the
        // popover was open.
        m_hover = underMouse();
        sync();
    });
    // m_popover is set by now, so this keeps the plus drawn as the menu's anchor.
    sync();
    m_popover->open(m_plus, Popover::Side::Trailing);
}

QSize Edge::sizeHint() const
{
    return {300, kHeight};
}

void Edge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Rounds the centre the same way as place(), so line and chip agree at odd widths: 301 gives
    // 150 in both.
    painter.fillRect(QRectF(qFloor(width() / 2.0), 0, 1, height()), Theme::lineStrong());
}

void Edge::resizeEvent(QResizeEvent *)
{
    place();
}

void Edge::enterEvent(QEnterEvent *)
{
    m_hover = true;
    sync();
}

void Edge::leaveEvent(QEvent *)
{
    m_hover = false;
    sync();
}

void Edge::place()
{
    const int centre = qFloor(width() / 2.0);
    m_chip->resize(m_chip->sizeHint());
    m_chip->move(centre - m_chip->width() / 2, (height() - m_chip->height()) / 2);
    // At a width of 300 the centre is 150. With a label the plus is centred on 242 and starts at
    // 233; without one it starts at 141, on the line.
    const int plusCentre = m_label ? centre + kPlusOffset : centre;
    m_plus->move(plusCentre - kPlusSide / 2, (height() - kPlusSide) / 2);
}

void Edge::sync()
{
    // Visibility follows only the right to insert. Hiding the button whenever it is not drawn
    // would take it out of the focus chain.
    m_plus->setVisible(m_canInsert);
    m_plus->update();
}

bool Edge::eventFilter(QObject *watched, QEvent *event)
{
    // sync() only schedules a repaint, so the focus has settled by the time the button checks it.
    // The event is passed on, not consumed.
    if (watched == m_plus
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        sync();
    return QWidget::eventFilter(watched, event);
}
