// Each moving part of the inbox and the support chat, taken through open, close and open again
// (show, hide, show), with motion on and off: what is painted after each step. With motion off
// the support panel once showed only the first time, an invisible panel taking the focus and
// the clicks after that, and the thread followed new replies only once.
#include "AppBus.h"
#include "Deferred.h"
#include "HomeFixture.h"
#include "InboxFixture.h"
#include "InboxView.h"
#include "PersonPanel.h"
#include "ReplyField.h"
#include "SupportChat.h"
#include "SupportCorner.h"
#include "SupportPanel.h"
#include "ThreadView.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The pixel checks compare against this colour: red at a spot means that nothing covers the host
// there.
const QColor ground = Qt::red;

// The ids are the running index, so replies(13) is replies(12) with one more reply, "12", at its
// end. Calls with growing counts therefore look like one thread that receives new replies.
QList<ChatMessage> replies(int count)
{
    QList<ChatMessage> thread;
    for (int i = 0; i < count; ++i)
        thread.append(
            {QString::number(i),
             QStringLiteral("A reply that takes a line or two of the thread. ").repeated(3),
             std::nullopt, i % 2 == 0});
    return thread;
}

// The host has no parent, so whoever calls this owns it; the tests here hold it in a unique_ptr,
// which also deletes the children they give it.
QWidget *groundHost()
{
    auto *host = new QWidget;
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, ground);
    host->setPalette(palette);
    host->setAutoFillBackground(true);
    host->resize(1000, 760);
    return host;
}

// grab() renders the host with its children into a new picture, so this tells what the widgets
// paint now. The point is in the host's coordinates and is used directly as a pixel of the image.
QColor painted(QWidget *host, QPoint at)
{
    return host->grab().toImage().pixelColor(at);
}

} // namespace

class ReshowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InboxFixture::initTestCase("tst_reshow"); }
    void init()
    {
        QSettings().clear();
        // advance() reads the clock of this desktop, so it has to exist before a test body runs.
        m_desktop = std::make_unique<FakeDesktop>();
    }
    void cleanup()
    {
        // Motion is shared by the whole process and half of the rows switch it on. cleanup() also
        // runs after a failed row, so the override can't leak into the next one.
        Motion::shared().setOverride(true);
        m_desktop.reset();
    }

    void openCloseOpen_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("still");
        // The part's name is both the row's label and the key that openCloseOpen() branches on, so
        // a name changed here has to change there too. Six parts with motion on and off make
        // twelve rows.
        for (const char *part :
             {"support panel from the bubble", "support panel from the notification",
              "conversation thread", "support thread", "person panel", "deferred content"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, motion on").arg(QLatin1String(part))))
                << QString::fromLatin1(part) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, motion off").arg(QLatin1String(part))))
                << QString::fromLatin1(part) << true;
        }
    }
    void openCloseOpen()
    {
        QFETCH(QString, part);
        QFETCH(bool, still);
        // Set before any widget is built, so the part under test has the row's motion setting from
        // its construction on.
        Motion::shared().setOverride(still);
        // Two rows share this start, and the last word picks the way of opening. A name that
        // matches no branch ends in deferredContent().
        if (part.startsWith(u"support panel"))
            supportPanel(part.endsWith(u"notification"));
        else if (part == u"conversation thread")
            conversationThread();
        else if (part == u"support thread")
            supportThread();
        else if (part == u"person panel")
            personPanel();
        else
            deferredContent();
    }

