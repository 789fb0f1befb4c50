#include "FocusRing.h"

#include "KeyboardFocus.h"
#include "Paint.h"
#include "Theme.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QtMath>

namespace {

// The controls that wear the ring, with their shapes.
QHash<const QWidget *, FocusRing::Shape> &attached()
{
    static QHash<const QWidget *, FocusRing::Shape> shapes;
    return shapes;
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

FocusRing *FocusRing::shown()
{
    FocusRing *one = ring();
    return one && one->m_control && one->isVisible() ? one : nullptr;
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
    if (!one || one->parentWidget() != focused->parentWidget()) {
        if (one)
            one->wear(nullptr);
        // One ring at a time, made in the parent of the control it goes round, so it moves
        // and scrolls with it.
        if (!one) {
            one = new FocusRing(focused->parentWidget());
            ring() = one;
        } else {
            one->setParent(focused->parentWidget());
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
    if (m_control)
        m_control->removeEventFilter(this);
    m_control = control;
    if (!control) {
        hide();
        return;
    }
    control->installEventFilter(this);
    place();
}

QRectF FocusRing::ringArea() const
{
    if (!m_control)
        return {};
    const auto found = attached().constFind(m_control);
    if (found == attached().cend() || !found->area)
        return QRectF(m_control->rect());
    return found->area(m_control);
}

void FocusRing::place()
{
    if (!m_control || !m_control->isVisible()) {
        hide();
        return;
    }
    const QRect area = ringArea().toAlignedRect().translated(m_control->pos());
    setGeometry(area.adjusted(-kOutset, -kOutset, kOutset, kOutset));
    raise();
    show();
    update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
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
    const qreal radius = found == attached().cend() ? 6 : found->radius;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = ringArea().translated(QPointF(m_control->pos()) - QPointF(pos()));
    Paint::focusRing(painter, area, radius);
}
