#include "CSVImport.h"

#include "LinkedinAddress.h"
#include "Text.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using LinkedinAddress::profileIdentifier;
using Text::isLineBreak;

bool isBlankRow(const QStringList &row)
{
    return std::all_of(row.cbegin(), row.cend(), [](const QString &cell) {
        return Text::trimSpacesAndTabs(QStringView(cell)).isEmpty();
    });
}

// Whether the code point at `i` joins the character before it into one user-perceived
// character (a combining mark, a joiner, an emoji modifier): a quote or delimiter followed by
// one is text, not structure.
bool extendsPrevious(QStringView text, qsizetype i)
{
    // Nothing below the combining diacritics joins a character before it.
    if (i >= text.size() || text[i].unicode() < 0x300)
        return false;
    char32_t point = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        point = QChar::surrogateToUcs4(text[i], text[i + 1]);
    if (point == 0x200C || point == 0x200D || point == 0xFF9E || point == 0xFF9F
        || (point >= 0x1F3FB && point <= 0x1F3FF) || (point >= 0xE0020 && point <= 0xE007F))
        return true;
    switch (QChar::category(point)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// A quote or delimiter at `i` that stands alone.
bool stands(QStringView text, qsizetype i)
{
    return !extendsPrevious(text, i + 1);
}

// The parse, handing each row to `sink` as it ends, so a huge file is counted without being
// kept whole. Unquoted runs are copied in one piece rather than a character at a time. Gives
// the row (counted from 0) where a quote opened that the text never closes.
template <typename Sink>
[[nodiscard]] std::optional<qsizetype> walk(QStringView text, QChar delimiter, Sink &&sink)
{
    QStringList row;
    QString field;
    bool quoted = false;
    qsizetype rowsEnded = 0;
    qsizetype quoteRow = 0; // the row of the last quote that opened
    qsizetype run = 0; // start of the characters not yet moved into `field`
    const qsizetype n = text.size();
    const auto flush = [&](qsizetype end) {
        if (end <= run)
            return;
        if (field.isEmpty())
            field = text.sliced(run, end - run).toString(); // the usual case: one exact copy
        else
            field.append(text.sliced(run, end - run));
    };
    qsizetype width = 0; // cells of the last row: room for the next one
    const auto endField = [&] {
        if (row.isEmpty())
            row.reserve(width);
        row.append(std::move(field));
        field = QString();
    };
    const bool delimiterIsControl = delimiter == u'\t';

    // Every character that can end a field or a quote is at or below the semicolon (or the
    // delimiter a file names), so most characters are passed over with one comparison.
    const char16_t highestSpecial = std::max(u';', delimiter.unicode());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.unicode() > highestSpecial)
            continue;
        if (quoted) {
            if (c == u'"' && stands(text, i)) {
                if (i + 1 < n && text[i + 1] == u'"' && stands(text, i + 1)) {
                    flush(i + 1); // keeps one of the two
                    run = i + 2;
                    ++i;
                } else {
                    flush(i);
                    run = i + 1;
                    quoted = false;
                }
            } else if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
                flush(i); // CR LF inside quotes is kept as one line feed
                run = i + 1;
            }
            continue;
        }
        if (c == u'"') {
            if (stands(text, i)) {
                flush(i);
                run = i + 1;
                quoted = true;
                quoteRow = rowsEnded;
            }
        } else if (c == delimiter && (delimiterIsControl || stands(text, i))) {
            flush(i);
            run = i + 1;
            endField();
        } else if (c == u'\n' || c == u'\r') {
            flush(i);
            endField();
            width = row.size();
            sink(std::move(row));
            ++rowsEnded;
            row = QStringList();
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            run = i + 1;
        }
    }
    flush(n);
    if (!field.isEmpty() || !row.isEmpty()) {
        endField();
        sink(std::move(row));
    }
    if (quoted)
        return quoteRow;
    return std::nullopt;
}

