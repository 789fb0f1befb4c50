// The people file reader: delimiters, quotes, header mapping, the link column, the people a
// file gives, the limits and every message, over small files.
#include "CSVImport.h"
#include "LinkedinAddress.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString fixtures = QStringLiteral(VELTO_FIXTURES);

QString link(const QString &id)
{
    return LinkedinAddress::profilePrefix() + id;
}

// "field=column" in field order.
QString mappingText(const CSVImport &csv)
{
    QStringList parts;
    for (const CSVImport::Field field : CSVImport::allFields) {
        // Tests whether a column is present, not its number, so column 0 is listed. Unmapped
        // fields are left out of the text.
        if (const auto column = csv.column(field))
            parts.append(CSVImport::fieldName(field) + u'=' + QString::number(*column));
    }
    return parts.join(u' ');
}

// "id|first|last|company|title", "-" for an absent value.
QStringList peopleText(const QList<ImportPerson> &people)
{
    QStringList lines;
    for (const ImportPerson &p : people) {
        // Only an absent value becomes "-". An empty string would leave nothing between the bars,
        // so the tables tell the two apart.
        const auto part = [](const std::optional<QString> &v) { return v.value_or(u"-"_qs); };
        QString id = p.linkedinUrl;
        // The tables hold just the id. A link without the expected prefix stays whole and shows up
        // as a mismatch.
        if (id.startsWith(LinkedinAddress::profilePrefix()))
            id = id.mid(LinkedinAddress::profilePrefix().size());
        lines.append(
            QStringList{id, part(p.firstName), part(p.lastName), part(p.company), part(p.title)}
                .join(u'|'));
    }
    return lines;
}

} // namespace

// The tests go from the text level up: delimiter and parse check how text splits into cells, read
// and failures load files through the constructor, and the rest cover limits, file kinds,
// remapping and long cells. Most files are written into a temporary directory that goes away with
// the object.
class TestCSVImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void delimiter_data();
    void delimiter();
    void parse_data();
    void parse();
    void read_data();
    void read();
    void failures_data();
    void failures();
    void rowLimit_data();
    void rowLimit();
    void fileChecks();
    void mappingChanges();
    void longCells();

private:
    QString write(const QByteArray &bytes, const QString &name = u"people.csv"_qs);
    QTemporaryDir m_dir;
};

void TestCSVImport::initTestCase()
{
    // The message about too many people formats its count by the default locale, so the locale is
    // fixed here instead of taken from the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_dir.isValid());
}

// Replaces a file of the same name, so each default call reuses people.csv. A short write aborts
// the run, since later checks would otherwise read a truncated file.
QString TestCSVImport::write(const QByteArray &bytes, const QString &name)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The highest count in the first line that is not blank wins. Ties go to the semicolon first,
// which also covers a line with none of the three, and to the tab before the comma.
void TestCSVImport::delimiter_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("header");

    QTest::newRow("one semicolon and one comma keep the semicolon")
        << QByteArray("a;b,c\nx\n") << QStringList{"a", "b,c"};
    QTest::newRow("two commas and one tab give the comma")
        << QByteArray("a,b,c\td\nx\n") << QStringList{"a", "b", "c\td"};
    QTest::newRow("none of the three gives the semicolon")
        << QByteArray("a b c\nx\n") << QStringList{"a b c"};
    QTest::newRow("a tab tied with a comma keeps the tab")
        << QByteArray("a\tb,c\nx\n") << QStringList{"a", "b,c"};
    // Two commas inside the quotes beat one semicolon outside. Split at commas, the quoted part
    // and the ;d after it then make a single field.
    QTest::newRow("delimiters inside quotes count")
        << QByteArray("\"a,b,c\";d\nx\n") << QStringList{"a,b,c;d"};
    // The comma and the accent after it form one character, so the count is no comma against one
    // semicolon. The literal is split in two because the b would otherwise be read as part of the
    // hex escape.
    QTest::newRow("a comma with a combining mark is text") << QByteArray("a,\xcc\x81"
                                                                         "b;c\nx\n")
                                                           << QStringList{"a,\u0301b", "c"};
    // The line of spaces has none of the three and would give the semicolon, leaving name,url as
    // one field.
    QTest::newRow("a line of spaces before the header does not decide")
        << QByteArray("   \nname,url\nx\n") << QStringList{"name", "url"};
}

