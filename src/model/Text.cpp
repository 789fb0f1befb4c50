#include "Text.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace Text {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isSpaceOrTab(QChar c)
{
    // Most text is plain ASCII, where the plain space is the only space separator.
    if (c.unicode() < 0x80)
        return c == u' ' || c == u'\t';
    return c.category() == QChar::Separator_Space;
}

qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() != -1)
        ++count;
    return count;
}

QString firstCharacters(const QString &text, qsizetype count)
{
    // Each character is one UTF-16 unit at least, so a text this short is whole.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

QString initials(const QString &name)
{
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < qMin<qsizetype>(2, words.size()); ++i)
        letters += firstCharacters(words.at(i), 1);
    return letters.toUpper();
}

QStringView trimSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QString trimSpacesAndTabs(const QString &text)
{
    const QStringView trimmed = trimSpacesAndTabs(QStringView(text));
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

// QChar::isSpace, which trimmed() asks, is Unicode's White_Space property.
QString trimWhiteSpace(const QString &text)
{
    return text.trimmed();
}

QStringView trimWhiteSpace(QStringView text)
{
    return text.trimmed();
}

bool isBlank(const QString &text)
{
    return trimWhiteSpace(text).isEmpty();
}

namespace {

constexpr char16_t firstStrongIsolate = 0x2068;
constexpr char16_t popIsolate = 0x2069;

// Breaks of a line, and the separators that end a paragraph for the bidi algorithm.
bool isBreak(char16_t c)
{
    switch (c) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool opensIsolate(char16_t c)
{
    return c == 0x2066 || c == 0x2067 || c == firstStrongIsolate;
}

// One line of outside text, isolated.
void appendIsolated(QString &out, QStringView line)
{
    if (line.isEmpty())
        return;
    out += QChar(firstStrongIsolate);
    int open = 0;
    for (const QChar c : line) {
        if (opensIsolate(c.unicode())) {
            ++open;
        } else if (c.unicode() == popIsolate) {
            // It would close the isolate around the line, and what follows would reach out.
            if (open == 0)
                continue;
            --open;
        }
        out += c;
    }
    // Embeddings and overrides left open end at the closing isolate by themselves.
    out += QString(open + 1, QChar(popIsolate));
}

} // namespace

QString oneLine(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!isBreak(c)) {
            out += QChar(c);
            continue;
        }
        out += u' ';
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
    }
    return out;
}

QString isolate(const QString &outside, Lines lines)
{
    const QString text = lines == Lines::join ? oneLine(outside) : outside;
    QString out;
    out.reserve(text.size() + 2);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreak(text.at(i).unicode()))
            continue;
        // A paragraph break ends every isolate: each line gets its own.
        appendIsolated(out, QStringView(text).sliced(start, i - start));
        out += text.at(i);
        start = i + 1;
    }
    appendIsolated(out, QStringView(text).sliced(start));
    return out;
}

QString afterSend(const QString &now, const QString &draft, const QString &sent)
{
    qsizetype end = -1;
    if (!draft.isEmpty() && now.startsWith(draft)) {
        end = draft.size();
    } else {
        qsizetype lead = 0;
        while (lead < now.size() && now.at(lead).isSpace())
            ++lead;
        if (!sent.isEmpty() && QStringView(now).mid(lead).startsWith(sent))
            end = lead + sent.size();
    }
    if (end < 0)
        return now;
    while (end < now.size() && now.at(end).isSpace())
        ++end;
    return now.mid(end);
}

} // namespace Text