// A first line of exactly "sep=" and one character, as spreadsheet exports write it, names the
// delimiter; it is no row. Gives the delimiter and the length of the line with its line end.
std::optional<std::pair<QChar, qsizetype>> delimiterLine(QStringView text)
{
    constexpr qsizetype length = 5;
    if (text.size() < length)
        return std::nullopt;
    // "sep" in any case of its ASCII letters, and nothing that only folds to them.
    for (qsizetype i = 0; i < 4; ++i) {
        const char16_t c = text[i].unicode();
        const char16_t lower = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        if (lower != u"sep="[i])
            return std::nullopt;
    }
    const QChar named = text[4];
    if (named == u'"' || named.isSurrogate() || isLineBreak(named) || extendsPrevious(text, 5))
        return std::nullopt;
    if (text.size() == length)
        return std::pair{named, length};
    if (text[length] == u'\n')
        return std::pair{named, length + 1};
    if (text[length] == u'\r')
        return std::pair{named, length + (text.sliced(length).startsWith(u"\r\n") ? 2 : 1)};
    return std::nullopt;
}

// The first line holding something other than blanks: it decides the delimiter.
std::optional<QStringView> firstLine(QStringView text)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        bool filled = false;
        while (end < n && !isLineBreak(text[end])) {
            filled = filled || !Text::isSpaceOrTab(text[end]);
            ++end;
        }
        if (filled)
            return text.sliced(start, end - start);
        start = end + 1;
    }
    return std::nullopt;
}

// Semicolon unless a tab, then a comma, occurs strictly more often; quotes are not looked at.
QChar chooseDelimiter(QStringView line)
{
    const auto count = [line](QChar candidate) {
        qsizetype found = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == candidate && (candidate == u'\t' || stands(line, i)))
                ++found;
        }
        return found;
    };
    QChar best = u';';
    qsizetype bestCount = count(best);
    for (const QChar candidate : {QChar(u'\t'), QChar(u',')}) {
        const qsizetype found = count(candidate);
        if (found > bestCount) {
            best = candidate;
            bestCount = found;
        }
    }
    return best;
}

// Header patterns, searched anywhere in the untrimmed cell, case-insensitive. One set per
// thread: readers on several threads share nothing, and a thread compiles them once.
const QList<std::pair<CSVImport::Field, QRegularExpression>> &headerPatterns()
{
    using F = CSVImport::Field;
    const auto pattern = [](const char *text) {
        return QRegularExpression(QString::fromLatin1(text),
                                  QRegularExpression::CaseInsensitiveOption);
    };
    thread_local const QList<std::pair<CSVImport::Field, QRegularExpression>> patterns{
        {F::linkedinURL, pattern("linkedin|profile.?url|li.?url|^url$")},
        {F::firstName, pattern("^first|first.?name|given")},
        {F::lastName, pattern("^last|last.?name|surname|family")},
        {F::fullName, pattern("^name$|full.?name|^person")},
        {F::company, pattern("company|organi[sz]ation|employer|account")},
        {F::title, pattern("title|position|role|headline|job")},
    };
    return patterns;
}

// The canonical address of a cell's link; a cell that already is one is shared, not copied.
std::optional<QString> profileAddress(const QString &cell)
{
    const std::optional<QStringView> identifier = profileIdentifier(cell);
    if (!identifier)
        return std::nullopt;
    const QString &prefix = LinkedinAddress::profilePrefix();
    if (cell.size() == prefix.size() + identifier->size() && cell.startsWith(prefix))
        return cell;
    return prefix + identifier->toString();
}

} // namespace

QString CSVImport::fieldName(Field field)
{
    switch (field) {
    case Field::linkedinURL:
        return QStringLiteral("linkedinURL");
    case Field::firstName:
        return QStringLiteral("firstName");
    case Field::lastName:
        return QStringLiteral("lastName");
    case Field::fullName:
        return QStringLiteral("fullName");
    case Field::company:
        return QStringLiteral("company");
    case Field::title:
        return QStringLiteral("title");
    }
    return {};
}

CSVImport::ReadError::ReadError(Kind kind, QString message, qint64 count)
    : m_kind(kind)
    , m_count(count)
    , m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{ }

CSVImport::ReadError CSVImport::ReadError::tooMany(qint64 rows)
{
    return {Kind::tooMany,
            QStringLiteral("That file has ") + QLocale().toString(rows)
                + QStringLiteral(" people. Up to 5,000 at a time; split it and import twice."),
            rows};
}

