// Each pane in the sample account, at the sizes of the two sheets that host the picker: the
// add-people sheet (900 x 680) and the new-campaign sheet's people page (892 wide inside its
// insets). Every pane must fit the width it is given, with nothing cut at the right; the
// pictures are kept under VELTO_SCREENSHOTS for a person to look at.
#include "AddPeopleSheet.h"

#include "ConnectCard.h"
#include "HomeFixture.h"
#include "Motion.h"
#include "PeoplePicker.h"
#include "SourceList.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

using namespace Home;
using Source = PeoplePicker::Source;

namespace {

const QString searchAddress = u"https://www.linkedin.com/search/results/people/?keywords=cfo"_qs;
const QString postAddress = u"https://www.linkedin.com/posts/maya_pricing-activity-7123"_qs;

QString fixture(const QString &name)
{
    return QDir(QStringLiteral(VELTO_FIXTURES)).filePath(name);
}

// Every visible widget of the pane lies inside the pane's width.
QStringList overflowing(QWidget *pane)
{
    QStringList out;
    for (QWidget *child : pane->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(pane))
            continue;
        const QRect box(child->mapTo(pane, QPoint()), child->size());
        if (box.right() > pane->width() + 1)
            out.append(child->metaObject()->className() + (u" "_qs + child->objectName()));
    }
    return out;
}

} // namespace

class TestPeopleShots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addPeopleSheet_data();
    void addPeopleSheet();
    void newCampaignPage_data();
    void newCampaignPage();
};

void TestPeopleShots::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setPalette(Theme::palette());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Motion::shared().setOverride(true); // panes are grabbed at rest, not halfway through a fade
}

void TestPeopleShots::addPeopleSheet_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("input"); // a fixture, pasted text or an address
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QStringList>("flags");

    QTest::newRow("leads, three ticked")
        << u"sheet-leads"_qs << int(Source::leads) << QString() << false << QStringList{};
    QTest::newRow("file, nothing read")
        << u"sheet-file-empty"_qs << int(Source::csv) << QString() << false << QStringList{};
    QTest::newRow("file, read") << u"sheet-file-loaded"_qs << int(Source::csv)
                                << u"by-content.csv"_qs << false << QStringList{};
    QTest::newRow("file, failed") << u"sheet-file-error"_qs << int(Source::csv)
                                  << u"link-in-header.csv"_qs << false << QStringList{};
    QTest::newRow("pasted links")
        << u"sheet-paste"_qs << int(Source::paste)
        << u"https://www.linkedin.com/in/robin-ashby\nlinkedin.com/in/kemal-ortega/\n"
           u"linkedin.com/in/robin-ashby?trk=x\nnot a link"_qs
        << false << QStringList{};
    QTest::newRow("search with its preview")
        << u"sheet-search"_qs << int(Source::search) << searchAddress << true << QStringList{};
    QTest::newRow("post address of another kind")
        << u"sheet-post-warning"_qs << int(Source::post) << u"https://www.linkedin.com/in/x"_qs
        << false << QStringList{};
    QTest::newRow("post with its preview")
        << u"sheet-post"_qs << int(Source::post) << postAddress << true << QStringList{};
    QTest::newRow("connections with their preview")
        << u"sheet-connections"_qs << int(Source::connections) << QString() << true
        << QStringList{};
    QTest::newRow("LinkedIn not connected")
        << u"sheet-connect"_qs << int(Source::leads) << QString() << false
        << QStringList{u"-notConnected"_qs};
}

void TestPeopleShots::addPeopleSheet()
{
    QFETCH(QString, name);
    QFETCH(int, source);
    QFETCH(QString, input);
    QFETCH(bool, preview);
    QFETCH(QStringList, flags);

    FakeDesktop desktop;
    const auto account = Account::sample(flags);
    account->load(desktop.clock);
    const Campaign campaign = account->store->campaigns().first();
    AddPeopleSheet sheet(*account->store, campaign, {});
    sheet.show();
    settle();
    PeoplePicker *picker = sheet.picker();
    QVERIFY(
        runUntil(desktop.clock, [&] { return !picker->loadingLeads() || picker->notConnected(); }));

    const Source chosen = Source(source);
    picker->setSource(chosen);
    if (chosen == Source::leads && !picker->notConnected()) {
        for (int i = 0; i < 3; ++i)
            picker->toggleLead(picker->eligible()[i].id);
    } else if (chosen == Source::csv && !input.isEmpty()) {
        const quint64 before = picker->fileGeneration();
        picker->read(fixture(input));
        QVERIFY(waitUntil([&] { return picker->fileGeneration() > before; }));
    } else if (chosen == Source::paste) {
        picker->setPasted(input);
    } else if (PeoplePicker::kind(chosen) && !input.isEmpty()) {
        picker->setUrl(input);
    }
    if (preview) {
        picker->runPreview();
        QVERIFY(runUntil(desktop.clock, [&] { return picker->preview().has_value(); }));
    }
    // Every new widget shows.
    desktop.clock.advance(1s);
    settle();

    auto *scroll = sheet.findChild<QScrollArea *>(u"sheet.scroll"_qs);
    QVERIFY(scroll->widget()->width() <= scroll->viewport()->width());
    if (QWidget *pane = picker->pane())
        QCOMPARE(overflowing(pane), QStringList());
    if (picker->notConnected())
        QVERIFY(picker->findChild<ConnectCard *>()->isVisible());
    keep(sheet.grab().toImage(), name);
}

void TestPeopleShots::newCampaignPage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<int>("source");
    QTest::newRow("later") << u"newcampaign-later"_qs << QStringList{} << int(Source::later);
    QTest::newRow("LinkedIn not connected")
        << u"newcampaign-connect"_qs << QStringList{u"-notConnected"_qs} << int(Source::leads);
}

void TestPeopleShots::newCampaignPage()
{
    QFETCH(QString, name);
    QFETCH(QStringList, flags);
    QFETCH(int, source);

    FakeDesktop desktop;
    const auto account = Account::sample(flags);
    account->load(desktop.clock);
    QWidget page;
    page.setPalette(Theme::palette());
    page.setAutoFillBackground(true);
    page.resize(892, 560);
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *picker = new PeoplePicker(*account->store, true);
    column->addWidget(picker);
    column->addStretch(1);
    page.show();
    settle();
    picker->setSource(Source(source));
    desktop.clock.advance(1s);
    settle();
    if (picker->pane())
        QCOMPARE(overflowing(picker->pane()), QStringList());
    keep(page.grab().toImage(), name);
}

QTEST_MAIN(TestPeopleShots)
#include "tst_peopleshots.moc"
