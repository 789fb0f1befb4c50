/*
 * Checks the sidebar at two levels. Static functions that turn a status, a phase or a name into
 * text and colour run through data tables, and the widget's rows run against a store fed by a
 * scripted source. The row tests script answers on the source, await a refresh of the store and
 * then read the rows. Clicks go the other way, from a row into the shell state and back as the
 * rows' selection.
 */
#include "OrvaneStore.h"
#include "Samples.h"
#include "ShellFixture.h"
#include "Sidebar.h"
#include "Theme.h"
#include "Updates.h"

#include <QTest>

using namespace Samples;

// Lets liveLine_data() use the type as a test column. The macro has to stand at global scope, so
// it comes before the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<LinkedinStatus>)

namespace {

// Starts from the sample status and overwrites the fields the live line depends on. The flags are
// independent, so a test can also build mixed states such as sending while not enabled.
LinkedinStatus status(bool enabled, bool connected, bool sending, qint64 endHour = 17,
                      std::optional<QString> state = QStringLiteral("ok"))
{
    LinkedinStatus value = linkedin(std::move(state), connected);
    value.enabled = enabled;
    value.sendingNow = sending;
    value.schedule.endHour = endHour;
    return value;
}

// Turns a theme colour into a word, so that a failed comparison reads as "green" against "orange".
// A colour outside these three comes back as its hex name, which matches no expected word and
// shows in the failure.
QString colorName(const QColor &color)
{
    if (color == Theme::green())
        return QStringLiteral("green");
    if (color == Theme::orange())
        return QStringLiteral("orange");
    if (color == Theme::text4())
        return QStringLiteral("text4");
    return color.name();
}

} // namespace

