// The file pane and the pasted-links pane: reading, the column pickers and their warning, drops,
// the example file, the count row and the Paste button.
#include "Notice.h"
#include "PickerBench.h"

#include "FilePane.h"
#include "GhostButton.h"
#include "PastePane.h"
#include "PastedLinks.h"
#include "Tag.h"
#include "Text.h"
#include "TextView.h"

#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace People;
using Source = PeoplePicker::Source;
using Field = CSVImport::Field;

namespace {

// `count` profile links with ids that start with `stem`, one per line: longer than the picker
// counts at once from about 700 on.
QString links(const QString &stem, int count)
{
    // Ids run from 0, so stem a and count 3 give a0, a1 and a2. No id repeats, so the text holds
    // as many people as links, and the last line ends in a break too.
    QString text;
    for (int i = 0; i < count; ++i)
        text += u"https://www.linkedin.com/in/"_qs + stem + QString::number(i) + u'\n';
    return text;
}

// A missing notice and a hidden one both give an empty string. isVisibleTo() asks only about the
// way up to the parent, so the answer does not hang on the window being shown.
QString noticeText(QWidget *parent, const QString &name)
{
    auto *notice = parent->findChild<Notice *>(name);
    return notice && notice->isVisibleTo(parent) ? notice->text() : QString();
}

} // namespace

// Drives the two panes through a PickerBench made anew in each test that needs a picker. The bench
// stands in for the file panels and the file manager and records the choices the host receives.
// Reading files and counting long texts end later, so those tests wait for the picker's state,
// then call settle() before they look at widgets. Panes are asked for again after a change of file
// or source, since their widgets may differ by then.
class TestPeoplePanes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void loadedFile_data();
    void loadedFile();
    void columnChanges();
    void emptyHeaderCells();
    void failedReadDropsTheFile();
    void cancelledPanelKeepsTheFile();
    void laterReadWins();
    void drops();
    void example();
    void saveExample();
    void saveExampleFails();

    void countRow_data();
    void countRow();
    void pasteButton_data();
    void pasteButton();
    void laterEditWins_data();
    void laterEditWins();
    void longPasteInPieces();
    void longPasteSurvivesLeavingThePane();

private:
    bool readInto(PickerBench &bench, const QString &path);
    // Shared by the tests and removed with this object, so each file written into it needs a name
    // of its own.
    QTemporaryDir m_dir;
};

void TestPeoplePanes::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setPalette(Theme::palette());
    // A failure in initTestCase() keeps the other tests from running, so none of them writes to a
    // folder that was never made.
    QVERIFY(m_dir.isValid());
}

bool TestPeoplePanes::readInto(PickerBench &bench, const QString &path)
{
    // Taken before the read starts, so that the end of this read is told from that of an earlier
    // one. The number also goes up when a file is refused: true means the read has ended, not that
    // a file is loaded.
    const quint64 before = bench.picker->fileGeneration();
    bench.picker->read(path);
    const bool read = waitUntil([&] { return bench.picker->fileGeneration() > before; });
    settle(); // the new widgets show
    return read;
}

void TestPeoplePanes::loadedFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("people");
    QTest::addColumn<QString>("skipped"); // empty: no tag
    QTest::addColumn<bool>("warning");
    QTest::addColumn<QStringList>("preview");

    // First and last name are isolated one by one, with a plain space between them; isolating the
    // joined name would give another string.
    QTest::newRow("one person, one row skipped")
        << u"tabs-mapped.tsv"_qs << u"1 people"_qs << u"1 rows skipped"_qs << false
        << QStringList{Text::isolate(u"June"_qs) + u' ' + Text::isolate(u"Hallett"_qs)};
    // 2 people and 2 skipped rows make up the 4 rows of the file; columnChanges() relies on the
    // same 4.
    QTest::newRow("repeats count as skipped rows")
        << u"by-content.csv"_qs << u"2 people"_qs << u"2 rows skipped"_qs << false
        << QStringList{Text::isolate(u"Ada"_qs) + u' ' + Text::isolate(u"Quinn"_qs),
                       Text::isolate(u"Kai"_qs) + u' ' + Text::isolate(u"Moreno Lund"_qs)};
    QTest::newRow("no link column: the warning, every row skipped")
        << u"link-after-five.csv"_qs << u"0 people"_qs << u"6 rows skipped"_qs << true
        << QStringList{};
    QTest::newRow("all rows give people: no skipped tag")
        << u"bom-crlf-semicolon.csv"_qs << u"2 people"_qs << QString() << false
        << QStringList{Text::isolate(u"Robin"_qs) + u' ' + Text::isolate(u"Ashby"_qs),
                       Text::isolate(u"Kemal"_qs) + u' ' + Text::isolate(u"\"KO\" Ortega"_qs)};
}

