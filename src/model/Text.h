#pragma once

#include <QString>
#include <QStringView>

// How the app reads text the way a person does: characters as a reader counts them (a letter
// with its marks, a flag, a family of emoji joined into one picture: one each), first
// characters and initials, the two trims the rules of the app ask for, and outside text set
// into the app's own sentences.
namespace Text {

// User-perceived characters (extended grapheme clusters), not UTF-16 units or code points.
[[nodiscard]] qsizetype characterCount(const QString &text);
// The first `count` characters, never cut inside one; the whole text when it is shorter.
[[nodiscard]] QString firstCharacters(const QString &text, qsizetype count);
// The first character of each of the first two words, upper-cased. Only U+0020 separates
// words (a tab or a no-break space does not); no words give an empty text.
[[nodiscard]] QString initials(const QString &name);

// Line feed, vertical tab, form feed, carriage return, next line, line and paragraph separator.
[[nodiscard]] bool isLineBreak(QChar c);
// "Spaces and tabs": every space separator (the plain space, the no-break space, the em space
// and the rest of Unicode's Zs) and the tab; line breaks are not among them.
[[nodiscard]] bool isSpaceOrTab(QChar c);
// Spaces and tabs go from both ends; line breaks stay.
[[nodiscard]] QString trimSpacesAndTabs(const QString &text);
[[nodiscard]] QStringView trimSpacesAndTabs(QStringView text);
// "White space and line breaks": everything Unicode counts as white space goes from both ends.
[[nodiscard]] QString trimWhiteSpace(const QString &text);
[[nodiscard]] QStringView trimWhiteSpace(QStringView text);
// Nothing but white space and line breaks, or nothing at all.
[[nodiscard]] bool isBlank(const QString &text);
// What a composer keeps after a send: `now` without the text that went, when it still starts
// with it (`draft` as it was at the send, or `sent`, its trimmed form, after white space), and
// without the white space that followed it; `now` unchanged when the sent text was edited.
[[nodiscard]] QString afterSend(const QString &now, const QString &draft, const QString &sent);

// How outside text sits where it is shown.
enum class Lines {
    join, // a name, a title, a company, a version: one line, each break shown as a space
    keep, // a message or a note: its breaks stay
};
// Text from the backend, a file or the update feed as it goes into one of the app's own
// sentences: each line a bidi isolate (U+2068 ... U+2069), so that a right-to-left name or a
// stray override inside it cannot turn the words around it; isolates of its own that it leaves
// open are closed and closers it has too many of are dropped, so that none reaches out of it.
[[nodiscard]] QString isolate(const QString &outside, Lines lines = Lines::join);
// Each line break (CR LF as one) as one space, for text shown on one line.
[[nodiscard]] QString oneLine(const QString &text);

} // namespace Text
