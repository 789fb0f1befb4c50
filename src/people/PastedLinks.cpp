/*
 * Turns pasted text into people and counts its filled lines, two separate passes over the text
 * that find() returns together. Comparing the two numbers lets skippedNote() tell how many lines
 * brought no one new.
 */
#include "PastedLinks.h"

#include "LinkedinAddress.h"
#include "Text.h"

#include <QSet>

namespace {

bool separates(QChar c)
{
    return c.isSpace() || c == u',' || c == u';' || c == u'"';
}

} // namespace

QList<ImportPerson> PastedLinks::people(QStringView text)
{
    QList<ImportPerson> found;
    QSet<QString> seen;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && separates(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && !separates(text[i]))
            ++i;
        // Happens only when separators ran on to the end, so the outer loop then stops.
        if (i == start)
            continue;
        std::optional<QString> address = LinkedinAddress::profileURL(text.sliced(start, i - start));
        // Compared in canonical form, so two spellings of one profile make one person.
        if (!address || seen.contains(*address))
            continue;
        seen.insert(*address);
        ImportPerson person;
        person.linkedinUrl = std::move(*address);
        found.append(std::move(person));
    }
    return found;
}

PastedLinks::Found PastedLinks::find(QStringView text)
{
    return {people(text), countedLines(text)};
}

qsizetype PastedLinks::countedLines(QStringView text)
{
    qsizetype lines = 0;
    bool filled = false;
    for (const QChar c : text) {
        if (Text::isLineBreak(c)) {
            // Blank lines add nothing: "a", an empty line and "b" give 2.
            lines += filled ? 1 : 0;
            filled = false;
        } else if (!Text::isSpaceOrTab(c)) {
            filled = true;
        }
    }
    return lines + (filled ? 1 : 0);
}

QString PastedLinks::countText(qsizetype people)
{
    if (people == 1)
        return QStringLiteral("1 profile");
    return QString::number(people) + QStringLiteral(" profiles");
}

QString PastedLinks::skippedNote(qsizetype people, qsizetype lines)
{
    // 3 people from 5 lines give "2 lines"; 4 people on one line give no note.
    if (people < 1 || lines <= people)
        return {};
    return QString::number(lines - people)
        + QStringLiteral(" lines were not profile links or were repeats");
}
