#pragma once
// Typing continues a type-ahead search from anywhere in a picker: a letter
// or Space is appended to the search text, Backspace removes its last
// character, and the search field takes the focus with the caret at the end.

#include <QString>

class QLineEdit;

// False for any other key (it is not taken). Letters are put in capitals
// when UpperCase is set.
bool AppendSearchKey(QLineEdit* searchEdit, int key, const QString& typed, bool upperCase);
