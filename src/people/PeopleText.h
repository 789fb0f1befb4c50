#pragma once

#include <QStringView>

// The character classes the people file and pasted links are read with.
namespace PeopleText {

// Line feed, vertical tab, form feed, carriage return, next line, line and paragraph separator.
// A blank cell or line holds spaces of any kind and tabs: Text::isSpaceOrTab.
[[nodiscard]] bool isLineBreak(QChar c);

} // namespace PeopleText
