#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One running Velto per user. A later launch (the browser opening a velto:// address through
// the desktop entry, or the user starting the app again) hands its addresses to the running
// one over a local socket that only this user can open, and exits; the running one emits them.
// Two instances would share one stored session, and its refresh tokens are single-use.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QString name = defaultName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // A socket in the user's runtime folder.
    [[nodiscard]] static QString defaultName();

    // True when a running instance took the addresses: this process should then exit.
    // Otherwise this process becomes the running instance and later launches reach it.
    [[nodiscard]] bool handOffOrListen(const QStringList &urls);
    [[nodiscard]] bool isListening() const;

    // The client side alone: true when a running instance acknowledged the addresses.
    [[nodiscard]] static bool handOff(const QString &name, const QStringList &urls);

Q_SIGNALS:
    // Once per address of a later launch, then activated() once for that launch.
    void urlReceived(const QString &url);
    void activated();

private:
    void accept();
    void read(QLocalSocket *socket);

    QString m_name;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_buffers;
};
