#pragma once
// Start-up and shut-down of the program's units, in one place and one order.
// Units that keep settings register their load procedures and save functions
// here, explicitly and in the program's order, rather than from static
// initialisers whose order across libraries is unspecified.

#include <QStringList>

void InitializeUnits();
// Undoes InitializeUnits in reverse order.
void FinalizeUnits();

// The units whose load procedures and save functions InitializeUnits
// registered, in registration order.
QStringList SettingsLoadOrder();
QStringList SettingsSaveOrder();