void TestPeoplePanes::loadedFile()
{
    QFETCH(QString, file);
    QFETCH(QString, people);
    QFETCH(QString, skipped);
    QFETCH(bool, warning);
    QFETCH(QStringList, preview);

    PickerBench bench(false);
    bench.show();
    bench.picker->setSource(Source::csv);
    QVERIFY(readInto(bench, fixture(file)));
    auto *pane = qobject_cast<FilePane *>(bench.picker->pane());
    QCOMPARE(pane->findChild<TextView *>(u"file.name"_qs)->text(), file);
    QCOMPARE(pane->peopleTag()->text(), people);
    QCOMPARE(pane->skippedTag()->isVisibleTo(pane), !skipped.isEmpty());
    // A hidden tag's text does not matter, so it is compared only when the tag should show.
    if (!skipped.isEmpty())
        QCOMPARE(pane->skippedTag()->text(), skipped);
    QCOMPARE(pane->warningShown(), warning);
    QStringList names;
    for (TextView *name : pane->findChildren<TextView *>(u"preview.name"_qs))
        names.append(name->text());
    QCOMPARE(names, preview);
    // A loaded file takes the place of the drop zone, and the pane then returns null for it.
    QVERIFY(!pane->dropZone());
}

void TestPeoplePanes::columnChanges()
{
    // A column change updates the counts, the warning, the preview and the host's choice at
    // once; a link column whose rows give no one is as wrong as none.
    PickerBench bench(false);
    bench.show();
    bench.picker->setSource(Source::csv);
    QVERIFY(readInto(bench, fixture(u"by-content.csv"_qs)));
    auto *pane = qobject_cast<FilePane *>(bench.picker->pane());
    QComboBox *link = pane->columnPicker(Field::linkedinURL);
    QCOMPARE(link->currentText(), u"Profile"_qs);
    QCOMPARE(pane->columnPicker(Field::firstName)->currentText(), u"Not in the file"_qs);
    // The first entry stands for no column, followed by one entry for each of the file's 4
    // columns.
    QCOMPARE(link->count(), 5);

    link->setCurrentIndex(0);
    // Qt sends activated() only when the user picks an entry, not from setCurrentIndex(), so the
    // test sends it itself.
    Q_EMIT link->activated(0);
    QVERIFY(pane->warningShown());
    QCOMPARE(pane->peopleTag()->text(), u"0 people"_qs);
    // With no link column the choice still names the file and merely holds no people; after a
    // failed read the name is empty as well.
    QCOMPARE(bench.last(), PeopleChoice::file(u"by-content.csv"_qs, {}));
    QVERIFY(pane->findChildren<QWidget *>(u"preview.row"_qs).isEmpty());

    // This column exists but holds no profile links, so all 4 rows are skipped and the warning
    // stays.
    const int name = link->findText(u"Name"_qs);
    link->setCurrentIndex(name);
    Q_EMIT link->activated(name);
    QVERIFY(pane->warningShown());
    QCOMPARE(pane->skippedTag()->text(), u"4 rows skipped"_qs);

    const int profile = link->findText(u"Profile"_qs);
    link->setCurrentIndex(profile);
    Q_EMIT link->activated(profile);
    QVERIFY(!pane->warningShown());
    // Going back to the right column brings both people back without reading the file again.
    QCOMPARE(bench.last().count(), 2);
    // The pane kept its widgets: the picker that was used is still the one shown.
    QCOMPARE(pane->columnPicker(Field::linkedinURL), link);
}

