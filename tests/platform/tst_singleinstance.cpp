/*
 * Checks how launches of the app find each other through a local socket: the first listens, a
 * later one hands over its addresses and activates it. Each test plays one side in this process
 * and usually runs the other as a helper program, whose printed lines tell what it did. The socket
 * is a file in a fresh temporary directory, so tests can look at its mode, change its owner or
 * leave it behind by killing the helper. When the SingleInstance under test listens here, waits
 * must keep this thread's event loop running, or it could not answer.
 */
#include "SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

const QString callback = QStringLiteral("velto://auth-callback?code=8c1f");

// Reads the helper's output until a line appears.
bool waitForLine(QProcess &process, QByteArray &output, const QByteArray &line)
{
    // Output is gathered over several reads because a line may arrive in pieces: "listen" does not
    // match, "listening" does. The caller keeps the buffer, so lines that came earlier can still
    // be checked.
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
    // Qt Test calls this before every test function and every data row, so no socket carries over
    // from one to the next.
    void init();
    void laterLaunchHandsItsAddressesToTheRunningOne();
    void firstLaunchBecomesTheRunningOne();
    void socketOfACrashedInstanceIsTakenOver();
    void otherUsersCannotReachTheSocket();
    void strangeMessagesAreDropped();
    void handOffFailsSafe_data();
    void handOffFailsSafe();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_name;
};

void TestSingleInstance::init()
{
    // Replacing the pointer also deletes the previous directory with whatever socket was left in
    // it.
    m_dir = std::make_unique<QTemporaryDir>();
    // A full path, which QLocalServer uses as the socket file itself. That lets the tests pass the
    // same string to QFileInfo and chown.
    m_name = m_dir->filePath(QStringLiteral("instance"));
}

// The browser hands the sign-in callback to a new process; it must reach the waiting one,
// exactly as it was written.
void TestSingleInstance::laterLaunchHandsItsAddressesToTheRunningOne()
{
    SingleInstance running(m_name);
    QCOMPARE(running.launch({}), SingleInstance::Launch::listening);
    QVERIFY(running.isListening());
    QSignalSpy urls(&running, &SingleInstance::urlReceived);
    QSignalSpy activated(&running, &SingleInstance::activated);

    QProcess later;
    const QString capitals = QStringLiteral("VELTO://Auth-Callback?code=1");
    later.start(QStringLiteral(VELTO_INSTANCE_HELPER), {m_name, callback, capitals});
    QTRY_COMPARE(activated.count(), 1);
    // Waited for with the event loop running, not with waitForFinished: the instance the helper
    // talks to lives in this thread.
    QTRY_COMPARE(later.state(), QProcess::NotRunning);
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(later.readAllStandardOutput(), QByteArray("handed off\n"));
    QCOMPARE(urls.count(), 2);
    QCOMPARE(urls.at(0).at(0).toString(), callback);
    QCOMPARE(urls.at(1).at(0).toString(), capitals);
}

// The roles are swapped here: the helper listens and this process is the later launch.
void TestSingleInstance::firstLaunchBecomesTheRunningOne()
{
    QProcess first;
    first.start(QStringLiteral(VELTO_INSTANCE_HELPER), {m_name});
    QByteArray output;
    QVERIFY(waitForLine(first, output, "listening"));

    SingleInstance later(m_name);
    QCOMPARE(later.launch({callback}), SingleInstance::Launch::handedOff);
    QVERIFY(!later.isListening());
    QVERIFY(waitForLine(first, output, "activated"));
    // Not waited for, so it relies on the url line being printed no later than "activated".
    QVERIFY(output.contains("url " + callback.toUtf8() + '\n'));
    // The helper ends by itself once activated. The state is asked first because waitForFinished
    // returns false for a process that has already ended.
    QVERIFY(first.state() == QProcess::NotRunning || first.waitForFinished());
}

// A socket left by a crash must not keep the next launch from receiving callbacks.
void TestSingleInstance::socketOfACrashedInstanceIsTakenOver()
{
    QProcess crashed;
    crashed.start(QStringLiteral(VELTO_INSTANCE_HELPER), {m_name});
    QByteArray output;
    QVERIFY(waitForLine(crashed, output, "listening"));
    // The process gets no chance to clean up, so its socket file stays; the check below makes sure
    // of that before the takeover is tried.
    crashed.kill();
    QVERIFY(crashed.waitForFinished());
    QVERIFY(QFileInfo::exists(m_name));

    SingleInstance next(m_name);
    QCOMPARE(next.launch({}), SingleInstance::Launch::listening);
    QVERIFY(next.isListening());
    QSignalSpy urls(&next, &SingleInstance::urlReceived);
    // Listening is not enough: a new process must also find the socket under the same name and
    // deliver through it.
    QProcess later;
    later.start(QStringLiteral(VELTO_INSTANCE_HELPER), {m_name, callback});
    QTRY_COMPARE(urls.count(), 1);
    QTRY_COMPARE(later.state(), QProcess::NotRunning);
    QCOMPARE(later.readAllStandardOutput(), QByteArray("handed off\n"));
}

