#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <optional>

// Where secrets (the sign-in session) are kept between launches: the system keyring in the app
// (KeychainSecretStore), memory in tests. A store that cannot keep a secret says so, and the
// caller then keeps it in memory only: secrets never fall back to a plain file.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // The secret under key; none when nothing is stored or the store cannot be read.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString key) = 0;
    // False when the secret could not be kept.
    virtual QCoro::Task<bool> write(QString key, QByteArray secret) = 0;
    // True when nothing remains stored under key.
    virtual QCoro::Task<bool> remove(QString key) = 0;
};

// A store in memory, for tests; one instance shared by two sessions stands for two launches.
// With available false it behaves like a machine without a working keyring.
class MemorySecretStore : public SecretStore
{
public:
    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QByteArray secret) override;
    QCoro::Task<bool> remove(QString key) override;

    void setAvailable(bool available) { m_available = available; }
    [[nodiscard]] bool contains(const QString &key) const { return m_secrets.contains(key); }
    [[nodiscard]] QByteArray value(const QString &key) const { return m_secrets.value(key); }
    void insert(const QString &key, const QByteArray &secret) { m_secrets.insert(key, secret); }
    [[nodiscard]] int writes() const { return m_writes; }

private:
    QMap<QString, QByteArray> m_secrets;
    bool m_available = true;
    int m_writes = 0;
};
