/*
 * Drives the notifier, the launcher badge and the URL opener, then compares what reached the fakes
 * with what was asked for. The slots depend on their declared order: the refusal case needs a bus
 * without a server, and the case after it creates the one that later notification cases share.
 * Test code and fake server run in one event loop, so a call is only answered while a case waits.
 * Cases clear the server's recorded lists before posting, since those lists outlive them.
 */
#include "DesktopNotifier.h"
#include "DesktopUrlOpener.h"
#include "FakeNotificationServer.h"
#include "LauncherBadge.h"

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include <QCoro/QCoroTask>

namespace {

// Runs the request to its end and gives the answer as a plain bool. False covers both a refusal
// and no answer within qWaitFor's default five seconds. Other cases also use it as a round trip to
// the server.
bool askPermission(Notifier &notifier)
{
    // Stays empty until the coroutine resumes, so "not answered yet" differs from "refused".
    std::optional<bool> answer;
    // The notifier and the answer go in as parameters, not captures: the lambda object dies at the
    // end of this statement, while the coroutine may still be suspended and use them.
    [](Notifier &notifier, std::optional<bool> *answer) -> QCoro::Task<> {
        *answer = co_await notifier.requestPermission();
    }(notifier, &answer);
    return QTest::qWaitFor([&] { return answer.has_value(); }) && *answer;
}

// Takes the place of the desktop at the last step: open() decides on the address, and what it lets
// through is recorded here instead of launched.
class RecordingOpener : public UrlOpener
{
public:
    QList<QUrl> opened;

protected:
    bool openAllowed(const QUrl &url, Shown) override
    {
        // An empty list after open() proves that the refusal came before this hook.
        opened.append(url);
        return true;
    }
};

} // namespace

// The desktop layers against our own notification server and a launcher listener on a private
// session bus, each on a connection of its own as a real desktop would be.
class DesktopTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Has to stay ahead of the next slot, which puts a server on the bus for the rest of the run.
    void permissionIsRefusedWithoutServer();
    void permissionIsGrantedWhenServerAnswers();
    void postSendsNotifyWithEscapedBody();
    void bodyStaysPlainWithoutMarkupCapability();
    void sameIdentifierReplacesTheNotification();
    void clickReportsOurIdentifier();
    void withdrawAllClosesEveryNotification();
    void unattachedNotifierWaitsForItsBus();
    void quitWithdrawsEveryNotification_data();
    void quitWithdrawsEveryNotification();
    void badgeSendsLauncherUpdate_data();
    void badgeSendsLauncherUpdate();
    void openerRefusesOtherSchemes_data();
    void openerRefusesOtherSchemes();

private:
    // Looks up the connection by name, so initTestCase() must have opened it first.
    QDBusConnection serverBus() { return QDBusConnection(QStringLiteral("fake-server")); }

    // Null until permissionIsGrantedWhenServerAnswers() has run; later notification cases use it
    // without a check. The test object owns it as its QObject parent.
    FakeNotificationServer *m_server = nullptr;
};

void DesktopTest::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs its private bus");
    QVERIFY(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-server"))
            .isConnected());
}

void DesktopTest::permissionIsRefusedWithoutServer()
{
    DesktopNotifier notifier;
    QVERIFY(!askPermission(notifier));
}

void DesktopTest::permissionIsGrantedWhenServerAnswers()
{
    // Announcing "body-markup" is what makes the next case expect an escaped body.
    m_server
        = new FakeNotificationServer({QStringLiteral("body"), QStringLiteral("body-markup")}, this);
    QVERIFY(m_server->registerOn(serverBus()));
    DesktopNotifier notifier;
    QVERIFY(askPermission(notifier));
}

void DesktopTest::postSendsNotifyWithEscapedBody()
{
    // Names come from LinkedIn: markup in them must show as text, never as formatting.
    m_server->received.clear();
    DesktopNotifier notifier;
    notifier.post(QStringLiteral("reply-i1"), QStringLiteral("Ana <b>Ruiz</b> replied"),
                  QStringLiteral("From <i>Q2</i> & co. Open Velto to answer."));
    // post() returns before the server has seen anything, so the arrival is waited for.
    QTRY_COMPARE(m_server->received.size(), 1);
    const auto &shown = m_server->received.constFirst();
    QCOMPARE(shown.appName, QStringLiteral("Velto"));
    // Zero asks the server for a new notification instead of replacing an old one.
    QCOMPARE(shown.replacesId, 0u);
    // The summary is plain text in the notification protocol, so its tags arrive unescaped; only
    // the body is escaped.
    QCOMPARE(shown.summary, QStringLiteral("Ana <b>Ruiz</b> replied"));
    QCOMPARE(shown.body,
             QStringLiteral("From &lt;i&gt;Q2&lt;/i&gt; &amp; co. Open Velto to answer."));
    // "default" is the action key a server reports when the notification itself is clicked.
    QVERIFY(shown.actions.contains(QStringLiteral("default")));
    QCOMPARE(shown.hints.value(QStringLiteral("desktop-entry")).toString(),
             QStringLiteral("velto"));
    // -1 leaves the time on screen to the server.
    QCOMPARE(shown.expireTimeout, -1);
}

