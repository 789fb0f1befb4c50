#pragma once

#include "SecretStore.h"

#include <QObject>

namespace QKeychain {
class Job;
}

// Secrets in the desktop's keyring (the Secret Service) through QtKeychain. Operations run one
// at a time in the order they were asked for, so a removal asked after a write is never
// overtaken by it. QtKeychain's plain-file fallback stays off: without a keyring every
// operation fails and the caller keeps its secret in memory.
class KeychainSecretStore : public QObject, public SecretStore
{
    Q_OBJECT
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Velto"),
                                 QObject *parent = nullptr);

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QByteArray secret) override;
    QCoro::Task<bool> remove(QString key) override;

Q_SIGNALS:
    void turnPassed();

private:
    // Waits for this operation's turn; false when the store went away meanwhile.
    QCoro::Task<bool> waitTurn(quint64 ticket);
    void passTurn();
    // Starts the job and waits for it; the job is deleted afterwards.
    QCoro::Task<bool> finish(QKeychain::Job *job);

    QString m_service;
    quint64 m_nextTicket = 0;
    quint64 m_serving = 0;
};
