#pragma once
// The program's screens and the dialogs of its main menu, registered with
// the main window before it is made. The main window knows none of them:
// a new tab screen or a new main-menu dialog is added here and in its own
// files only.

// The tabs of the main window, in the order of its tab row. Other programs
// name them by these numbers ("QVB" and the digit).
enum TMainTab : int { tabTwoCity = 0, tabGraphs = 1, tabComparisonList = 2, tabImmigration = 3 };

void RegisterProgramScreens();
