#include "FocusRing.h"

#include "KeyboardFocus.h"
#include "Paint.h"
#include "Theme.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace {

// The controls that wear the ring, with their shapes.
QHash<const QWidget *, FocusRing::Shape> &attached()
{
    static QHash<const QWidget *, FocusRing::Shape> shapes;
    return shapes;
}

// What the ring goes round, in the control's coordinates: its shape's part, and the gap.
QRectF areaOf(const QWidget *control)
{
    const auto found = attached().constFind(control);
    if (found == attached().cend())
        return QRectF(control->rect());
    const QRectF area = found->area ? found->area(control) : QRectF(control->rect());
    return area.adjusted(-found->gap, -found->gap, found->gap, found->gap);
}

QPointer<FocusRing> &ring()
{
    static QPointer<FocusRing> one;
    return one;
}

// Room for the ring and its antialiased edge.
constexpr int kOutset = int(Theme::focusRingWidth) + 1;

} // namespace

FocusRing::FocusRing(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void FocusRing::attach(QWidget *control, Shape shape)
{
    static const bool watching = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [] { follow(); });
        QObject::connect(&KeyboardFocus::shared(), &KeyboardFocus::changed, qApp, [] { follow(); });
        return true;
    }();
    Q_UNUSED(watching);
    const bool known = attached().contains(control);
    attached().insert(control, std::move(shape));
    if (!known)
        QObject::connect(control, &QObject::destroyed, qApp,
                         [control] { attached().remove(control); });
    if (control->hasFocus())
        follow();
}

bool FocusRing::isAttached(const QWidget *control)
{
    return attached().contains(control);
}

void FocusRing::refresh(const QWidget *control)
{
    FocusRing *one = ring();
    if (one && one->m_control == control)
        one->place();
}

FocusRing *FocusRing::shown()
{
    FocusRing *one = ring();
    return one && one->m_control && one->isVisible() ? one : nullptr;
}

// The widget the ring is laid in: the control's parent, or the nearest ancestor with room for
// the whole ring where the control fills its parent to an edge (a row in a list). The ring
// goes no further than a scrolled viewport or the window, which clip it as they clip the
// control.
QWidget *FocusRing::hostFor(QWidget *control)
{
    QRectF area = areaOf(control);
    QWidget *host = control->parentWidget();
    area.translate(control->pos());
    for (;;) {
        const QRectF needed = area.adjusted(-kOutset, -kOutset, kOutset, kOutset);
        QWidget *next = host->parentWidget();
        if (QRectF(host->rect()).contains(needed) || !next || host->isWindow()
            || host->objectName() == QLatin1String("qt_scrollarea_viewport"))
            return host;
        area.translate(host->pos());
        host = next;
    }
}

void FocusRing::follow()
{
    QWidget *focused = QApplication::focusWidget();
    const bool wanted = focused && attached().contains(focused) && focused->parentWidget()
        && KeyboardFocus::shared().shows(focused);
    FocusRing *one = ring();
    if (!wanted) {
        if (one)
            one->wear(nullptr);
        return;
    }
    QWidget *host = hostFor(focused);
    if (!one || one->parentWidget() != host) {
        if (one)
            one->wear(nullptr);
        // One ring at a time, made in the widget that holds the control, so it moves and
        // scrolls with it.
        if (!one) {
            one = new FocusRing(host);
            ring() = one;
        } else {
            one->setParent(host);
        }
    }
    one->wear(focused);
}

void FocusRing::wear(QWidget *control)
{
    if (control == m_control) {
        if (control)
            place();
        return;
    }
    for (QWidget *watched : std::as_const(m_watched))
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    m_control = control;
    if (!control) {
        hide();
        return;
    }
    // The control and each widget between it and the ring's host move it.
    for (QWidget *w = control; w && w != parentWidget(); w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
    place();
}

QRectF FocusRing::ringArea() const
{
    return m_control ? areaOf(m_control) : QRectF();
}

void FocusRing::place()
{
    if (!m_control || !m_control->isVisible()) {
        hide();
        return;
    }
    QWidget *host = parentWidget();
    const QPoint at = host ? m_control->mapTo(host, QPoint(0, 0)) : m_control->pos();
    const QRect area = ringArea().toAlignedRect().translated(at);
    setGeometry(area.adjusted(-kOutset, -kOutset, kOutset, kOutset));
    raise();
    show();
    update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    const bool moves = watched == m_control
        || std::any_of(m_watched.cbegin(), m_watched.cend(),
                       [watched](const QPointer<QWidget> &w) { return w == watched; });
    if (moves) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        case QEvent::ZOrderChange:
            // A control raised over its siblings stays under its ring.
            if (watched == m_control && isVisible())
                raise();
            break;
        case QEvent::ParentChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    if (!m_control)
        return;
    const auto found = attached().constFind(m_control);
    const qreal radius = found == attached().cend() ? 6 : found->radius + found->gap;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF at = parentWidget() ? QPointF(m_control->mapTo(parentWidget(), QPoint(0, 0)))
                                      : QPointF(m_control->pos());
    const QRectF area = ringArea().translated(at - QPointF(pos()));
    Paint::focusRing(painter, area, radius);
}