CSVImport::ReadError CSVImport::ReadError::empty()
{
    return {Kind::empty, QStringLiteral("The file has no people in it.")};
}

CSVImport::ReadError CSVImport::ReadError::noHeader()
{
    return {Kind::noHeader,
            QStringLiteral("The first row should be the column names (linkedin_url, first_name, "
                           "…). Add a header row and try again.")};
}

CSVImport::ReadError CSVImport::ReadError::unclosedQuote(qint64 row)
{
    return {Kind::unclosedQuote,
            QStringLiteral("A quote in row ") + QLocale().toString(row)
                + QStringLiteral(" never closes. Add the closing quote and try again."),
            row};
}

CSVImport::ReadError CSVImport::ReadError::notAFile()
{
    return {Kind::notAFile,
            QStringLiteral("That is not a file Velto can read. Pick a CSV, TSV or text file.")};
}

CSVImport::ReadError CSVImport::ReadError::tooLarge()
{
    return {Kind::tooLarge,
            QStringLiteral("That file is over 20 MB, too large for a people file. Check that it "
                           "is the right file.")};
}

CSVImport::ReadError CSVImport::ReadError::unreadable(const QString &reason)
{
    return {Kind::unreadable, QStringLiteral("The file could not be read (%1).").arg(reason)};
}

CSVImport::ReadError CSVImport::ReadError::notText()
{
    return {Kind::notText,
            QStringLiteral("The file is not UTF-8 text. Save it as UTF-8 CSV and try again.")};
}

CSVImport::CSVImport(const QString &path)
{
    // Opened without blocking and checked on the open descriptor: a pipe or device is refused
    // instead of hanging the reader, and the file checked is the file read.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw ReadError::unreadable(qt_error_string(errno));
    const auto closer = qScopeGuard([fd] { ::close(fd); });
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        throw ReadError::unreadable(qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        throw ReadError::notAFile();
    if (info.st_size > maximumBytes)
        throw ReadError::tooLarge();

    // The file may grow after the check: read one byte past the limit to notice.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > maximumBytes)
                throw ReadError::tooLarge();
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, maximumBytes + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw ReadError::unreadable(qt_error_string(errno));
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maximumBytes)
        throw ReadError::tooLarge();
    bytes.truncate(filled);
    *this = fromBytes(bytes, QFileInfo(path).fileName());
}

CSVImport CSVImport::fromBytes(QByteArrayView bytes, const QString &fileName)
{
    // Text has no NUL in it: such bytes are UTF-16 without its byte-order mark, or no text.
    if (std::memchr(bytes.data(), 0, size_t(bytes.size())))
        throw ReadError::notText();
    // The decoder drops a leading byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw ReadError::notText();
    CSVImport value;
    value.m_fileName = fileName;
    value.analyse(text);
    return value;
}

QList<QStringList> CSVImport::parse(QStringView text, QChar delimiter)
{
    QList<QStringList> rows;
    (void)walk(text, delimiter, [&rows](QStringList &&row) { rows.append(std::move(row)); });
    return rows;
}

