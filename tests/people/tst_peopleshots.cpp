// Each pane in the sample account, at the sizes of the two sheets that host the picker: the
// add-people sheet (900 x 680) and the new-campaign sheet's people page (892 wide inside its
// insets). Every pane must fit the width it is given, with nothing cut at the right; the
// pictures are kept under VELTO_SCREENSHOTS for a person to look at.
#include "AddPeopleSheet.h"
#include "Notice.h"

#include "AppStyle.h"

#include "ConnectCard.h"
#include "FilePane.h"
#include "Fonts.h"
#include "HomeFixture.h"
#include "LeadsPane.h"
#include "LinkedinPane.h"
#include "Motion.h"
#include "PeoplePicker.h"
#include "SourceList.h"
#include "ToggleSwitch.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Home;
using Source = PeoplePicker::Source;

namespace {

const QString searchAddress = u"https://www.linkedin.com/search/results/people/?keywords=cfo"_qs;
const QString postAddress = u"https://www.linkedin.com/posts/maya_pricing-activity-7123"_qs;

// An absolute name comes back from QDir::filePath unchanged, so the generated file from
// tooManyFile() can pass through here like a fixture's bare name.
QString fixture(const QString &name)
{
    return QDir(QStringLiteral(VELTO_FIXTURES)).filePath(name);
}

// Every visible widget of the pane lies inside the pane's width.
QStringList overflowing(QWidget *pane)
{
    QStringList out;
    // The search goes through all levels of nesting, so a label deep inside a card is measured as
    // well as the card itself.
    for (QWidget *child : pane->findChildren<QWidget *>()) {
        // A hidden child may keep a stale position and size, so it is passed over. isVisibleTo
        // asks about the chain up to the pane only, not whether the window is on screen.
        if (!child->isVisibleTo(pane))
            continue;
        // A child's own position is relative to its direct parent. Mapping its origin to the pane
        // puts nested children in the same coordinates as the pane's width.
        const QRect box(child->mapTo(pane, QPoint()), child->size());
        // QRect::right() is left + width - 1. In a pane 800 wide the last inside column is 799; a
        // right edge of 801 still passes and 802 is reported. The left edge and the height are not
        // looked at.
        if (box.right() > pane->width() + 1)
            out.append(child->metaObject()->className() + (u" "_qs + child->objectName()));
    }
    return out;
}

// A file of 5,001 people, one more than a file may hold.
QString tooManyFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(u"too-many.csv"_qs);
    QFile file(path);
    // Both data functions ask for this file in the same folder, so the second call finds it and
    // only returns the path.
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        file.write("linkedin_url,first_name\n");
        // The running number makes each link different, linkedin.com/in/p0 to p5000, so the count
        // does not hang on how repeated people are treated.
        for (int i = 0; i < 5001; ++i)
            file.write("linkedin.com/in/p" + QByteArray::number(i) + ",P\n");
    }
    return path;
}

// The read error under the drop zone is there whole: inside the zone and as tall as its lines.
void checkErrorWhole(PeoplePicker *picker)
{
    // With no read error, or with another source chosen, there is nothing to measure. Both picture
    // tests can therefore call this for each of their rows.
    if (!picker->csvError() || picker->source() != Source::csv)
        return;
    auto *pane = qobject_cast<FilePane *>(picker->pane());
    QWidget *zone = pane ? pane->dropZone() : nullptr;
    // A failed QVERIFY returns from this helper only, not from the test that called it. The
    // callers make this their last step, so nothing runs on after a failure.
    QVERIFY(zone);
    auto *error = zone->findChild<Notice *>(u"file.error"_qs);
    QVERIFY(error && error->isVisible());
    QCOMPARE(error->text(), *picker->csvError());
    // The notice's needed height depends on how its text wraps at the width it really got. If the
    // layout gave it less than that, its last lines would be cut.
    QVERIFY2(error->height() >= error->heightForWidth(error->width()),
             qPrintable(u"%1 high, %2 needed"_qs.arg(error->height())
                            .arg(error->heightForWidth(error->width()))));
    // The notice may sit below the zone by more than one level, so its origin is mapped before the
    // zone's rectangle is asked to contain it whole.
    const QRect box(error->mapTo(zone, QPoint()), error->size());
    QVERIFY(zone->rect().contains(box));
}

