/*
 * Drives the support corner the way a user does, with clicks, keys and bus messages, and reads
 * back what the panel shows. A widget test calls sample() or scripted() first: these build a
 * SupportChat on a demo or scripted source, start it and put a SupportCorner on the host window,
 * and until then m_chat and m_corner are null. Time passes on a fake clock, so loading, answers
 * and the closing of the panel need a call to advance() before they can be checked. The tests of
 * grouping, status lines and time labels call static functions of SupportPanel and need neither
 * chat nor corner.
 */
#include "AppBus.h"
#include "Dates.h"
#include "HomeFixture.h"
#include "InboxFixture.h"
#include "ReplyField.h"
#include "SupportChat.h"
#include "SupportCorner.h"
#include "SupportPanel.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Samples;

// The test data tables keep their values by meta type, so a type has to be known to it before
// addColumn() and QFETCH use it.
Q_DECLARE_METATYPE(QList<SupportMessage>)
using Groups = QList<SupportPanel::Grouping>;
Q_DECLARE_METATYPE(Groups)

namespace {

// The body serves as both of the first two arguments, so messages made with the default body
// differ only in their author.
SupportMessage from(const char *author, const char *body = "Hi")
{
    return message(QString::fromLatin1(body), QString::fromLatin1(body),
                   QString::fromLatin1(author));
}

} // namespace

