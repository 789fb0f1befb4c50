#include "KeychainSecretStore.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QUuid>

#include <QCoroTask>

// Built twice: against an unlocked keyring, and with no session bus at all, where every
// operation must fail (and fail at once) rather than fall back to a plain file.
class TestKeychainSecretStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writeReadOverwriteRemove();
    void removalAskedAfterAWriteWins();
    void nothingLandsInPlainFiles();
    void storeGoneMidOperation();
};

namespace {
constexpr bool keyring = VELTO_KEYRING_EXPECTED;
const QString key = QStringLiteral("session");
// This run's own: never the app's, nor another run's.
const QString service = QStringLiteral("Velto tests ") + QUuid::createUuid().toString();
} // namespace

void TestKeychainSecretStore::writeReadOverwriteRemove()
{
    KeychainSecretStore store(service);
    QCOMPARE(QCoro::waitFor(store.read(key)), std::nullopt);
    QCOMPARE(QCoro::waitFor(store.write(key, "first")), keyring);
    QCOMPARE(QCoro::waitFor(store.write(key, "second")), keyring);
    QCOMPARE(QCoro::waitFor(store.read(key)),
             keyring ? std::optional<QByteArray>("second") : std::nullopt);
    QCOMPARE(QCoro::waitFor(store.remove(key)), keyring);
    QCOMPARE(QCoro::waitFor(store.read(key)), std::nullopt);
    QCOMPARE(QCoro::waitFor(store.remove(key)), keyring);
}

// A sign-out that removes the session while a refresh is still writing it must end empty.
void TestKeychainSecretStore::removalAskedAfterAWriteWins()
{
    KeychainSecretStore store(service);
    auto write = store.write(key, "renewed");
    auto remove = store.remove(key);
    QCOMPARE(QCoro::waitFor(remove), keyring);
    QCOMPARE(QCoro::waitFor(write), keyring);
    QCOMPARE(QCoro::waitFor(store.read(key)), std::nullopt);
}

void TestKeychainSecretStore::nothingLandsInPlainFiles()
{
    KeychainSecretStore store(service);
    const QByteArray secret = "a-secret-that-must-not-be-on-disk";
    QCoro::waitFor(store.write(key, secret));
    // Search HOME (the test's own) for the secret in clear.
    QStringList files;
    QDirIterator it(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret))
            files.append(file.fileName());
    }
    QCOMPARE(files, QStringList());
    QCoro::waitFor(store.remove(key));
}

// The store may go (with the session that owns it) while the keyring still works on a job:
// every operation still ends, as a failure, rather than leaving its caller suspended for good.
void TestKeychainSecretStore::storeGoneMidOperation()
{
    auto *store = new KeychainSecretStore(service);
    int ended = 0;
    int failed = 0;
    const auto run = [&](QCoro::Task<bool> operation) -> QCoro::Task<> {
        if (!co_await std::move(operation))
            ++failed;
        ++ended;
    };
    run(store->write(key, "secret"));
    run(store->remove(key)); // waiting for its turn
    delete store;
    QTRY_COMPARE(ended, 2);
    QCOMPARE(failed, 2);
}

QTEST_GUILESS_MAIN(TestKeychainSecretStore)
#include "tst_keychainsecretstore.moc"
