#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

class QTcpSocket;

// A loopback address where every connection is refused, for as long as this object lives: the
// port stays bound (without listening), so no other server can take it meanwhile.
class ClosedPort
{
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;

    // "http://127.0.0.1:PORT"
    [[nodiscard]] QUrl url() const;

private:
    std::unique_ptr<QTcpSocket> m_socket;
};

// A stand-in for the Velto backend on 127.0.0.1 at a free port. Each test scripts the answers
// per method and path (status, body, delay, or a broken exchange) and reads back every request
// exactly as it arrived.
class FakeBackend : public QAbstractHttpServer
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method; // "GET", "POST", …
        QString path; // as sent, percent-encoded, without the query
        QString query; // as sent, percent-encoded, without the "?"
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // The value of a header (names compare without case); empty when absent.
        [[nodiscard]] QByteArray header(QByteArrayView name) const;
        [[nodiscard]] bool hasHeader(QByteArrayView name) const;
        // The query's items, decoded.
        [[nodiscard]] QUrlQuery queryItems() const { return QUrlQuery(query); }
    };

    struct Answer
    {
        enum class Kind {
            Whole, // status line, headers and the whole body
            Never, // reads the request and never answers
            CutBody, // announces the whole body, sends its first half and closes
            Raw, // the bytes as they are, not HTTP, then closes
            Trickle, // announces a long body and sends one byte of it every `everyMs`
            Unannounced, // the body without a Content-Length, ended by closing
            Announced, // announces `announced` bytes, sends `body` and then nothing more
        };

        Kind kind = Kind::Whole;
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers; // Content-Length is added
        int delayMs = 0;
        int everyMs = 0;
        qint64 announcedLength = 0;

        // `body` with "Content-Type: application/json".
        static Answer json(QByteArray body, int status = 200);
        static Answer text(QByteArray body, int status, QByteArray contentType = "text/html");
        // A status without any body bytes (Content-Length 0).
        static Answer noBody(int status);
        static Answer redirect(int status, QByteArray location);
        static Answer never();
        static Answer cutBody(QByteArray body, int status = 200);
        static Answer raw(QByteArray bytes);
        // A server that keeps the transfer alive without ever finishing it.
        static Answer trickle(int everyMs);
        // The body sent whole without announcing its length, ended by closing.
        static Answer unannounced(QByteArray body, int status = 200);
        // Claims a body of `size` bytes, sends its first few and stops there.
        static Answer announced(qint64 size);

        // The same answer, sent `ms` milliseconds after the request has arrived.
        [[nodiscard]] Answer after(int ms) const;
        [[nodiscard]] Answer withHeader(QByteArray name, QByteArray value) const;
    };

    using Responder = std::function<Answer(const Request &)>;

    explicit FakeBackend(QObject *parent = nullptr);
    ~FakeBackend() override;

    [[nodiscard]] quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT"
    [[nodiscard]] QUrl url() const;

    // Answers for one method and path (as sent, percent-encoded, without the query): the
    // answers go out in order, and the last one keeps answering.
    void on(const QByteArray &method, const QString &path, QList<Answer> answers);
    void on(const QByteArray &method, const QString &path, Answer answer);
    void on(const QByteArray &method, const QString &path, Responder responder);
    // The answer to every request without one of its own; a 404 with an error body unless set.
    void otherwise(Answer answer);

    // While held, answers wait (in order) until released: a slow server the test controls.
    void holdAnswers(bool hold) { m_holding = hold; }
    void releaseAnswers();

    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until `count` requests have arrived in all; false after `timeoutMs`.
    bool waitForRequests(qsizetype count, int timeoutMs = 5000);

Q_SIGNALS:
    void received();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        QList<Answer> answers;
        Responder responder;
    };

    void send(QTcpSocket *socket, const Answer &answer);

    quint16 m_port = 0;
    QHash<QByteArray, Route> m_routes; // "METHOD path"
    Answer m_otherwise;
    QList<Request> m_requests;
    bool m_holding = false;
    QList<std::pair<QPointer<QTcpSocket>, Answer>> m_held;
};