void TestCSVImport::delimiter()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, header);
    // The x row in every sample is needed because a header with nothing after it is refused as
    // empty.
    QCOMPARE(CSVImport::fromBytes(text, u"x.csv"_qs).header(), header);
}

void TestCSVImport::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<QList<QStringList>>("rows");

    using Rows = QList<QStringList>;
    // The quoted semicolon and line break stay in the cell and the doubled quote becomes one, so
    // the second field reads b;c, a line feed, then d"e.
    QTest::newRow("quoted delimiter, line break and doubled quote")
        << u"a;\"b;c\nd\"\"e\"\nf"_qs << QChar(u';') << Rows{{"a", "b;c\nd\"e"}, {"f"}};
    // Quotes switch quoting on and off inside a field and are dropped: ab, then c;d with its
    // delimiter protected, then e.
    QTest::newRow("a quote starts quoting anywhere in a field")
        << u"ab\"c;d\"e"_qs << QChar(u';') << Rows{{"abc;de"}};
    QTest::newRow("a final line break gives no extra row")
        << u"a,b\n"_qs << QChar(u',') << Rows{{"a", "b"}};
    QTest::newRow("a final delimiter gives an empty last field")
        << u"a,b,"_qs << QChar(u',') << Rows{{"a", "b", ""}};
    // parse raises no error for this and returns what it has. Loading a file with an open quote is
    // what fails, as failures_data shows.
    QTest::newRow("an unterminated quote keeps the rest")
        << u"a,\"b\nc,d"_qs << QChar(u',') << Rows{{"a", "b\nc,d"}};
    QTest::newRow("CR LF is one break, inside quotes a line feed")
        << u"a\r\n\"b\r\nc\"\r\nd"_qs << QChar(u',') << Rows{{"a"}, {"b\nc"}, {"d"}};
    QTest::newRow("a lone carriage return ends a row")
        << u"a\rb"_qs << QChar(u',') << Rows{{"a"}, {"b"}};
    QTest::newRow("other line breaks stay in the field")
        << u"a\u2028b\u0085c\vd\fe"_qs << QChar(u',') << Rows{{u"a\u2028b\u0085c\vd\fe"_qs}};
    // An empty line in the middle is kept here. Blank rows are left out later, when a file is
    // loaded.
    QTest::newRow("an empty line is a row of one empty field")
        << u"a\n\nb"_qs << QChar(u',') << Rows{{"a"}, {""}, {"b"}};
    QTest::newRow("an empty text has no rows") << QString() << QChar(u',') << Rows{};
    // At the end of the text a last row is added only if it has an earlier field or some text. Two
    // quotes leave neither, whereas "a,b," above already has fields and keeps its empty last one.
    QTest::newRow("an empty quoted field at the end gives no row")
        << u"a\n\"\""_qs << QChar(u',') << Rows{{"a"}};
    // The second quote and the accent form one character, which is not a plain quote. It is kept
    // as text, and the field stays open to the end.
    QTest::newRow("a quote closed before a combining mark")
        << u"\"a\"\u0301b"_qs << QChar(u',') << Rows{{u"a\"\u0301b"_qs}};
}

void TestCSVImport::parse()
{
    QFETCH(QString, text);
    QFETCH(QChar, delimiter);
    QFETCH(QList<QStringList>, rows);
    QCOMPARE(CSVImport::parse(text, delimiter), rows);
}

