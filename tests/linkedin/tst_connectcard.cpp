/*
 * Checks the card that offers to connect LinkedIn, first on its own and then inside the today
 * view. Each test loads a sample account that starts unconnected, on a fake clock and a fake
 * desktop. The store is the shared state: the button raises its sign-in flag, and a browser
 * sign-in started on it changes the card's text until the store stops waiting.
 */
#include "ConnectCard.h"
#include "TextView.h"

#include "BlueButton.h"
#include "HomeFixture.h"
#include "TodayView.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace Home;

namespace {

const QString kPickerMessage = QStringLiteral("Connect LinkedIn to pick people from it.");

} // namespace

class ConnectCardTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void buttonAsksForTheSignInSheet();
    void browserSignInReplacesTheMessageWhileItRuns();
    void homeDropsTheCardOnceConnected();
};

void ConnectCardTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// The host gives the card a shown window, so the clicks go through the real button.
void ConnectCardTest::buttonAsksForTheSignInSheet()
{
    FakeDesktop desktop;
    const auto account = Account::sample({QStringLiteral("-notConnected")});
    account->load(desktop.clock);
    Host host(new ConnectCard(*account->store, kPickerMessage), {700, 80});
    host.show();
    auto &card = *host.findChild<ConnectCard *>();
    QSignalSpy raised(account->store.get(), &OrvaneStore::linkedinSignInChanged);

    QCOMPARE(card.shownText(), kPickerMessage);
    QTest::mouseClick(card.button(), Qt::LeftButton);
    QVERIFY(account->store->linkedinSignIn());
    // The sheet was closed without connecting; the button still works.
    account->store->setLinkedinSignIn(false);
    QTest::mouseClick(card.button(), Qt::LeftButton);
    QVERIFY(account->store->linkedinSignIn());
    // Raised by the first click, lowered by hand, raised by the second click: three changes.
    QCOMPARE(raised.size(), 3);
    // The card only asks for the sheet; opening a browser is not its work.
    QVERIFY(desktop.opener.opened.isEmpty());
}

void ConnectCardTest::browserSignInReplacesTheMessageWhileItRuns()
{
    FakeDesktop desktop;
    const auto account = Account::sample({QStringLiteral("-notConnected")});
    account->load(desktop.clock);
    ConnectCard card(*account->store, kPickerMessage);
    auto *text = card.findChild<TextView *>("connect.text");

    // The start runs as a task, so the fake clock has to be driven until it is done.
    const auto started = launch(account->store->startLinkedinConnect(std::nullopt));
    QVERIFY(runUntil(desktop.clock, [&] { return started->done; }));
    QVERIFY(started->ok());
    QVERIFY(account->store->awaitingLinkedin());
    QCOMPARE(card.shownText(), ConnectCard::browserText);
    QCOMPARE(text->text(), ConnectCard::browserText);
    // The button stays usable during the wait.
    QVERIFY(card.button()->isEnabled());

    // The sample account connects a few seconds later; the store's next check sees it.
    QVERIFY(runUntil(
        desktop.clock, [&] { return !account->store->awaitingLinkedin(); }, 1000));
    // A card standing alone falls back to its message even though the account is connected;
    // removing it is up to the view.
    QCOMPARE(card.shownText(), kPickerMessage);
    QCOMPARE(text->text(), kPickerMessage);
}

void ConnectCardTest::homeDropsTheCardOnceConnected()
{
    FakeDesktop desktop;
    const auto account = Account::sample({QStringLiteral("-notConnected")});
    account->load(desktop.clock);
    TodayView view(*account->store);
    QVERIFY(view.connectCard());
    QCOMPARE(view.connectCard()->shownText(), TodayView::connectMessage);
    // Only the first sentence is compared, up to the first full stop.
    QCOMPARE(view.sublineText().section(u'.', 0, 0),
             QStringLiteral("Nothing sends until LinkedIn is connected"));

    const auto started = launch(account->store->startLinkedinConnect(std::nullopt));
    QVERIFY(runUntil(desktop.clock, [&] { return started->done; }));
    QVERIFY(view.connectCard());
    QCOMPARE(view.connectCard()->shownText(), ConnectCard::browserText);

    QVERIFY(runUntil(
        desktop.clock, [&] { return !account->store->awaitingLinkedin(); }, 1000));
    // The view owns this decision, so the pointer must be fetched again after each change.
    QVERIFY(!view.connectCard());
}

QTEST_MAIN(ConnectCardTest)
#include "tst_connectcard.moc"
