/*
 * Drives the whole shell over sample data and checks where things land: the section shown, pane
 * and panel widths, the support corner's place. init() makes the services, then each test calls
 * open() with flags for the DemoSource, which loads the store before building the shell on top of
 * it. From there a test acts through the store, the AppBus or a click, moves the FakeDesktop's
 * clock with advance(), and reads the widgets back. The failing check macros return at once, so a
 * picture is saved only of a look that passed the checks before it.
 */
#include "AppBus.h"
#include "ConversationList.h"
#include "ConversationModel.h"
#include "ConversationPane.h"
#include "InboxFixture.h"
#include "InboxView.h"
#include "MainShell.h"
#include "PersonPanel.h"
#include "QuietState.h"
#include "ReplyField.h"
#include "Screens.h"
#include "SecretStore.h"
#include "SessionModel.h"
#include "ShellState.h"
#include "SupportChat.h"
#include "SupportCorner.h"
#include "SupportPanel.h"
#include "ThreadView.h"
#include "Updates.h"

#include <QAbstractButton>
#include <QDir>
#include <QListView>
#include <QTest>

using namespace std::chrono_literals;

// The sample account in the whole shell at the window's default size: the inbox with a
// conversation open, a conversation opened from the tray or a notification, and the support
// panel open and closed. With VELTO_SCREENSHOTS naming a folder, each look is also saved there
// as a PNG.
class InboxShotsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InboxFixture::initTestCase("tst_inbox_shots"); }

    // Runs before each test function. The settings are cleared first so that nothing set below is
    // wiped, and all of this is in place before open() builds the shell.
    void init()
    {
        QSettings().clear();
        Preferences::shared().setIntroStyle(QStringLiteral("off"));
        Preferences::shared().setFlag(QStringLiteral("onboarding.welcomeTour.sample"), true);
        // Made first and dropped last, since advance() reads its clock.
        m_desktop = std::make_unique<FakeDesktop>();
        m_session = std::make_unique<SessionModel>(
            SessionModel::Services{std::make_shared<MemorySecretStore>()});
        m_session->setPhase(SessionModel::Phase::demo());
        m_updates = std::make_unique<Updates>(Updates::Config{});
    }

    // Users go before what they use: the shell was built with references to the store, the session
    // and the updates. Resetting a pointer that is already empty does nothing, so this also works
    // after a test that stopped early.
    void cleanup()
    {
        m_shell.reset();
        m_store.reset();
        m_updates.reset();
        m_session.reset();
        m_desktop.reset();
    }

    void inboxWithConversationOpen()
    {
        open({});
        m_shell->state().setSection(AppSection::inbox);
        auto *inbox = inboxView();
        // inboxView() is null on any other screen; the check ends the test before the pointer is
        // used.
        QVERIFY(inbox);
        QCOMPARE(inbox->pickState()->isVisible(), true);
        // A copy, so the id stays good for the comparison below whatever opening does to the
        // store's list.
        const InboxItem first = m_store->inbox().constFirst();
        m_store->open(first.id);
        advance(1s);

        // 1400 less the 220 sidebar: the wide list and panel.
        QCOMPARE(inbox->width(), 1180);
        QCOMPARE(inbox->list()->width(), 320);
        QVERIFY(inbox->panel());
        QCOMPARE(inbox->panel()->width(), 280);
        QVERIFY(inbox->pane());
        QCOMPARE(inbox->pane()->conversationID(), first.id);
        QCOMPARE(inbox->pane()->thread()->body(), ThreadView::Body::messages);
        QVERIFY(inbox->pane()->thread()->isAtEnd());
        save("inbox-open");

        // The draft goes in through the pane, with no key presses, and focus follows so that the
        // picture shows the field in use.
        inbox->pane()->setDraft(QStringLiteral("Thursday works. Shall I send an invite?"));
        inbox->pane()->replyField()->setFocus();
        advance(10ms);
        save("inbox-draft");
    }

    void openConversationLandsInTheInbox()
    {
        // The tray panel and the notifications ask for a conversation from any screen: the
        // inbox comes up with it open, and it is read.
        open({});
        // The start has to be another section, or the switch checked below would prove nothing.
        QCOMPARE(m_shell->state().section(), AppSection::today);
        const auto unread = std::find_if(m_store->inbox().cbegin(), m_store->inbox().cend(),
                                         [](const InboxItem &item) { return item.unread > 0; });
        QVERIFY(unread != m_store->inbox().cend());
        // Copied while still unread: the count on the selected conversation is expected to drop to
        // 0 once it opens.
        const InboxItem item = *unread;

        Q_EMIT AppBus::shared().openConversation(item.id);
        advance(1s);
        QCOMPARE(m_shell->state().section(), AppSection::inbox);
        auto *inbox = inboxView();
        QVERIFY(inbox);
        QVERIFY(inbox->pane());
        QCOMPARE(inbox->pane()->conversationID(), item.id);
        QCOMPARE(m_store->selected()->unread, 0);
        // The row is looked up by id and checked before it is dereferenced, as the lookup may find
        // none.
        const auto row = inbox->list()->model()->rowOf(item.id);
        QVERIFY(row);
        QVERIFY(inbox->list()->model()->isSelected(*row));
        // Both rectangles are in the viewport's coordinates. Overlap is enough, so a row only
        // partly scrolled into view passes.
        QVERIFY(inbox->list()->column()->viewport()->rect().intersects(
            inbox->list()->column()->visualRect(inbox->list()->model()->index(*row))));

        // Another one while the inbox is on screen: the same inbox, a new pane.
        const InboxItem other = m_store->inbox().constLast();
        Q_EMIT AppBus::shared().openConversation(other.id);
        advance(1s);
        // Compares pointers: a rebuilt inbox screen would fail here even if it showed the right
        // conversation.
        QCOMPARE(inboxView(), inbox);
        QCOMPARE(inbox->pane()->conversationID(), other.id);
        save("inbox-opened-from-tray");
    }

    void supportPanelOpenAndClosed()
    {
        open({QStringLiteral("-supportThread")});
        auto *corner = m_shell->findChild<SupportCorner *>();
        QVERIFY(corner);
        advance(100ms);
        // QRect counts its last pixel as inside, so for a shell of 1400 by 880 both corners are
        // (1399, 879).
        QCOMPARE(corner->geometry().bottomRight(), m_shell->rect().bottomRight());
        save("support-closed");
        save("support-bubble", corner);

        corner->bubble()->click();
        advance(1s);
        QVERIFY(m_store->support().isOpen());
        QVERIFY(corner->panel());
        // The corner has changed its content since the last check, and its bottom right must stay
        // where it was.
        QCOMPARE(corner->geometry().bottomRight(), m_shell->rect().bottomRight());
        QCOMPARE(corner->panel()->content(), SupportPanel::Content::thread);
        save("support-open");
        save("support-panel", corner);

        // Contact Support… toggles it shut again, and the corner goes back to the bubble.
        Q_EMIT AppBus::shared().openSupport();
        advance(1s);
        QVERIFY(!m_store->support().isOpen());
        QVERIFY(!corner->panel());
        QCOMPARE(corner->size(), corner->sizeHint());
        QCOMPARE(corner->geometry().bottomRight(), m_shell->rect().bottomRight());
    }

