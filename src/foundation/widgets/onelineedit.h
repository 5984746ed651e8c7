#pragma once
// Typed text that is stored in a file of lines or printed stays on one line
// from the moment it is typed or pasted.

class QLineEdit;

// Every control character typed or pasted into Edit becomes a blank at once
// (OnOneLine), the cursor staying where it was: what the dialog then checks
// is what it stores and prints.
void KeepOnOneLine(QLineEdit* edit);
