/*
 * Shows a frameless panel beside an anchor and steers the keyboard through its buttons. Opening
 * sizes and places the panel, puts the key filter on it and its buttons, and then shows it. The
 * filter gathers the buttons anew at each key press it handles, so hidden or disabled ones drop
 * out. Hiding gives the focus back to the anchor, which is held weakly and may be gone by then.
 */
#include "Popover.h"

#include "Paint.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr qreal kRadius = 10;
constexpr int kGap = 6; // between the anchor and the panel
constexpr int kBorder = 1;

} // namespace

Popover::Popover(QWidget *content, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_content(content)
{
    // Leaves the corners outside the rounded shape see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setPalette(Theme::palette());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);
    layout->addWidget(content);
}

void Popover::open(QWidget *anchor, Side side)
{
    m_anchor = anchor;
    // The placing below reads the width and height, so the size must be settled first.
    adjustSize();
    const QRect box(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QPoint at;
    // A QRect's bottom is its last row, hence the 1: an anchor at y = 100, 30 high, puts the panel
    // at 129 + 1 + 6 = 136.
    if (side == Side::Below)
        at = QPoint(box.center().x() - width() / 2, box.bottom() + 1 + kGap);
    else
        at = QPoint(box.right() + 1 + kGap, box.center().y() - height() / 2);
    if (const QScreen *screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // On a screen from 0 to 1919, a panel 300 wide starts at 1620 at most. The inner maximum
        // keeps the range valid for a panel wider than the screen, which then starts at the left
        // edge.
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() + 1 - width())));
        at.setY(qBound(room.top(), at.y(), qMax(room.top(), room.bottom() + 1 - height())));
    }
    move(at);
    installEventFilter(this);
    const QList<QAbstractButton *> buttons = rows();
    // Installing the same filter again on a later opening does not double it, as Qt drops the
    // earlier entry.
    for (QAbstractButton *row : buttons)
        row->installEventFilter(this);
    show();
    // The keys start on the first row unless the content put the focus somewhere itself.
    if (!focusWidget() && !buttons.isEmpty())
        buttons.constFirst()->setFocus(Qt::PopupFocusReason);
}

QList<QAbstractButton *> Popover::rows() const
{
    QList<QAbstractButton *> found;
    // The focus chain is a ring, so the walk ends when it comes back to the panel.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        auto *button = qobject_cast<QAbstractButton *>(w);
        // Visibility is asked relative to the panel, because opening calls this before the panel
        // is shown.
        if (button && isAncestorOf(button) && button->isVisibleTo(this) && button->isEnabled()
            && (button->focusPolicy() & Qt::TabFocus))
            found.append(button);
    }
    return found;
}

bool Popover::eventFilter(QObject *watched, QEvent *event)
{
    auto *watchedRow = qobject_cast<QAbstractButton *>(watched);
    if (event->type() != QEvent::KeyPress || (watched != this && !rows().contains(watchedRow)))
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Keypad arrows and Enter carry the keypad modifier and still count; other modifiers leave the
    // key to its usual handling.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    const QList<QAbstractButton *> buttons = rows();
    if (buttons.isEmpty())
        return QWidget::eventFilter(watched, event);
    // This is -1 when the key went to the panel itself: Up then starts at the last button and Down
    // at the first.
    const auto at = buttons.indexOf(watchedRow);
    qsizetype target = -1;
    switch (key->key()) {
    case Qt::Key_Up:
        target = at < 0 ? buttons.size() - 1 : qMax<qsizetype>(0, at - 1);
        break;
    case Qt::Key_Down:
        target = at < 0 ? 0 : qMin(buttons.size() - 1, at + 1);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = buttons.size() - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held Return presses once; its repeats are swallowed without a click.
        if (at >= 0 && !key->isAutoRepeat())
            buttons.at(at)->click();
        return at >= 0;
    default:
        return QWidget::eventFilter(watched, event);
    }
    // The target is clamped to the list, so the focus stops at either end instead of wrapping.
    buttons.at(target)->setFocus(Qt::TabFocusReason);
    return true;
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape(rect());
    Paint::fillRounded(painter, shape, kRadius, Theme::bg());
    Paint::innerBorder(painter, shape, kRadius, Theme::lineStrong());
}

void Popover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The keys go on where they were before the panel opened.
    if (m_anchor && m_anchor->isVisible() && m_anchor->isEnabled()
        && m_anchor->focusPolicy() != Qt::NoFocus)
        m_anchor->setFocus(Qt::PopupFocusReason);
    // Emitted after the focus has gone back, so a slot that moves it elsewhere has the last word.
    Q_EMIT closed();
}
