#pragma once
// Start-up and shut-down of the program's units, in one place and one order.
// Units that keep settings register their load procedures and save functions
// here, explicitly and in the program's order, rather than from static
// initialisers whose order across libraries is unspecified.

#include "foundation/runstate.h"
#include "report/widgets/printchecks.h"
#include "foundation/filedialogfolders.h"
#include "screens/graphs/model/graphvalues.h"
#include "screens/pickers/model/pickermemory.h"
#include "screens/prevwage/model/prevwagedata.h"
#include "screens/shell/model/reportmailmemory.h"
#include "screens/twocity/model/twocitysettings.h"

#include <QStringList>

// The one place the program's process-wide objects are made, in order, and
// freed, in reverse. In order: what the screens keep for the run (the
// two-city screen's and the graph screen's state, the prevailing-wage
// session, the area pickers' memory, the print dialogs' remembered boxes,
// the report screens' e-mail memory, the file dialogs' folders), the
// settings hub's two callback lists
// and the usage-activity recorder (the area unit), the proxy settings, the
// personal report header, the settings procedures, then the screens and
// menu dialogs registered with the main window and the widgets' message
// presenter. The main window (made in main() after this) makes the area
// database in its start-up and frees it when it closes; `Calculator` is a
// plain object without resources that lives for the whole process. Nothing
// made here is reachable after it is freed: the globals are reset to null
// (or emptied) and the screens' state accessors raise as their objects go.
class TProgramUnits {
public:
    TProgramUnits();
    ~TProgramUnits();
    TProgramUnits(const TProgramUnits&) = delete;
    TProgramUnits& operator=(const TProgramUnits&) = delete;

private:
    // Made before the units, whose settings procedures read and write them,
    // and freed after them.
    TRunState<TTwoCityState> twoCity_;
    TRunState<TGraphState> graph_;
    TRunState<TPrevWageSession> prevWage_;
    TRunState<TAreaPickerMemory> pickerMemory_;
    TRunState<TRememberedPrintChecks> printChecks_;
    TRunState<TReportMailMemories> reportMail_;
    TRunState<TFileDialogFolders> fileDialogs_;
};

// The units alone, without the screens' state and the windows'
// registrations (tests, which make the state they use).
void InitializeUnits();
// Undoes InitializeUnits in reverse order. The single-instance guard taken
// before the units is given up on the way, once nothing more is written and
// before the recorder waits for its last pass.
void FinalizeUnits();

// The units whose load procedures and save functions InitializeUnits
// registered, in registration order.
QStringList SettingsLoadOrder();
QStringList SettingsSaveOrder();