void TestPeoplePanes::emptyHeaderCells()
{
    const QStringList header{u"url"_qs, u"first"_qs, QString()};
    QStringList titles;
    // The loop includes header.size() because entry 0 is not a column: entry n stands for header[n
    // - 1]. Three columns give four titles, and the empty third cell is named by its position
    // counted from 1.
    for (int entry = 0; entry <= header.size(); ++entry)
        titles.append(FilePane::columnTitle(header, entry));
    QCOMPARE(titles, (QStringList{"Not in the file", "url", "first", "Column 3"}));
}

void TestPeoplePanes::failedReadDropsTheFile()
{
    PickerBench bench(false);
    bench.show();
    bench.picker->setSource(Source::csv);
    QVERIFY(readInto(bench, fixture(u"tabs-mapped.tsv"_qs)));
    // The read ends and is refused, and readInto() still returns true.
    QVERIFY(readInto(bench, fixture(u"link-in-header.csv"_qs)));
    auto *pane = qobject_cast<FilePane *>(bench.picker->pane());
    // The earlier file must not linger behind the error: no file, the drop zone back, and a choice
    // with neither name nor people.
    QVERIFY(!bench.picker->csv());
    QVERIFY(pane->dropZone());
    QCOMPARE(noticeText(pane, u"file.error"_qs),
             u"The first row should be the column names (linkedin_url, first_name, …). Add a "
             u"header row and try again."_qs);
    QCOMPARE(bench.last(), PeopleChoice::file(QString(), {}));

    QVERIFY(readInto(bench, fixture(u"tabs-mapped.tsv"_qs)));
    // The next good read clears the error without any other step.
    QVERIFY(!bench.picker->csvError());
    QCOMPARE(bench.last().count(), 1);
}

void TestPeoplePanes::cancelledPanelKeepsTheFile()
{
    PickerBench bench(false);
    bench.show();
    bench.picker->setSource(Source::csv);
    bench.files.openAnswer = fixture(u"tabs-mapped.tsv"_qs);
    auto *pane = qobject_cast<FilePane *>(bench.picker->pane());
    QTest::mouseClick(pane->dropZone()->chooseButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return bench.picker->csv().has_value(); }));

    // With no answer set, the next panel acts as if the user cancelled it.
    bench.files.openAnswer.reset();
    QTest::mouseClick(pane->findChild<GhostButton *>(u"file.another"_qs), Qt::LeftButton);
    // Shows that the second click did open a panel, so the file was kept because of the cancel and
    // not because the click missed.
    QCOMPARE(bench.files.opened, 2);
    settle();
    // Looked at only after settle(), so that a read begun by mistake has had its chance to show.
    QVERIFY(bench.picker->csv());
    QVERIFY(!bench.picker->readingFile());
}

