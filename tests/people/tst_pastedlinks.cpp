// Pasted profile links: which pieces become people, in what order, how lines are counted and
// what the count row says.
#include "LinkedinAddress.h"
#include "PastedLinks.h"

#include <QTest>

// Checks PastedLinks as plain functions of a text, with no window. Each row of people_data() gives
// a text, the ids it must yield in order and the lines that count, and people() compares them once
// the shared address prefix has been checked and cut off. The rows of texts_data() hold bare
// numbers, so texts() tests the wording apart from any parsing. Qt Test runs a slot once per row
// of the function with the same name plus _data.
class TestPastedLinks : public QObject
{
    Q_OBJECT

private slots:
    void people_data();
    void people();
    void texts_data();
    void texts();
};

void TestPastedLinks::people_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids"); // canonical addresses without the prefix
    QTest::addColumn<int>("lines");

    QTest::newRow("empty") << QString() << QStringList{} << 0;
    QTest::newRow("a bare link") << u"linkedin.com/in/robin-ashby"_qs << QStringList{"robin-ashby"}
                                 << 1;
    // Scheme, country host, closing slash and query all fall away, so two counted lines give the
    // one address.
    QTest::newRow("one id written two ways is one person")
        << u"http://uk.linkedin.com/in/kemal/?trk=1\nhttps://www.linkedin.com/in/kemal"_qs
        << QStringList{"kemal"} << 2;
    QTest::newRow("ids differing in case are two people")
        << u"linkedin.com/in/JUNE\nlinkedin.com/in/june"_qs << QStringList{"JUNE", "june"} << 2;
    QTest::newRow("commas and semicolons on one line")
        << u"linkedin.com/in/a, linkedin.com/in/b;linkedin.com/in/c"_qs
        << QStringList{"a", "b", "c"} << 1;
    // The quotes round a cell are no part of the link, and the closing line break starts no third
    // line.
    QTest::newRow("a quoted spreadsheet column")
        << u"\"linkedin.com/in/a\"\r\n\"https://www.linkedin.com/in/b/\"\r\n"_qs
        << QStringList{"a", "b"} << 2;
    // The count is of lines with something on them, not of links: three lines, one person. A
    // sub-page is dropped whole, not cut back to the id k.
    QTest::newRow("company pages and sub-pages are no one")
        << u"linkedin.com/company/x\nlinkedin.com/in/k/details\nlinkedin.com/in/ok"_qs
        << QStringList{"ok"} << 3;
    QTest::newRow("a link broken by a space keeps its first part")
        << u"linkedin.com/in/kai more"_qs << QStringList{"kai"} << 1;
    // U+2028 is a line separator, so it ends a line as well as a link; the no-break space and the
    // tab only end a link. Hence four people on two lines.
    QTest::newRow("no-break spaces, tabs and other breaks separate")
        << u"linkedin.com/in/a\u00A0linkedin.com/in/b\tlinkedin.com/in/c\u2028linkedin.com/in/d"_qs
        << QStringList{"a", "b", "c", "d"} << 2;
    QTest::newRow("blank lines and lines of spaces do not count")
        << u"\n  \t \n\u3000\nlinkedin.com/in/a\r\n\r\n"_qs << QStringList{"a"} << 1;
    QTest::newRow("a line with a link and a word counts once")
        << u"see linkedin.com/in/a\nnothing here"_qs << QStringList{"a"} << 2;
    // The second b is dropped where it stands and does not move the first.
    QTest::newRow("order of first appearance")
        << u"linkedin.com/in/b linkedin.com/in/a linkedin.com/in/b"_qs << QStringList{"b", "a"}
        << 1;
}

void TestPastedLinks::people()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    QFETCH(int, lines);

    QStringList found;
    for (const ImportPerson &person : PastedLinks::people(text)) {
        // A link tells only the address, so the other fields must stay unset.
        QVERIFY(!person.firstName && !person.lastName && !person.company && !person.title);
        // Checked before the cut: mid() drops a fixed number of characters, so another prefix of
        // equal length would go unnoticed.
        QVERIFY(person.linkedinUrl.startsWith(LinkedinAddress::profilePrefix()));
        found.append(person.linkedinUrl.mid(LinkedinAddress::profilePrefix().size()));
    }
    QCOMPARE(found, ids);
    QCOMPARE(PastedLinks::countedLines(text), lines);
}

void TestPastedLinks::texts_data()
{
    QTest::addColumn<int>("people");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("note");

    QTest::newRow("nothing") << 0 << 0 << u"0 profiles"_qs << QString();
    QTest::newRow("one") << 1 << 1 << u"1 profile"_qs << QString();
    // The note's number is lines less people, here 2 - 1 = 1; the wording keeps its plural even
    // for one.
    QTest::newRow("a repeat") << 1 << 2 << u"1 profile"_qs
                              << u"1 lines were not profile links or were repeats"_qs;
    QTest::newRow("words without a link show no note") << 0 << 5 << u"0 profiles"_qs << QString();
    // 1 - 3 is below zero, and then there is no note rather than a negative number.
    QTest::newRow("more people than lines") << 3 << 1 << u"3 profiles"_qs << QString();
    QTest::newRow("no grouping") << 1200 << 1210 << u"1200 profiles"_qs
                                 << u"10 lines were not profile links or were repeats"_qs;
}

void TestPastedLinks::texts()
{
    QFETCH(int, people);
    QFETCH(int, lines);
    QFETCH(QString, count);
    QFETCH(QString, note);
    QCOMPARE(PastedLinks::countText(people), count);
    QCOMPARE(PastedLinks::skippedNote(people, lines), note);
}

// Only a QCoreApplication is made, so the code under test must do without widgets and a display.
QTEST_GUILESS_MAIN(TestPastedLinks)
#include "tst_pastedlinks.moc"
