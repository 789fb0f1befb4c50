#include "Deferred.h"

#include "Animation.h"
#include "Fade.h"

#include <QTimerEvent>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int kFadeMs = 180;

} // namespace

Deferred::Deferred(double delaySeconds, Builder content, QWidget *parent)
    : QWidget(parent)
    , m_delayMs(qMax(0, qRound(delaySeconds * 1000)))
    , m_builder(std::move(content))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
}

bool Deferred::isFading() const
{
    return m_fade && m_fade->isRunning();
}

QSize Deferred::sizeHint() const
{
    return m_content ? QWidget::sizeHint() : QSize(0, 0);
}

void Deferred::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_ready)
        return;
    // Hidden before the delay ended: the content is there at once when the view comes back.
    if (m_started && !m_timer) {
        becomeReady(false);
        return;
    }
    if (m_started)
        return;
    m_started = true;
    m_timer = startTimer(m_delayMs, Qt::PreciseTimer);
}

void Deferred::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Going away ends the wait. Nothing is built now: the hide may come from the window being
    // destroyed, where no widget can be made any more.
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
}

void Deferred::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer) {
        QWidget::timerEvent(event);
        return;
    }
    killTimer(m_timer);
    m_timer = 0;
    becomeReady(true);
}

void Deferred::becomeReady(bool fade)
{
    if (m_ready)
        return;
    m_ready = true;
    m_content = m_builder ? m_builder(this) : nullptr;
    if (m_content) {
        layout()->addWidget(m_content);
        layout()->setAlignment(m_content, Qt::AlignTop | Qt::AlignHCenter);
        m_content->show();
        if (fade)
            m_fade = fadeIn(m_content, kFadeMs);
    }
    updateGeometry();
    Q_EMIT ready();
}