void TestSingleInstance::otherUsersCannotReachTheSocket()
{
    SingleInstance running(m_name);
    QCOMPARE(running.launch({}), SingleInstance::Launch::listening);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // A mode of 0755 would leave 0055 here and fail; 0700 leaves nothing.
    QCOMPARE(QFileInfo(m_name).permissions() & others, QFile::Permissions());
}

void TestSingleInstance::strangeMessagesAreDropped()
{
    SingleInstance running(m_name);
    QCOMPARE(running.launch({}), SingleInstance::Launch::listening);
    QSignalSpy urls(&running, &SingleInstance::urlReceived);
    QLocalSocket stranger;
    stranger.connectToServer(m_name);
    QVERIFY(stranger.waitForConnected());
    // Set up before the write, so the disconnect cannot be missed. Its wait also runs the event
    // loop in which the instance reads the message, so the count below is taken after the message
    // was handled.
    QSignalSpy dropped(&stranger, &QLocalSocket::disconnected);
    stranger.write("GET /?code=1 HTTP/1.1\n\n");
    QVERIFY(dropped.wait());
    QCOMPARE(urls.count(), 0);
}

// A launch that cannot tell whether an instance runs leaves the running one's socket alone:
// one that deleted it started a second instance, which shared the stored session (with its
// single-use refresh tokens) while a sign-in waiting in the first never got its callback.
void TestSingleInstance::handOffFailsSafe_data()
{
    QTest::addColumn<QString>("running"); // what holds the socket
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("launch");
    QTest::addColumn<bool>("listensHere");
    // 27 characters and 71680 more, 71707 bytes in all.
    const QString overlong
        = QStringLiteral("velto://auth-callback?code=") + QString(70 * 1024, QLatin1Char('a'));
    // Still counts as handed off: the running instance is activated, only the address is left
    // behind.
    QTest::newRow("an address longer than any callback")
        << "instance" << overlong << int(SingleInstance::Launch::handedOff) << false;
    QTest::newRow("an address just within the cap")
        << "instance"
        << QStringLiteral("velto://a?") + QString(SingleInstance::maximumAddressBytes - 10, u'b')
        << int(SingleInstance::Launch::handedOff) << false;
    QTest::newRow("a running one that does not answer")
        << "mute" << callback << int(SingleInstance::Launch::unanswered) << false;
    // Neither hands off nor listens: the launch goes on by itself and leaves the socket as it is.
    QTest::newRow("a socket of another user's")
        << "stranger" << callback << int(SingleInstance::Launch::alone) << false;
    QTest::newRow("nobody: a crash left the socket")
        << "crashed" << callback << int(SingleInstance::Launch::listening) << true;
}

void TestSingleInstance::handOffFailsSafe()
{
    QFETCH(QString, running);
    QFETCH(QString, address);
    QFETCH(int, launch);
    QFETCH(bool, listensHere);

    QProcess instance;
    QByteArray output;
    QLocalServer holder;
    // Both rows need a helper that really listened; the crashed one is then killed so that only
    // its file remains.
    if (running == u"instance" || running == u"crashed") {
        instance.start(QStringLiteral(VELTO_INSTANCE_HELPER), {m_name});
        QVERIFY(waitForLine(instance, output, "listening"));
        if (running == u"crashed") {
            instance.kill();
            QVERIFY(instance.waitForFinished());
        }
    } else {
        // Listens and never reads: a hung instance, or a socket someone else put there.
        QVERIFY(holder.listen(m_name));
        if (running == u"stranger") {
            // The test's own uid is 0 past this point, so any other owner makes the socket a
            // stranger's.
            if (::getuid() != 0)
                QSKIP("only root can make a socket that another user owns");
            QCOMPARE(::chown(QFile::encodeName(m_name).constData(), 65534, 65534), 0);
        }
    }

    SingleInstance later(m_name);
    QCOMPARE(int(later.launch({address})), launch);
    QCOMPARE(later.isListening(), listensHere);
    if (running == u"instance") {
        // It was activated, and an address it would not take never reached it.
        QVERIFY(waitForLine(instance, output, "activated"));
        // One check for both address rows: the line must be there for the address at the cap and
        // absent for the overlong one.
        QCOMPARE(output.contains("url " + address.toUtf8() + '\n'), SingleInstance::fits(address));
        QVERIFY(instance.state() == QProcess::NotRunning || instance.waitForFinished());
    } else if (running != u"crashed") {
        // The socket is still the holder's, and still reaches it.
        QVERIFY(holder.isListening());
        // isListening knows only the holder's own side and would stay true with the file deleted.
        // Connecting by name fails if the file is gone.
        QLocalSocket probe;
        probe.connectToServer(m_name);
        QVERIFY(probe.waitForConnected(1000));
        QVERIFY(holder.waitForNewConnection(1000));
    }
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