// The support corner and panel over the sample account's simulated support and over scripted
// answers: the toggle, the unread dot, grouping and status lines, sending from the composer, the
// unavailable state with its e-mail way out, and what shows when no mail program opens.
class SupportViewsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InboxFixture::initTestCase("tst_supportviews"); }
    void init()
    {
        QSettings().clear();
        m_desktop = std::make_unique<FakeDesktop>();
        m_host = std::make_unique<QWidget>();
        // The host stays unshown until place(), which lets a test change its palette or add
        // widgets beneath the corner first.
        m_host->resize(1400, 880);
    }
    void cleanup()
    {
        // Motion is shared by the process; the entrance test turns it on, and the other tests
        // expect it off.
        Motion::shared().setOverride(true);
        // The host owns the corner, so this pointer is dropped before the host deletes it. The
        // chat goes after the host because the corner was built on a reference to it.
        m_corner = nullptr;
        m_host.reset();
        m_chat.reset();
        m_desktop.reset();
    }

    void grouping_data()
    {
        QTest::addColumn<QList<SupportMessage>>("thread");
        QTest::addColumn<Groups>("groups");
        // Each pair is whether the name shows and the padding above. The first message opens a
        // staff run and has its name but no gap; the second continues the run and has neither. The
        // user's message changes sides, so it gets 8 above but no name, and the staff's return
        // gets both.
        QTest::newRow("staff, staff, user, staff")
            << QList{from("velto"), from("velto"), from("customer"), from("velto")}
            << Groups{{true, 0}, {false, 0}, {false, 8}, {true, 8}};
        QTest::newRow("the user first")
            << QList{from("customer"), from("velto")} << Groups{{false, 0}, {true, 8}};
        // All three messages form one run. The match on "customer" is exact: "Customer" with a
        // capital gets no gap of 8 and so counts as staff, not as the user.
        QTest::newRow("two staff authors are one run")
            << QList{from("ana"), from(""), from("Customer")}
            << Groups{{true, 0}, {false, 0}, {false, 0}};
    }
    void grouping()
    {
        QFETCH(QList<SupportMessage>, thread);
        QFETCH(Groups, groups);
        // Takes the whole thread and an index because the result depends on the message before. A
        // row has to list one pair for each message.
        for (qsizetype i = 0; i < thread.size(); ++i)
            QCOMPARE(SupportPanel::grouping(thread, i), groups.at(i));
    }

    void statusLines_data()
    {
        QTest::addColumn<QList<SupportMessage>>("thread");
        QTest::addColumn<bool>("solved");
        QTest::addColumn<QString>("line");
        const QString sent = QStringLiteral("Sent. The answer shows up here, and by email.");
        const QString solved = QStringLiteral(
            "Marked as solved. Write again any time and a new conversation starts.");
        QTest::newRow("last from the user")
            << QList{from("velto"), from("customer")} << false << sent;
        QTest::newRow("last from the staff")
            << QList{from("customer"), from("velto")} << false << "";
        // Solved wins: the last message is the user's, which alone would give the "Sent." line.
        QTest::newRow("solved, last from the user") << QList{from("customer")} << true << solved;
    }
    void statusLines()
    {
        QFETCH(QList<SupportMessage>, thread);
        QFETCH(bool, solved);
        QFETCH(QString, line);
        QCOMPARE(SupportPanel::statusLine(thread, solved).value_or(QString()), line);
    }

    void timeLabels()
    {
        // Which label a stamp gets depends on the current day, so the clock is set before the
        // first call.
        m_desktop->clock.setNow(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        const QDateTime today(QDate(2025, 3, 5), QTime(8, 30));
        const QDateTime before(QDate(2025, 3, 2), QTime(8, 30));
        // A stamp of the same day gives the time alone, one three days back the long date. The
        // expected texts come from Dates too, so the test doesn't depend on how the locale writes
        // them.
        QCOMPARE(SupportPanel::timeLabel(Dates::stamp(today)), Dates::timeOfDay(today));
        QCOMPARE(SupportPanel::timeLabel(Dates::stamp(before)),
                 Dates::longText(Dates::stamp(before)));
        QCOMPARE(SupportPanel::timeLabel(QString()), std::nullopt);
        // Text that is no date gives no label at all, rather than being shown as it stands.
        QCOMPARE(SupportPanel::timeLabel(QStringLiteral("yesterday")), std::nullopt);
    }

    void toggleMessageOpensAndCloses()
    {
        sample({});
        QVERIFY(!m_corner->panel());
        Q_EMIT AppBus::shared().openSupport();
        // Opening takes effect almost at once, so 10 ms are enough here. Closing is given 500 ms,
        // as the panel is removed only after its way out.
        advance(10ms);
        QVERIFY(m_chat->isOpen());
        QVERIFY(m_corner->panel());
        QVERIFY(m_corner->panel()->isVisible());
        QCOMPARE(m_corner->bubble()->toolTip(), QStringLiteral("Close the chat"));
        Q_EMIT AppBus::shared().openSupport();
        advance(500ms);
        QVERIFY(!m_chat->isOpen());
        QVERIFY(!m_corner->panel());

        // The bubble, the header's close button and Escape do the same.
        m_corner->bubble()->click();
        advance(10ms);
        QVERIFY(m_chat->isOpen());
        m_corner->panel()->closeButton()->click();
        advance(500ms);
        QVERIFY(!m_chat->isOpen());
        m_corner->bubble()->click();
        advance(10ms);
        // The key goes to the text field, which has the focus in an open panel, so Escape has to
        // work from there.
        QTest::keyClick(m_corner->panel()->field(), Qt::Key_Escape);
        advance(500ms);
        QVERIFY(!m_chat->isOpen());
    }

    void unreadDotAndLabel()
    {
        auto source = std::make_shared<ScriptedSource>();
        // The true marks the ticket as unread in the list; the single ticket answered below comes
        // without it.
        source->answer("supportTickets", QList{ticket("t1", "2025-03-05T09:00:00Z", true)});
        source->answer(
            "supportTicket",
            SupportThread{ticket("t1", "2025-03-05T09:00:00Z"), {from("velto", "Hello there")}});
        scripted(source);
        QVERIFY(m_chat->unread());
        QVERIFY(m_corner->showsUnreadDot());
        QCOMPARE(m_corner->bubble()->accessibleName(),
                 QStringLiteral("Message Velto support, new answer"));
        QCOMPARE(m_corner->bubble()->toolTip(), QStringLiteral("Message Velto support"));
        // Opening hides the dot, whatever the model's flag says by then.
        m_chat->setOpen(true);
        // No time passes between opening and this check: the dot has to go in the same call.
        QVERIFY(!m_corner->showsUnreadDot());
        QCOMPARE(m_corner->bubble()->accessibleName(), QStringLiteral("Close the support chat"));
    }

    void writingToTheSampleSupport()
    {
        // No ticket yet: the welcome; a chip only fills the composer; Return sends a new
        // ticket, whose answer arrives a few seconds later under the support's name.
        sample({});
        m_corner->bubble()->click();
        advance(1s);
        SupportPanel *panel = m_corner->panel();
        QCOMPARE(panel->content(), SupportPanel::Content::welcome);
        QVERIFY(panel->menuButton()->isHidden());
        QVERIFY(panel->field()->hasFocus());
        QCOMPARE(panel->field()->placeholderText(), QStringLiteral("Write a message…"));
        QVERIFY(!panel->sendButton()->isEnabled());

        // With a draft already there, the next check shows that a chip replaces the text instead
        // of adding to it.
        m_chat->setDraft(QStringLiteral("Something else"));
        panel->chips().at(1)->click();
        QCOMPARE(m_chat->draft(), QStringLiteral("Why has my campaign not started?"));
        QVERIFY(panel->field()->hasFocus());
        QVERIFY(!m_chat->sending());

        // Shift and Return break the line where Return alone would send; the draft below holds
        // both lines.
        QTest::keyClick(panel->field(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(panel->field(), QStringLiteral("It says draft."));
        QCOMPARE(m_chat->draft(),
                 QStringLiteral("Why has my campaign not started?\nIt says draft."));
        QTest::keyClick(panel->field(), Qt::Key_Return);
        advance(10ms);
        // Right after Return the request is still on its way. The send button stays off for that
        // time, so the same draft can't be sent twice with it.
        QVERIFY(m_chat->sending());
        QVERIFY(!panel->sendButton()->isEnabled());
        advance(1s);
        QCOMPARE(panel->content(), SupportPanel::Content::thread);
        // The composer empties once the send has succeeded; failedSendShowsItsText() covers the
        // other case, where the draft stays.
        QCOMPARE(m_chat->draft(), QString());
        QCOMPARE(panel->entries().size(), 1);
        QCOMPARE(panel->entries().constFirst().body,
                 QStringLiteral("Why has my campaign not started?\nIt says draft."));
        QCOMPARE(panel->shownStatus(),
                 std::optional(QStringLiteral("Sent. The answer shows up here, and by email.")));
        QCOMPARE(panel->field()->placeholderText(), QStringLiteral("Reply…"));
        QVERIFY(panel->menuButton()->isVisible());

        // Long enough for the simulated answer to arrive, which makes the second entry.
        advance(8s);
        const auto entries = panel->entries();
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries.at(1).showsName);
        // The answer follows a message of the user's, so it starts a new run: it shows the name
        // and gets the gap of 8. With the staff last, the "Sent." line is gone as well.
        QCOMPARE(entries.at(1).topPadding, 8);
        QCOMPARE(panel->shownStatus(), std::nullopt);
    }

    void theAnsweredSampleTicket()
    {
        // This flag starts the sample account with a ticket that holds a question and its answer.
        sample({QStringLiteral("-supportThread")});
        m_corner->bubble()->click();
        advance(1s);
        SupportPanel *panel = m_corner->panel();
        QCOMPARE(panel->content(), SupportPanel::Content::thread);
        const auto entries = panel->entries();
        QCOMPARE(entries.size(), 2);
        QVERIFY(!entries.at(0).showsName);
        QVERIFY(entries.at(1).showsName);
        QCOMPARE(panel->shownStatus(), std::nullopt);

        // "New conversation" leaves the thread for the welcome, and the next send opens a
        // ticket of its own.
        panel->newConversation();
        QCOMPARE(panel->content(), SupportPanel::Content::welcome);
        QVERIFY(panel->field()->hasFocus());
    }

    // A panel that opens on a conversation has its thread on the card once it is in place:
    // neither the frames of its entrance nor the window beneath stay on screen there.
    void threadLiesOnTheCardAfterTheEntrance_data()
    {
        QTest::addColumn<bool>("reopen");
        QTest::newRow("first open on an answered ticket") << false;
        QTest::newRow("opened again") << true;
    }
    void threadLiesOnTheCardAfterTheEntrance()
    {
        QFETCH(bool, reopen);
        // A ground unlike the card's shows through wherever the panel is not drawn.
        QPalette palette = m_host->palette();
        palette.setColor(QPalette::Window, Qt::red);
        m_host->setPalette(palette);
        m_host->setAutoFillBackground(true);
        sample({QStringLiteral("-supportThread")});
        // Switched on after the corner is placed and before the panel opens, because the test
        // needs an entrance that plays.
        Motion::shared().setOverride(false);
        const auto open = [this] {
            m_corner->bubble()->click();
            // A frame on the way in, as the window system asks for them.
            m_host->repaint();
            // The effect is on while the entrance runs, so its end is the moment to look at the
            // panel.
            QTRY_VERIFY(!m_corner->panel()->graphicsEffect()->isEnabled());
            InboxFixture::settle();
        };
        open();
        if (reopen) {
            // Closing has to finish, with the panel gone, before the second open; otherwise that
            // click would meet a panel still on its way out.
            m_corner->bubble()->click();
            QTRY_VERIFY(!m_corner->panel());
            open();
        }
        SupportPanel *panel = m_corner->panel();
        QCOMPARE(panel->content(), SupportPanel::Content::thread);
        const auto *thread = panel->findChild<QScrollArea *>(QStringLiteral("support.thread"));
        // Halfway across the thread and 12 pixels above its lower edge, where the short sample
        // conversation leaves the card bare.
        const QPoint belowMessages
            = thread->mapTo(m_host.get(), QPoint(thread->width() / 2, thread->height() - 12));
        // Reads what is on the screen. m_host->grab() would paint everything anew and so hide a
        // frame left over from the entrance.
        const QImage screen = m_host->screen()->grabWindow(m_host->winId()).toImage();
        QCOMPARE(screen.pixelColor(belowMessages).name(), Theme::card().name());
    }

    // The corner lies over the inbox as one rectangle: it takes clicks only on the bubble's
    // circle and on the open card, so a button beneath the rest (its shadows and the gap
    // between card and bubble) still works.
    void clicksPassWhereTheCornerShowsNoControl_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("passes");
        QTest::newRow("open: on the card") << true << "card" << false;
        QTest::newRow("open: on the bubble") << true << "bubble" << false;
        QTest::newRow("open: the card's shadow on its left") << true << "left of card" << true;
        QTest::newRow("open: the shadow under the card") << true << "below card" << true;
        QTest::newRow("open: beside the bubble") << true << "left of bubble" << true;
        QTest::newRow("open: outside the card's rounded corner") << true << "card corner" << true;
        QTest::newRow("open: the bubble's square outside its circle")
            << true << "bubble corner" << true;
        QTest::newRow("closed: on the bubble") << false << "bubble" << false;
        QTest::newRow("closed: the bubble's shadow below it") << false << "below bubble" << true;
        QTest::newRow("closed: the bubble's square outside its circle")
            << false << "bubble corner" << true;
    }
    void clicksPassWhereTheCornerShowsNoControl()
    {
        QFETCH(bool, open);
        QFETCH(QString, where);
        QFETCH(bool, passes);
        // Fills the whole host and is created before the corner, so the corner is stacked above it
        // and each click that passes through lands on this button.
        auto *beneath = new QPushButton(QStringLiteral("Send"), m_host.get());
        beneath->setGeometry(m_host->rect());
        QSignalSpy clicked(beneath, &QPushButton::clicked);
        sample({});
        // Opened and closed once, so the corner sits at the host's corner as the shell keeps it.
        m_corner->bubble()->click();
        advance(500ms);
        if (!open) {
            // The closed rows open the panel first and then close it, so both states are reached
            // by way of an open panel.
            m_corner->bubble()->click();
            advance(500ms);
        }
        QCOMPARE(bool(m_corner->panel()), open);
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));

        // bubbleCircle() is relative to the corner; moved by the corner's position, it is in the
        // host's coordinates like the other points.
        const QRect circle = m_corner->bubbleCircle().translated(m_corner->pos());
        // The card's right edge lines up with the circle's. QRect::right() is the last pixel
        // inside, hence the + 1: a circle ending at 1375 and a card 360 wide, say, give a left
        // edge of 1376 - 360 = 1016 and a right edge of 1375 again.
        const QRect card(
            QPoint(circle.right() + 1 - SupportPanel::cardSize.width(),
                   circle.top() - SupportCorner::spacing - SupportPanel::cardSize.height()),
            SupportPanel::cardSize);
        // The two corner points lie 2 pixels inside the square but outside the round shape. In a
        // circle 56 across, for example, such a point is 26 from the centre each way, about 37 in
        // all, beyond the radius of 28.
        const QHash<QString, QPoint> points{
            {QStringLiteral("card"), card.center()},
            {QStringLiteral("bubble"), circle.center()},
            {QStringLiteral("left of card"), QPoint(card.left() - 8, card.center().y())},
            {QStringLiteral("below card"), QPoint(card.center().x(), card.bottom() + 6)},
            {QStringLiteral("left of bubble"), QPoint(circle.left() - 30, circle.center().y())},
            {QStringLiteral("card corner"), card.topLeft() + QPoint(2, 2)},
            {QStringLiteral("bubble corner"), circle.topLeft() + QPoint(2, 2)},
            {QStringLiteral("below bubble"), QPoint(circle.center().x(), circle.bottom() + 8)},
        };
        const QPoint point = points.value(where);
        // Outside the corner a click would reach the button anyway, so a point there would prove
        // nothing about what the corner lets through.
        QVERIFY(m_corner->geometry().contains(point));
        // Holds for one row in each state, so there is one picture of the open corner and one of
        // the closed.
        if (where == (open ? u"card" : u"bubble")) {
            // What takes the pointer, tinted over the picture.
            QImage look = m_host->grab().toImage();
            QPainter painter(&look);
            for (int y = m_corner->y(); y < m_corner->geometry().bottom(); y += 2)
                for (int x = m_corner->x(); x < m_corner->geometry().right(); x += 2)
                    if (m_host->childAt(QPoint(x, y)) != beneath)
                        painter.fillRect(x, y, 2, 2, QColor(0, 255, 0, 90));
            // The painter has to let go of the image before it is copied.
            painter.end();
            Home::keep(look.copy(m_corner->geometry().adjusted(-40, -40, 0, 0)),
                       QStringLiteral("corner-pointer-%1").arg(open ? "open" : "closed"));
        }
        // Sent to the window rather than to a widget, so Qt itself finds the target beneath the
        // pointer, as with a real click. Naming a widget would skip the very choice under test.
        QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, {}, point);
        advance(10ms);
        QCOMPARE(clicked.count(), passes ? 1 : 0);
        // A click on the bubble toggles the panel; nothing else the corner holds changes.
        QCOMPARE(m_chat->isOpen(), where == u"bubble" ? !open : open);
    }

    void blankDraftSendsNothing()
    {
        auto source = std::make_shared<ScriptedSource>();
        scripted(source);
        m_chat->setOpen(true);
        advance(10ms);
        SupportPanel *panel = m_corner->panel();
        m_chat->setDraft(QStringLiteral("  \n "));
        QVERIFY(!panel->sendButton()->isEnabled());
        // Return doesn't go through the disabled button, so the blank draft has to be refused on
        // this way too.
        QTest::keyClick(panel->field(), Qt::Key_Return);
        advance(10ms);
        QCOMPARE(source->count("openSupportTicket"), 0);
        QCOMPARE(panel->shownError(), std::nullopt);
    }

    void failedSendShowsItsText()
    {
        auto source = std::make_shared<ScriptedSource>();
        // The message holds markup on purpose, to show that text from the server appears letter
        // for letter.
        source->fail("openSupportTicket",
                     APIError(500, std::nullopt, QStringLiteral("<b>Support is down</b>")));
        scripted(source);
        m_chat->setOpen(true);
        advance(10ms);
        SupportPanel *panel = m_corner->panel();
        m_chat->setDraft(QStringLiteral("Hello"));
        panel->sendButton()->click();
        advance(10ms);
        QCOMPARE(panel->shownError(), std::optional(QStringLiteral("<b>Support is down</b>")));
        // The draft survives a failed send, so the user can try again without typing it anew.
        QCOMPARE(m_chat->draft(), QStringLiteral("Hello"));
        // A QLabel left on its default format may take such text for rich text, so each label in
        // the panel has to be set to plain text.
        for (const QLabel *label : panel->findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void unavailableOffersEmail()
    {
        auto source = std::make_shared<ScriptedSource>();
        // Loading the tickets fails with this status and code, which turns the panel to its
        // unavailable state instead of an ordinary error.
        source->fail("supportTickets",
                     APIError(403, QStringLiteral("not_migrated"), QStringLiteral("Not yet.")));
        scripted(source);
        m_chat->setOpen(true);
        advance(10ms);
        SupportPanel *panel = m_corner->panel();
        QCOMPARE(panel->content(), SupportPanel::Content::unavailable);
        QVERIFY(panel->composer()->isHidden());

        auto *email = panel->findChild<QAbstractButton *>(QStringLiteral("support.email"));
        QVERIFY(email);
        email->click();
        // The fake desktop's opener records each URL, so the test can read the mail link it was
        // given.
        QCOMPARE(m_desktop->opener.opened.size(), 1);
        QCOMPARE(m_desktop->opener.opened.constFirst().scheme(), QStringLiteral("mailto"));
        // Fully encoded, the spaces stay as %20, which is how the link has to carry the subject.
        QCOMPARE(m_desktop->opener.opened.constFirst().query(QUrl::FullyEncoded),
                 QStringLiteral("subject=Velto%20for%20Linux"));
        QCOMPARE(panel->shownMailFallback(), std::nullopt);

        // No mail program: the panel says so and gives the address to copy.
        m_desktop->opener.result = false;
        email->click();
        QCOMPARE(panel->shownMailFallback(), std::optional(SupportChat::supportEmail()));
        auto *address = panel->findChild<QLabel *>(QStringLiteral("support.mailAddress"));
        QVERIFY(address && address->isVisible());
        QVERIFY(address->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    }

private:
    // Takes the flags for the demo source; with none, the account has no ticket yet and the panel
    // opens on the welcome.
    void sample(const QStringList &flags)
    {
        m_chat = std::make_unique<SupportChat>(std::make_shared<DemoSource>(flags), true);
        place();
    }

    // The answers and failures have to be set on the source before this call, because place()
    // starts the chat and lets its first load run.
    void scripted(std::shared_ptr<ScriptedSource> source)
    {
        m_chat = std::make_unique<SupportChat>(source, false);
        place();
    }

    // Needs m_chat to be set. The second on the clock lets the first load finish, so a test starts
    // from a settled corner.
    void place()
    {
        m_chat->start();
        m_corner = new SupportCorner(*m_chat, m_host.get());
        m_host->show();
        advance(1s);
    }

    void advance(std::chrono::milliseconds by) { InboxFixture::advance(m_desktop->clock, by); }

    std::unique_ptr<FakeDesktop> m_desktop;
    // Declared before the host, so that on destruction too the host and its corner go first.
    std::unique_ptr<SupportChat> m_chat;
    std::unique_ptr<QWidget> m_host;
    // Not owned here: the host is its parent and deletes it.
    SupportCorner *m_corner = nullptr;
};

QTEST_MAIN(SupportViewsTest)
#include "tst_supportviews.moc"
