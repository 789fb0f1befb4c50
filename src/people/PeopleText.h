#pragma once

#include <QStringView>

// The character classes the people file and pasted links are read with.
namespace PeopleText {

// Line feed, vertical tab, form feed, carriage return, next line, line and paragraph separator.
[[nodiscard]] bool isLineBreak(QChar c);
// Spaces of any kind and tabs: what a blank cell or line holds.
[[nodiscard]] bool isBlank(QChar c);
[[nodiscard]] QStringView trimBlank(QStringView text);

} // namespace PeopleText
