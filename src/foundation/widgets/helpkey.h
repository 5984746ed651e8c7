#pragma once
// F1 in a dialog opens the dialog's own help page, wherever in the dialog
// the focus is.

class QWidget;

// From now on F1 in Window opens help topic Topic.
void ShowHelpOnF1(QWidget& window, int topic);
