#pragma once
// The file and settings log the support report writes for the maker's
// support staff ("FileRegLog.txt"): the desktop entries of the maker's
// programs with their targets, every file of the installed programs'
// folders and of the shared data library, and the maker's settings (the
// stand-in of the registry), in five sections:
//   *** Shortcuts ***, *** Installed Ombrant Files ***,
//   *** Duvizazo Raveriv Files ***, *** Registry ***, *** End Log ***
// UTF-8 text (file names are UTF-8 on Linux) with CR LF line ends, for
// readers on any system. No secret goes into it: the value of every
// setting whose name holds "Password", and the usage-activity service's
// key, is masked.

#include "platform/registry.h"

#include <QList>
#include <QString>
#include <QStringList>

// One file as the log lists it: its folder (ending in "/"), its name, its
// last change ("mm/dd/yyyy hh:mm:ss am/pm", local time), its size with ","
// separators, its attributes ("R" read-only for this user, "H" hidden by a
// leading ".") and, for a program file, its version.
struct TFileLine {
    QString folder;
    QString name;
    QString changed;
    QString size;
    QString attributes;
    QString version;
};

// One desktop entry of the maker's programs: its file name without
// ".desktop", the program it starts and its full path.
struct TShortcutLine {
    QString name;
    QString target;
    QString path;
};

// Appends a line for every file of Folder (hidden files too); with
// Recursive also for the files of every sub-folder, depth first. Folders
// reached through a symbolic link are not entered. A folder that cannot be
// read adds nothing.
void ListFolderFiles(QList<TFileLine>& list, const QString& folder, bool recursive);

// The folders searched for desktop entries, in order: the user's desktop,
// the user's applications folder, the system's applications folders.
QStringList ShortcutFolders();

// The keys of every row of the shortcut table ("pl zd zu ...").
QString AllShortcutKeys();

// The desktop entries of the rows whose two-letter key occurs in Selection,
// in the order folder, row, entry (by name): an entry whose name begins
// with one of the row's prefixes (any letter case) is listed when it starts
// the row's program or its target cannot be read. An entry that matches two
// rows is listed twice.
QList<TShortcutLine> ScanShortcuts(const QString& selection, const QStringList& folders);

// The program a desktop entry starts: the first word of its "Exec" line
// (quotes removed); empty when the entry cannot be read or has none.
QString ResolveShortcutTarget(const QString& path);

// The file table of a log section: sorted by folder and name without regard
// to letter case, a heading per folder.
void WriteFileTable(QStringList& out, QList<TFileLine> list);

// The sub-keys of Key (below the root of Hive) and then Key itself, each
// with every value; deeper keys are not visited. Keys that cannot be read
// write nothing.
void DumpRegistryKey(QStringList& out, RegistryHive hive, const QString& key);

// Whether a setting's value must not leave the machine: its name holds
// "Password" (any letter case), or it is the usage-activity service's key.
bool IsSecretSettingName(const QString& name);

// The whole log: the shortcuts, the two file tables and the maker's
// settings of the user and of the machine.
QStringList FileRegLogLines(const QList<TShortcutLine>& shortcuts, const QList<TFileLine>& ombrantFiles,
                            const QList<TFileLine>& libraryFiles);

// Writes the lines as the log file FileName (replacing it); raises
// EFCreateError when it cannot be written.
void SaveFileRegLog(const QString& fileName, const QStringList& lines);
