/*
 * Runs the inbox screen alone, without a shell, over a store whose source gives scripted answers.
 * A test scripts or loads its data first, then calls makeView(), then clicks or opens a
 * conversation through the store, moves the store's clock and reads the view back. Two of the
 * tests take their cases from tables, one for the screen's states and one for its widths. What the
 * view asks of the rest of the app is seen as AppBus signals or as a change in the store.
 */
#include "AppBus.h"
#include "BlueButton.h"
#include "ConversationList.h"
#include "ConversationPane.h"
#include "IconButton.h"
#include "InboxFixture.h"
#include "InboxView.h"
#include "PersonPanel.h"
#include "QuietState.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Samples;

// Lets the state travel through a QVariant, which a test table's columns and QFETCH need.
Q_DECLARE_METATYPE(InboxView::State)

namespace {

// Changes only the two flags and leaves the rest of the sample status as it is.
LinkedinStatus statusOf(bool enabled, bool connected)
{
    LinkedinStatus status = linkedin();
    status.enabled = enabled;
    status.connected = connected;
    return status;
}

} // namespace

// The inbox screen follows the store: placeholders (and no claim about unread replies) before
// the first load, the empty state with the right way forward, "Could not load", and the three
// panes whose widths follow the screen's; it opens no conversation by itself.
class InboxViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InboxFixture::initTestCase("tst_inboxview"); }
    // Starts each test, and each row of a table, from empty settings and a new store, so one
    // test's choices don't reach the next.
    void init()
    {
        QSettings().clear();
        m_inbox = std::make_unique<InboxFixture::ScriptedStore>();
    }
    // The view holds a reference to the store, so it goes first. A test may have dropped the view
    // already; a second reset does nothing.
    void cleanup()
    {
        m_view.reset();
        m_inbox.reset();
    }

    // Values must follow the column order and match the column types. A plain string literal is
    // accepted for a QString column.
    void screenStates_data()
    {
        QTest::addColumn<bool>("load");
        QTest::addColumn<int>("conversations");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("campaigns");
        QTest::addColumn<InboxView::State>("state");
        QTest::addColumn<QString>("unread"); // "" when the bar shows none
        QTest::addColumn<QString>("action"); // the empty state's button, "" for none
        using S = InboxView::State;
        // Nothing is loaded in this row, so the missing unread text comes from not knowing yet,
        // not from a count of zero.
        QTest::newRow("loading") << false << 0 << false << true << true << 0 << S::loading << ""
                                 << "";
        // The campaign count of 1 rules out the "New campaign" button, which belongs to an account
        // with none.
        QTest::newRow("empty, not connected, with campaigns")
            << true << 0 << false << true << false << 1 << S::emptyNotConnected << ""
            << "Connect LinkedIn";
        QTest::newRow("empty, no campaigns")
            << true << 0 << false << true << true << 0 << S::empty << ""
            << "New campaign";
        QTest::newRow("empty, with campaigns")
            << true << 0 << false << true << true << 2 << S::empty << ""
            << "";
        // The connection counts as missing only while sending is enabled: false and false gives
        // the plain empty state, true and false gives the one that asks to connect.
        QTest::newRow("sending off and not connected counts as connected")
            << true << 0 << false << false << false << 1 << S::empty << ""
            << "";
        // A failed load differs from no load: here the bar does show a text, though no
        // conversation came.
        QTest::newRow("could not load")
            << true << 0 << true << true << true << 0 << S::couldNotLoad << "All read"
            << "";
        // Two conversations with 3 and 0 unread messages give "1 unread": the bar counts
        // conversations, not messages.
        QTest::newRow("normal, one with three unread")
            << true << 2 << false << true << true << 1 << S::normal << "1 unread"
            << "";
    }
    // Scripts one row's answers, refreshes if the row says so, and only then builds the view,
    // which must therefore take its state from a store that is already settled.
    void screenStates()
    {
        QFETCH(bool, load);
        QFETCH(int, conversations);
        QFETCH(bool, failing);
        QFETCH(bool, enabled);
        QFETCH(bool, connected);
        QFETCH(int, campaigns);
        QFETCH(InboxView::State, state);
        QFETCH(QString, unread);
        QFETCH(QString, action);
        QList<InboxItem> items;
        // Only the first conversation has unread messages.
        for (int i = 0; i < conversations; ++i)
            items.append(conversation(QStringLiteral("i%1").arg(i), i == 0 ? 3 : 0));
        QList<Campaign> list;
        for (int i = 0; i < campaigns; ++i)
            list.append(campaign(QStringLiteral("c%1").arg(i)));
        m_inbox->source->answer("status", statusOf(enabled, connected));
        if (load) {
            // Only the inbox request fails; the status and the campaigns still answer, so the
            // failure shown is the inbox's own.
            if (failing)
                m_inbox->source->fail("inbox",
                                      APIError(503, std::nullopt, QStringLiteral("Down.")));
            else
                m_inbox->source->answer("inbox", page(items));
            m_inbox->source->answer("campaigns", list);
            m_inbox->refresh();
        }
        makeView(1180);
        QCOMPARE(m_view->currentState(), state);
        // No text and an empty text compare as equal here, which is how the table writes "shows
        // none".
        QCOMPARE(m_view->shownUnreadText().value_or(QString()), unread);
        const bool empty
            = state == InboxView::State::empty || state == InboxView::State::emptyNotConnected;
        QCOMPARE(m_view->showsEmptyState(), empty);
        if (empty) {
            // The cast gives null both for no action and for one of another type, and either
            // counts as no button.
            auto *button = qobject_cast<BlueButton *>(m_view->emptyState()->action());
            QCOMPARE(button ? button->title() : QString(), action);
        } else {
            // Nothing opens by itself.
            QVERIFY(m_view->pickState()->isVisible());
            QVERIFY(!m_view->pane());
        }
        if (state == InboxView::State::loading)
            QCOMPARE(m_view->list()->content(), ConversationList::Content::placeholders);
        if (state == InboxView::State::couldNotLoad)
            QCOMPARE(m_view->list()->content(), ConversationList::Content::failure);
    }

    // The status is scripted before the load that reads it. The click is expected to leave its
    // request in the store, where the shell can find it.
    void connectAsksForTheSheet()
    {
        m_inbox->source->answer("status", statusOf(true, false));
        m_inbox->load({});
        makeView(1180);
        QTest::mouseClick(m_view->emptyState()->action(), Qt::LeftButton);
        QVERIFY(m_inbox->store->linkedinSignIn());
    }

    void newCampaignSwitchesThenAsks()
    {
        m_inbox->load({});
        makeView(1180);
        // A spy records only what is emitted after it is made, so both come before the click.
        QSignalSpy sections(&AppBus::shared(), &AppBus::showSection);
        QSignalSpy asked(&AppBus::shared(), &AppBus::newCampaign);
        QTest::mouseClick(m_view->emptyState()->action(), Qt::LeftButton);
        QCOMPARE(sections.count(), 1);
        QCOMPARE(sections.constFirst().constFirst().toString(), QStringLiteral("campaigns"));
        QCOMPARE(asked.count(), 0);
        // The screen is gone by the time the sheet is asked for, as it is in the shell.
        m_view.reset();
        // 149 ms is too early and 151 ms in all is enough, which pins the delay to about 150 ms.
        // With the view destroyed in between, a timer that died with it would never ask.
        m_inbox->advance(149ms);
        QCOMPARE(asked.count(), 0);
        m_inbox->advance(2ms);
        QCOMPARE(asked.count(), 1);
    }

    // 959 and 960 sit on either side of the step. Just below it the list and panel take 280 + 240
    // = 520, and from 960 on they take 320 + 280 = 600.
    void widths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("panel");
        QTest::newRow("959") << 959 << 280 << 240;
        QTest::newRow("960") << 960 << 320 << 280;
        QTest::newRow("window minimum less the sidebar") << 880 << 280 << 240;
        QTest::newRow("default window less the sidebar") << 1180 << 320 << 280;
    }
    // The panel exists only with a conversation open, so one is loaded and opened before
    // measuring. The laid out widgets and the static calculation must both agree with the table.
    void widths()
    {
        QFETCH(int, width);
        QFETCH(int, list);
        QFETCH(int, panel);
        m_inbox->load({conversation("a")});
        makeView(width);
        m_inbox->store->open(QStringLiteral("a"));
        m_inbox->advance(10ms);
        QCOMPARE(m_view->list()->width(), list);
        QVERIFY(m_view->panel());
        QCOMPARE(m_view->panel()->width(), panel);
        QCOMPARE(InboxView::widths(width), (InboxView::Widths{list, panel}));
    }

    void personPanelFollowsThePreference()
    {
        m_inbox->load({conversation("a"), conversation("b")});
        makeView(1180);
        // No panel without an open conversation, even with the preference on.
        QVERIFY(!m_view->panel());
        m_inbox->store->open(QStringLiteral("a"));
        m_inbox->advance(10ms);
        QVERIFY(m_view->showsPanel());
        // A QPointer turns null when its object is destroyed, so it can be tested afterwards
        // without touching a dead panel.
        QPointer<PersonPanel> first = m_view->panel();

        QTest::mouseClick(m_view->pane()->detailsButton(), Qt::LeftButton);
        // Leaves time for the panel to close completely: its share must reach 0.0 and the widget
        // must be gone, not just hidden.
        m_inbox->advance(200ms);
        QVERIFY(!m_view->showsPanel());
        QVERIFY(!m_view->panel());
        QCOMPARE(m_view->panelShare(), 0.0);

        // Set directly, without a click, to show that the view follows the preference and not just
        // its own button.
        Preferences::shared().setInboxDetails(true);
        m_inbox->advance(200ms);
        QVERIFY(m_view->panel());
        QCOMPARE(m_view->panelShare(), 1.0);
        // Every conversation gets a panel of its own.
        QPointer<PersonPanel> second = m_view->panel();
        m_inbox->store->open(QStringLiteral("b"));
        m_inbox->advance(10ms);
        // The old panel must be destroyed, not filled with the new person.
        QVERIFY(!second);
        QVERIFY(m_view->panel());
    }

    void aCampaignNotLoadedLeavesItsRowOut()
    {
        InboxItem item = conversation("a");
        // No loaded campaign has this id, so the view has no campaign to hand to the panel.
        item.campaignId = QStringLiteral("gone");
        m_inbox->load({item}, {campaign("c1", "Founders", "active")});
        makeView(1180);
        m_inbox->store->open(QStringLiteral("a"));
        m_inbox->advance(10ms);
        const auto facts = m_view->panel()->facts();
        QVERIFY(std::none_of(facts.cbegin(), facts.cend(),
                             [](const auto &fact) { return fact.first == u"Campaign is"; }));
        // The name is still there because it comes with the conversation; only the row about the
        // campaign's state needs the campaign itself.
        QCOMPARE(facts.constFirst().second, QStringLiteral("Founders"));
    }

    void refreshButtonRefreshes()
    {
        m_inbox->load({conversation("a")});
        makeView(1180);
        // The load above has already asked for the inbox, so only the difference counts: exactly
        // one more request.
        const int before = m_inbox->source->count("inbox");
        QTest::mouseClick(m_view->refreshButton(), Qt::LeftButton);
        m_inbox->advance(10ms);
        QCOMPARE(m_inbox->source->count("inbox"), before + 1);
        QCOMPARE(m_view->refreshButton()->help(), QStringLiteral("Check for replies (Ctrl+R)"));
    }

private:
    // Sized before it is shown, so the first layout already has the width under test. The store
    // must exist by now.
    void makeView(int width)
    {
        m_view = std::make_unique<InboxView>(*m_inbox->store);
        m_view->resize(width, 820);
        m_view->show();
        InboxFixture::settle();
    }

    // Declared before the view, so it is also destroyed after it.
    std::unique_ptr<InboxFixture::ScriptedStore> m_inbox;
    std::unique_ptr<InboxView> m_view;
};

QTEST_MAIN(InboxViewTest)
#include "tst_inboxview.moc"
