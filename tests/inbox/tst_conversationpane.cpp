/*
 * Opens ConversationPane, or the whole InboxView where panes are swapped, over a store with
 * scripted answers, and checks the thread's layout, sending and the header. Most of the tests go
 * through openPane(), which scripts the thread, opens conversation "a" in the store and then
 * builds the pane. A send runs from the pane through the store to the source, and its scripted
 * answer or failure arrives once the fake clock has moved far enough, so the steps in between can
 * be looked at. What comes back is read from the pane, the store and the calls the source
 * recorded. The clock is set to a fixed moment before each test, as day dividers depend on it.
 */
#include "BlueButton.h"
#include "ConversationPane.h"
#include "Dates.h"
#include "GhostButton.h"
#include "IconButton.h"
#include "InboxFixture.h"
#include "InboxView.h"
#include "ReplyField.h"
#include "Text.h"
#include "ThreadView.h"

#include <QScrollBar>
#include <QTest>

using namespace std::chrono_literals;
using namespace Samples;

namespace {

// The fake clock's "now" is 5 March 2025, 10:00 local time.
QDateTime local(int day, int hour, int minute = 0)
{
    // The month and year are fixed, so a test names just the day: 5 is today and 4 is yesterday.
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute));
}

// A message holds its time as text, so the moment is turned into a stamp here; std::nullopt makes
// a message that has none.
ChatMessage said(const QString &id, bool mine, std::optional<QDateTime> at,
                 const QString &text = QStringLiteral("Hello"))
{
    return ChatMessage{id, text, at ? std::optional(Dates::stamp(*at)) : std::nullopt, mine};
}

// Expected captions go through the same formatter as the app, so the tests do not depend on how a
// time is written.
QString time(const QDateTime &moment)
{
    return Dates::timeOfDay(moment);
}

// One message as the thread should show it: the divider above it ("" for none), whether it
// carries the time, and its caption ("" for none).
struct Expected
{
    QString divider;
    // True where a run of bubbles ends. It can be true with an empty caption, when that last
    // message has no readable time.
    bool showTime;
    QString caption;
};

} // namespace

// Lets the lists travel through the QVariant that test columns and QFETCH use.
Q_DECLARE_METATYPE(QList<ChatMessage>)
Q_DECLARE_METATYPE(QList<Expected>)

