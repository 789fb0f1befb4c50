#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One running Velto per user. A later launch (the browser opening a velto:// address through
// the desktop entry, or the user starting the app again) hands its addresses to the running
// one over a local socket that only this user can open, and exits; the running one emits them.
// Two instances would share one stored session, and its refresh tokens are single-use, so a
// launch that cannot tell whether one runs never takes the running one's socket away.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // Far above any callback the sign-in sends; a longer address is refused, not handed on.
    static constexpr qsizetype maximumAddressBytes = 8 * 1024;

    // How a launch went.
    enum class Launch {
        handedOff, // a running instance took the addresses: this process ends
        listening, // this process is the running instance, and later launches reach it
        alone, // the socket's place is held by one that is not this user's: runs, unreachable
        unanswered, // an instance runs but did not answer: this process ends, that one stays
    };
    // What one attempt to hand the addresses over found.
    enum class HandOff {
        taken, // the running instance acknowledged them
        nobody, // nothing listens there (no socket, or one left by a crash)
        stranger, // the socket or the process behind it is not this user's
        unanswered, // someone listens but gave no acknowledgement in time
    };

    explicit SingleInstance(QString name = defaultName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // A socket in the user's runtime folder, else in the shared temporary folder.
    [[nodiscard]] static QString defaultName();

    // Hands the addresses to a running instance, or becomes the running instance. Addresses
    // that fit() refuses are never sent.
    [[nodiscard]] Launch launch(const QStringList &urls);
    [[nodiscard]] bool isListening() const;

    // The client side alone.
    [[nodiscard]] static HandOff handOff(const QString &name, const QStringList &urls);
    // Whether an address is short enough to be handed on.
    [[nodiscard]] static bool fits(const QString &url);

Q_SIGNALS:
    // Once per address of a later launch, then activated() once for that launch.
    void urlReceived(const QString &url);
    void activated();

private:
    void accept();
    void read(QLocalSocket *socket);
    [[nodiscard]] bool listen();

    QString m_name;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_buffers;
};
