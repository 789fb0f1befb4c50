/*
 * Lets a second launch pass its addresses to the process already listening on a local socket.
 * launch() first tries handOff() as a client and, when nobody is there, listen() as the server;
 * accept() then vets each connection, and read() gathers its bytes in m_buffers until the message
 * is whole. A message is the greeting, one address per line and an empty line. The client blocks
 * with timeouts, while the server works from signals and so needs a running event loop.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView greeting = "VELTO 1\n";
constexpr QByteArrayView acknowledgement = "OK\n";
constexpr qsizetype maximumMessage = 64 * 1024;
constexpr int clientWaitMs = 2000;
constexpr int serverWaitMs = 5000;

// Where a socket of this name lies: a relative name is in the temporary folder.
QString socketPath(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')))
        return name;
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name;
}

// A socket file of this user's own, not a link to one, nor one someone else put there (the
// temporary folder is shared when there is no runtime folder).
bool socketFileIsOurs(const QString &path)
{
    struct stat info = {};
    const QByteArray native = QFile::encodeName(path);
    // lstat looks at the link itself, so a link fails the socket test whatever it points to.
    return ::lstat(native.constData(), &info) == 0 && S_ISSOCK(info.st_mode)
        && info.st_uid == ::getuid();
}

// The process at the other end of a connected socket runs as this user.
bool peerIsOurs(const QLocalSocket &socket)
{
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    const qintptr descriptor = socket.socketDescriptor();
    // The kernel fills in these credentials, so the peer cannot choose them; a failed query counts
    // as a stranger.
    return descriptor >= 0
        && ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
        && credentials.uid == ::getuid();
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
{ }

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/velto-instance");
    return QStringLiteral("velto-instance-%1").arg(::getuid());
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::fits(const QString &url)
{
    // UTF-8 never takes fewer bytes than the string has UTF-16 units, so the cheap test can refuse
    // first. The second is still needed: 5000 times "é" is 5000 units but 10000 bytes, over the
    // 8192 allowed.
    return url.size() <= maximumAddressBytes && url.toUtf8().size() <= maximumAddressBytes;
}

SingleInstance::HandOff SingleInstance::handOff(const QString &name, const QStringList &urls)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(clientWaitMs)) {
        switch (socket.error()) {
        // The one outcome that lets launch() go on to listen itself.
        case QLocalSocket::ServerNotFoundError:
        case QLocalSocket::ConnectionRefusedError:
            return HandOff::nobody;
        case QLocalSocket::SocketAccessError:
            return HandOff::stranger;
        default:
            return HandOff::unanswered;
        }
    }
    // The addresses carry sign-in codes: they go only to this user's own instance.
    if (!socketFileIsOurs(socket.fullServerName()) || !peerIsOurs(socket))
        return HandOff::stranger;
    QByteArray message = greeting.toByteArray();
    for (const QString &url : urls) {
        // A newline inside an address would split it in two, and an empty line would look like the
        // end of the message.
        if (url.isEmpty() || url.contains(QLatin1Char('\n')) || !fits(url))
            continue;
        const QByteArray line = url.toUtf8() + '\n';
        // The extra 1 keeps room for the final newline: greeting and lines may reach 65535 bytes,
        // and the newline makes 65536, which read() still accepts.
        if (message.size() + line.size() + 1 > maximumMessage)
            break;
        message += line;
    }
    message += '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(clientWaitMs))
        return HandOff::unanswered;
    QByteArray answer;
    // The answer may come in pieces; each wait has its own timeout, and a timeout or a closed
    // connection ends the loop.
    while (answer.size() < acknowledgement.size() && socket.waitForReadyRead(clientWaitMs))
        answer += socket.readAll();
    return answer.startsWith(acknowledgement) ? HandOff::taken : HandOff::unanswered;
}

bool SingleInstance::listen()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        // Takes effect only when set before listening starts.
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    }
    return m_server->listen(m_name);
}

SingleInstance::Launch SingleInstance::launch(const QStringList &urls)
{
    const auto found = [&] {
        switch (handOff(m_name, urls)) {
        case HandOff::taken:
            return std::optional(Launch::handedOff);
        case HandOff::unanswered:
            return std::optional(Launch::unanswered);
        case HandOff::stranger:
            return std::optional(Launch::alone);
        case HandOff::nobody:
            break;
        }
        return std::optional<Launch>();
    };
    if (const auto outcome = found())
        return *outcome;
    if (listen())
        return Launch::listening;
    // Any other failure has nothing to do with a socket in the way, so asking again or removing
    // one would not help.
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return Launch::alone;
    // Another launch won the race a moment ago, or a crashed one left its socket.
    if (const auto outcome = found())
        return *outcome;
    // Only a socket that nobody listens on, and this user's own, is taken away.
    if (!socketFileIsOurs(socketPath(m_name)))
        return Launch::alone;
    // Removing it before the second attempt could cut off an instance that began to listen after
    // the first.
    QLocalServer::removeServer(m_name);
    return listen() ? Launch::listening : Launch::alone;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        if (!peerIsOurs(*socket)) {
            socket->abort();
            // The disconnected handler is not connected yet, so the deletion has to be requested
            // here.
            socket->deleteLater();
            continue;
        }
        // Incoming data does not restart this timer, so the whole exchange has five seconds
        // however slowly the bytes arrive. It is the socket's child and goes with it.
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, &QLocalSocket::abort);
        deadline->start(serverWaitMs);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is already being destroyed, so its pointer serves only as the hash key.
        // Without the removal, a later socket at the same address would inherit old bytes.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Compares only as many bytes as have come: after "VEL" the first three must match, so a wrong
    // start is refused without waiting for all eight.
    if (buffer.size() > maximumMessage
        || !buffer.startsWith(greeting.first(std::min(buffer.size(), greeting.size())))) {
        socket->abort();
        return;
    }
    // With no addresses the message is "VELTO 1\n\n", where the greeting's own newline is half of
    // the ending.
    if (!buffer.endsWith("\n\n"))
        return;
    const QByteArray message = std::exchange(buffer, QByteArray());
    // Answered before the signals go out, so that slow slots do not use up the client's waiting
    // time.
    socket->write(acknowledgement.toByteArray());
    socket->flush();
    socket->disconnectFromServer();

    // After the greeting, "a\nb\n\n" splits into "a", "b" and two empty pieces, which are skipped.
    const QList<QByteArray> lines = message.sliced(greeting.size()).split('\n');
    for (const QByteArray &line : lines) {
        if (!line.isEmpty() && line.size() <= maximumAddressBytes)
            Q_EMIT urlReceived(QString::fromUtf8(line));
    }
    Q_EMIT activated();
}
