#pragma once

#include "APIError.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <memory>

// The browser step of the Google sign-in: the provider's page opens in the user's browser
// (through UrlOpener::shared()),
// and the callback address comes back through the velto:// scheme handler, which hands it to
// deliver(). Our Cancel and a time-out stand in for closing a sign-in sheet; both end the wait
// as a cancellation. One object serves one attempt.
class WebAuth : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultTimeout = std::chrono::minutes(10);

    // The browser could not be opened, at once or once it was asked.
    class Failure : public APIError
    {
    public:
        static Failure couldNotStart();

    private:
        explicit Failure(QString message);
    };

    // The user cancelled, or the browser never came back in time.
    class Cancelled : public APIError
    {
    public:
        Cancelled();
    };

    explicit WebAuth(std::chrono::milliseconds timeout = defaultTimeout, QObject *parent = nullptr);

    // Opens url and waits for a callback address of scheme; throws Failure or Cancelled.
    QCoro::Task<QUrl> run(QUrl url, QString scheme);
    // A callback address arrived; true when it ended the wait. Later ones are dropped.
    bool deliver(const QUrl &callback);
    void cancel();
    [[nodiscard]] bool isRunning() const { return m_running; }

    [[nodiscard]] static bool isCancel(const std::exception &error);

Q_SIGNALS:
    void settled();

private:
    void finish(QUrl callback, std::exception_ptr error);

    QTimer m_timeout;
    QString m_scheme;
    bool m_running = false;
    bool m_settled = false;
    QUrl m_callback;
    std::exception_ptr m_error;
};