void CSVImport::analyse(QStringView text)
{
    QChar delimiter;
    if (const auto named = delimiterLine(text)) {
        delimiter = named->first;
        text = text.sliced(named->second);
    } else if (const std::optional<QStringView> line = firstLine(text)) {
        delimiter = chooseDelimiter(*line);
    } else {
        throw ReadError::empty();
    }

    // Blank rows before the first row with a cell in it are not the header; data rows beyond
    // the limit are only counted, for the message.
    m_rows.reserve(std::min<qsizetype>(text.count(u'\n'), maximumRows));
    bool haveHeader = false;
    qsizetype rowsFromHeader = 0;
    qint64 dataRows = 0;
    const std::optional<qsizetype> openQuote = walk(text, delimiter, [&](QStringList &&row) {
        const bool blank = isBlankRow(row);
        if (!haveHeader) {
            if (blank)
                return;
            m_header = std::move(row);
            haveHeader = true;
            rowsFromHeader = 1;
            return;
        }
        ++rowsFromHeader;
        if (blank)
            return;
        if (++dataRows <= maximumRows)
            m_rows.append(std::move(row));
    });
    // Everything after such a quote would be one cell: people lost, and the rest of the file in
    // someone's name.
    if (openQuote)
        throw ReadError::unclosedQuote(*openQuote + 1);
    if (!haveHeader || rowsFromHeader < 2)
        throw ReadError::empty();
    for (const QString &cell : std::as_const(m_header)) {
        if (profileIdentifier(cell))
            throw ReadError::noHeader();
    }
    if (dataRows > maximumRows)
        throw ReadError::tooMany(dataRows);

    QSet<int> claimed;
    for (const auto &[field, pattern] : headerPatterns()) {
        for (int column = 0; column < m_header.size(); ++column) {
            if (claimed.contains(column) || !pattern.match(m_header[column]).hasMatch())
                continue;
            m_mapping.insert(field, column);
            claimed.insert(column);
            break;
        }
    }

    // No link header: the first column holding a profile link in one of the first five rows,
    // even one already mapped to another field.
    if (!m_mapping.contains(Field::linkedinURL)) {
        const qsizetype sample = std::min<qsizetype>(5, m_rows.size());
        for (int column = 0; column < m_header.size(); ++column) {
            const bool found = std::any_of(
                m_rows.cbegin(), m_rows.cbegin() + sample, [column](const QStringList &row) {
                    return column < row.size() && profileIdentifier(row[column]).has_value();
                });
            if (found) {
                m_mapping.insert(Field::linkedinURL, column);
                break;
            }
        }
    }
}

void CSVImport::setColumn(Field field, int column)
{
    if (column >= 0)
        m_mapping.insert(field, column);
    else
        m_mapping.remove(field);
}

std::optional<int> CSVImport::column(Field field) const
{
    const auto found = m_mapping.constFind(field);
    if (found == m_mapping.cend())
        return std::nullopt;
    return *found;
}

QList<ImportPerson> CSVImport::people() const
{
    const std::optional<int> link = column(Field::linkedinURL);
    if (!link)
        return {};
    const std::optional<int> columns[]
        = {column(Field::firstName), column(Field::lastName), column(Field::fullName),
           column(Field::company), column(Field::title)};
    static const QString none;
    const auto cell = [](const QStringList &row, std::optional<int> at) -> const QString & {
        if (!at || *at >= row.size())
            return none;
        return row[*at];
    };
    // Absent when blank, and when it is a profile link: a link is never anyone's name. A cell
    // that needs no trimming or cutting is shared with the row.
    const auto value
        = [&](const QStringList &row, std::optional<int> at) -> std::optional<QString> {
        const QString &whole = cell(row, at);
        const QStringView text = Text::trimSpacesAndTabs(QStringView(whole));
        if (text.isEmpty() || profileIdentifier(text))
            return std::nullopt;
        if (text.size() == whole.size() && whole.size() <= maximumCellLength)
            return whole;
        return Text::firstCharacters(text.toString(), maximumCellLength);
    };

    QList<ImportPerson> people;
    people.reserve(m_rows.size());
    QSet<QString> seen;
    seen.reserve(m_rows.size());
    for (const QStringList &row : m_rows) {
        std::optional<QString> address = profileAddress(cell(row, link));
        if (!address || seen.contains(*address))
            continue;
        seen.insert(*address);

        ImportPerson person;
        person.linkedinUrl = std::move(*address);
        person.firstName = value(row, columns[0]);
        person.lastName = value(row, columns[1]);
        if (!person.firstName) {
            if (const std::optional<QString> full = value(row, columns[2])) {
                const qsizetype space = full->indexOf(u' ');
                // Each part of the name is held to the same rule as a cell: no link in it.
                const auto part = [](QStringView text) -> std::optional<QString> {
                    if (text.isEmpty() || profileIdentifier(text))
                        return std::nullopt;
                    return text.toString();
                };
                if (space < 0) {
                    person.firstName = *full;
                } else {
                    person.firstName = part(QStringView(*full).first(space));
                    if (!person.lastName)
                        person.lastName
                            = part(Text::trimSpacesAndTabs(QStringView(*full).sliced(space)));
                }
            }
        }
        person.company = value(row, columns[3]);
        person.title = value(row, columns[4]);
        people.append(std::move(person));
    }
    return people;
}
