#pragma once
// The program does not update itself: the maker's updater, an executable
// file "QelUpdate" in the "pl" folder of the shared data library (or of the
// folder above the program's folder), does. At start-up the main window asks
// whether an automatic run is due and, when it is, starts a copy of the
// updater; a menu command starts it on demand.
//
// The updater runs only when it passes the rule for code the program runs
// (CheckCodeToRun, foundation/coderun.h): the file and every folder above it
// belong to the user or root and no other user may change them, and one on a
// removable or network drive never runs unasked. The checked file itself is
// copied into the user's private temporary folder, and the copy is started
// only when the copy really succeeded, so no file that someone else could
// have placed or swapped is ever run.

#include "foundation/coderun.h"

#include <QDate>
#include <QString>

// Due unless the setting "DisableUpdates" is exactly "true", or a date
// "OmbrantUpdate" in the user's short date format is stored and today is not
// later than it. A
// stored date that is no date, a "DisableUpdates" other than "true" or
// "false" without a date, and any settings failure answer not due; a key
// that can be neither opened nor created answers due. Never raises.
bool UpdateDue();
bool UpdateDueOn(const QDate& today);

// Keeps Folder, completed to the updater's full path, when the folder is
// writable and holds "pl/QelUpdate" as an executable file; otherwise empties
// it.
void CheckUpdaterFolder(QString& folder);

// The updater: in the library folder "Location" of the current user, else of
// the machine, else in the program's parent folder (CheckUpdaterFolder);
// empty when there is none. Nothing is copied or run.
QString FindUpdater();

// Finds the updater, checks it for a run started as Start says
// (CheckCodeToRun, which may ask the user), copies the checked file into the
// user's private temporary folder and returns the copy's path. Copies afresh
// on every call. Empty when there is no updater, it may not run, the user
// chose not to run it or the copy failed; WhyNot (when given) then holds the
// message for the user, empty when the user declined. Never raises.
QString LocateUpdater(TCodeStart start, QString* whyNot = nullptr);

// "The update program is not installed."
extern const QString kUpdaterMissing;
// The file name of the copy, in the user's temporary folder.
extern const QString kUpdaterFileName;
// The data library's own program, in the library's folder: "qel".
extern const QString kLibraryLauncherName;
