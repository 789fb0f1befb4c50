/*
 * Turns a trip through the browser into one awaitable call. run() starts the timer, opens the page
 * and suspends. A callback, a cancel, the time-out and a late browser failure all end in finish(),
 * which stores the outcome and emits settled(); run() then returns the address or throws the
 * stored error.
 */
#include "WebAuth.h"

#include "UrlOpener.h"

#include "SignalWait.h"

#include <QPointer>

WebAuth::Failure::Failure(QString message)
    : APIError(0, QStringLiteral("couldNotStart"), std::move(message))
{ }

WebAuth::Failure WebAuth::Failure::couldNotStart()
{
    return Failure(QStringLiteral("The Google sign-in window could not open. Try again."));
}

WebAuth::Cancelled::Cancelled()
    : APIError(0, QStringLiteral("cancelled"), QStringLiteral("The sign-in was cancelled."))
{ }

WebAuth::WebAuth(std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeout);
    connect(&m_timeout, &QTimer::timeout, this, &WebAuth::cancel);
}

bool WebAuth::isCancel(const std::exception &error)
{
    return dynamic_cast<const Cancelled *>(&error) != nullptr;
}

QCoro::Task<QUrl> WebAuth::run(QUrl url, QString scheme)
{
    if (m_running)
        throw Failure::couldNotStart();
    m_scheme = std::move(scheme);
    // The state is reset before the browser is asked, because finish() ignores outcomes while
    // m_running is false.
    m_settled = false;
    m_callback = QUrl();
    m_error = nullptr;
    m_running = true;
    m_timeout.start();
    QPointer<WebAuth> self(this);
    // The browser may fail only after it was asked, as when the desktop has no program for
    // the page: that ends the wait as a failure to open, not as a wait until the time-out.
    const bool opened = UrlOpener::shared().open(url, [self](bool shown) {
        if (self && !shown)
            self->finish(QUrl(), std::make_exception_ptr(Failure::couldNotStart()));
    });
    if (!opened) {
        m_running = false;
        m_timeout.stop();
        throw Failure::couldNotStart();
    }

    // The flag is tested before waiting, since an outcome that arrived during open() has already
    // emitted its signal and waiting for it would miss it.
    while (self && !m_settled)
        co_await nextSignal(this, &WebAuth::settled);
    // The object is gone, so no member may be read; the caller sees a cancellation.
    if (!self)
        throw Cancelled();
    m_running = false;
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
    co_return std::exchange(m_callback, QUrl());
}

void WebAuth::finish(QUrl callback, std::exception_ptr error)
{
    // The first outcome wins: a time-out or cancel after a delivered callback changes nothing.
    if (!m_running || m_settled)
        return;
    m_settled = true;
    m_timeout.stop();
    m_callback = std::move(callback);
    m_error = std::move(error);
    Q_EMIT settled();
}

bool WebAuth::deliver(const QUrl &callback)
{
    // QUrl reports schemes in lower case, so the scheme given to run() must be lower case to
    // match.
    if (!m_running || m_settled || callback.scheme() != m_scheme)
        return false;
    finish(callback, nullptr);
    return true;
}

void WebAuth::cancel()
{
    finish(QUrl(), std::make_exception_ptr(Cancelled()));
}
