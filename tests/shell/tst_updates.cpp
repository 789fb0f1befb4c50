/*
 * Checks how Velto learns of a newer release, from the bytes of the feed up to what the user sees.
 * Feeds are built as XML text and either go straight to the parser or are served by a local fake
 * backend, from which Updates fetches them. Results are read back from Updates, its dialog and the
 * version line. Two kinds of time run side by side: the fake desktop's clock moves only when a
 * test advances it and drives the time-outs and timed probes, while network traffic needs real
 * waiting in the event loop. So a test registers its answer, makes the Updates, starts a check and
 * waits for the request before it moves the clock.
 */
#include "BlueButton.h"
#include "FakeBackend.h"
#include "GhostButton.h"
#include "Network.h"
#include "ShellFixture.h"
#include "Text.h"
#include "UpdateDialog.h"
#include "Updates.h"
#include "VersionLine.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Kind = Updates::Latest::Kind;

Q_DECLARE_METATYPE(Updates::Latest)

namespace {

// Builds one feed entry. Link and notes go in unescaped, so a link holding a bare & or notes
// holding the CDATA end mark would make the whole feed malformed.
QByteArray item(const QByteArray &version, const QByteArray &link = "https://velto.app/download",
                const QByteArray &notes = "Faster inbox.")
{
    // The CDATA section lets notes carry HTML tags as plain characters; without it a tag such as a
    // bold mark would become an XML element of the feed itself.
    return "<item><title>Velto " + version + "</title><velto:version>" + version
        + "</velto:version><link>" + link + "</link><description><![CDATA[" + notes
        + "]]></description></item>";
}

// Wraps the entries in a channel and declares the velto prefix that their version element uses. An
// empty list still gives a well-formed feed, one with a title and no releases.
QByteArray feed(const QList<QByteArray> &items)
{
    QByteArray out = "<?xml version=\"1.0\"?><rss version=\"2.0\" "
                     "xmlns:velto=\"https://velto.app/xml/updates\"><channel><title>Velto</title>";
    for (const QByteArray &entry : items)
        out += entry;
    return out + "</channel></rss>";
}

// Puts a state into words, so that data rows can name the expected state as a string and a failed
// comparison prints it readably. Only an available release adds its version, as in "available
// 1.4".
QString latestName(const Updates::Latest &latest)
{
    switch (latest.kind()) {
    case Kind::available:
        return QStringLiteral("available ") + latest.version();
    case Kind::unknown:
        return QStringLiteral("unknown");
    case Kind::checking:
        return QStringLiteral("checking");
    case Kind::upToDate:
        return QStringLiteral("upToDate");
    }
    // Reached only by a value outside the four kinds. The switch has no default, so that compilers
    // which check enum switches can point out a kind added later.
    return {};
}

// Used both to register the backend's answers and to build the address in makeUpdates(); the two
// have to agree or the request would miss its answer.
const QString feedPath = QStringLiteral("/appcast.xml");

} // namespace

class UpdatesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        stillMotion();
    }

    // Runs before each test and each data row, so neither settings, clock time nor counted
    // requests carry over. The Updates is left to the test, which first chooses its answers and
    // preferences.
    void init()
    {
        resetSettings();
        m_desktop = std::make_unique<FakeDesktop>();
        m_backend = std::make_unique<FakeBackend>();
    }
    void cleanup()
    {
        // The Updates goes first because it may still have time-outs waiting on the desktop's
        // clock and an exchange open with the backend.
        m_updates.reset();
        m_backend.reset();
        m_desktop.reset();
    }

    // Reading the feed: the highest version wins whatever the order, versions compare as
    // numbers, notes become plain text and only an https page is offered.
    void newest_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("page");
        // The highest version stands in the middle, so taking the first or the last entry would
        // fail. Compared as text "1.9" would beat "1.10"; as numbers 10 beats 9.
        QTest::newRow("highest of several")
            << feed({item("1.2"), item("1.10"), item("1.9")}) << "1.10"
            << "Faster inbox."
            << "https://velto.app/download";
        QTest::newRow("notes written as HTML")
            << feed({item("1.1", "https://velto.app/d", "<p>Faster <b>inbox</b>.</p>")}) << "1.1"
            << "Faster inbox."
            << "https://velto.app/d";
        // The release itself still counts, with its version and notes; only its page is dropped.
        QTest::newRow("a plain http page is not offered")
            << feed({item("1.1", "http://velto.app/d")}) << "1.1"
            << "Faster inbox."
            << "";
        QTest::newRow("a javascript page is not offered")
            << feed({item("1.1", "javascript:alert(1)")}) << "1.1"
            << "Faster inbox."
            << "";
        // A readable feed without releases gives an empty result, while an unreadable one throws;
        // unreadableFeeds() covers that other side.
        QTest::newRow("no releases") << feed({}) << ""
                                     << ""
                                     << "";
        QTest::newRow("release without a version")
            << QByteArray("<rss><channel><item><title>Velto</title></item></channel></rss>") << ""
            << ""
            << "";
    }
    void newest()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, version);
        QFETCH(QString, notes);
        QFETCH(QString, page);
        const auto found = UpdateFeed::newest(document);
        // An empty version column stands for "no release found", and the remaining columns then
        // have nothing to be compared with.
        QCOMPARE(found.has_value(), !version.isEmpty());
        if (!found)
            return;
        QCOMPARE(found->version, version);
        QCOMPARE(found->notes, notes);
        // A missing page is compared as an empty string, which is how the rows above write it.
        QCOMPARE(found->page ? found->page->toString() : QString(), page);
    }

    void unreadableFeeds_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("not xml") << QByteArray("{\"version\": \"2.0\"}");
        QTest::newRow("not a feed") << QByteArray("<html><body>Moved</body></html>");
        // The first 80 bytes end inside the namespace address of the opening rss tag, so the
        // reader meets the end of the data before any channel or item.
        QTest::newRow("cut off") << feed({item("2.0")}).left(80);
    }
    void unreadableFeeds()
    {
        QFETCH(QByteArray, document);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, UpdateFeed::newest(document));
    }

    // The silent probe, from each state, against each kind of answer.
    void probe_data()
    {
        // The columns before and after use the wording of latestName(), and probe() matches on the
        // answer and before strings, so a new word here needs a branch there.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("a newer release") << "newer"
                                         << "unknown"
                                         << "available 1.4";
        QTest::newRow("only this release") << "same"
                                           << "unknown"
                                           << "upToDate";
        QTest::newRow("an older release") << "older"
                                          << "unknown"
                                          << "upToDate";
        QTest::newRow("no answer, nothing known") << "never"
                                                  << "unknown"
                                                  << "unknown";
        // The state passes through "checking" in between, so this row shows that a probe without
        // an answer brings back the release known earlier instead of forgetting it.
        QTest::newRow("no answer, update known") << "never"
                                                 << "available 1.3"
                                                 << "available 1.3";
        QTest::newRow("server error, stays until time-out") << "error"
                                                            << "upToDate"
                                                            << "upToDate";
    }
    void probe()
    {
        QFETCH(QString, answer);
        QFETCH(QString, before);
        QFETCH(QString, after);
        if (answer == u"newer")
            m_backend->on(
                "GET", feedPath,
                FakeBackend::Answer::text(feed({item("1.4")}), 200, "application/rss+xml"));
        else if (answer == u"same")
            m_backend->on("GET", feedPath, FakeBackend::Answer::text(feed({item("1.0.0")}), 200));
        else if (answer == u"older")
            m_backend->on("GET", feedPath, FakeBackend::Answer::text(feed({item("0.9")}), 200));
        else if (answer == u"never")
            m_backend->on("GET", feedPath, FakeBackend::Answer::never());
        else
            m_backend->on("GET", feedPath, FakeBackend::Answer::text("Down", 500));
        makeUpdates();
        // The earlier state is set by hand, without a request, so the probe's request is the first
        // one the backend sees. "unknown" needs no step, being the state a new Updates starts in.
        if (before == u"available 1.3")
            m_updates->updateFound({QStringLiteral("1.3"), {}, {}});
        else if (before == u"upToDate")
            m_updates->noUpdateFound();

        m_updates->look();
        // Read without returning to the event loop: look() has to switch to "checking" itself,
        // before any answer can arrive.
        QCOMPARE(latestName(m_updates->latest()), QStringLiteral("checking"));
        QVERIFY(!m_updates->canCheck());
        // The request must be out before the clock moves, or the time-out could pass with nothing
        // sent.
        QVERIFY(m_backend->waitForRequests(1));
        if (answer == u"newer" || answer == u"same" || answer == u"older") {
            QVERIFY(waitUntil([this] { return m_updates->latest().kind() != Kind::checking; }));
        } else {
            // Real time for the error answer to arrive; even then the state holds. The clock then
            // goes to 29 s, still checking, and to 30 s, the default time-out of makeUpdates(),
            // where the probe ends.
            QTest::qWait(50);
            QCOMPARE(latestName(m_updates->latest()), QStringLiteral("checking"));
            m_desktop->clock.advance(29s);
            QCOMPARE(latestName(m_updates->latest()), QStringLiteral("checking"));
            m_desktop->clock.advance(1s);
        }
        QCOMPARE(latestName(m_updates->latest()), after);
        QVERIFY(waitUntil([this] { return m_updates->canCheck(); }));
    }

    // One probe at a time: a second look() while one runs asks nothing.
    void oneProbeAtATime()
    {
        m_backend->on("GET", feedPath, FakeBackend::Answer::never());
        makeUpdates();
        m_updates->look();
        m_updates->look();
        QVERIFY(m_backend->waitForRequests(1));
        // Gives a second request real time to show up; counting at once could pass merely because
        // it had not arrived yet.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests().size(), 1);
    }

    // Without a feed in the build no check can start and nothing is ever asked.
    void withoutFeed()
    {
        // An empty Config has no feed address. The 7 hours below go past both the first timed
        // probe at 5 s and the next at 6 hours.
        m_updates = std::make_unique<Updates>(Updates::Config{});
        QVERIFY(!m_updates->canCheck());
        m_updates->look();
        m_desktop->clock.advance(7h);
        QCOMPARE(latestName(m_updates->latest()), QStringLiteral("unknown"));
        m_updates->checkNow();
        QVERIFY(!m_updates->dialog());
    }

    // The timed probes: 5 s after start, then every 6 hours; none while automatic checks are
    // off, though an explicit look() still probes.
    void timedProbes_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::newRow("automatic checks on") << true;
        QTest::newRow("automatic checks off") << false;
    }
    void timedProbes()
    {
        QFETCH(bool, automatic);
        // Set before the Updates is made, so the preference already holds when its timed probes
        // begin.
        Updates::setAutomaticChecks(automatic);
        m_backend->on("GET", feedPath, FakeBackend::Answer::text(feed({item("1.0.0")}), 200));
        makeUpdates();
        // 4.9 s and then 0.1 s bracket the 5 s mark. The short real wait between them lets a
        // request sent too early reach the backend and be counted.
        m_desktop->clock.advance(4900ms);
        QTest::qWait(20);
        QCOMPARE(m_backend->requests().size(), 0);
        m_desktop->clock.advance(100ms);
        if (!automatic) {
            QTest::qWait(50);
            QCOMPARE(m_backend->requests().size(), 0);
            m_updates->look();
            QVERIFY(m_backend->waitForRequests(1));
            return;
        }
        QVERIFY(m_backend->waitForRequests(1));
        // The first probe has to be over before the next falls due, since a probe asked for while
        // another runs sends nothing.
        QVERIFY(waitUntil([this] { return m_updates->latest().kind() == Kind::upToDate; }));
        // The clock stands at 5 s, so this brings it to one second short of 6 hours after the
        // start. The second probe is thus expected 6 hours after the start, not 6 hours after the
        // first probe.
        m_desktop->clock.advance(6h - 5s - 1s);
        QTest::qWait(20);
        QCOMPARE(m_backend->requests().size(), 1);
        m_desktop->clock.advance(1s);
        QVERIFY(m_backend->waitForRequests(2));
        QVERIFY(waitUntil([this] { return m_updates->latest().kind() == Kind::upToDate; }));
        m_desktop->clock.advance(6h);
        QVERIFY(m_backend->waitForRequests(3));
    }

    // The user's check finds a release, shows its version and notes, opens its https page
    // in the browser and makes it known to everyone else; nothing is downloaded.
    void dialogFindsRelease()
    {
        m_backend->on("GET", feedPath,
                      FakeBackend::Answer::text(
                          feed({item("1.4", "https://velto.app/get", "Faster inbox.")}), 200));
        makeUpdates();
        m_updates->checkNow();
        UpdateDialog *dialog = m_updates->dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->state(), UpdateDialog::State::checking);
        QVERIFY(!m_updates->canCheck());
        QVERIFY(waitUntil([dialog] { return dialog->state() != UpdateDialog::State::checking; }));
        QCOMPARE(dialog->state(), UpdateDialog::State::found);
        QCOMPARE(dialog->headline(),
                 QStringLiteral("Velto ") + Text::isolate(u"1.4"_qs) + u" is out"_qs);
        QCOMPARE(dialog->notes(), QStringLiteral("Faster inbox."));
        QCOMPARE(latestName(m_updates->latest()), QStringLiteral("available 1.4"));
        QVERIFY(m_updates->canCheck());

        // The dialog goes away after the click, so the raw pointer must not be used from here on;
        // the QPointer turns null when the dialog is deleted.
        QPointer<UpdateDialog> open(dialog);
        dialog->primaryButton()->click();
        QCOMPARE(m_desktop->opener.opened,
                 QList<QUrl>{QUrl(QStringLiteral("https://velto.app/get"))});
        QVERIFY(waitUntil([&] { return open.isNull(); }, 1000));
        // Still only the feed request: opening the page is handed to the desktop, and the release
        // is not fetched from the backend.
        QCOMPARE(m_backend->requests().size(), 1);
    }

    // The user's check that finds nothing, or fails, says so; a retry asks again.
    void dialogOtherAnswers()
    {
        // The answers are given in turn: the first check meets the 404, the retry gets the feed
        // with the installed version.
        m_backend->on(
            "GET", feedPath,
            QList<FakeBackend::Answer>{FakeBackend::Answer::text("Gone", 404),
                                       FakeBackend::Answer::text(feed({item("1.0.0")}), 200)});
        makeUpdates();
        m_updates->checkNow();
        UpdateDialog *dialog = m_updates->dialog();
        QVERIFY(waitUntil([dialog] { return dialog->state() == UpdateDialog::State::failed; }));
        QCOMPARE(dialog->detail(), QStringLiteral("Velto could not reach the update server."));
        QCOMPARE(latestName(m_updates->latest()), QStringLiteral("unknown"));

        // In the failed state the primary button retries within the same dialog, so the pointer
        // stays good; in the found state the same button opens the page.
        dialog->primaryButton()->click();
        QVERIFY(waitUntil([dialog] { return dialog->state() == UpdateDialog::State::upToDate; }));
        QCOMPARE(latestName(m_updates->latest()), QStringLiteral("upToDate"));
        QVERIFY(m_desktop->opener.opened.isEmpty());
    }

    // A feed that never answers fails the user's check after the time-out.
    void dialogTimesOut()
    {
        m_backend->on("GET", feedPath, FakeBackend::Answer::never());
        makeUpdates();
        m_updates->checkNow();
        UpdateDialog *dialog = m_updates->dialog();
        QVERIFY(m_backend->waitForRequests(1));
        m_desktop->clock.advance(30s);
        QVERIFY(waitUntil([dialog] { return dialog->state() == UpdateDialog::State::failed; }));
        QVERIFY(m_updates->canCheck());
    }

    // A feed that trickles a byte now and then keeps the transfer alive; the user's check still
    // ends, at twice its time-out, without any help from the clock that times the dialog.
    void dialogEndsOnATricklingFeed()
    {
        m_backend->on("GET", feedPath, FakeBackend::Answer::trickle(50));
        // The clock is never advanced here, so the end must come in real time: twice 400 ms is
        // about 0.8 s, where the default of 30 s would take a minute.
        makeUpdates(400ms);
        m_updates->checkNow();
        UpdateDialog *dialog = m_updates->dialog();
        QVERIFY(waitUntil([dialog] { return dialog->state() == UpdateDialog::State::failed; }));
        QCOMPARE(dialog->detail(), QStringLiteral("Velto could not reach the update server."));
        QVERIFY(m_updates->canCheck());
    }

    // Going away in the middle of a probe ends the probe's exchange and its time-out at once:
    // nothing of it is left waiting on the clock or the network.
    void probeEndsWithItsOwner()
    {
        m_backend->on("GET", feedPath, FakeBackend::Answer::never());
        makeUpdates();
        m_updates->look();
        QVERIFY(m_backend->waitForRequests(1));
        QCOMPARE(m_desktop->clock.sleepers(), 2); // the timed probes and the probe's time-out
        m_updates.reset();
        QCOMPARE(m_desktop->clock.sleepers(), 0);
        // Replies are children of the shared network manager until they are deleted. Deletion may
        // wait for the event loop, hence the polling.
        QVERIFY(
            waitUntil([] { return Network::manager().findChildren<QNetworkReply *>().isEmpty(); }));
    }

    // The version line: the compact line with its link, "Checking…" during a probe, the green
    // dot once up to date, and the card while a newer version is out.
    void versionLine()
    {
        // With no answer coming, the probe stays open and the line's states change only through
        // the calls made below.
        m_backend->on("GET", feedPath, FakeBackend::Answer::never());
        makeUpdates();
        VersionLine line(*m_updates);
        QCOMPARE(line.versionText(), QStringLiteral("Version 1.0.0"));
        QVERIFY(!line.showsCard());
        QVERIFY(line.checkLink()->isEnabled());
        QCOMPARE(line.checkLink()->toolTip(), QStringLiteral("Check for a newer version"));

        m_updates->look();
        QVERIFY(line.showsChecking());
        // Reports the result by hand while the probe is still waiting; the line follows at once,
        // without a turn of the event loop.
        m_updates->noUpdateFound();
        QVERIFY(line.showsUpToDateDot());
        QCOMPARE(line.checkLink()->toolTip(),
                 QStringLiteral("You have the latest version. Check again."));

        m_updates->updateFound({QStringLiteral("1.4"), {}, {}});
        QVERIFY(line.showsCard());
        QCOMPARE(line.cardText(),
                 QStringLiteral("Velto ") + Text::isolate(u"1.4"_qs)
                     + u" is out. You have 1.0.0."_qs);
        QVERIFY(line.updateButton()->isEnabled());
    }

private:
    // Needs the backend from init(), whose address it takes. The installed version 1.0.0 is what
    // the feeds are measured against: 1.4 is newer, 1.0.0 the same and 0.9 older.
    void makeUpdates(std::chrono::milliseconds timeout = 30s)
    {
        Updates::Config config;
        config.feed = QUrl(m_backend->url().toString() + feedPath);
        config.installedVersion = QStringLiteral("1.0.0");
        config.timeout = timeout;
        m_updates = std::make_unique<Updates>(config);
    }

    // Members are destroyed in reverse order, so the Updates goes before the backend and the clock
    // it uses even where cleanup() has not run. Keep it declared last.
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<Updates> m_updates;
};

QTEST_MAIN(UpdatesTest)
#include "tst_updates.moc"
