/*
 * Plays an HTTP server on loopback whose replies are written to the socket byte by byte, so that a
 * test can also script broken ones. A request enters through handleRequest, which records it,
 * picks the scripted answer for its method and path or the fallback, and sends it at once, after a
 * delay, or on releaseAnswers. The answer is chosen when the request arrives, so routes have to be
 * set before that. send turns the answer's kind into bytes and decides whether the connection
 * closes. ClosedPort is separate: it only keeps a port bound.
 */
#include "FakeBackend.h"

#include "Outcome.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    // valueToKey gives null for a value that is not a single enumerator. Upper case makes Get into
    // GET, the form the routes are keyed by.
    const char *key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QByteArray(key).toUpper() : QByteArray("UNKNOWN");
}

QByteArray routeKey(const QByteArray &method, const QString &path)
{
    return method + ' ' + path.toUtf8();
}

} // namespace

ClosedPort::ClosedPort()
    : m_socket(std::make_unique<QTcpSocket>())
{
    // Without address sharing no server can bind the port, SO_REUSEADDR or not.
    if (!m_socket->bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress))
        qFatal("ClosedPort: could not bind a port on 127.0.0.1");
}

ClosedPort::~ClosedPort() = default;

QUrl ClosedPort::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_socket->localPort()));
}

QByteArray FakeBackend::Request::header(QByteArrayView name) const
{
    // When a header is repeated, the first one as received wins; the others can be read from
    // `headers`.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool FakeBackend::Request::hasHeader(QByteArrayView name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

FakeBackend::Answer FakeBackend::Answer::json(QByteArray body, int status)
{
    Answer a;
    a.status = status;
    a.body = std::move(body);
    a.headers = {{"Content-Type", "application/json"}};
    return a;
}

FakeBackend::Answer FakeBackend::Answer::text(QByteArray body, int status, QByteArray contentType)
{
    Answer a;
    a.status = status;
    a.body = std::move(body);
    a.headers = {{"Content-Type", std::move(contentType)}};
    return a;
}

FakeBackend::Answer FakeBackend::Answer::noBody(int status)
{
    Answer a;
    a.status = status;
    return a;
}

FakeBackend::Answer FakeBackend::Answer::redirect(int status, QByteArray location)
{
    Answer a;
    a.status = status;
    a.headers = {{"Location", std::move(location)}};
    return a;
}

FakeBackend::Answer FakeBackend::Answer::never()
{
    Answer a;
    a.kind = Kind::Never;
    return a;
}

FakeBackend::Answer FakeBackend::Answer::cutBody(QByteArray body, int status)
{
    // The body is kept whole here; send announces its full length and cuts it.
    Answer a = json(std::move(body), status);
    a.kind = Kind::CutBody;
    return a;
}

FakeBackend::Answer FakeBackend::Answer::raw(QByteArray bytes)
{
    Answer a;
    a.kind = Kind::Raw;
    a.body = std::move(bytes);
    return a;
}

FakeBackend::Answer FakeBackend::Answer::trickle(int everyMs)
{
    // The opening brace is the only real content. The spaces that send adds later are JSON
    // whitespace, so the document stays unfinished.
    Answer a = json("{");
    a.kind = Kind::Trickle;
    a.everyMs = everyMs;
    return a;
}

FakeBackend::Answer FakeBackend::Answer::unannounced(QByteArray body, int status)
{
    Answer a = json(std::move(body), status);
    a.kind = Kind::Unannounced;
    return a;
}

FakeBackend::Answer FakeBackend::Answer::announced(qint64 size)
{
    // These are 10 bytes, so `size` must be above 10 for the client to be left waiting for more.
    Answer a = json(R"({"inbox":[)");
    a.kind = Kind::Announced;
    a.announcedLength = size;
    return a;
}

FakeBackend::Answer FakeBackend::Answer::after(int ms) const
{
    // Works on a copy, so one answer can serve as the base for several variants.
    Answer a = *this;
    a.delayMs = ms;
    return a;
}

FakeBackend::Answer FakeBackend::Answer::withHeader(QByteArray name, QByteArray value) const
{
    Answer a = *this;
    a.headers.append({std::move(name), std::move(value)});
    return a;
}

FakeBackend::FakeBackend(QObject *parent)
    : QAbstractHttpServer(parent)
    , m_otherwise(Answer::json(R"({"error":"not_found","message":"No such endpoint."})", 404))
{
    // Port 0 asks the system for a free port; listen returns the port it got, or 0 on failure.
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        qFatal("FakeBackend: could not listen on 127.0.0.1");
}

FakeBackend::~FakeBackend() = default;

QUrl FakeBackend::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void FakeBackend::on(const QByteArray &method, const QString &path, QList<Answer> answers)
{
    // handleRequest takes the first answer without checking, so the list must not be empty. A
    // second call for the same method and path replaces the route and starts its sequence afresh.
    Q_ASSERT(!answers.isEmpty());
    m_routes.insert(routeKey(method, path), Route{std::move(answers), {}});
}

void FakeBackend::on(const QByteArray &method, const QString &path, Answer answer)
{
    on(method, path, QList<Answer>{std::move(answer)});
}

void FakeBackend::on(const QByteArray &method, const QString &path, Responder responder)
{
    m_routes.insert(routeKey(method, path), Route{{}, std::move(responder)});
}

void FakeBackend::otherwise(Answer answer)
{
    m_otherwise = std::move(answer);
}

bool FakeBackend::waitForRequests(qsizetype count, int timeoutMs)
{
    // Counts the requests recorded since the last clearRequests, including those that came before
    // this call.
    return waitUntil([&] { return m_requests.size() >= count; }, timeoutMs);
}

bool FakeBackend::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QUrl url = request.url();
    Request r;
    r.method = methodName(request.method());
    r.path = url.path(QUrl::FullyEncoded);
    r.query = url.query(QUrl::FullyEncoded);
    r.headers = request.headers();
    r.body = request.body();
    // Recorded before the answer is chosen, so a responder already finds this request in
    // requests().
    m_requests.append(r);

    Answer answer = m_otherwise;
    // The query is not part of the key: /a?x=1 and /a?x=2 share one route and its sequence.
    const auto route = m_routes.find(routeKey(r.method, r.path));
    if (route != m_routes.end()) {
        if (route->responder) {
            answer = route->responder(r);
        } else {
            // With answers A and B, the first request gets A, the second B, and so does the third,
            // because the last one is not removed.
            answer = route->answers.first();
            if (route->answers.size() > 1)
                route->answers.removeFirst();
        }
    }

    // Holding takes precedence over a delay: releaseAnswers sends a held answer at once, whatever
    // its delayMs.
    if (m_holding) {
        m_held.append({socket, answer});
    } else if (answer.delayMs > 0) {
        // With the socket as context, the pending send is dropped if the connection is destroyed
        // first.
        QTimer::singleShot(answer.delayMs, socket,
                           [this, socket, answer] { send(socket, answer); });
    } else {
        send(socket, answer);
    }
    Q_EMIT received();
    return true;
}