// A row's people can be fewer than its data rows, because a row without a profile link gives no
// one and a repeated link counts once.
void TestCSVImport::read_data()
{
    QTest::addColumn<QString>("file"); // a fixture's name, or inline text after "="
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("mapping");
    QTest::addColumn<QStringList>("people");

    QTest::newRow("byte-order mark, CR LF, semicolons, quoted cells")
        << u"bom-crlf-semicolon.csv"_qs << QStringList{"Profile", "Name", "Company"} << 2
        << u"linkedinURL=0 fullName=1 company=2"_qs
        << QStringList{"robin-ashby|Robin|Ashby|Quarry Lane; Foods|-",
                       "kemal-ortega|Kemal|\"KO\" Ortega|Bluepine Studio|-"};
    QTest::newRow("tabs; first, last and profile URL by header; blank row left out")
        << u"tabs-mapped.tsv"_qs << QStringList{"First Name", "Last Name", "Profile URL"} << 2
        << u"linkedinURL=2 firstName=0 lastName=1"_qs
        << QStringList{"june-hallett|June|Hallett|-|-"};
    QTest::newRow("link column by content, repeats skipped, full name split")
        << u"by-content.csv"_qs << QStringList{"Name", "Company Name", "Job Title", "Profile"} << 4
        << u"linkedinURL=3 fullName=0 company=1 title=2"_qs
        << QStringList{"ada-quinn|Ada|Quinn|Brightline|Founder",
                       "kai-lund|Kai|Moreno Lund|Copperfield Labs|VP of Sales\nEMEA"};
    // Only the first five data rows are searched for links. Without a link column the file still
    // loads, but gives no people.
    QTest::newRow("links only from the sixth data row: no link column")
        << u"link-after-five.csv"_qs << QStringList{"Name", "Company"} << 6
        << u"fullName=0 company=1"_qs << QStringList{};
    // Column 0 is still mapped, because its cell holds a profile link: the content decides where
    // the header does not match.
    QTest::newRow("a header cell with a leading space is not ^url$")
        << u"= url,first\nlinkedin.com/in/a,Ann\n"_qs << QStringList{" url", "first"} << 1
        << u"linkedinURL=0 firstName=1"_qs << QStringList{"a|Ann|-|-|-"};
    QTest::newRow("two Company columns: the second is unmapped")
        << u"=linkedin,Company,Company\nlinkedin.com/in/a,One,Two\n"_qs
        << QStringList{"linkedin", "Company", "Company"} << 1 << u"linkedinURL=0 company=1"_qs
        << QStringList{"a|-|-|One|-"};
    // Both spellings reduce to the id kai. The first row wins, so Other is dropped although both
    // rows are counted.
    QTest::newRow("the same person bare and with scheme, www, slash and query")
        << u"=url,first\nlinkedin.com/in/kai,Kai\nhttps://www.linkedin.com/in/kai/?a=1,Other\n"_qs
        << QStringList{"url", "first"} << 2 << u"linkedinURL=0 firstName=1"_qs
        << QStringList{"kai|Kai|-|-|-"};
    // The full name alone would split into Kai and Moreno Lund. The surname column supplies the
    // last name, so only Kai is taken from the split.
    QTest::newRow("a full name beside a last-name column keeps the last name")
        << u"=url,full name,surname\nlinkedin.com/in/k,Kai Moreno Lund,Lund\n"_qs
        << QStringList{"url", "full name", "surname"} << 1
        << u"linkedinURL=0 lastName=2 fullName=1"_qs << QStringList{"k|Kai|Lund|-|-"};
    // The split is at the first space and the rest is trimmed at its ends only, so the double
    // space before Lund remains.
    QTest::newRow("a run of spaces in a full name splits once, trimmed")
        << u"=url,name\nlinkedin.com/in/k,Kai    Moreno  Lund\n"_qs << QStringList{"url", "name"}
        << 1 << u"linkedinURL=0 fullName=1"_qs << QStringList{"k|Kai|Moreno  Lund|-|-"};
    // Kai comes from the first-name column, and Else is not borrowed as a last name. In the second
    // row that cell is empty, so the full name is split instead.
    QTest::newRow("a first-name column wins over the full name")
        << u"=url,first,name\nlinkedin.com/in/k,Kai,Someone Else\nlinkedin.com/in/j,,June Hall\n"_qs
        << QStringList{"url", "first", "name"} << 2 << u"linkedinURL=0 firstName=1 fullName=2"_qs
        << QStringList{"k|Kai|-|-|-", "j|June|Hall|-|-"};
    // Column 0 serves two fields, as the full name by its header and as the link by its content. A
    // cell that is a link is refused as a name, so both names stay absent.
    QTest::newRow("a Person column of links is no one's name")
        << u"=Person,Employer\nlinkedin.com/in/kai,Copperfield\n"_qs
        << QStringList{"Person", "Employer"} << 1 << u"linkedinURL=0 fullName=0 company=1"_qs
        << QStringList{"kai|-|-|Copperfield|-"};
    QTest::newRow("a link split off a full name is no one's last name")
        << u"=url,name\nlinkedin.com/in/k,Kai https://www.linkedin.com/in/x\n"_qs
        << QStringList{"url", "name"} << 1 << u"linkedinURL=0 fullName=1"_qs
        << QStringList{"k|Kai|-|-|-"};
    QTest::newRow("a link in the company or title column is left out")
        << u"=url,company,title\nlinkedin.com/in/k,linkedin.com/in/k,https://www.linkedin.com/in/x\n"_qs
        << QStringList{"url", "company", "title"} << 1 << u"linkedinURL=0 company=1 title=2"_qs
        << QStringList{"k|-|-|-|-"};
    // The second row has one cell for four columns, and the missing ones read as absent. Cells of
    // only spaces or tabs do too.
    QTest::newRow("blank cells and short rows give absent values")
        << u"=url,first,last,company\nlinkedin.com/in/k, \t ,\nlinkedin.com/in/j\n"_qs
        << QStringList{"url", "first", "last", "company"} << 2
        << u"linkedinURL=0 firstName=1 lastName=2 company=3"_qs
        << QStringList{"k|-|-|-|-", "j|-|-|-|-"};
    QTest::newRow("blank rows before the header are left out")
        << u"=\n ; \t \n\nlinkedin_url;first_name\nlinkedin.com/in/k;Kai\n"_qs
        << QStringList{"linkedin_url", "first_name"} << 1 << u"linkedinURL=0 firstName=1"_qs
        << QStringList{"k|Kai|-|-|-"};
    // The last line has two empty cells and is blank like the others. The file loads with no rows,
    // unlike a header with nothing at all after it, which is refused as empty.
    QTest::newRow("a header followed only by blank lines")
        << u"=linkedin_url,first_name\n\n  \n,\n"_qs << QStringList{"linkedin_url", "first_name"}
        << 0 << u"linkedinURL=0 firstName=1"_qs << QStringList{};
    // Spaces and tabs make a cell blank, but a quoted line feed does not, so the row is kept. It
    // has no link and gives no person.
    QTest::newRow("a quoted line break is not a blank cell")
        << u"=url\n\"\n\"\n"_qs << QStringList{"url"} << 1 << u"linkedinURL=0"_qs << QStringList{};

    // Quoted cells as the public test suites of the format write them.
    QTest::newRow("a quoted cell over two lines, CR LF inside and out")
        << u"=url,title\r\nlinkedin.com/in/a,\"Head of Sales\r\nEMEA\"\r\nlinkedin.com/in/b,\"x\"\r\n"_qs
        << QStringList{"url", "title"} << 2 << u"linkedinURL=0 title=1"_qs
        << QStringList{"a|-|-|-|Head of Sales\nEMEA", "b|-|-|-|x"};
    QTest::newRow("doubled quotes and delimiters inside quotes")
        << u"=url,company,title\nlinkedin.com/in/a,\"Quarry \"\"Lane\"\", Foods\",\"VP, \"\"Sales\"\"\"\n"_qs
        << QStringList{"url", "company", "title"} << 1 << u"linkedinURL=0 company=1 title=2"_qs
        << QStringList{"a|-|-|Quarry \"Lane\", Foods|VP, \"Sales\""};
    QTest::newRow("a quoted header and empty quoted cells")
        << u"=\"url\",\"first\",\"last\"\n\"linkedin.com/in/a\",\"\",\"\"\n"_qs
        << QStringList{"url", "first", "last"} << 1 << u"linkedinURL=0 firstName=1 lastName=2"_qs
        << QStringList{"a|-|-|-|-"};
    // The closing quote is the last character, so the cell is complete even without a line break
    // after it.
    QTest::newRow("a quote closed at the very end of the text")
        << u"=url,title\nlinkedin.com/in/a,\"VP\nSales\""_qs << QStringList{"url", "title"} << 1
        << u"linkedinURL=0 title=1"_qs << QStringList{"a|-|-|-|VP\nSales"};

    // A first line naming the delimiter, as spreadsheet exports write it.
    QTest::newRow("a sep=; first line names the delimiter and is no row")
        << u"sep-semicolon.csv"_qs
        << QStringList{"linkedin_url", "first_name", "last_name", "company", "title"} << 2
        << u"linkedinURL=0 firstName=1 lastName=2 company=3 title=4"_qs
        << QStringList{"robin-ashby|Robin|Ashby|Quarry Lane, Foods|Operations Director",
                       "kemal-ortega|Kemal|Ortega|Bluepine Studio|Head of Growth, EMEA"};
    // By counting, one comma and one semicolon would tie and the semicolon would win. The first
    // line settles it for the comma, so Kai;Moreno stays one cell.
    QTest::newRow("SEP=, in capitals, ended by a lone CR, outweighs a semicolon")
        << u"=SEP=,\rurl,first;name\rlinkedin.com/in/k,Kai;Moreno\r"_qs
        << QStringList{"url", "first;name"} << 1 << u"linkedinURL=0 firstName=1"_qs
        << QStringList{"k|Kai;Moreno|-|-|-"};
    // The pipe is not among the delimiters that are counted, so it takes effect only by being
    // named.
    QTest::newRow("sep=| names a pipe, ended by CR LF")
        << u"=sep=|\r\nurl|first\r\nlinkedin.com/in/k|Kai\r\n"_qs << QStringList{"url", "first"}
        << 1 << u"linkedinURL=0 firstName=1"_qs << QStringList{"k|Kai|-|-|-"};
    // The line becomes the header and url;first becomes a data row, which makes two rows. The link
    // column is found by content, but no header names the first name, so Kai is lost.
    QTest::newRow("sep= and two characters is a row like any other")
        << u"=sep=;;\nurl;first\nlinkedin.com/in/k;Kai\n"_qs << QStringList{"sep=", "", ""} << 2
        << u"linkedinURL=0"_qs << QStringList{"k|-|-|-|-"};
}

