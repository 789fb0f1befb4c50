/*
 * Lays a picture of a widget's old content over it and fades the picture out. begin() takes the
 * picture before the caller changes anything, then an Animation drives the opacity from 1 to 0,
 * with a repaint at each value. An event filter on the host keeps the overlay at full size and on
 * top until it deletes itself.
 */
#include "CrossFade.h"

#include "Animation.h"
#include "Motion.h"

#include <QEvent>
#include <QPainter>

CrossFade *CrossFade::begin(QWidget *host, int durationMs, const QEasingCurve &curve)
{
    // Callers must expect null: with nothing on screen or motion reduced, no overlay is made.
    if (!host->isVisible() || host->size().isEmpty() || Motion::reduce())
        return nullptr;
    // One fade at a time: a newer change fades from what is on screen now.
    for (auto *running : host->findChildren<CrossFade *>(Qt::FindDirectChildrenOnly))
        running->deleteLater();
    // An earlier fade is only scheduled for deletion at this point, so grab() still draws it and
    // the new picture includes its half-faded state.
    auto *fade = new CrossFade(host, host->grab());
    fade->m_fade->setDuration(durationMs);
    fade->m_fade->setEasing(curve);
    fade->m_fade->start(1, 0);
    return fade;
}

CrossFade::CrossFade(QWidget *host, QPixmap picture)
    : QWidget(host)
    , m_picture(std::move(picture))
    , m_fade(new Animation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(host->rect());
    host->installEventFilter(this);
    connect(m_fade, &Animation::valueChanged, this, [this](qreal value) {
        m_opacity = value;
        update();
    });
    // The pointer that begin() returned is valid only until this deletion runs.
    connect(m_fade, &Animation::finished, this, &QObject::deleteLater);
    show();
    raise();
}

bool CrossFade::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Children added after the fade began must stay under it.
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::LayoutRequest)
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

void CrossFade::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    // Drawn into the whole rectangle, so the picture stretches when the host is resized during the
    // fade.
    painter.drawPixmap(rect(), m_picture);
}
