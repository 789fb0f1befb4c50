#pragma once

#include <optional>

class QLineEdit;
class QPlainTextEdit;

// What a text field keeps of text that is gone. Its undo history goes when the field is emptied
// and when it is hidden (its sheet or panel closed), and with it the pages a large paste took;
// a field whose text has a limit keeps no more than the limit's worth of history: an edit that
// takes it past the limit empties the history, so that edit is not undone either.
namespace TextMemory {

void keep(QPlainTextEdit *field, std::optional<int> limit = std::nullopt);
void keep(QLineEdit *field);

} // namespace TextMemory
