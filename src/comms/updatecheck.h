#pragma once
// The program does not update itself: the maker's updater, an executable
// file "QelUpdate" in the "pl" folder of the shared data library (or of the
// folder above the program's folder), does. At start-up the main window asks
// whether an automatic run is due and, when it is, starts a copy of the
// updater; a menu command starts it on demand.
//
// The copy is made in the user's private temporary folder and is started
// only when the copy really succeeded, so no file that someone else could
// have placed there is ever run.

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

// Finds the updater (the library folder "Location" of the current user, else
// of the machine, else the program's parent folder), copies it into the
// user's private temporary folder and returns the copy's path; empty when no
// updater was found or the copy failed. Copies afresh on every call. Never
// raises.
QString LocateUpdater();

// The file name of the copy, in the user's temporary folder.
extern const QString kUpdaterFileName;
// The data library's own program, in the library's folder: "qel".
extern const QString kLibraryLauncherName;