void TestPeoplePanes::laterReadWins()
{
    // Two reads under way: the file chosen last is the one loaded, whichever ends first.
    PickerBench bench(false);
    bench.show();
    bench.picker->setSource(Source::csv);
    // 5000 rows make the first read likely to end after the second, which is the order that could
    // go wrong.
    QByteArray big = "url,first\n";
    for (int i = 0; i < 5000; ++i)
        big += "linkedin.com/in/p" + QByteArray::number(i) + ",P\n";
    QFile file(m_dir.filePath(u"big.csv"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(big);
    // Closing writes out what is still buffered, so the picker reads the whole file.
    file.close();
    bench.picker->read(file.fileName());
    bench.picker->read(fixture(u"tabs-mapped.tsv"_qs));
    QVERIFY(waitUntil([&] { return !bench.picker->readingFile(); }));
    QCOMPARE(bench.picker->csv()->fileName(), u"tabs-mapped.tsv"_qs);
    // The read that lost may still be running when readingFile() turns false. Waiting for the pool
    // and then settling lets its late result arrive, and the name is compared once more.
    QThreadPool::globalInstance()->waitForDone();
    settle();
    QCOMPARE(bench.picker->csv()->fileName(), u"tabs-mapped.tsv"_qs);
}

void TestPeoplePanes::drops()
{
    PickerBench bench(false);
    bench.show();
    bench.picker->setSource(Source::csv);
    DropZone *zone = qobject_cast<FilePane *>(bench.picker->pane())->dropZone();
    const QPoint centre = zone->rect().center();

    // Drag events keep only a pointer to their data, so it has to outlive them; the enter event is
    // sent a second time further down.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(fixture(u"tabs-mapped.tsv"_qs)),
                   QUrl::fromLocalFile(fixture(u"by-content.csv"_qs))});
    QDragEnterEvent enter(centre, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &enter);
    QVERIFY(enter.isAccepted());
    QVERIFY(bench.picker->dropping());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(zone, &leave);
    QVERIFY(!bench.picker->dropping());

    // Text is no file: refused.
    QMimeData text;
    text.setText(u"linkedin.com/in/a"_qs);
    QDragEnterEvent words(centre, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Marked as ignored before it is sent, so only the zone itself could accept it.
    words.ignore();
    QCoreApplication::sendEvent(zone, &words);
    QVERIFY(!words.isAccepted());
    QVERIFY(!bench.picker->dropping());

    // A web address is accepted and let go without a word.
    QMimeData web;
    web.setUrls({QUrl(u"https://example.test/people.csv"_qs)});
    QDropEvent away(centre, Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &away);
    settle();
    // Both are asked, since a wrongly started read would be either still under way or already
    // failed.
    QVERIFY(!bench.picker->readingFile());
    QVERIFY(!bench.picker->csvError());

    // Of several files only the first is read.
    QCoreApplication::sendEvent(zone, &enter);
    QDropEvent drop(centre, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &drop);
    QVERIFY(drop.isAccepted());
    // The drop itself ends the hover begun by the enter event just before; no leave event follows
    // a drop.
    QVERIFY(!bench.picker->dropping());
    QVERIFY(waitUntil([&] { return bench.picker->csv().has_value(); }));
    QCOMPARE(bench.picker->csv()->fileName(), u"tabs-mapped.tsv"_qs);
}

void TestPeoplePanes::example()
{
    ExampleTable table;
    // The column names and three people.
    QCOMPARE(table.rows().size(), 4);
    QCOMPARE(table.rows()[0],
             (QStringList{"linkedin_url", "first_name", "last_name", "company", "title"}));
    QCOMPARE(table.rows()[3],
             (QStringList{"https://www.linkedin.com/in/june-hallett", "June", "Hallett",
                          "Copperfield Labs", "VP of Sales"}));
    // The address is shortened only for showing; rows() keeps it in full, as the row above has it.
    QCOMPARE(ExampleTable::shown(table.rows()[1][0]), u"linkedin.com/in/robin-ashby"_qs);
    // The example reads as it says: three people, each with names, company and title.
    const CSVImport csv = CSVImport::fromBytes(PeoplePicker::exampleText().toUtf8(), u"x"_qs);
    QCOMPARE(csv.people().size(), 3);
    // People are counted without the header, so person 1 is row 2 of the table.
    QCOMPARE(*csv.people()[1].title, u"Marketing Manager"_qs);
}

void TestPeoplePanes::saveExample()
{
    PickerBench bench(false);
    bench.show();
    bench.picker->setSource(Source::csv);
    auto *pane = qobject_cast<FilePane *>(bench.picker->pane());
    auto *download = pane->findChild<GhostButton *>(u"file.download"_qs);

    QTest::mouseClick(download, Qt::LeftButton); // cancelled: nothing written or shown
    // The name is suggested before the user answers, so it is recorded even for a cancelled panel.
    // Compared here, while there has been just one click.
    QCOMPARE(bench.files.suggestedNames, QStringList{u"velto-people-example.csv"_qs});
    QVERIFY(bench.revealer.revealed.isEmpty());

    const QString target = m_dir.filePath(u"saved.csv"_qs);
    bench.files.saveAnswer = target;
    QTest::mouseClick(download, Qt::LeftButton);
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The example text has no line break at its end; saving adds one.
    QCOMPARE(QString::fromUtf8(saved.readAll()), PeoplePicker::exampleText() + u'\n');
    QCOMPARE(bench.revealer.revealed, QStringList{target});
}

void TestPeoplePanes::saveExampleFails()
{
    // A file that could not be written is not shown in the file manager, and the user is told.
    PickerBench bench(false);
    bench.show();
    bench.picker->setSource(Source::csv);
    auto *pane = qobject_cast<FilePane *>(bench.picker->pane());
    // The folder does not exist, so the file cannot be opened for writing.
    bench.files.saveAnswer = m_dir.filePath(u"no-such-folder/example.csv"_qs);
    QTest::mouseClick(pane->findChild<GhostButton *>(u"file.download"_qs), Qt::LeftButton);
    QVERIFY(bench.revealer.revealed.isEmpty());
    QVERIFY(bench.picker->sampleError());
    // Only the start is compared; what stands in the brackets is left open.
    QVERIFY(noticeText(pane, u"file.sampleError"_qs)
                .startsWith(u"The example file could not be saved ("_qs));

    bench.files.saveAnswer = m_dir.filePath(u"example.csv"_qs);
    QTest::mouseClick(pane->findChild<GhostButton *>(u"file.download"_qs), Qt::LeftButton);
    // A save that works clears the earlier error and its notice. One revealed file in all shows
    // that the failed try added none.
    QVERIFY(!bench.picker->sampleError());
    QCOMPARE(noticeText(pane, u"file.sampleError"_qs), QString());
    QCOMPARE(bench.revealer.revealed.size(), 1);
}

void TestPeoplePanes::countRow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("green");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("placeholder");

    QTest::newRow("empty") << QString() << u"0 profiles"_qs << false << QString() << true;
    QTest::newRow("one bare link")
        << u"linkedin.com/in/robin-ashby"_qs << u"1 profile"_qs << true << QString() << false;
    // Two lines less one person leave 1 for the note.
    QTest::newRow("a repeat in another spelling")
        << u"http://uk.linkedin.com/in/kai/?x=1\nhttps://www.linkedin.com/in/kai"_qs
        << u"1 profile"_qs << true << u"1 lines were not profile links or were repeats"_qs << false;
    QTest::newRow("three on one line")
        << u"linkedin.com/in/a, linkedin.com/in/b;linkedin.com/in/c"_qs << u"3 profiles"_qs << true
        << QString() << false;
    // Five lines and no one: the note stays away as long as there is not a single person.
    QTest::newRow("words only: no note")
        << u"one\ntwo\nthree\nfour\nfive"_qs << u"0 profiles"_qs << false << QString() << false;
    // The placeholder goes by whether the editor is empty, not by whether the text holds anything
    // to count.
    QTest::newRow("only spaces hide the placeholder")
        << u"   \n "_qs << u"0 profiles"_qs << false << QString() << false;
}