void TestCSVImport::read()
{
    QFETCH(QString, file);
    QFETCH(QStringList, header);
    QFETCH(int, rows);
    QFETCH(QString, mapping);
    QFETCH(QStringList, people);

    // A leading "=" marks inline text, written to people.csv as UTF-8 without that sign. Anything
    // else names a file in the fixtures directory.
    const QString path
        = file.startsWith(u'=') ? write(file.mid(1).toUtf8()) : QDir(fixtures).filePath(file);
    const CSVImport csv(path);
    QCOMPARE(csv.fileName(), QFileInfo(path).fileName());
    QCOMPARE(csv.header(), header);
    QCOMPARE(csv.rows().size(), rows);
    QCOMPARE(mappingText(csv), mapping);
    QCOMPARE(peopleText(csv.people()), people);
}

void TestCSVImport::failures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");

    const QString empty = u"The file has no people in it."_qs;
    const QString noHeader = u"The first row should be the column names (linkedin_url, "
                             u"first_name, …). Add a header row and try again."_qs;
    using K = CSVImport::ReadError::Kind;
    QTest::newRow("a header line alone") << u"header-only.csv"_qs << int(K::empty) << empty;
    QTest::newRow("a header line without a final break")
        << u"=linkedin_url,first_name"_qs << int(K::empty) << empty;
    QTest::newRow("an empty file") << u"="_qs << int(K::empty) << empty;
    QTest::newRow("only line breaks and spaces")
        << u"=\n\r\n   \n\t\n"_qs << int(K::empty) << empty;
    // The mark is written as its UTF-8 bytes and removed on reading, which leaves nothing.
    QTest::newRow("only a byte-order mark") << u"=\uFEFF"_qs << int(K::empty) << empty;
    QTest::newRow("a profile link in the header, with spaces")
        << u"link-in-header.csv"_qs << int(K::noHeader) << noHeader;
    const QString notText = u"The file is not UTF-8 text. Save it as UTF-8 CSV and try again."_qs;
    QTest::newRow("not UTF-8") << u"latin1.csv"_qs << int(K::notText) << notText;
    QTest::newRow("UTF-16 without a byte-order mark")
        << u"utf16-no-bom.csv"_qs << int(K::notText) << notText;
    // A NUL is valid UTF-8, so decoding alone would let it through. The literal keeps its full
    // length, so the text after the NUL is written too.
    QTest::newRow("a NUL in UTF-8 text")
        << u"=url,first\nlinkedin.com/in/a,A\0b\n"_qs << int(K::notText) << notText;
    QTest::newRow("a sep= line alone") << u"=sep=;\r\n"_qs << int(K::empty) << empty;

    // The row named is where the quote opened, counted as the rows a spreadsheet shows.
    const auto unclosed = [](int row) {
        return u"A quote in row %1 never closes. Add the closing quote and try again."_qs.arg(row);
    };
    QTest::newRow("a quote that never closes")
        << u"unclosed-quote.csv"_qs << int(K::unclosedQuote) << unclosed(2);
    QTest::newRow("a quote in the header that never closes")
        << u"=\"linkedin_url,first\nlinkedin.com/in/a,Ann\n"_qs << int(K::unclosedQuote)
        << unclosed(1);
    // The header is row 1 and the cell over two lines makes row 2, so O"Brien is in row 3 although
    // it stands on the fourth line.
    QTest::newRow("a stray quote in a name, after a cell over two lines")
        << u"=url,title\nlinkedin.com/in/a,\"VP\nSales\"\nlinkedin.com/in/b,O\"Brien\nlinkedin.com/in/c,x\n"_qs
        << int(K::unclosedQuote) << unclosed(3);
    // Without the first line the header is row 1, and the open quote is in row 2.
    QTest::newRow("a sep= line is not counted") << u"=sep=,\nurl,title\nlinkedin.com/in/a,\"VP\n"_qs
                                                << int(K::unclosedQuote) << unclosed(2);
}

