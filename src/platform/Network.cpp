/*
 * Sends HTTP requests over one shared manager and ends each exchange that runs too long, grows too
 * large or is cancelled. send() starts the request, ties the three limits to a single abort path,
 * waits for the reply to finish and hands it out in an Exchange together with the reason for any
 * cut. The manager is created on first use and taken down by shutdown() while the application
 * object is being destroyed. Since it may delete replies before their holders let go, they are
 * held through guarded pointers.
 */
#include "Network.h"

#include "SignalWait.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace Network {

namespace {

// Turns null by itself when the manager is deleted, which is what manager() and shutdown() test.
QPointer<QNetworkAccessManager> theManager;

} // namespace

QNetworkAccessManager &manager()
{
    if (!theManager) {
        theManager = new QNetworkAccessManager(QCoreApplication::instance());
        // Redirects come back to the caller as ordinary 3xx answers, so a request's headers are
        // not carried on to another address unasked.
        theManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // Before the application object deletes its children: by then the posted deletions of
        // finished replies are dropped unrun, and their connections with them.
        static const bool registered = [] {
            qAddPostRoutine(shutdown);
            return true;
        }();
        Q_UNUSED(registered)
    }
    return *theManager;
}

void shutdown()
{
    if (!theManager)
        return;
    // Calls still waiting end as failed transfers now, not half way through the teardown.
    for (QNetworkReply *reply : theManager->findChildren<QNetworkReply *>()) {
        // abort() emits finished(), which ends the wait in send().
        if (reply->isRunning())
            reply->abort();
    }
    // The event loop no longer runs here, so deletions asked for with deleteLater() are carried
    // out by hand, before the manager goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    theManager->clearConnectionCache();
    delete theManager;
}

// Needs both an HTTP status and an error that stems from one. A 404 or 503 passes, and so does a
// 400, which Qt reports as ProtocolInvalidOperationError, outside the two ranges. An aborted reply
// fails even if its status had arrived, because its error is OperationCanceledError.
bool isAnswer(const QNetworkReply &reply)
{
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    const auto error = reply.error();
    return error == QNetworkReply::NoError
        || (error >= QNetworkReply::ContentAccessDenied
            && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError
            && error <= QNetworkReply::UnknownServerError)
        || error == QNetworkReply::ProtocolInvalidOperationError;
}

bool encryptedOrLocal(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // QUrl keeps the scheme in lower case, so an exact comparison is enough.
    const QString scheme = url.scheme();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QDeadlineTimer deadlineFor(const QNetworkRequest &request)
{
    const qint64 timeoutMs = request.transferTimeout();
    if (timeoutMs <= 0)
        return QDeadlineTimer(QDeadlineTimer::Forever);
    // A transfer time-out of 30000 ms allows 60000 ms for the whole exchange.
    return QDeadlineTimer(2 * timeoutMs);
}

Exchange::Exchange(QNetworkReply *reply, Cut cut)
    : m_reply(reply)
    , m_cut(cut)
{ }

// The source is left without a reply, so only one Exchange ever asks for its deletion.
Exchange::Exchange(Exchange &&other) noexcept
    : m_reply(std::exchange(other.m_reply, nullptr))
    , m_cut(other.m_cut)
{ }

Exchange &Exchange::operator=(Exchange &&other) noexcept
{
    if (this != &other) {
        // The reply held so far is released before the new one takes its place.
        if (m_reply)
            m_reply->deleteLater();
        m_reply = std::exchange(other.m_reply, nullptr);
        m_cut = other.m_cut;
    }
    return *this;
}

Exchange::~Exchange()
{
    if (m_reply)
        m_reply->deleteLater();
}

QCoro::Task<Exchange> send(QNetworkRequest request, QByteArray verb, std::optional<QByteArray> body,
                           Limits limits)
{
    const QDeadlineTimer deadline = limits.deadline.value_or(deadlineFor(request));
    QNetworkAccessManager &network = manager();
    QNetworkReply *sent = nullptr;
    // A body given with GET is ignored. DELETE with a body takes the custom path, because
    // deleteResource() cannot carry one.
    if (verb == "GET")
        sent = network.get(request);
    else if (verb == "DELETE" && !body)
        sent = network.deleteResource(request);
    else if (verb == "POST")
        sent = network.post(request, body.value_or(QByteArray()));
    else
        sent = network.sendCustomRequest(request, verb, body.value_or(QByteArray()));

    // The manager owns the reply and may delete it first at the end of the process.
    const QPointer<QNetworkReply> reply(sent);
    // Shared with the callbacks below, which live as long as the reply and so can outlast this
    // coroutine.
    const auto cut = std::make_shared<Cut>(Cut::none);
    // The first reason wins, and it is recorded before abort(), whose finished() may already
    // resume the wait.
    const auto end = [reply, cut](Cut why) {
        if (*cut == Cut::none)
            *cut = why;
        if (reply && reply->isRunning())
            reply->abort();
    };

    if (!deadline.isForever()) {
        auto *timer = new QTimer(sent);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, sent, [end] { end(Cut::deadline); });
        // A deadline already past gives 0, so the timer fires on the next turn of the event loop.
        timer->start(std::max<qint64>(0, deadline.remainingTime()));
    }
    const qint64 maxBytes = limits.maxBytes;
    QObject::connect(sent, &QNetworkReply::metaDataChanged, sent, [reply, end, maxBytes] {
        const QVariant length
            = reply ? reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        // An announced length over the cap ends the exchange before the body is taken in.
        if (length.isValid() && length.toLongLong() > maxBytes)
            end(Cut::tooLarge);
    });
    // Catches answers that announce no length. Exactly maxBytes is still allowed; one byte more is
    // not.
    QObject::connect(sent, &QNetworkReply::downloadProgress, sent,
                     [end, maxBytes](qint64 received, qint64) {
                         if (received > maxBytes)
                             end(Cut::tooLarge);
                     });
    const Cancellation cancel = limits.cancel;
    quint64 ticket = 0;
    if (cancel) {
        if (cancel->isCancelled())
            end(Cut::cancelled);
        else
            ticket = cancel->onCancel([end] { end(Cut::cancelled); });
    }

    // An exchange cancelled above has already emitted finished(); waiting for it now would never
    // end.
    if (reply && !reply->isFinished())
        co_await nextSignal(sent, &QNetworkReply::finished);
    if (cancel)
        cancel->forget(ticket);
    // A last look at what is buffered when the reply finished. Nothing is left to abort, so the
    // cut alone tells the caller that the answer is too large.
    if (reply && *cut == Cut::none && reply->bytesAvailable() > maxBytes)
        *cut = Cut::tooLarge;
    co_return Exchange(reply, *cut);
}

} // namespace Network
