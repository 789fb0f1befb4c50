#include "SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace {

constexpr QByteArrayView greeting = "VELTO 1\n";
constexpr QByteArrayView acknowledgement = "OK\n";
constexpr qsizetype maximumMessage = 64 * 1024;
constexpr int clientWaitMs = 2000;
constexpr int serverWaitMs = 5000;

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

bool SingleInstance::handOff(const QString &name, const QStringList &urls)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(clientWaitMs))
        return false;
    QByteArray message = greeting.toByteArray();
    for (const QString &url : urls) {
        if (!url.isEmpty() && !url.contains(QLatin1Char('\n')))
            message += url.toUtf8() + '\n';
    }
    message += '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(clientWaitMs))
        return false;
    QByteArray answer;
    while (answer.size() < acknowledgement.size() && socket.waitForReadyRead(clientWaitMs))
        answer += socket.readAll();
    return answer.startsWith(acknowledgement);
}

bool SingleInstance::handOffOrListen(const QStringList &urls)
{
    if (handOff(m_name, urls))
        return true;
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    }
    if (m_server->listen(m_name))
        return false;
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // Either another launch won the race a moment ago, or a crashed one left its socket.
        if (handOff(m_name, urls))
            return true;
        QLocalServer::removeServer(m_name);
        m_server->listen(m_name);
    }
    return false;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, &QLocalSocket::abort);
        deadline->start(serverWaitMs);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (buffer.size() > maximumMessage
        || !buffer.startsWith(greeting.first(std::min(buffer.size(), greeting.size())))) {
        socket->abort();
        return;
    }
    if (!buffer.endsWith("\n\n"))
        return;
    const QByteArray message = std::exchange(buffer, QByteArray());
    socket->write(acknowledgement.toByteArray());
    socket->flush();
    socket->disconnectFromServer();

    const QList<QByteArray> lines = message.sliced(greeting.size()).split('\n');
    for (const QByteArray &line : lines) {
        if (!line.isEmpty())
            Q_EMIT urlReceived(QString::fromUtf8(line));
    }
    Q_EMIT activated();
}
