#pragma once
// The program's screens and the dialogs of its main menu, registered with
// the main window before it is made. The main window knows none of them:
// a new tab screen or a new main-menu dialog is added here and in its own
// files only.

void RegisterProgramScreens();