void DesktopTest::bodyStaysPlainWithoutMarkupCapability()
{
    // The server is shared, so its capabilities are swapped for this case and put back at the end.
    const QStringList before = m_server->capabilities;
    m_server->capabilities = {QStringLiteral("body")};
    m_server->received.clear();
    DesktopNotifier notifier;
    notifier.post(QStringLiteral("reconnect"), QStringLiteral("Title"), QStringLiteral("a & b"));
    QTRY_COMPARE(m_server->received.size(), 1);
    // With "body-markup" announced, the same text would arrive as "a &amp; b".
    QCOMPARE(m_server->received.constFirst().body, QStringLiteral("a & b"));
    m_server->capabilities = before;
}

void DesktopTest::sameIdentifierReplacesTheNotification()
{
    m_server->received.clear();
    DesktopNotifier notifier;
    notifier.post(QStringLiteral("support-t1@1"), QStringLiteral("First"), QStringLiteral("1"));
    notifier.post(QStringLiteral("support-t1@1"), QStringLiteral("Second"), QStringLiteral("2"));
    notifier.post(QStringLiteral("reconnect"), QStringLiteral("Other"), QStringLiteral("3"));
    QTRY_COMPARE(m_server->received.size(), 3);
    QVERIFY(askPermission(notifier)); // a round trip: every earlier answer is in
    QCOMPARE(m_server->received.size(), 3);
    const auto first = m_server->received[0];
    // "Second" can only be sent once the server has numbered "First", while "Other" waits for no
    // id and may overtake it. Both are therefore found by summary, not by position.
    QList<FakeNotificationServer::Notification> rest{m_server->received[1], m_server->received[2]};
    const auto second = std::find_if(rest.cbegin(), rest.cend(),
                                     [](const auto &shown) { return shown.summary == u"Second"; });
    QVERIFY(second != rest.cend());
    QCOMPARE(second->replacesId, first.id);
    const auto other = std::find_if(rest.cbegin(), rest.cend(),
                                    [](const auto &shown) { return shown.summary == u"Other"; });
    // Another identifier replaces nothing, even while a notification is on screen.
    QCOMPARE(other->replacesId, 0u);
}

void DesktopTest::clickReportsOurIdentifier()
{
    m_server->received.clear();
    DesktopNotifier notifier;
    QSignalSpy activated(&notifier, &Notifier::activated);
    notifier.post(QStringLiteral("reply-i7"), QStringLiteral("Title"), QStringLiteral("Body"));
    QTRY_COMPARE(m_server->received.size(), 1);
    const uint id = m_server->received.constFirst().id;
    QVERIFY(askPermission(notifier)); // a round trip: the id the click names is known now
    // Two calls that must stay silent, a foreign action and an id this notifier never got, come
    // before the real click.
    m_server->invoke(id, QStringLiteral("other-action"));
    m_server->invoke(id + 1000);
    m_server->invoke(id);
    QTRY_COMPARE(activated.size(), 1);
    // Another round trip gives a wrongly reported click time to arrive before the count is checked
    // again.
    QVERIFY(askPermission(notifier));
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.constFirst().constFirst().toString(), QStringLiteral("reply-i7"));
}

// At sign-out the old account's notifications leave the screen, one still on its way to the
// server too; the next post under a known identifier is a new notification.
void DesktopTest::withdrawAllClosesEveryNotification()
{
    m_server->received.clear();
    m_server->closed.clear();
    DesktopNotifier notifier;
    notifier.post(QStringLiteral("reply-i1"), QStringLiteral("One"), QStringLiteral("1"));
    notifier.post(QStringLiteral("reconnect"), QStringLiteral("Two"), QStringLiteral("2"));
    QTRY_COMPARE(m_server->received.size(), 2);
    QVERIFY(askPermission(notifier)); // both are numbered now
    notifier.post(QStringLiteral("support-t1@1"), QStringLiteral("Three"), QStringLiteral("3"));
    // No event loop runs between the third post and this call, so its id is still unknown here. It
    // can be closed only after the server's answer brings the number.
    notifier.withdrawAll();
    QTRY_COMPARE(m_server->closed.size(), 3);
    QList<uint> shown;
    for (const auto &notification : std::as_const(m_server->received))
        shown.append(notification.id);
    // The order of the closes doesn't matter, so they are sorted; the other list stays in order of
    // arrival, which matches as long as ids rise.
    std::sort(m_server->closed.begin(), m_server->closed.end());
    QCOMPARE(m_server->closed, shown);

    notifier.post(QStringLiteral("reply-i1"), QStringLiteral("Again"), QStringLiteral("4"));
    QTRY_COMPARE(m_server->received.size(), 4);
    // "reply-i1" had an id before the withdrawal; zero shows that it was forgotten.
    QCOMPARE(m_server->received.constLast().replacesId, 0u);
}