void TestPeoplePanes::countRow()
{
    QFETCH(QString, text);
    QFETCH(QString, tag);
    QFETCH(bool, green);
    QFETCH(QString, note);
    QFETCH(bool, placeholder);

    PickerBench bench(false);
    bench.show();
    bench.picker->setSource(Source::paste);
    auto *pane = qobject_cast<PastePane *>(bench.picker->pane());
    pane->editor()->setPlainText(text);
    // No wait is needed here: a text this short is counted within the call, so the picker, the tag
    // and the choice are already up to date.
    QCOMPARE(bench.picker->pasted(), text);
    QCOMPARE(pane->countTag()->text(), tag);
    // Green starts with the first person; 0 profiles keeps the secondary text colour.
    QCOMPARE(pane->countTag()->color(), green ? Theme::green() : Theme::text2());
    QCOMPARE(pane->noteText(), note);
    QCOMPARE(pane->placeholderShown(), placeholder);
    QCOMPARE(bench.last(), PeopleChoice::links(PastedLinks::people(text)));
}

void TestPeoplePanes::pasteButton_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("result");
    QTest::newRow("after text: a line break, then the clipboard")
        << u"linkedin.com/in/a"_qs << u"linkedin.com/in/b"_qs
        << u"linkedin.com/in/a\nlinkedin.com/in/b"_qs;
    QTest::newRow("into an empty editor: the clipboard alone")
        << QString() << u"linkedin.com/in/b"_qs << u"linkedin.com/in/b"_qs;
    // Not even the line break is added, which would otherwise leave a blank line behind.
    QTest::newRow("an empty clipboard changes nothing")
        << u"linkedin.com/in/a"_qs << QString() << u"linkedin.com/in/a"_qs;
}