// The conversation pane: the thread grouped by day with the time under the last bubble of each
// run, what it shows while loading or after a failure, and sending: the draft goes only on
// success, a failure shows its text, and a send outlives a switch to another conversation.
class ConversationPaneTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InboxFixture::initTestCase("tst_conversationpane"); }
    void init()
    {
        QSettings().clear();
        m_inbox = std::make_unique<InboxFixture::ScriptedStore>();
        // Set before any pane exists, so "Today" and "Yesterday" come out the same on whatever day
        // the tests run.
        m_inbox->desktop.clock.setNow(local(5, 10));
    }
    void cleanup()
    {
        // The view and the pane were built with a reference to the store, so both are destroyed
        // before m_inbox.
        m_view.reset();
        m_pane.reset();
        m_inbox.reset();
    }

    void dividersAndCaptions_data()
    {
        QTest::addColumn<QList<ChatMessage>>("thread");
        QTest::addColumn<QList<Expected>>("expected");
        // Both fall on today's date, half an hour apart: 9:00 and 9:30.
        const QDateTime nine = local(5, 9);
        const QDateTime ten = local(5, 9, 30);
        QTest::newRow("one message")
            << QList{said("1", false, nine)}
            << QList<Expected>{{"Today", true, Text::isolate(u"Ana"_qs) + " · " + time(nine)}};
        // Same side and same day make one run, so just its last bubble carries the time, and the
        // second message needs no divider of its own.
        QTest::newRow("two of theirs on one day")
            << QList{said("1", false, nine), said("2", false, ten)}
            << QList<Expected>{{"Today", false, ""},
                               {"", true, Text::isolate(u"Ana"_qs) + " · " + time(ten)}};
        // A change of side ends the run, so both messages carry a time though they share one day.
        QTest::newRow("theirs, then mine")
            << QList{said("1", false, nine), said("2", true, ten)}
            << QList<Expected>{{"Today", true, Text::isolate(u"Ana"_qs) + " · " + time(nine)},
                               {"", true, "You · " + time(ten)}};
        // Just 20 minutes apart and from one side, yet the change of day ends the run: both get a
        // divider and a time.
        const QDateTime lateYesterday = local(4, 23, 50);
        const QDateTime earlyToday = local(5, 0, 10);
        QTest::newRow("one side either side of midnight")
            << QList{said("1", true, lateYesterday), said("2", true, earlyToday)}
            << QList<Expected>{{"Yesterday", true, "You · " + time(lateYesterday)},
                               {"Today", true, "You · " + time(earlyToday)}};
        // The message without a time joins the run before it, so the first shows no time. It
        // belongs to no day, so the third gets "Today" again; that divider ends the run at the
        // second, which has showTime set but no time to write in a caption.
        QTest::newRow("a message without a time in the middle")
            << QList{said("1", false, nine), said("2", false, std::nullopt), said("3", false, ten)}
            << QList<Expected>{{"Today", false, ""},
                               {"", true, ""},
                               {"Today", true, Text::isolate(u"Ana"_qs) + " · " + time(ten)}};
        // Text that cannot be read as a time counts as no time at all: no divider and no caption,
        // though the message still ends its run.
        QTest::newRow("unreadable time")
            << QList{ChatMessage{"1", "Hi", QStringLiteral("not a time"), false}}
            << QList<Expected>{{"", true, ""}};
    }
    void dividersAndCaptions()
    {
        QFETCH(QList<ChatMessage>, thread);
        QFETCH(QList<Expected>, expected);
        openPane(thread);
        auto *view = m_pane->thread();
        // Checked first because the loop reads expected[i] for each message of the thread.
        QCOMPARE(view->messageCount(), expected.size());
        QRectF previousBubble;
        bool previousCaption = false;
        bool previousTime = false;
        for (qsizetype i = 0; i < thread.size(); ++i) {
            const auto shown = view->shown(i);
            // A missing divider or caption is turned into an empty string, which is how the
            // expected rows write "none".
            QCOMPARE(shown.divider.value_or(QString()), expected[i].divider);
            QCOMPARE(shown.showTime, expected[i].showTime);
            QCOMPARE(shown.caption.value_or(QString()), expected[i].caption);
            // The static function works from the list alone and must agree with what the view laid
            // out.
            QCOMPARE(shown.showTime, ThreadView::showsTime(thread, i));
            // Without a caption and a divider the next bubble sits 4 below; a shown time adds
            // its caption and 10.
            if (i > 0 && !shown.divider && !previousCaption) {
                // In "two of theirs on one day" the first bubble has no caption and the second no
                // divider, so the gap measured there is 4. QRectF::bottom() is top plus height, so
                // nothing has to be corrected by one.
                const qreal gap = shown.bubble.top() - previousBubble.bottom();
                QCOMPARE(gap, previousTime ? 10.0 : 4.0);
            }
            previousBubble = shown.bubble;
            previousCaption = shown.caption.has_value();
            previousTime = shown.showTime;
        }
    }

    void whatTheThreadShows_data()
    {
        QTest::addColumn<int>("thread"); // -1 none cached, else its length
        QTest::addColumn<bool>("error");
        // The enum is carried as an int, and the comparison below casts the other side to match.
        QTest::addColumn<int>("body");
        QTest::newRow("loading") << -1 << false << int(ThreadView::Body::spinner);
        // After a failed load the thread has neither spinner nor messages, and just the error text
        // speaks. The empty state is kept for a thread that did load and has no messages.
        QTest::newRow("failed to load") << -1 << true << int(ThreadView::Body::nothing);
        QTest::newRow("empty") << 0 << false << int(ThreadView::Body::empty);
        QTest::newRow("empty, failed send") << 0 << true << int(ThreadView::Body::empty);
        QTest::newRow("messages") << 2 << false << int(ThreadView::Body::messages);
        QTest::newRow("messages, failed send") << 2 << true << int(ThreadView::Body::messages);
    }
    void whatTheThreadShows()
    {
        QFETCH(int, thread);
        QFETCH(bool, error);
        QFETCH(int, body);
        m_inbox->load({conversation("a")});
        const APIError failure(500, std::nullopt, QStringLiteral("x"));
        QList<ChatMessage> messages;
        for (int i = 0; i < thread; ++i)
            messages.append(said(QString::number(i), false, local(5, 9)));
        // Three ways for the thread to come back: a failure, a delay of an hour so that it is
        // still loading after the 10 ms below, or an answer with the given number of messages,
        // which may be 0.
        if (thread < 0 && error)
            m_inbox->source->fail("messages", failure);
        else if (thread < 0)
            m_inbox->source->setDelay("messages", 1h);
        else
            m_inbox->source->answer("messages", messages);
        // A loaded thread gets its error from a failed send.
        if (thread >= 0 && error)
            m_inbox->source->fail("reply", failure);
        m_inbox->store->open(QStringLiteral("a"));
        m_pane = std::make_unique<ConversationPane>(*m_inbox->store, m_inbox->store->inbox()[0]);
        m_pane->resize(700, 600);
        m_pane->show();
        m_inbox->advance(10ms);
        // The send has to wait until the thread has loaded, so that its failure is added to a
        // loaded thread.
        if (error && thread >= 0) {
            m_pane->setDraft(QStringLiteral("Hi"));
            m_pane->send();
            m_inbox->advance(10ms);
        }
        QCOMPARE(int(m_pane->thread()->body()), body);
        QCOMPARE(m_pane->thread()->error().has_value(), error);
        // A failed load shows the app's own sentence and not the "x" of the API error, whereas a
        // failed send shows the error's text.
        if (error && thread < 0)
            QCOMPARE(*m_pane->thread()->error(),
                     QStringLiteral("The conversation could not be read."));
        // The composer is there in every state.
        QVERIFY(m_pane->replyField()->isVisible());
    }

    void sendingSucceeds()
    {
        const QList<ChatMessage> before{said("1", false, local(5, 9))};
        // The answer to a reply is the whole thread with the new message in it, not the new
        // message alone. The delay of 1 s leaves time to look at the button while the send runs.
        m_inbox->source->answer("reply", before + QList{said("2", true, local(5, 10))}, 1s);
        openPane(before);
        m_pane->setDraft(QStringLiteral("  Thursday works.\n"));
        QVERIFY(m_pane->sendButton()->isEnabled());
        QTest::mouseClick(m_pane->sendButton(), Qt::LeftButton);
        // 10 ms into a send that takes 1 s, so the button must be busy and refuse a second click.
        m_inbox->advance(10ms);
        QVERIFY(m_pane->sendButton()->isBusy());
        QVERIFY(!m_pane->sendButton()->isEnabled());
        m_inbox->advance(1s);
        // The text goes out trimmed: the draft's leading spaces and its line break are not part of
        // what was sent.
        QCOMPARE(m_inbox->source->callsOf("reply").constFirst().arguments,
                 (QStringList{"a", "Thursday works."}));
        QCOMPARE(m_pane->draft(), QString());
        QCOMPARE(m_pane->thread()->messageCount(), 2);
        QVERIFY(!m_pane->thread()->error());
        QVERIFY(!m_pane->sendButton()->isBusy());
        m_inbox->advance(500ms);
        QVERIFY(m_pane->thread()->isAtEnd());
    }

    void sendingFailsKeepsTheDraft()
    {
        const QList<ChatMessage> before{said("1", false, local(5, 9))};
        m_inbox->source->fail(
            "reply", APIError(502, std::nullopt, QStringLiteral("LinkedIn did not take it.")));
        openPane(before);
        m_pane->setDraft(QStringLiteral("Thursday works."));
        m_pane->replyField()->setFocus();
        // Ctrl+Return sends from the field, without the button.
        QTest::keyClick(m_pane->replyField(), Qt::Key_Return, Qt::ControlModifier);
        m_inbox->advance(10ms);
        QCOMPARE(m_inbox->source->count("reply"), 1);
        QCOMPARE(m_pane->draft(), QStringLiteral("Thursday works."));
        // The error's own text is shown unchanged, and the count below shows that the unsent
        // message was not left in the thread.
        QCOMPARE(m_pane->thread()->error(),
                 std::optional(QStringLiteral("LinkedIn did not take it.")));
        QCOMPARE(m_pane->thread()->messageCount(), 1);
    }

    void blankDraftSendsNothing()
    {
        openPane({said("1", false, local(5, 9))});
        m_pane->replyField()->setFocus();
        QTest::keyClicks(m_pane->replyField(), QStringLiteral("  "));
        // Return without Ctrl is ordinary typing and adds a line break, so the draft is now two
        // spaces and a newline.
        QTest::keyClick(m_pane->replyField(), Qt::Key_Return);
        QCOMPARE(m_pane->draft(), QStringLiteral("  \n"));
        QVERIFY(!m_pane->sendButton()->isEnabled());
        // The shortcut does not pass through the disabled button, so sending itself has to turn a
        // blank draft away, and leave it as typed.
        QTest::keyClick(m_pane->replyField(), Qt::Key_Return, Qt::ControlModifier);
        m_inbox->advance(10ms);
        QCOMPARE(m_inbox->source->count("reply"), 0);
        QCOMPARE(m_pane->draft(), QStringLiteral("  \n"));
    }

    void textTypedDuringTheSendStays_data()
    {
        QTest::addColumn<QString>("sent");
        // The whole content of the field when the answer arrives, not just the part that was
        // added.
        QTest::addColumn<QString>("typedOn");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("kept");
        // The sent text is cut from the front of the field, and the space after it goes too:
        // "Also," is left.
        QTest::newRow("typed after the sent text") << "Thursday works."
                                                   << "Thursday works. Also," << false << "Also,";
        // What is cut is the draft as it stood in the field, with its two leading spaces and line
        // break, though the text sent is trimmed.
        QTest::newRow("typed on a new line")
            << "  Thursday works.\n"
            << "  Thursday works.\nP.S. bring slides" << false << "P.S. bring slides";
        QTest::newRow("nothing typed") << "Thursday works."
                                       << "Thursday works." << false << "";
        // The field no longer begins with the sent text, so there is nothing to cut and the edited
        // text stays whole.
        QTest::newRow("the sent text was edited") << "Thursday works."
                                                  << "Friday works." << false << "Friday works.";
        QTest::newRow("failed: everything stays")
            << "Thursday works."
            << "Thursday works. Also," << true << "Thursday works. Also,";
    }

    // The field used to keep the sent text in front of what was typed meanwhile, and the next
    // Send sent the same message to the person again.
    void textTypedDuringTheSendStays()
    {
        QFETCH(QString, sent);
        QFETCH(QString, typedOn);
        QFETCH(bool, fails);
        QFETCH(QString, kept);
        const QList<ChatMessage> before{said("1", false, local(5, 9))};
        if (fails)
            m_inbox->source->fail("reply", APIError(502, std::nullopt, QStringLiteral("No.")), 1s);
        else
            m_inbox->source->answer("reply", before + QList{said("2", true, local(5, 10))}, 1s);
        openPane(before);
        m_pane->setDraft(sent);
        m_pane->send();
        // Replaces the field's text after the send has started and before the clock moves, as
        // typing during the send would.
        m_pane->setDraft(typedOn);
        m_inbox->advance(1s);
        QCOMPARE(m_pane->draft(), kept);
        // With the send over, the button depends on the draft alone: enabled for "Also,", disabled
        // when nothing is left.
        QCOMPARE(m_pane->sendButton()->isEnabled(), !Text::isBlank(kept));
        QCOMPARE(m_pane->thread()->messageCount(), fails ? 1 : 2);
    }

    // The reply went out but its answer was lost: the pane says so quietly, and the draft does
    // not stay for a second send to the person.
    void lateReplyIsSaidQuietly()
    {
        const QList<ChatMessage> before{said("1", false, local(5, 9))};
        // Not an ordinary failure: this error says that it is unknown whether the reply went out.
        m_inbox->source->fail("reply",
                              APIError::unknownOutcome(QStringLiteral("Velto did not answer.")));
        openPane(before);
        // Has to come after openPane(), which scripts "messages" with the shorter thread. From
        // here on, reading the thread again finds the reply in it.
        m_inbox->source->answer("messages",
                                before + QList{said("2", true, local(5, 10), "Thursday works.")});
        m_pane->setDraft(QStringLiteral("Thursday works."));
        m_pane->send();
        m_inbox->advance(10ms);
        QCOMPARE(m_pane->draft(), QString());
        // The reply call itself failed, so the second message can only have come from reading the
        // thread again.
        QCOMPARE(m_pane->thread()->messageCount(), 2);
        QVERIFY(!m_pane->thread()->error());
        // Said as a note and not as an error, since the message did arrive.
        QCOMPARE(m_pane->thread()->note(),
                 std::optional(QStringLiteral("Sent. The answer came late.")));
        // Saves a picture for a person to look at when the variable names a folder; the outcome of
        // the test does not depend on it.
        if (const QByteArray dir = qgetenv("VELTO_SCREENSHOTS"); !dir.isEmpty())
            m_pane->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/reply-late.png"));
    }

    void switchingWhileASendRuns()
    {
        // The answer lands on the conversation it was sent to; the pane it was sent from is
        // gone by then, and the draft of the conversation now open stays.
        const QList<ChatMessage> threadA{said("a1", false, local(5, 9))};
        const QList<ChatMessage> threadB{said("b1", false, local(5, 8))};
        m_inbox->load({conversation("a"), conversation("b")});
        // One answer for all conversations would not do here: the call's first argument is the
        // conversation's id and picks the thread. The lambda captures by value and so keeps its
        // own copies of both threads.
        m_inbox->source->respond<QList<ChatMessage>>(
            "messages", [=](const ScriptedSource::Call &call) {
                return call.arguments.constFirst() == u"a" ? threadA : threadB;
            });
        m_inbox->source->answer("reply", threadA + QList{said("a2", true, local(5, 10))}, 2s);
        // The whole view is needed, as it is what replaces the pane when the store opens another
        // conversation.
        m_view = std::make_unique<InboxView>(*m_inbox->store);
        m_view->resize(1180, 820);
        m_view->show();
        m_inbox->store->open(QStringLiteral("a"));
        m_inbox->advance(10ms);
        // A QPointer turns null when its widget is deleted, so the check below can ask whether the
        // pane is gone without touching freed memory.
        QPointer<ConversationPane> first = m_view->pane();
        first->setDraft(QStringLiteral("See you Thursday"));
        first->send();
        m_inbox->advance(10ms);

        m_inbox->store->open(QStringLiteral("b"));
        // Moving the clock also runs pending deleteLater() calls, so the first pane is really
        // deleted by the next line. The reply, due after 2 s, is still on its way.
        m_inbox->advance(10ms);
        QVERIFY(!first);
        ConversationPane *second = m_view->pane();
        QCOMPARE(second->conversationID(), QStringLiteral("b"));
        QCOMPARE(second->draft(), QString());
        second->setDraft(QStringLiteral("Hi Ben"));
        // There is text to send, but the reply to a is still running and holds back a send from b
        // as well.
        QVERIFY(!second->sendButton()->isEnabled());

        m_inbox->advance(2s);
        // The thread of a grew from one message to two although no pane showed it, and b's thread
        // is unchanged.
        QCOMPARE(m_inbox->store->threads().value("a").size(), 2);
        QCOMPARE(m_inbox->store->threads().value("b"), threadB);
        QCOMPARE(second->draft(), QStringLiteral("Hi Ben"));
        QCOMPARE(second->thread()->messageCount(), 1);
        // The draft was there all along; what changed is that the send to a has ended.
        QVERIFY(second->sendButton()->isEnabled());
        QCOMPARE(m_inbox->store->inbox().constFirst().id, QStringLiteral("a"));
    }

    void textIsShownAsWritten()
    {
        // Tags, an ampersand and a line break: read as rich text, the tags would disappear and the
        // break would turn into a space.
        const QString markup = QStringLiteral("<b>bold</b> & <a href='x'>link</a>\nsecond line");
        InboxItem item = conversation("a");
        item.personName = QStringLiteral("<i>Ana</i> Ruiz");
        m_inbox->load({item});
        m_inbox->source->answer("messages", QList{said("1", false, local(5, 9), markup)});
        m_inbox->store->open(QStringLiteral("a"));
        m_pane = std::make_unique<ConversationPane>(*m_inbox->store, m_inbox->store->inbox()[0]);
        m_pane->resize(700, 600);
        m_pane->show();
        m_inbox->advance(10ms);
        QCOMPARE(m_pane->nameText(), QStringLiteral("<i>Ana</i> Ruiz"));
        // The placeholder takes the name up to the first space, so the tags around "Ana" stay
        // visible here too.
        QCOMPARE(m_pane->replyField()->placeholderText(),
                 QStringLiteral("Reply to ") + Text::isolate(QStringLiteral("<i>Ana</i>")));
        const QRectF bubble = m_pane->thread()->shown(0).bubble;
        // A double click selects the whole message, not one word, which makes it possible to
        // compare the full text with what was written.
        QTest::mouseDClick(m_pane->thread()->viewport(), Qt::LeftButton, {},
                           bubble.center().toPoint());
        QCOMPARE(m_pane->thread()->selectedText(), markup);
    }

    void headerLinksAndDetails_data()
    {
        QTest::addColumn<QString>("profileUrl");
        QTest::addColumn<bool>("link");
        // A record's address opens only where it belongs: https on LinkedIn's own hosts.
        QTest::newRow("https") << "https://www.linkedin.com/in/ana" << true;
        QTest::newRow("a LinkedIn subdomain") << "https://de.linkedin.com/in/ana" << true;
        QTest::newRow("the bare domain") << "https://linkedin.com/in/ana" << true;
        QTest::newRow("http") << "http://linkedin.com/in/ana" << false;
        QTest::newRow("another site") << "https://evil.example/phish" << false;
        // The name begins with linkedin.com, but the host ends in evil.example, so a check of the
        // beginning would be fooled.
        QTest::newRow("a look-alike host") << "https://linkedin.com.evil.example/in/ana" << false;
        // This one ends in linkedin.com without a dot before it, so comparing the ending has to
        // include the dot.
        QTest::newRow("a look-alike domain") << "https://notlinkedin.com/in/ana" << false;
        // What stands before the @ is a user name; the host is evil.example.
        QTest::newRow("LinkedIn as a user name")
            << "https://www.linkedin.com@evil.example/" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("mail") << "mailto:ana@example.com" << false;
        QTest::newRow("not an address") << "linkedin ana" << false;
        QTest::newRow("empty") << "" << false;
    }
    void headerLinksAndDetails()
    {
        QFETCH(QString, profileUrl);
        QFETCH(bool, link);
        InboxItem item = conversation("a");
        item.profileUrl = profileUrl;
        // Without a title and a company the role line falls back to "On LinkedIn".
        item.title = std::nullopt;
        item.company = std::nullopt;
        m_inbox->load({item});
        m_inbox->store->open(QStringLiteral("a"));
        m_pane = std::make_unique<ConversationPane>(*m_inbox->store, m_inbox->store->inbox()[0]);
        m_pane->show();
        QCOMPARE(m_pane->roleText(), QStringLiteral("On LinkedIn"));
        QCOMPARE(m_pane->linkedinButton()->isVisible(), link);
        if (link) {
            // The fake desktop records the address instead of opening a browser, so the click can
            // be checked by what it recorded.
            QTest::mouseClick(m_pane->linkedinButton(), Qt::LeftButton);
            QCOMPARE(m_inbox->desktop.opener.opened, QList{QUrl(profileUrl)});
        }

        // The name and the role lie 1 apart, the two together centred in the header.
        const auto *name = m_pane->findChild<QWidget *>(QStringLiteral("inbox.pane.name"));
        const auto *role = m_pane->findChild<QWidget *>(QStringLiteral("inbox.pane.role"));
        QCOMPARE(role->y() - (name->y() + name->height()), 1);
        // The header is 56 high. The space above the name and the space below the role may differ
        // by 1, since an odd remainder cannot be halved: 35 of text leaves 21, that is 10 and 11.
        QVERIFY(qAbs(name->y() - (56 - role->y() - role->height())) <= 1);

        QCOMPARE(m_pane->detailsButton()->help(), QStringLiteral("Hide details"));
        // The button writes the shared preference, which outlives the pane; the next row relies on
        // init() clearing the settings to find "Hide details" again.
        QTest::mouseClick(m_pane->detailsButton(), Qt::LeftButton);
        QVERIFY(!Preferences::shared().inboxDetails());
        QCOMPARE(m_pane->detailsButton()->help(), QStringLiteral("Show details"));
    }

    void longThreadOpensMeasuringOnlyTheEnd()
    {
        // Thousands of messages: the end is measured at once and shown; the rest is measured
        // while idle and while scrolling, and the thread ends up laid out as if measured at once.
        QList<ChatMessage> thread;
        // Texts of 2 to 41 words give bubbles of differing heights, so a guessed height would show
        // up as a wrong position. The times rise from 1 to 5 March, one minute per message plus a
        // day after every 500, which puts dividers in between as well.
        for (int i = 0; i < 2000; ++i)
            thread.append(said(QString::number(i), i % 3 == 0,
                               local(1 + i / 500, 9).addSecs(i * 60),
                               QStringLiteral("word ").repeated(2 + (i * 7) % 40)));
        // Not settled, because running the event loop would let the idle measuring go on before
        // the count below is read.
        openPane(thread, false);
        auto *view = m_pane->thread();
        QVERIFY(view->measuredCount() < 200);
        QVERIFY(view->isAtEnd());
        // Jumps to a part that may not have been measured yet; the first bubble must still be
        // placed in view, below the top edge.
        view->verticalScrollBar()->setValue(0);
        QVERIFY(view->shown(0).bubble.top() > 0);
        view->measureAll();
        // A bubble's rectangle is relative to the viewport, so adding the scroll value gives its
        // place in the whole thread, which does not depend on how far either view is scrolled.
        const qreal top = view->shown(1000).bubble.top() + view->verticalScrollBar()->value();

        // A second pane over the same store measures the whole thread in one go and serves as the
        // reference.
        ConversationPane fresh(*m_inbox->store, m_inbox->store->inbox()[0]);
        // The same size is needed, as the width decides where lines wrap and so how high the
        // bubbles are.
        fresh.resize(m_pane->size());
        fresh.show();
        fresh.thread()->measureAll();
        QCOMPARE(fresh.thread()->shown(1000).bubble.top()
                     + fresh.thread()->verticalScrollBar()->value(),
                 top);
        // Equal scroll ranges mean that the total heights agree, not just the place of message
        // 1000.
        QCOMPARE(fresh.thread()->verticalScrollBar()->maximum(),
                 view->verticalScrollBar()->maximum());
    }

private:
    // Builds the pane over a thread that has already arrived. Pass false for settle to look at the
    // pane before queued work, such as idle measuring, has run.
    void openPane(const QList<ChatMessage> &thread, bool settle = true)
    {
        // Loads a default conversation just when the inbox is empty, so a test that loaded its own
        // keeps it. The pane takes the first one, which should be "a".
        if (m_inbox->store->inbox().isEmpty())
            m_inbox->load({conversation("a")});
        // Scripted before open(), which is what makes the store ask for the thread.
        m_inbox->source->answer("messages", thread);
        m_inbox->store->open(QStringLiteral("a"));
        m_inbox->advance(10ms);
        m_pane = std::make_unique<ConversationPane>(*m_inbox->store, m_inbox->store->inbox()[0]);
        m_pane->resize(700, 600);
        m_pane->show();
        if (settle)
            InboxFixture::settle();
    }

    // Declared first so that it is destroyed last, after the pane and the view that refer to its
    // store.
    std::unique_ptr<InboxFixture::ScriptedStore> m_inbox;
    std::unique_ptr<ConversationPane> m_pane;
    std::unique_ptr<InboxView> m_view;
};

QTEST_MAIN(ConversationPaneTest)
#include "tst_conversationpane.moc"