private:
    void advance(std::chrono::milliseconds by) { InboxFixture::advance(m_desktop->clock, by); }

    // The card is painted where the panel stands while it is open, and the window beneath it
    // while it is closed; the field of an open panel has the focus.
    void supportPanel(bool fromNotification)
    {
        std::unique_ptr<QWidget> host(groundHost());
        SupportChat chat(std::make_shared<DemoSource>(QStringList{}), true);
        chat.start();
        auto *corner = new SupportCorner(chat, host.get());
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        advance(500ms);
        // Both ways are toggles: the same signal or click that opens the panel closes it when it
        // comes again.
        const auto toggle = [&] {
            if (fromNotification)
                Q_EMIT AppBus::shared().openSupport();
            else
                corner->bubble()->click();
        };
        // The card sits at the top of the corner, its right edge one padding in from the corner's.
        // With a corner 420 wide, a padding of 20 and a card 360 wide, say, it would start at x =
        // 420 - 20 - 360 = 40. It is worked out at each call, so a corner that moves or resizes is
        // followed.
        const auto cardCentre = [&] {
            const QRect card(corner->pos()
                                 + QPoint(corner->width() - SupportCorner::padding
                                              - SupportPanel::cardSize.width(),
                                          0),
                             SupportPanel::cardSize);
            return card.center();
        };
        // A check that fails in here returns from the lambda only: the failure is recorded, and
        // the body of supportPanel() goes on.
        const auto expectOpen = [&](const char *step) {
            // Past the spring of the way in, however the frames came.
            QTest::qWait(400);
            // The wait above passes in real time, while this moves the test's fake clock; the two
            // don't drive each other.
            advance(300ms);
            // Way of opening, motion and step all go into the name, as in
            // "reshow-bubble-moving-first", so the eight pictures of the four rows don't share
            // one.
            Home::keep(host->grab().toImage(),
                       QStringLiteral("reshow-%1-%2-%3")
                           .arg(fromNotification ? "notification" : "bubble",
                                Motion::reduce() ? "still" : "moving", step));
            // The panel's graphics effect is on during the entrance, and its switching off marks
            // the end. The null check comes first because panel() is null while the chat is
            // closed.
            QTRY_VERIFY2(corner->panel() && !corner->panel()->graphicsEffect()->isEnabled(), step);
            QVERIFY2(corner->panel()->isVisible(), step);
            // isVisible() only reports the widget's state, so the pixel is what proves that the
            // card is drawn. Names such as "#ff0000" leave out alpha and read well in a failure.
            QCOMPARE(painted(host.get(), cardCentre()).name(), Theme::card().name());
            QTRY_VERIFY2(corner->panel()->field()->hasFocus(), step);
        };
        toggle();
        expectOpen("first");
        // Taken while the panel is open, so that the check after closing looks at the very spot
        // the card had covered.
        const QPoint where = cardCentre();
        toggle();
        // The panel goes only when its way out is over, hence a wait rather than a plain check.
        QTRY_VERIFY(!corner->panel());
        advance(300ms);
        QCOMPARE(painted(host.get(), where).name(), ground.name());
        toggle();
        expectOpen("again");
        chat.stop();
    }

    // Every new reply scrolls the thread to its end.
    void conversationThread()
    {
        ThreadView view;
        view.resize(600, 400);
        view.setName(QStringLiteral("Ada"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The first thread fills the view, and the next two each add one reply, so following is
        // tested more than once.
        for (int count : {12, 13, 14}) {
            view.setThread(replies(count));
            QTRY_VERIFY2(view.isAtEnd(), qPrintable(QString::number(count)));
            // Looks again after more time, so a late step that moves the thread off its end is
            // caught too.
            advance(300ms);
            QVERIFY2(view.isAtEnd(), qPrintable(QString::number(count)));
            // A thread too short to scroll would count as being at its end; a value above zero
            // shows that it really scrolled.
            QVERIFY(view.verticalScrollBar()->value() > 0);
        }
    }

    // The support thread follows the user's messages and the answers to them.
    void supportThread()
    {
        std::unique_ptr<QWidget> host(groundHost());
        SupportChat chat(std::make_shared<DemoSource>(QStringList{"-supportThread"}), true);
        chat.start();
        auto *corner = new SupportCorner(chat, host.get());
        host->show();
        advance(500ms);
        corner->bubble()->click();
        QTRY_VERIFY(corner->panel() && !corner->panel()->graphicsEffect()->isEnabled());
        advance(2s);
        auto *thread = corner->panel()->findChild<QScrollArea *>(QStringLiteral("support.thread"));
        QVERIFY(thread && thread->isVisible());
        QScrollBar *bar = thread->verticalScrollBar();
        // One pixel of slack: with a maximum of 340, both 339 and 340 count as the end. With a
        // maximum of 0 this holds as well, which is why the rounds below also ask for a maximum
        // above zero.
        const auto atEnd = [bar] { return bar->value() >= bar->maximum() - 1; };
        QTRY_VERIFY(atEnd());
        for (int round = 0; round < 3; ++round) {
            // Counted before sending, because the wait below needs two more messages, the user's
            // own and the answer: from 2, it ends at 4.
            const qsizetype before = chat.messages().size();
            chat.setDraft(QStringLiteral("One more question about my campaign, round %1, with "
                                         "enough words to fill a line or two of the panel.")
                              .arg(round));
            (void)chat.send();
            QVERIFY(Home::runUntil(
                m_desktop->clock, [&] { return chat.messages().size() > before + 1; }, 400));
            advance(300ms);
            QTRY_VERIFY2(bar->maximum() > 0 && atEnd(), qPrintable(QString::number(round)));
        }
        chat.stop();
    }

    // The panel beside the thread goes and comes back with the preference.
    void personPanel()
    {
        InboxFixture::ScriptedStore inbox;
        inbox.load({Samples::conversation(QStringLiteral("a"))});
        InboxView view(*inbox.store);
        view.resize(1180, 760);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        inbox.store->open(QStringLiteral("a"));
        inbox.advance(10ms);
        for (bool shown : {true, false, true}) {
            Preferences::shared().setInboxDetails(shown);
            // With motion on the share passes through values between 0 and 1, so the test waits
            // for the exact end value.
            QTRY_COMPARE(view.panelShare(), shown ? 1.0 : 0.0);
            inbox.advance(10ms);
            // A closed panel is removed, not just hidden: panel() is null once the share has
            // reached 0.
            QCOMPARE(view.panel() != nullptr, shown);
            if (shown) {
                QVERIFY(view.panel()->isVisible());
                QCOMPARE(view.panel()->width(), 280);
            }
        }
    }

    // Content that waited its turn is there each time its view shows again.
    void deferredContent()
    {
        std::unique_ptr<QWidget> host(groundHost());
        // Turns null by itself if the content is deleted, so the checks below never follow a
        // dangling pointer.
        QPointer<QWidget> made;
        auto *deferred = new Deferred(
            0,
            [&made](QWidget *parent) {
                auto *content = new QWidget(parent);
                content->setFixedSize(200, 100);
                content->setAutoFillBackground(true);
                QPalette palette = content->palette();
                palette.setColor(QPalette::Window, Theme::card());
                content->setPalette(palette);
                made = content;
                return content;
            },
            host.get());
        deferred->setGeometry(0, 0, 400, 300);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        for (bool shown : {true, false, true}) {
            // The deferred widget already became visible with its host, so the first round changes
            // nothing; the second hides it and the third is the return under test.
            deferred->setVisible(shown);
            if (shown) {
                // The content may be made later than the show, and during a fade its colour would
                // mix with the ground, so both have to be over before a pixel is read.
                QTRY_VERIFY(made && !deferred->isFading());
                advance(10ms);
                // The content's place is up to Deferred, so the point is mapped from the content
                // itself.
                const QPoint inside = made->mapTo(host.get(), made->rect().center());
                QCOMPARE(painted(host.get(), inside).name(), Theme::card().name());
            } else {
                // A fixed point within the 400 by 300 area of the deferred widget, as the content
                // may no longer be there to ask.
                QCOMPARE(painted(host.get(), QPoint(200, 50)).name(), ground.name());
            }
        }
    }

    std::unique_ptr<FakeDesktop> m_desktop;
};

QTEST_MAIN(ReshowTest)
#include "tst_reshow.moc"