private:
    // The store is started and loaded before the shell exists, so the shell's first look already
    // has data. The tests' expected widths rest on the size set here.
    void open(const QStringList &flags)
    {
        m_store = std::make_unique<OrvaneStore>(std::make_shared<DemoSource>(flags), true);
        m_store->start();
        advance(1s);
        QVERIFY(m_store->loaded());
        m_shell
            = std::make_unique<MainShell>(*m_store, *m_session, Screens::standard(), *m_updates);
        m_shell->resize(1400, 880);
        m_shell->show();
        advance(100ms);
    }

    // Looks the screen up afresh at each call, because the current screen changes with the
    // section.
    [[nodiscard]] InboxView *inboxView() const
    {
        return qobject_cast<InboxView *>(m_shell->currentScreen());
    }

    void advance(std::chrono::milliseconds by) { InboxFixture::advance(m_desktop->clock, by); }

    // The whole shell, or one part of it at twice its size to look at closely.
    void save(const char *name, QWidget *part = nullptr)
    {
        // Without the variable nothing is drawn or written, and the tests' checks are the same
        // either way.
        const QString folder = qEnvironmentVariable("VELTO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // The whole shell is drawn even for one part, so the part is cut out with whatever lies
        // behind it.
        QImage picture = m_shell->grab().toImage();
        if (part) {
            // Moves the part's own top left corner into the shell's coordinates; mapTo() needs the
            // part to be inside the shell.
            const QRect box(part->mapTo(m_shell.get(), QPoint()), part->size());
            picture = picture.copy(box).scaled(box.size() * 2, Qt::KeepAspectRatio,
                                               Qt::SmoothTransformation);
        }
        picture.save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    // Declared in the order they are made, so plain destruction would take them down in the same
    // order as cleanup().
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<SessionModel> m_session;
    std::unique_ptr<Updates> m_updates;
    std::unique_ptr<OrvaneStore> m_store;
    std::unique_ptr<MainShell> m_shell;
};

// The class with Q_OBJECT lives in a .cpp file, so its generated moc code has to be included here,
// after the class.
QTEST_MAIN(InboxShotsTest)
#include "tst_inbox_shots.moc"
