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