void TestPeoplePanes::pasteButton()
{
    QFETCH(QString, typed);
    QFETCH(QString, clipboard);
    QFETCH(QString, result);

    PickerBench bench(false);
    bench.show();
    bench.picker->setSource(Source::paste);
    auto *pane = qobject_cast<PastePane *>(bench.picker->pane());
    // QPlainTextEdit leaves the cursor at the start after setPlainText(), so the clipboard lands
    // after the text because of the button and not because of the cursor.
    pane->editor()->setPlainText(typed);
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::mouseClick(pane->pasteButton(), Qt::LeftButton);
    QCOMPARE(bench.picker->pasted(), result);
    QCOMPARE(pane->editor()->toPlainText(), result);
}

void TestPeoplePanes::laterEditWins_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // 900 links come to 29590 characters: 30 fixed ones a line and 2590 digits. Both texts of this
    // row go to a worker.
    QTest::newRow("long, then long") << links(u"a"_qs, 900) << links(u"b"_qs, 1000);
    // The short text is counted at once, while the count of the long one may still be running and
    // must be ignored when it ends.
    QTest::newRow("long, then short") << links(u"a"_qs, 900) << links(u"b"_qs, 3);
    QTest::newRow("short, then long") << links(u"a"_qs, 3) << links(u"b"_qs, 1000);
}

void TestPeoplePanes::laterEditWins()
{
    // A long text is counted on a worker; the count of an earlier text, whenever it ends, never
    // replaces that of the text in the editor.
    QFETCH(QString, first);
    QFETCH(QString, second);
    // Keeps the rows honest if the limit is raised: with two short texts no worker would run and
    // the test would prove nothing.
    QVERIFY(std::max(first.size(), second.size()) > PeoplePicker::countedAtOnce);
    PickerBench bench(false);
    bench.show();
    bench.picker->setSource(Source::paste);
    auto *pane = qobject_cast<PastePane *>(bench.picker->pane());
    bench.picker->setPasted(first);
    // Set without a turn of the event loop in between, so the first text is replaced before a
    // result from a worker can be taken in.
    bench.picker->setPasted(second);
    QVERIFY(waitUntil([&] { return !bench.picker->countingPasted(); }));
    // countingPasted() speaks for the latest text only; a worker may still hold the first one. Its
    // result has to be let in before the checks, or a late overwrite would be missed.
    QThreadPool::globalInstance()->waitForDone();
    settle();
    const QList<ImportPerson> people = PastedLinks::people(second);
    QCOMPARE(bench.picker->pastedPeople(), people);
    QCOMPARE(bench.last(), PeopleChoice::links(people));
    QCOMPARE(pane->countTag()->text(), PastedLinks::countText(people.size()));
    // setPasted() also fills the editor, so the text shown and the people counted belong together.
    QCOMPARE(pane->editor()->toPlainText(), second);
}

