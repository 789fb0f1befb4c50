#pragma once

#include "CancelToken.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The app's one QNetworkAccessManager (GUI thread) and the rules every exchange over it keeps:
// an overall deadline, so that a server trickling a byte now and then cannot hold a call open,
// and a cap on the size of an answer. The manager follows no redirects by itself. At the end of
// the process its replies and idle connections are taken down before the manager goes, while
// its network thread still runs.
namespace Network {

// The largest answer taken: ten thousand conversations make about 5 MB.
inline constexpr qint64 maxAnswerBytes = 32 * 1024 * 1024;

// Made on first use, owned by the application object.
[[nodiscard]] QNetworkAccessManager &manager();

// Why an exchange was ended on our side.
enum class Cut {
    none,
    deadline, // the overall deadline passed
    tooLarge, // the answer grew past its cap
    cancelled, // the caller's cancel fired
};

struct Limits
{
    // Unset: twice the request's transfer time-out, from the moment it is sent.
    std::optional<QDeadlineTimer> deadline;
    qint64 maxBytes = maxAnswerBytes;
    Cancellation cancel;
};

// A finished exchange; it owns its reply, which goes (later) with it.
class Exchange
{
public:
    Exchange() = default;
    Exchange(QNetworkReply *reply, Cut cut);
    Exchange(Exchange &&other) noexcept;
    Exchange &operator=(Exchange &&other) noexcept;
    Exchange(const Exchange &) = delete;
    Exchange &operator=(const Exchange &) = delete;
    ~Exchange();

    // None when the manager went first, at the end of the process.
    [[nodiscard]] QNetworkReply *reply() const { return m_reply; }
    [[nodiscard]] Cut cut() const { return m_cut; }

private:
    QPointer<QNetworkReply> m_reply;
    Cut m_cut = Cut::none;
};

// Sends the request (with `body` unless the verb is GET) and waits for its end.
[[nodiscard]] QCoro::Task<Exchange> send(QNetworkRequest request, QByteArray verb,
                                         std::optional<QByteArray> body, Limits limits = {});

// Whether the reply carries a whole answer of the server (of any status), as opposed to a
// transfer that failed or was cut off on the way.
[[nodiscard]] bool isAnswer(const QNetworkReply &reply);

// Whether passwords and tokens may travel to this address: https, or plain http only to this
// machine (a loopback address or "localhost"), as tests and local servers use.
[[nodiscard]] bool encryptedOrLocal(const QUrl &url);

// The deadline of a request sent now: twice its transfer time-out; none without one.
[[nodiscard]] QDeadlineTimer deadlineFor(const QNetworkRequest &request);

// Deletes the finished replies waiting for deletion and drops the idle connections; runs by
// itself when the application object goes.
void shutdown();

} // namespace Network
