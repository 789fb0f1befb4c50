/*
 * Runs keyring reads, writes and removals strictly one after another. Each operation draws a
 * ticket, waits until m_serving reaches it, runs a single QtKeychain job and then passes the turn,
 * which wakes those still waiting. The store can be destroyed while an operation is suspended, so
 * both waiting helpers report whether it still lives, and members are touched again only when they
 * say yes.
 */
#include "KeychainSecretStore.h"

#include "SignalWait.h"

#include <QPointer>

#include <qt6keychain/keychain.h>

KeychainSecretStore::KeychainSecretStore(QString service, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
{ }

QCoro::Task<bool> KeychainSecretStore::waitTurn(quint64 ticket)
{
    QPointer<KeychainSecretStore> self(this);
    // A passed turn wakes all who wait, and the loop sends the others back: with tickets 1 and 2
    // waiting, m_serving going from 0 to 1 lets ticket 1 through. `self` is tested first because
    // m_serving is gone with the store.
    while (self && m_serving != ticket)
        co_await nextSignal(this, &KeychainSecretStore::turnPassed);
    co_return !self.isNull();
}

void KeychainSecretStore::passTurn()
{
    ++m_serving;
    Q_EMIT turnPassed();
}

QCoro::Task<bool> KeychainSecretStore::finish(QKeychain::Job *job)
{
    QPointer<KeychainSecretStore> self(this);
    QPointer<QKeychain::Job> guard(job);
    // The job has to outlive its finished signal, since the caller still reads its error and data;
    // the caller then deletes it.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    // Listening before the start, which may already finish the job; the wait also ends when the
    // job goes with its store, where a plain signal await would stay suspended for good.
    auto finished = nextSignal(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
    co_return self &&guard;
}

QCoro::Task<std::optional<QByteArray>> KeychainSecretStore::read(QString key)
{
    // The ticket is drawn before the first suspension, so the order of the calls decides the order
    // of the jobs.
    if (!co_await waitTurn(m_nextTicket++))
        co_return std::nullopt;
    auto *job = new QKeychain::ReadPasswordJob(m_service, this);
    job->setKey(key);
    std::optional<QByteArray> secret;
    if (co_await finish(job)) {
        if (job->error() == QKeychain::NoError)
            secret = job->binaryData();
        job->deleteLater();
        passTurn();
    }
    co_return secret;
}

QCoro::Task<bool> KeychainSecretStore::write(QString key, QByteArray secret)
{
    if (!co_await waitTurn(m_nextTicket++))
        co_return false;
    auto *job = new QKeychain::WritePasswordJob(m_service, this);
    job->setKey(key);
    job->setBinaryData(secret);
    bool written = false;
    if (co_await finish(job)) {
        written = job->error() == QKeychain::NoError;
        job->deleteLater();
        passTurn();
    }
    co_return written;
}

QCoro::Task<bool> KeychainSecretStore::remove(QString key)
{
    if (!co_await waitTurn(m_nextTicket++))
        co_return false;
    auto *job = new QKeychain::DeletePasswordJob(m_service, this);
    job->setKey(key);
    bool removed = false;
    if (co_await finish(job)) {
        // An entry that was not there counts as removed, so removing twice succeeds both times.
        removed = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        job->deleteLater();
        passTurn();
    }
    co_return removed;
}