void TestPeoplePanes::longPasteInPieces()
{
    // A long paste comes into the editor over several turns of the event loop, reaches the
    // picker once, whole, and goes again with one undo.
    PickerBench bench(false);
    bench.show();
    bench.picker->setSource(Source::paste);
    auto *pane = qobject_cast<PastePane *>(bench.picker->pane());
    PasteEditor *editor = pane->editor();
    const QString text = links(u"p"_qs, 3000);
    // Makes sure that the paste cannot be done in one piece, or filling() below would have nothing
    // to show.
    QVERIFY(text.size() > 2 * PasteEditor::piece);
    QGuiApplication::clipboard()->setText(text);
    // Opening the pane may already have written choices, so only the difference is compared.
    const qsizetype before = bench.written.size();
    editor->paste();
    // paste() returns while the text is still coming in. Until it is whole the placeholder is gone
    // already, but the picker has been told nothing.
    QVERIFY(editor->filling());
    QVERIFY(!pane->placeholderShown());
    QCOMPARE(bench.picker->pasted(), QString());
    // Both are needed: the count starts only when the text is whole, so countingPasted() alone is
    // false during the filling too.
    QVERIFY(waitUntil([&] { return !editor->filling() && !bench.picker->countingPasted(); }));
    settle();
    QCOMPARE(bench.picker->pasted(), text);
    // One choice for the whole paste; a choice per piece would hand the host half a list.
    QCOMPARE(bench.written.size(), before + 1);
    QCOMPARE(bench.last().count(), 3000);
    QCOMPARE(pane->countTag()->text(), u"3000 profiles"_qs);

    // The pieces form a single undo step. The empty text is counted at once, so the checks follow
    // without a wait.
    editor->undo();
    QCOMPARE(editor->toPlainText(), QString());
    QCOMPARE(bench.picker->pasted(), QString());
    QCOMPARE(bench.last().count(), 0);

    // The Paste button puts a long clipboard after the text there is, on a line of its own.
    editor->setPlainText(u"linkedin.com/in/first"_qs);
    // The clipboard still holds the 3000 links from above; with the one typed link that makes 3001
    // people.
    QTest::mouseClick(pane->pasteButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !editor->filling() && !bench.picker->countingPasted(); }));
    QCOMPARE(bench.picker->pasted(), u"linkedin.com/in/first\n"_qs + text);
    QCOMPARE(bench.last().count(), 3001);
}

void TestPeoplePanes::longPasteSurvivesLeavingThePane()
{
    // Leaving the pane while a long paste is still coming in keeps the whole paste.
    PickerBench bench(false);
    bench.show();
    bench.picker->setSource(Source::paste);
    auto *pane = qobject_cast<PastePane *>(bench.picker->pane());
    const QString text = links(u"p"_qs, 3000);
    QGuiApplication::clipboard()->setText(text);
    pane->editor()->paste();
    QVERIFY(pane->editor()->filling());
    // Switches in the middle of the filling, when the picker has not yet received the text.
    bench.picker->setSource(Source::csv);
    settle();
    // The rest must have reached the picker on leaving, as the paste would otherwise end cut off
    // or be lost.
    QCOMPARE(bench.picker->pasted(), text);
    bench.picker->setSource(Source::paste);
    QVERIFY(waitUntil([&] { return !bench.picker->countingPasted(); }));
    settle();
    // Asked for again, because the pointer from before the switch may no longer be the pane shown.
    pane = qobject_cast<PastePane *>(bench.picker->pane());
    // Coming back may fill the editor in pieces again, so its text is compared only when that is
    // over.
    QVERIFY(waitUntil([&] { return !pane->editor()->filling(); }));
    QCOMPARE(pane->editor()->toPlainText(), text);
    QCOMPARE(bench.picker->pastedPeople().size(), 3000);
}

// Widgets and the clipboard need a full QApplication, unlike the plain text tests.
QTEST_MAIN(TestPeoplePanes)
#include "tst_peoplepanes.moc"