void FakeBackend::releaseAnswers()
{
    // The list is emptied before anything is sent. Holding stays on, so later requests wait for
    // the next release. A connection that has gone leaves a null pointer and its answer is
    // skipped.
    for (const auto &[socket, answer] : std::exchange(m_held, {})) {
        if (socket)
            send(socket, answer);
    }
}

void FakeBackend::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    send(socket, m_otherwise);
}

void FakeBackend::send(QTcpSocket *socket, const Answer &answer)
{
    // These kinds get no status line; the remaining ones differ only in how the body is framed.
    switch (answer.kind) {
    case Answer::Kind::Never:
        return;
    case Answer::Kind::Raw:
        socket->write(answer.body);
        socket->disconnectFromHost();
        return;
    default:
        break;
    }

    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status)
        + (answer.status == 200 ? " OK" : " Status") + "\r\n";
    for (const auto &[name, value] : answer.headers)
        out += name + ": " + value + "\r\n";
    switch (answer.kind) {
    case Answer::Kind::Unannounced:
        // Without a length, closing the connection is what marks the end of the body.
        // disconnectFromHost still lets pending bytes go out first.
        socket->write(out + "Connection: close\r\n\r\n" + answer.body);
        socket->disconnectFromHost();
        return;
    case Answer::Kind::Announced:
        socket->write(out + "Content-Length: " + QByteArray::number(answer.announcedLength)
                      + "\r\n\r\n" + answer.body);
        return;
    case Answer::Kind::Trickle: {
        socket->write(out + "Content-Length: 1000000\r\n\r\n" + answer.body);
        // The timer is the socket's child, so the writes stop when the connection is destroyed.
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        timer->start(answer.everyMs);
        return;
    }
    default:
        break;
    }
    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
    if (answer.kind == Answer::Kind::CutBody) {
        // A body of 11 bytes is announced as 11 but only 5 are sent.
        out += answer.body.left(answer.body.size() / 2);
        socket->write(out);
        socket->disconnectFromHost();
        return;
    }
    out += answer.body;
    // The connection stays open, so the client may send its next request on it.
    socket->write(out);
}
