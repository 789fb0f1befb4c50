#pragma once

#include "CampaignPerson.h"

#include <QList>
#include <QString>

// Profile links pasted in any arrangement: one per line, several on a line between commas or
// semicolons, or a spreadsheet column in quotes.
namespace PastedLinks {

// What a text holds: its people and its counted lines.
struct Found
{
    QList<ImportPerson> people;
    qsizetype lines = 0;
};
[[nodiscard]] Found find(QStringView text);

// One person per distinct canonical profile address, in order of first appearance; only the
// link is set. Pieces that are no profile link are dropped.
[[nodiscard]] QList<ImportPerson> people(QStringView text);
// The lines that hold something other than spaces and tabs.
[[nodiscard]] qsizetype countedLines(QStringView text);
// "1 profile", else the number and " profiles".
[[nodiscard]] QString countText(qsizetype people);
// The note on lines that gave no new person; empty when none is due (no person found, or no
// more lines than people).
[[nodiscard]] QString skippedNote(qsizetype people, qsizetype lines);

} // namespace PastedLinks