void TestCSVImport::failures()
{
    QFETCH(QString, file);
    QFETCH(int, kind);
    QFETCH(QString, message);

    const QString path
        = file.startsWith(u'=') ? write(file.mid(1).toUtf8()) : QDir(fixtures).filePath(file);
    try {
        const CSVImport csv(path);
        QFAIL("the file was read");
    } catch (const CSVImport::ReadError &error) {
        QCOMPARE(int(error.kind()), kind);
        QCOMPARE(error.message(), message);
        // what() carries the same message as UTF-8, which matters for the ellipsis in the header
        // message.
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

void TestCSVImport::rowLimit_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("blankEvery"); // a blank line after every n rows; 0 for none
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("message"); // empty: the file loads

    QTest::newRow("5,000 rows load") << 5000 << 0 << u"en_US"_qs << QString();
    // The first blank line follows row 0, then one comes after every seventh row: 715 in all.
    // Counting them would give 5,715 and refuse the file.
    QTest::newRow("blank rows do not count") << 5000 << 7 << u"en_US"_qs << QString();
    QTest::newRow("5,001 rows are too many")
        << 5001 << 0 << u"en_US"_qs
        << u"That file has 5,001 people. Up to 5,000 at a time; split it and import twice."_qs;
    // The 2,040 blank rows are left out of the reported count too. Only the count takes the German
    // separator, while the limit in the sentence is fixed text.
    QTest::newRow("the count follows the locale")
        << 6120 << 3 << u"de_DE"_qs
        << u"That file has 6.120 people. Up to 5,000 at a time; split it and import twice."_qs;
}

void TestCSVImport::rowLimit()
{
    QFETCH(int, rows);
    QFETCH(int, blankEvery);
    QFETCH(QString, locale);
    QFETCH(QString, message);

    QLocale::setDefault(QLocale(locale));
    // A failed check returns from the function early, and the guard still restores the locale for
    // the tests that follow.
    const auto restore = qScopeGuard(
        [] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    QByteArray text = "linkedin_url,first_name\n";
    for (int i = 0; i < rows; ++i) {
        text += "linkedin.com/in/p" + QByteArray::number(i) + ",P\n";
        if (blankEvery && i % blankEvery == 0)
            text += " , \n";
    }
    try {
        const CSVImport csv = CSVImport::fromBytes(text, u"big.csv"_qs);
        QVERIFY2(message.isEmpty(), "the file was read");
        QCOMPARE(csv.rows().size(), rows);
        // Each row has a different id, so no one is dropped as a repeat and the people equal the
        // rows.
        QCOMPARE(csv.people().size(), rows);
    } catch (const CSVImport::ReadError &error) {
        QCOMPARE(error.message(), message);
        QCOMPARE(error.kind(), CSVImport::ReadError::Kind::tooMany);
        QCOMPARE(error.count(), rows);
    }
}

void TestCSVImport::fileChecks()
{
    // Only regular files are read, and a huge one is refused before its bytes are read.
    const auto failsWith = [](const QString &path, CSVImport::ReadError::Kind kind) {
        try {
            const CSVImport csv(path);
        } catch (const CSVImport::ReadError &error) {
            return error.kind() == kind;
        }
        return false;
    };
    using K = CSVImport::ReadError::Kind;
    QVERIFY(failsWith(m_dir.path(), K::notAFile));

    const QString fifo = m_dir.filePath(u"pipe.csv"_qs);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(failsWith(fifo, K::notAFile)); // would block forever if it were opened for reading

    QFile large(m_dir.filePath(u"large.csv"_qs));
    QVERIFY(large.open(QIODevice::WriteOnly));
    QVERIFY(large.resize(CSVImport::maximumBytes + 1)); // sparse: nothing is written
    large.close();
    QVERIFY(failsWith(large.fileName(), K::tooLarge));

    // A path with nothing behind it is reported as unreadable, not as something other than a file.
    QVERIFY(failsWith(m_dir.filePath(u"missing.csv"_qs), K::unreadable));

    // A link to a regular file is read.
    const QString target = write("url\nlinkedin.com/in/k\n", u"target.csv"_qs);
    const QString symlink = m_dir.filePath(u"alias.csv"_qs);
    QVERIFY(QFile::link(target, symlink));
    QCOMPARE(CSVImport(symlink).people().size(), 1);
    // The name shown is the one that was chosen, not that of the file the link points to.
    QCOMPARE(CSVImport(symlink).fileName(), u"alias.csv"_qs);
}

void TestCSVImport::mappingChanges()
{
    // The people follow the mapping on every read; the header and rows stay as read.
    CSVImport csv(QDir(fixtures).filePath(u"by-content.csv"_qs));
    QCOMPARE(csv.people().size(), 2);

    // -1 unmaps a field. Without a link column no one can be identified, so the people are empty
    // while the rows remain.
    csv.setColumn(CSVImport::Field::linkedinURL, -1);
    QVERIFY(!csv.column(CSVImport::Field::linkedinURL));
    QVERIFY(csv.people().isEmpty());
    QCOMPARE(csv.rows().size(), 4);

    csv.setColumn(CSVImport::Field::linkedinURL, 3);
    csv.setColumn(CSVImport::Field::fullName, -1);
    // With no full name mapped nothing is split, so the whole cell Ada Quinn becomes the last name
    // and the first name is absent.
    csv.setColumn(CSVImport::Field::lastName, 0); // two fields may name one column
    QCOMPARE(peopleText(csv.people()),
             (QStringList{"ada-quinn|-|Ada Quinn|Brightline|Founder",
                          "kai-lund|-|Kai Moreno Lund|Copperfield Labs|VP of Sales\nEMEA"}));
}

void TestCSVImport::longCells()
{
    // A long cell is cut at a character boundary before it becomes a name or company; the link
    // itself is never cut.
    const QString flag = u"\U0001F1F8\U0001F1EA"_qs; // one character, four code units
    // The limit is 500 characters, not code units. 499 letters and the flag make exactly 500
    // characters in 503 units, so the flag survives whole and only the tail is cut.
    const QString company = QString(499, u'c') + flag + u"tail"_qs;
    const QString name = QString(600, u'n');
    const QString id = QString(700, u'k');
    const QString text
        = u"url,first,company\nlinkedin.com/in/"_qs + id + u',' + name + u',' + company + u'\n';
    const CSVImport csv = CSVImport::fromBytes(text.toUtf8(), u"long.csv"_qs);
    const QList<ImportPerson> people = csv.people();
    QCOMPARE(people.size(), 1);
    // The file gives the link without a scheme, and the person gets the standard prefix with all
    // 700 characters of the id. Cutting it would point to someone else.
    QCOMPARE(people[0].linkedinUrl, link(id));
    QCOMPARE(people[0].firstName->size(), 500);
    QCOMPARE(*people[0].company, QString(499, u'c') + flag);
    QCOMPARE(csv.rows()[0][1].size(), 600); // the row keeps what the file held
}

QTEST_GUILESS_MAIN(TestCSVImport)
#include "tst_csvimport.moc"