// How far a colour strays from the window ground, summed over its channels.
int stray(QColor colour)
{
    // The sum runs from 0 for the ground itself to 765, and alpha is left out. With a ground of
    // (250, 250, 250), a colour of (240, 245, 250) strays by 10 + 5 + 0 = 15.
    const QColor ground = Theme::bg();
    return std::abs(colour.red() - ground.red()) + std::abs(colour.green() - ground.green())
        + std::abs(colour.blue() - ground.blue());
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data first fills the table whose
// rows the test of the same name then goes through one at a time.
class TestPeopleShots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addPeopleSheet_data();
    void addPeopleSheet();
    void newCampaignPage_data();
    void newCampaignPage();
    void uncheckedBoxes();
    void leadsListCard();

private:
    // Holds the generated file of 5,001 people for both tables. The folder is removed with the
    // test object, after the last row has read from it.
    QTemporaryDir m_dir;
};

// Qt Test calls this once, before any table is filled or widget built, so the settings here hold
// for all the tests.
void TestPeopleShots::initTestCase()
{
    // Sends the standard writable locations to test folders, so a run does not touch the settings
    // and data of the person running it.
    QStandardPaths::setTestModeEnabled(true);
    // The app's style and font, so the pictures show the controls as the app draws them.
    QApplication::setStyle(new AppStyle);
    QApplication::setFont(Fonts::system(AppStyle::menuTextSize));
    QApplication::setPalette(Theme::palette());
    // Numbers and dates formatted through the default locale then look the same on each machine,
    // which keeps the pictures comparable.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Motion::shared().setOverride(true); // panes are grabbed at rest, not halfway through a fade
}

// The source travels as an int and is cast back in the test. An empty input means that the test
// reads no file and sets no address; the flags go to the sample account.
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
    QTest::newRow("file, too many people") << u"sheet-file-toomany"_qs << int(Source::csv)
                                           << tooManyFile(m_dir) << false << QStringList{};
    QTest::newRow("file, not UTF-8") << u"sheet-file-nottext"_qs << int(Source::csv)
                                     << u"latin1.csv"_qs << false << QStringList{};
    QTest::newRow("file, a quote that never closes")
        << u"sheet-file-unclosed"_qs << int(Source::csv) << u"unclosed-quote.csv"_qs << false
        << QStringList{};
    // The first and third lines name the same person in two spellings, and the last is no link, so
    // the pane has a repeat and a bad line to deal with.
    QTest::newRow("pasted links")
        << u"sheet-paste"_qs << int(Source::paste)
        << u"https://www.linkedin.com/in/robin-ashby\nlinkedin.com/in/kemal-ortega/\n"
           u"linkedin.com/in/robin-ashby?trk=x\nnot a link"_qs
        << false << QStringList{};
    QTest::newRow("search with its preview")
        << u"sheet-search"_qs << int(Source::search) << searchAddress << true << QStringList{};
    // A profile address given where a post is wanted. No preview is asked for, so the picture
    // shows the pane as it reacts to the address alone.
    QTest::newRow("post address of another kind")
        << u"sheet-post-warning"_qs << int(Source::post) << u"https://www.linkedin.com/in/x"_qs
        << false << QStringList{};
    QTest::newRow("post with its preview")
        << u"sheet-post"_qs << int(Source::post) << postAddress << true << QStringList{};
    // This source takes no address, so the input stays empty and the preview runs without one.
    QTest::newRow("connections with their preview")
        << u"sheet-connections"_qs << int(Source::connections) << QString() << true
        << QStringList{};
    // The leads source is chosen, but the test ticks none when LinkedIn is not connected; it looks
    // for the connect card instead.
    QTest::newRow("LinkedIn not connected")
        << u"sheet-connect"_qs << int(Source::leads) << QString() << false
        << QStringList{u"-notConnected"_qs};
}

