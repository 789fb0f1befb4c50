#include "SingleInstance.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString callback = QStringLiteral("velto://auth-callback?code=8c1f");

// Reads the helper's output until a line appears.
bool waitForLine(QProcess &process, QByteArray &output, const QByteArray &line)
{
    return QTest::qWaitFor([&] {
        output += process.readAllStandardOutput();
        return output.split('\n').contains(line);
    });
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void laterLaunchHandsItsAddressesToTheRunningOne();
    void firstLaunchBecomesTheRunningOne();
    void socketOfACrashedInstanceIsTakenOver();
    void otherUsersCannotReachTheSocket();
    void strangeMessagesAreDropped();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_name;
};

void TestSingleInstance::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_name = m_dir->filePath(QStringLiteral("instance"));
}

// The browser hands the sign-in callback to a new process; it must reach the waiting one,
// exactly as it was written.
void TestSingleInstance::laterLaunchHandsItsAddressesToTheRunningOne()
{
    SingleInstance running(m_name);
    QVERIFY(!running.handOffOrListen({}));
    QVERIFY(running.isListening());
    QSignalSpy urls(&running, &SingleInstance::urlReceived);
    QSignalSpy activated(&running, &SingleInstance::activated);

    QProcess later;
    const QString capitals = QStringLiteral("VELTO://Auth-Callback?code=1");
    later.start(QStringLiteral(VELTO_INSTANCE_HELPER), {m_name, callback, capitals});
    QTRY_COMPARE(activated.count(), 1);
    QTRY_COMPARE(later.state(), QProcess::NotRunning);
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(later.readAllStandardOutput(), QByteArray("handed off\n"));
    QCOMPARE(urls.count(), 2);
    QCOMPARE(urls.at(0).at(0).toString(), callback);
    QCOMPARE(urls.at(1).at(0).toString(), capitals);
}

void TestSingleInstance::firstLaunchBecomesTheRunningOne()
{
    QProcess first;
    first.start(QStringLiteral(VELTO_INSTANCE_HELPER), {m_name});
    QByteArray output;
    QVERIFY(waitForLine(first, output, "listening"));

    SingleInstance later(m_name);
    QVERIFY(later.handOffOrListen({callback}));
    QVERIFY(!later.isListening());
    QVERIFY(waitForLine(first, output, "activated"));
    QVERIFY(output.contains("url " + callback.toUtf8() + '\n'));
    QVERIFY(first.state() == QProcess::NotRunning || first.waitForFinished());
}

// A socket left by a crash must not keep the next launch from receiving callbacks.
void TestSingleInstance::socketOfACrashedInstanceIsTakenOver()
{
    QProcess crashed;
    crashed.start(QStringLiteral(VELTO_INSTANCE_HELPER), {m_name});
    QByteArray output;
    QVERIFY(waitForLine(crashed, output, "listening"));
    crashed.kill();
    QVERIFY(crashed.waitForFinished());
    QVERIFY(QFileInfo::exists(m_name));

    SingleInstance next(m_name);
    QVERIFY(!next.handOffOrListen({}));
    QVERIFY(next.isListening());
    QSignalSpy urls(&next, &SingleInstance::urlReceived);
    QProcess later;
    later.start(QStringLiteral(VELTO_INSTANCE_HELPER), {m_name, callback});
    QTRY_COMPARE(urls.count(), 1);
    QTRY_COMPARE(later.state(), QProcess::NotRunning);
    QCOMPARE(later.readAllStandardOutput(), QByteArray("handed off\n"));
}

void TestSingleInstance::otherUsersCannotReachTheSocket()
{
    SingleInstance running(m_name);
    QVERIFY(!running.handOffOrListen({}));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFileInfo(m_name).permissions() & others, QFile::Permissions());
}

void TestSingleInstance::strangeMessagesAreDropped()
{
    SingleInstance running(m_name);
    QVERIFY(!running.handOffOrListen({}));
    QSignalSpy urls(&running, &SingleInstance::urlReceived);
    QLocalSocket stranger;
    stranger.connectToServer(m_name);
    QVERIFY(stranger.waitForConnected());
    QSignalSpy dropped(&stranger, &QLocalSocket::disconnected);
    stranger.write("GET /?code=1 HTTP/1.1\n\n");
    QVERIFY(dropped.wait());
    QCOMPARE(urls.count(), 0);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
