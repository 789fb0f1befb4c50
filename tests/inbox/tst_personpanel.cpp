/*
 * Builds person panels straight from a conversation and an optional campaign, with no store or
 * inbox view around them. The journey and the facts are checked from tables, where each row starts
 * from a sample and changes just the fields it is about. The last test shows a panel, because
 * wrapping and clicking need a real layout. Every panel is local to its test function, so there is
 * nothing to set up or clear between tests.
 */
#include "Dates.h"
#include "GhostButton.h"
#include "InboxFixture.h"
#include "PersonPanel.h"
#include "TextView.h"

#include <QLabel>
#include <QTest>

using namespace Samples;

Q_DECLARE_METATYPE(InboxItem)
Q_DECLARE_METATYPE(std::optional<Campaign>)
using Facts = QList<std::pair<QString, QString>>;
// The alias is needed: the macro takes one argument, and the comma inside std::pair would split
// the type in two.
Q_DECLARE_METATYPE(Facts)

namespace {

// Three days apart, so swapping them puts a journey's dates out of order.
const QString march1 = QStringLiteral("2025-03-01T09:00:00Z");
const QString march4 = QStringLiteral("2025-03-04T09:00:00Z");

} // namespace

// The person panel: the journey in its fixed order whatever the dates, the facts with their
// fallbacks, and a profile link only for a web address.
class PersonPanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InboxFixture::initTestCase("tst_personpanel"); }

    void journey_data()
    {
        QTest::addColumn<InboxItem>("item");
        QTest::addColumn<QStringList>("labels");
        InboxItem ends = conversation("a");
        ends.invitedAt = march1;
        ends.repliedAt = march4;
        QTest::newRow("request and reply") << ends << QStringList{"Request sent", "Replied"};
        // Sorted by date this would read "Replied" first, with March 1 before March 4; the stages
        // keep their own order instead.
        InboxItem late = conversation("b");
        late.messagedAt = march4;
        late.repliedAt = march1;
        QTest::newRow("a first message dated after the reply")
            << late << QStringList{"First message", "Replied"};
        // A stage counts because its field is set; whether the text can be read as a time doesn't
        // matter.
        InboxItem unreadable = conversation("c");
        unreadable.acceptedAt = QStringLiteral("soon");
        QTest::newRow("an unreadable time is still a stage")
            << unreadable << QStringList{"Accepted"};
        QTest::newRow("none") << conversation("d") << QStringList{};
    }
    void journey()
    {
        QFETCH(InboxItem, item);
        QFETCH(QStringList, labels);
        PersonPanel panel(item, std::nullopt);
        QStringList shown;
        for (const auto &stage : panel.shownJourney())
            shown.append(stage.label);
        QCOMPARE(shown, labels);
    }

    void facts_data()
    {
        QTest::addColumn<InboxItem>("item");
        QTest::addColumn<std::optional<Campaign>>("campaign");
        QTest::addColumn<Facts>("facts");
        InboxItem plain = conversation("a");
        // Text that is no time keeps today's date and the time zone out of the expected value; the
        // row stays, with nothing in it.
        plain.lastAt = QStringLiteral("junk");
        QTest::newRow("campaign not loaded")
            << plain << std::optional<Campaign>()
            << Facts{{"Campaign", "Founders"}, {"Status", "No reply yet"}, {"Last activity", ""}};
        InboxItem oneOff = conversation("b", 0, std::nullopt);
        // Set but empty still gives a Company row, while the sample above, with no company row
        // expected, shows the other case.
        oneOff.company = QString();
        oneOff.lastAt = QStringLiteral("junk");
        QTest::newRow("no campaign name, empty company") << oneOff << std::optional<Campaign>()
                                                         << Facts{{"Campaign", "None"},
                                                                  {"Status", "No reply yet"},
                                                                  {"Company", ""},
                                                                  {"Last activity", ""}};
        const auto withStatus = [](const char *status) {
            return std::optional(campaign("c1", "Founders", QString::fromLatin1(status)));
        };
        // Only "active" and "draft" have words of their own. Everything else, an empty or
        // unfamiliar status included, reads "Paused".
        for (const auto &[status, shown] :
             {std::pair{"active", "Running"}, std::pair{"draft", "Draft"},
              std::pair{"paused", "Paused"}, std::pair{"", "Paused"},
              std::pair{"archived", "Paused"}}) {
            // An empty status would leave the row's name unfinished, so its first character is
            // tested and a description used instead.
            QTest::addRow("campaign %s", *status ? status : "with an empty status")
                << plain << withStatus(status)
                << Facts{{"Campaign", "Founders"},
                         {"Status", "No reply yet"},
                         {"Campaign is", QString::fromLatin1(shown)},
                         {"Last activity", ""}};
        }
    }
    void facts()
    {
        QFETCH(InboxItem, item);
        QFETCH(std::optional<Campaign>, campaign);
        QFETCH(Facts, facts);
        PersonPanel panel(item, campaign);
        // Compares the whole list, so the order of the rows and any extra or absent row matter
        // too.
        QCOMPARE(panel.facts(), facts);
    }

    void namesAndLinks()
    {
        // Stands in for the desktop before the panel is made and outlives it, so the click below
        // is recorded in its opener.
        FakeDesktop desktop;
        InboxItem item = conversation("a");
        // Names and companies are shown as typed, so markup and ampersands must come through
        // unchanged.
        item.personName = QStringLiteral("<b>Ana</b> Ruiz, with a name long enough to wrap");
        item.company = QStringLiteral("Acme & <Co>");
        PersonPanel panel(item, std::nullopt);
        panel.resize(240, 700);
        panel.show();
        InboxFixture::settle();
        QCOMPARE(panel.nameText(), *item.personName);
        // A company without a title stands alone under the name.
        QCOMPARE(panel.roleText(), std::optional(QStringLiteral("Acme & <Co>")));
        // QLabel guesses the format by default and would render the tags in the name; each label
        // has to be set to plain text.
        for (const QLabel *label : panel.findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
        auto *name = panel.findChild<TextView *>(QStringLiteral("inbox.person.name"));
        QCOMPARE(name->lines(), 0);
        // One and a half line heights lies between one line and two, so passing means the name has
        // wrapped.
        QVERIFY(name->height() > QFontMetrics(name->textFont()).height() * 1.5);

        QVERIFY(panel.profileButton());
        QTest::mouseClick(panel.profileButton(), Qt::LeftButton);
        // Comparing the whole list also shows that one click opens the address once.
        QCOMPARE(desktop.opener.opened, QList{QUrl(item.profileUrl)});

        // The same panel is given a new item, so the button made for the earlier address has to go
        // away again.
        item.profileUrl = QStringLiteral("javascript:open()");
        panel.setItem(item, std::nullopt);
        QVERIFY(!panel.profileButton());
    }
};

QTEST_MAIN(PersonPanelTest)
#include "tst_personpanel.moc"