// Each row opens a fresh sheet, brings the picker into the row's state, checks the widths and
// keeps a picture. A failed check ends the row at once, so a pane that overflows leaves no
// picture.
void TestPeopleShots::addPeopleSheet()
{
    QFETCH(QString, name);
    QFETCH(int, source);
    QFETCH(QString, input);
    QFETCH(bool, preview);
    QFETCH(QStringList, flags);

    FakeDesktop desktop;
    const auto account = Account::sample(flags);
    // The account is loaded before its campaigns are read, because first() may not be called on an
    // empty list.
    account->load(desktop.clock);
    const Campaign campaign = account->store->campaigns().first();
    AddPeopleSheet sheet(*account->store, campaign, {});
    sheet.show();
    settle();
    PeoplePicker *picker = sheet.picker();
    // The leads must have arrived before eligible() is indexed below. An account that is not
    // connected ends the wait too, so that row does not depend on leads arriving.
    QVERIFY(
        runUntil(desktop.clock, [&] { return !picker->loadingLeads() || picker->notConnected(); }));

    const Source chosen = Source(source);
    picker->setSource(chosen);
    if (chosen == Source::leads && !picker->notConnected()) {
        // Needs at least three eligible leads in the sample account. The list is asked for again
        // on each turn, after the tick before it.
        for (int i = 0; i < 3; ++i)
            picker->toggleLead(picker->eligible()[i].id);
    } else if (chosen == Source::csv && !input.isEmpty()) {
        // The count is taken before read() starts, so a read that ends quickly is not missed. Rows
        // whose file fails wait on the same count, so it has to move on for a failure as well.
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
        // The preview arrives under the fake clock, so the wait is handed that clock, unlike the
        // wait for a file above.
        QVERIFY(runUntil(desktop.clock, [&] { return picker->preview().has_value(); }));
    }
    // Every new widget shows.
    desktop.clock.advance(1s);
    settle();

    auto *scroll = sheet.findChild<QScrollArea *>(u"sheet.scroll"_qs);
    // The sheet's content may be no wider than the part that shows; any excess would be cut at the
    // right or need sideways scrolling.
    QVERIFY(scroll->widget()->width() <= scroll->viewport()->width());
    // The picker can be without a pane, and then there is nothing to measure.
    if (QWidget *pane = picker->pane())
        QCOMPARE(overflowing(pane), QStringList());
    if (picker->notConnected())
        QVERIFY(picker->findChild<ConnectCard *>()->isVisible());
    // The picture is kept before the error notice is checked, so a notice that is cut can still be
    // looked at when the check fails.
    keep(sheet.grab().toImage(), name);
    checkErrorWhole(picker);
}

// The columns stand in another order than in the table above, with the flags before the source,
// and the values of each row must follow it.
void TestPeopleShots::newCampaignPage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("file");
    QTest::newRow("later") << u"newcampaign-later"_qs << QStringList{} << int(Source::later)
                           << QString();
    QTest::newRow("LinkedIn not connected")
        << u"newcampaign-connect"_qs << QStringList{u"-notConnected"_qs} << int(Source::leads)
        << QString();
    QTest::newRow("file, no header") << u"newcampaign-file-error"_qs << QStringList{}
                                     << int(Source::csv) << u"link-in-header.csv"_qs;
    QTest::newRow("file, too many people") << u"newcampaign-file-toomany"_qs << QStringList{}
                                           << int(Source::csv) << tooManyFile(m_dir);
}

void TestPeopleShots::newCampaignPage()
{
    QFETCH(QString, name);
    QFETCH(QStringList, flags);
    QFETCH(int, source);
    QFETCH(QString, file);

    FakeDesktop desktop;
    const auto account = Account::sample(flags);
    account->load(desktop.clock);
    // The sheet's page: a scrolling column with insets of 24 around the picker.
    QScrollArea page;
    page.setPalette(Theme::palette());
    page.setAutoFillBackground(true);
    page.setFrameShape(QFrame::NoFrame);
    // The scroll area stretches the padded widget to its own width, so the picker's width follows
    // from the page size and the insets.
    page.setWidgetResizable(true);
    // With both bars off and no frame, the viewport keeps the full size of the page, and no bar
    // takes width from the picker.
    page.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 940 less an inset of 24 on each side leaves the picker 892 wide.
    page.resize(940, 560);
    auto *padded = new QWidget;
    auto *column = new QVBoxLayout(padded);
    column->setContentsMargins(24, 24, 24, 24);
    auto *picker = new PeoplePicker(*account->store, true);
    column->addWidget(picker);
    // The layout is in place before the widget is handed over, as QScrollArea asks. The page then
    // owns the padded widget and the picker in it, and goes before the account whose store the
    // picker uses.
    page.setWidget(padded);
    page.show();
    settle();
    picker->setSource(Source(source));
    if (!file.isEmpty()) {
        const quint64 before = picker->fileGeneration();
        picker->read(fixture(file));
        QVERIFY(waitUntil([&] { return picker->fileGeneration() > before; }));
    }
    desktop.clock.advance(1s);
    settle();
    if (picker->pane())
        QCOMPARE(overflowing(picker->pane()), QStringList());
    keep(page.grab().toImage(), name);
    checkErrorWhole(picker);
}