// Qt Test runs init() and cleanup() around each row of a data table as well, so no row sees
// objects left by another.
class SidebarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before any test object exists, so that standard paths lead to test locations and
        // not to the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        stillMotion();
    }

    // Builds the sidebar last, since it is made from the store, state, session and updates. The
    // source is shared with the store, which lets a test script answers after the store exists.
    void init()
    {
        m_desktop = std::make_unique<FakeDesktop>();
        m_updates = std::make_unique<Updates>(Updates::Config{});
        m_session = makeSession();
        m_session->setPhase(Phase::demo());
        m_source = std::make_shared<ScriptedSource>();
        m_store = std::make_unique<OrvaneStore>(m_source, true);
        m_state = std::make_unique<ShellState>();
        m_sidebar = std::make_unique<Sidebar>(*m_store, *m_state, *m_session, *m_updates);
    }
    // Takes everything down in the reverse order of init(), so the sidebar goes before the objects
    // it was built from.
    void cleanup()
    {
        m_sidebar.reset();
        m_state.reset();
        m_store.reset();
        m_source.reset();
        m_session.reset();
        m_updates.reset();
        m_desktop.reset();
    }

    // The rows pin an order of preference: a LinkedIn name, then the signed-in address, then
    // "Velto". An empty name counts as no name, and in the sample account "You" gives way to
    // "Sample account".
    void displayName_data()
    {
        QTest::addColumn<bool>("hasStatus");
        QTest::addColumn<std::optional<QString>>("linkedinName");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("expected");
        // A typed empty value, because each value streamed into a row must have exactly its
        // column's type; std::nullopt has another one.
        const std::optional<QString> none;
        QTest::newRow("LinkedIn name wins") << true << std::optional(QStringLiteral("Maya Lopez"))
                                            << "signedIn:m@x.io" << false << "Maya Lopez";
        QTest::newRow("sample account's You")
            << true << std::optional(QStringLiteral("You")) << "demo" << true << "Sample account";
        QTest::newRow("empty name, signed in")
            << true << std::optional(QString()) << "signedIn:m@x.io" << false << "m@x.io";
        QTest::newRow("no status, signed in")
            << false << none << "signedIn:m@x.io" << false << "m@x.io";
        QTest::newRow("nobody") << true << none << "signedOut" << false << "Velto";
    }
    void displayName()
    {
        QFETCH(bool, hasStatus);
        QFETCH(std::optional<QString>, linkedinName);
        QFETCH(QString, phase);
        QFETCH(bool, demo);
        QFETCH(QString, expected);
        std::optional<LinkedinStatus> value;
        // Keeps "no status at all" apart from "a status without a name": only the second fills the
        // optional.
        if (hasStatus) {
            value = linkedin();
            value->name = linkedinName;
        }
        QCOMPARE(Sidebar::displayName(value, phaseNamed(phase), demo), expected);
    }

    // The first character of at most the first two words, in upper case. " maya  lopez smith"
    // gives "ML": the extra spaces make no empty words and the third word is dropped.
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two words") << "Sample account"
                                   << "SA";
        QTest::newRow("one word") << "Velto"
                                  << "V";
        QTest::newRow("an address") << "ada@example.com"
                                    << "A";
        QTest::newRow("three words, extra spaces") << " maya  lopez smith"
                                                   << "ML";
        QTest::newRow("only spaces") << "   "
                                     << "·";
        QTest::newRow("a tab does not separate") << "Ana\tRuiz"
                                                 << "A";
        // The first letter here is two code units, "e" and a combining accent. Taking a single
        // QChar would give "EZ" and lose the accent.
        QTest::newRow("an accent kept whole")
            << QStringLiteral("e\u0301mile zola") << QStringLiteral("E\u0301Z");
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(Sidebar::initials(name), expected);
    }

    // "reconnect" wins over every other state, also while sending; the hour has two digits.
    void liveLine_data()
    {
        QTest::addColumn<std::optional<LinkedinStatus>>("value");
        QTest::addColumn<QString>("dot");
        QTest::addColumn<QString>("text");
        QTest::newRow("no status yet") << std::optional<LinkedinStatus>() << "text4"
                                       << "Connecting";
        QTest::newRow("reconnect while sending")
            << std::optional(status(true, true, true, 17, QStringLiteral("reconnect"))) << "orange"
            << "Reconnect LinkedIn";
        QTest::newRow("sending, morning end")
            << std::optional(status(true, true, true, 9)) << "green"
            << "Sending until 09:00";
        // A missing connection does not matter here, because the account is not enabled; sending
        // decides the line.
        QTest::newRow("sending, not enabled")
            << std::optional(status(false, false, true, 17)) << "green"
            << "Sending until 17:00";
        QTest::newRow("connected, resting") << std::optional(status(true, true, false)) << "text4"
                                            << "Resting";
        // Differs from the "not enabled" row in the enabled flag: once enabled, the missing
        // connection wins over sending.
        QTest::newRow("enabled, not connected")
            << std::optional(status(true, false, true)) << "orange"
            << "Not connected";
    }
    void liveLine()
    {
        QFETCH(std::optional<LinkedinStatus>, value);
        QFETCH(QString, dot);
        QFETCH(QString, text);
        const LiveLine::Look look = LiveLine::lookFor(value);
        QCOMPARE(colorName(look.dot), dot);
        QCOMPARE(look.text, text);
    }

    // The campaign list: empty before the first refresh, "No campaigns yet" after an empty one,
    // then one row per campaign in the store's order with its status dot.
    void campaignRows()
    {
        // A store without an answer yet must not be taken for one without campaigns, so the notice
        // stays away until a refresh has ended.
        QVERIFY(!m_sidebar->showsNoCampaigns());
        QVERIFY(m_sidebar->campaignRows().isEmpty());
        m_source->answer("campaigns", QList<Campaign>{});
        await(m_store->refresh(false));
        QVERIFY(m_sidebar->showsNoCampaigns());

        m_source->answer("campaigns",
                         QList<Campaign>{campaign("c1", "Founders", "active"),
                                         campaign("c2", "Agencies", "paused"),
                                         campaign("c3", "Draft one", "draft")});
        m_source->answer("inbox",
                         page({conversation("i1", 1), conversation("i2", 0), conversation("i3", 4),
                               conversation("i4", 2)}));
        await(m_store->refresh(false));
        QVERIFY(!m_sidebar->showsNoCampaigns());
        QStringList titles;
        QStringList dots;
        for (SidebarRow *row : m_sidebar->campaignRows()) {
            titles.append(row->title());
            // Relies on each campaign row having a dot. Of the three statuses only "active" is
            // green; "paused" and "draft" share the grey of text4.
            dots.append(colorName(*row->dot()));
        }
        QCOMPARE(titles, (QStringList{"Founders", "Agencies", "Draft one"}));
        QCOMPARE(dots, (QStringList{"green", "text4", "text4"}));
        // Counts conversations, not messages: 1, 0, 4 and 2 give 3, where a sum would give 7.
        QCOMPARE(m_sidebar->inboxRow()->count(), 3);
        QCOMPARE(m_sidebar->homeRow()->count(), 0);
    }

    // With a campaign open only its row is selected; the Campaigns row closes it again.
    void selection()
    {
        m_source->answer("campaigns", QList<Campaign>{campaign("c1"), campaign("c2")});
        await(m_store->refresh(false));
        // Taken once and used again after the clicks, so the test also relies on a click updating
        // these rows in place instead of replacing them.
        const auto rows = m_sidebar->campaignRows();
        rows[1]->click();
        QCOMPARE(m_state->section(), AppSection::campaigns);
        QCOMPARE(m_state->openCampaign(), std::optional(QStringLiteral("c2")));
        QVERIFY(rows[1]->isSelected());
        QVERIFY(!rows[0]->isSelected());
        QVERIFY(!m_sidebar->campaignsRow()->isSelected());

        m_sidebar->campaignsRow()->click();
        QCOMPARE(m_state->openCampaign(), std::optional<QString>());
        QVERIFY(m_sidebar->campaignsRow()->isSelected());
        QVERIFY(!rows[1]->isSelected());

        // No campaign is open by now, so this checks a plain change of section.
        m_sidebar->inboxRow()->click();
        QVERIFY(m_sidebar->inboxRow()->isSelected());
        QVERIFY(!m_sidebar->campaignsRow()->isSelected());
    }

private:
    // Declared in the order init() fills them, so that destroying the members would also run from
    // the sidebar backwards.
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<Updates> m_updates;
    std::unique_ptr<SessionModel> m_session;
    std::shared_ptr<ScriptedSource> m_source;
    std::unique_ptr<OrvaneStore> m_store;
    std::unique_ptr<ShellState> m_state;
    std::unique_ptr<Sidebar> m_sidebar;
};

// The sidebar is a widget and needs an application object, which this main creates before the
// tests run.
QTEST_MAIN(SidebarTest)
#include "tst_sidebar.moc"
