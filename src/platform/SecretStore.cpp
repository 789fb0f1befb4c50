/*
 * Keeps secrets in a map in memory; while the store is unavailable, each operation reports failure
 * and leaves the map and the write count as they were.
 */
#include "SecretStore.h"

QCoro::Task<std::optional<QByteArray>> MemorySecretStore::read(QString key)
{
    if (!m_available || !m_secrets.contains(key))
        co_return std::nullopt;
    co_return m_secrets.value(key);
}

QCoro::Task<bool> MemorySecretStore::write(QString key, QByteArray secret)
{
    if (!m_available)
        co_return false;
    ++m_writes;
    m_secrets.insert(key, secret);
    co_return true;
}

QCoro::Task<bool> MemorySecretStore::remove(QString key)
{
    if (!m_available)
        co_return false;
    // A key that was never stored also counts as removed.
    m_secrets.remove(key);
    co_return true;
}