void TestPeopleShots::uncheckedBoxes()
{
    // An unchecked "People who reacted" box stands out from the ground at least as much as the
    // kit's switch does when it is off.
    FakeDesktop desktop;
    const auto account = Account::sample();
    account->load(desktop.clock);
    AddPeopleSheet sheet(*account->store, account->store->campaigns().first(), {});
    sheet.show();
    settle();
    PeoplePicker *picker = sheet.picker();
    picker->setSource(Source::post);
    picker->setUrl(postAddress);
    picker->setReactions(false);
    desktop.clock.advance(1s);
    settle();
    auto *pane = qobject_cast<LinkedinPane *>(picker->pane());
    QCheckBox *box = pane->reactionsBox();
    QVERIFY(!box->isChecked());
    // The comments box stays checked, so the pictures show both states side by side.
    QVERIFY(pane->commentsBox()->isChecked());
    keep(sheet.grab().toImage(), u"sheet-post-unchecked"_qs);
    // The smallest rectangle around both boxes, with 4 more pixels on each side so that an outline
    // or focus ring is not cut.
    const QRect both
        = box->geometry().united(pane->commentsBox()->geometry()).adjusted(-4, -4, 4, 4);
    keep(pane->grab(both).toImage().scaled(both.size() * 2, Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation),
         u"sheet-post-toggles"_qs);

    // Reached from the keyboard, with its focus shown.
    box->setFocus(Qt::TabFocusReason);
    // A widget has focus only while its window is the active one, so this also fails where the
    // sheet could not be activated.
    QVERIFY(box->hasFocus());
    keep(pane->grab(both).toImage().scaled(both.size() * 2, Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation),
         u"sheet-post-toggles-focus"_qs);
    // The focus has to go before the box is measured, or the colour of its ring could count
    // towards the box's own stray.
    box->clearFocus();

    QStyleOptionButton option;
    option.initFrom(box);
    // The style says where the square lies inside the check box, so the label's dark text is not
    // measured along with it.
    const QRect indicator
        = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    const QImage boxImage = box->grab().toImage();
    int boxStray = 0;
    // The strongest pixel decides, since an empty box may be little more than a thin outline.
    // QRect's bottom() and right() are the last pixels inside, hence the <= in both loops.
    for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
        for (int x = indicator.left(); x <= indicator.right(); ++x)
            boxStray = std::max(boxStray, stray(boxImage.pixelColor(x, y)));
    }

    // The switch has no parent and no layout, so it gets its palette and size by hand before it is
    // grabbed.
    ToggleSwitch off;
    off.setPalette(Theme::palette());
    off.resize(off.sizeHint());
    const QImage switchImage = off.grab().toImage();
    // The track beside the knob, which sits at the left while off.
    const int switchStray
        = stray(switchImage.pixelColor(switchImage.width() - 6, switchImage.height() / 2));
    QVERIFY2(boxStray >= switchStray,
             qPrintable(u"box %1, switch %2"_qs.arg(boxStray).arg(switchStray)));
}

void TestPeopleShots::leadsListCard()
{
    // The leads lie on their card: an unticked row shows the card's surface, not the ground.
    FakeDesktop desktop;
    const auto account = Account::sample();
    account->load(desktop.clock);
    AddPeopleSheet sheet(*account->store, account->store->campaigns().first(), {});
    sheet.show();
    settle();
    PeoplePicker *picker = sheet.picker();
    // The pane has its rows only once the leads are loaded, and eligible().first() below needs a
    // list that is not empty.
    QVERIFY(runUntil(desktop.clock, [&] { return !picker->loadingLeads(); }));
    // Ticking the first lead alone gives a ticked row next to an unticked one, which the check on
    // the rows confirms before a colour is read.
    picker->toggleLead(picker->eligible().first().id);
    settle();
    auto *pane = qobject_cast<LeadsPane *>(picker->pane());
    const QList<LeadRow *> rows = pane->rows();
    QVERIFY(rows.size() > 2 && rows[0]->isTicked() && !rows[1]->isTicked());
    const QImage image = sheet.grab().toImage();
    // A spot 2 pixels below the row's top edge and three fifths along: in a row 800 wide, x is
    // 480. Multiplying first matters, as 3 / 5 alone is 0 in whole numbers.
    const QPoint blank = rows[1]->mapTo(&sheet, QPoint(rows[1]->width() * 3 / 5, 2));
    // Comparing the names leaves alpha out and prints both colours as #rrggbb when they differ.
    QCOMPARE(image.pixelColor(blank).name(), Theme::surface().name());
}

// Widgets need a QApplication, which this main creates before the tests run.
QTEST_MAIN(TestPeopleShots)
#include "tst_peopleshots.moc"