// As the app installs it before its first frame: the permission asked meanwhile is answered
// once the bus is there, and a post before that takes the bus itself, clicks included.
void DesktopTest::unattachedNotifierWaitsForItsBus()
{
    DesktopNotifier waiting{DesktopNotifier::Unattached{}};
    std::optional<bool> answer;
    [](Notifier &notifier, std::optional<bool> *answer) -> QCoro::Task<> {
        *answer = co_await notifier.requestPermission();
    }(waiting, &answer);
    // Gives a premature answer, even a refusal, time to show up.
    QTest::qWait(50);
    QVERIFY(!answer);
    waiting.attach(QDBusConnection::sessionBus());
    QTRY_VERIFY(answer.has_value());
    QVERIFY(*answer);

    m_server->received.clear();
    DesktopNotifier posting{DesktopNotifier::Unattached{}};
    QSignalSpy activated(&posting, &Notifier::activated);
    posting.post(QStringLiteral("reply-i9"), QStringLiteral("Title"), QStringLiteral("Body"));
    // Checked without waiting: post() attaches before it returns.
    QVERIFY(posting.isAttached());
    QTRY_COMPARE(m_server->received.size(), 1);
    // Makes sure the id is known before the click names it.
    QVERIFY(askPermission(posting));
    m_server->invoke(m_server->received.constFirst().id);
    QTRY_COMPARE(activated.size(), 1);
    QCOMPARE(activated.constFirst().constFirst().toString(), QStringLiteral("reply-i9"));
}

// Quitting took nothing off the screen, and a click on what stayed did nothing: a quitting
// velto withdraws its notifications, one still on its way to the server too.
void DesktopTest::quitWithdrawsEveryNotification_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("shown before the quit") << "shown";
    QTest::newRow("still on its way at the quit") << "sent";
}

void DesktopTest::quitWithdrawsEveryNotification()
{
    QFETCH(QString, when);
    m_server->received.clear();
    m_server->closed.clear();
    QProcess velto;
    velto.setProcessChannelMode(QProcess::ForwardedChannels);
    // With "shown" the helper quits 300 ms after posting, with "sent" as soon as its event loop
    // turns.
    velto.start(QStringLiteral(VELTO_NOTIFY_HELPER), {when});
    QVERIFY(velto.waitForStarted());
    // The server answers from this event loop while the other process runs.
    QVERIFY(QTest::qWaitFor([&] { return velto.state() == QProcess::NotRunning; }, 15000));
    QCOMPARE(velto.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velto.exitCode(), 0);
    // The helper's messages may still be queued on this side after it has exited, so both lists
    // are waited for.
    QTRY_COMPARE(m_server->received.size(), 1);
    QTRY_COMPARE(m_server->closed, QList<uint>{m_server->received.constFirst().id});
}

// Zero still sends an update, with count 0 and count-visible false, so that a dock takes the old
// number down.
void DesktopTest::badgeSendsLauncherUpdate_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<bool>("visible");
    QTest::newRow("twelve conversations") << qint64(12) << true;
    QTest::newRow("zero clears the badge") << qint64(0) << false;
}

void DesktopTest::badgeSendsLauncherUpdate()
{
    QFETCH(qint64, count);
    QFETCH(bool, visible);
    FakeLauncher launcher;
    // Listening starts before the count is set, or the update could go by unheard.
    QVERIFY(launcher.listenOn(serverBus()));
    LauncherBadge badge;
    badge.setCount(count);
    QTRY_COMPARE(launcher.updates.size(), 1);
    const auto &update = launcher.updates.constFirst();
    QCOMPARE(update.appURI, QStringLiteral("application://velto.desktop"));
    QCOMPARE(update.properties.value(QStringLiteral("count")).toLongLong(), count);
    QCOMPARE(update.properties.value(QStringLiteral("count-visible")).toBool(), visible);
    // Docks tie the badge to its sender: it comes from the app's one lasting connection.
    QCOMPARE(update.sender, QDBusConnection::sessionBus().baseService());
}

void DesktopTest::openerRefusesOtherSchemes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("handedOn");
    QTest::newRow("https page") << "https://www.linkedin.com/login" << true;
    QTest::newRow("http page") << "http://example.com/x" << true;
    QTest::newRow("mail link") << "mailto:support@velto.app?subject=Velto%20for%20Linux" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("other program") << "ssh://host" << false;
    QTest::newRow("https without host") << "https:///path" << false;
    QTest::newRow("empty") << "" << false;
}

void DesktopTest::openerRefusesOtherSchemes()
{
    QFETCH(QString, address);
    QFETCH(bool, handedOn);
    RecordingOpener opener;
    // The return value and the hook must agree: a refusal is false with nothing recorded.
    QCOMPARE(opener.open(QUrl(address)), handedOn);
    QCOMPARE(opener.opened.size(), handedOn ? 1 : 0);
}

QTEST_GUILESS_MAIN(DesktopTest)
#include "tst_desktop.moc"
