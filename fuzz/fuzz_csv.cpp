// The people file reader and the pasted-links parser against arbitrary bytes. A file either
// reads or fails with a ReadError that has a text; what reads must keep the reader's promises:
// no NUL in what reads as text, a header with something in it and no link, at most 5,000 rows,
// columns inside the header, one person per canonical link, no link or overlong cell as a name.
#include "CSVImport.h"
#include "LinkedinAddress.h"
#include "PastedLinks.h"
#include "Text.h"

#include <QSet>
#include <QTextBoundaryFinder>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Aborting makes the fuzzer keep the input as a crash. As this never returns, callers can rely on
// the checked condition in the lines that follow.
[[noreturn]] void fault(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "fuzz_csv: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

// Counts what a reader sees as characters, not UTF-16 units: an e followed by a combining accent
// has size 2 but counts as 1. Empty text gives 0.
qsizetype characters(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// A canonical address reads back as itself.
void canonical(const QString &address)
{
    if (!address.startsWith(LinkedinAddress::profilePrefix()))
        fault("an address without the canonical prefix", address);
    // Reading an address a second time must change nothing, because duplicates are found below by
    // comparing these strings.
    const auto again = LinkedinAddress::profileURL(address);
    if (!again || *again != address)
        fault("a canonical address does not read back as itself", address);
}

// An absent value is fine. A present one must have text, must not read as a profile link and must
// keep within the cell limit.
void checkName(const std::optional<QString> &value)
{
    if (!value)
        return;
    if (value->isEmpty())
        fault("an empty value instead of an absent one");
    if (LinkedinAddress::profileURL(*value))
        fault("a profile link became a name, company or title", *value);
    // A text never has more characters than UTF-16 units, so the cheap size test comes first and
    // the slow count runs only for long values. A value over the limit in units still passes if
    // its characters fit.
    if (value->size() > CSVImport::maximumCellLength
        && characters(*value) > CSVImport::maximumCellLength)
        fault("a value longer than the cut", *value);
}

void reader(QByteArrayView bytes)
{
    // Held in an optional so that the result outlives the try block. A ReadError with text is a
    // proper end for bad input; any other exception escapes and counts as a crash.
    std::optional<CSVImport> csv;
    try {
        csv = CSVImport::fromBytes(bytes, QStringLiteral("fuzz.csv"));
    } catch (const CSVImport::ReadError &error) {
        if (error.message().isEmpty())
            fault("a read error without text");
        return;
    }
    if (std::memchr(bytes.data(), 0, size_t(bytes.size())))
        fault("bytes with a NUL read as text");
    if (csv->rows().size() > CSVImport::maximumRows)
        fault("more rows than the limit");
    // One cell with more than spaces and tabs is enough for the header as a whole, while the link
    // check applies to each of its cells.
    bool filled = false;
    for (const QString &cell : csv->header()) {
        filled = filled || !Text::trimSpacesAndTabs(QStringView(cell)).isEmpty();
        if (LinkedinAddress::profileURL(cell))
            fault("a profile link in the header", cell);
    }
    if (!filled)
        fault("a header without a cell in it");
    // A row is blank when all its cells are empty after trimming. A row with no cells at all also
    // meets this test and is a fault.
    for (const QStringList &row : csv->rows()) {
        if (std::all_of(row.cbegin(), row.cend(), [](const QString &cell) {
                return Text::trimSpacesAndTabs(QStringView(cell)).isEmpty();
            }))
            fault("a blank data row");
    }
    // The mapped values are column indexes from zero: a header of three cells allows 0 to 2.
    for (auto it = csv->mapping().cbegin(); it != csv->mapping().cend(); ++it) {
        if (*it < 0 || *it >= csv->header().size())
            fault("a column outside the header");
    }

    // Rows may yield fewer people, since a link can repeat, but never more. This list is taken
    // with the reader's own mapping, before the loop at the end changes the link column.
    const QList<ImportPerson> people = csv->people();
    if (people.size() > csv->rows().size())
        fault("more people than rows");
    QSet<QString> seen;
    for (const ImportPerson &person : people) {
        canonical(person.linkedinUrl);
        if (seen.contains(person.linkedinUrl))
            fault("one link, two people", person.linkedinUrl);
        seen.insert(person.linkedinUrl);
        checkName(person.firstName);
        checkName(person.lastName);
        checkName(person.company);
        checkName(person.title);
    }

    // Every column, then none, for the link: the people follow.
    for (int column = -1; column <= int(csv->header().size()); ++column) {
        // The range goes one step past both ends: a header of three cells tries -1, 0, 1, 2 and 3.
        // Only -1 has a fixed result, no people; the other columns, even the one past the end,
        // just have to get through.
        csv->setColumn(CSVImport::Field::linkedinURL, column);
        const qsizetype found = csv->people().size();
        if (column < 0 && found != 0)
            fault("people without a link column");
    }
}

// Pasted text carries nothing but links, so each person has an address and no other field, and a
// repeated link must be merged.
void pasted(const QString &text)
{
    QSet<QString> seen;
    const QList<ImportPerson> people = PastedLinks::people(text);
    for (const ImportPerson &person : people) {
        canonical(person.linkedinUrl);
        if (seen.contains(person.linkedinUrl))
            fault("a pasted link twice", person.linkedinUrl);
        seen.insert(person.linkedinUrl);
        if (person.firstName || person.lastName || person.company || person.title)
            fault("a pasted person with more than a link");
    }
    // Lines without people are allowed, as pasted text may hold no link, but people without a
    // counted line are not.
    const qsizetype lines = PastedLinks::countedLines(text);
    if (lines < 0 || (people.size() > 0 && lines == 0))
        fault("people on no line");
    (void)PastedLinks::skippedNote(people.size(), lines);
}

} // namespace

// The same bytes go through each entry point. The file reader gets them raw, while the other two
// get decoded text in which invalid UTF-8 has become replacement characters. The parser is tried
// with each delimiter, whatever the reader would have chosen for this input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    reader(bytes);
    const QString text = QString::fromUtf8(bytes);
    pasted(text);
    for (const QChar delimiter : {QChar(u';'), QChar(u'\t'), QChar(u',')})
        (void)CSVImport::parse(text, delimiter);
    return 0;
}
