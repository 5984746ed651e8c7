#pragma once
// Paths into the program's own folder and the small file services that every
// subsystem shares: block reads and writes that warn instead of raising, a
// stream copy, backup copies, unique export names, write tests and drives.

#include "platform/volumes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>

// The program folder with a trailing "/" followed by Name. Name may use "\"
// between folders; its elements are found without regard to letter case.
// With excludeTrailingDelimiter set, one trailing "/" of the result is removed.
QString DataPath(const QString& name, bool excludeTrailingDelimiter = false);

// The program folder is the executable's folder; tests and build tools point
// it elsewhere through this one setter (an empty folder restores the default).
void SetDataPathFolder(const QString& folder);

// Windows special folders that the program names, by their Windows ids.
enum ShellFolderId : int {
    CSIDL_APPDATA = 0x001A, // the user's (roaming) application data
};

// The folder with a trailing "/"; empty when there is none.
QString ShellFolderPath(ShellFolderId folderId);

// <application data>/Qel Brenmoor/backup/ followed by Sub (no delimiter
// after Sub); empty when the application-data folder is unknown.
QString BackupFolder(const QString& sub);

// Copies FileName into BackupFolder(Sub), creating the folder and replacing
// an earlier copy. False on any failure; nothing is shown.
bool BackupCopy(const QString& fileName, const QString& sub);

// Reads or writes exactly Count bytes at Offset; on a stream failure a
// warning box names the file (and the system's reason) and the result is
// false. Writing creates a missing file and keeps the bytes outside the
// block; the file is written whole beside the old one (TOutputFile), so a
// write that fails leaves the old file as it was.
bool ReadFileBlock(const QString& fileName, void* buffer, uint16_t count, int offset);
bool WriteFileBlock(const QString& fileName, const void* buffer, uint16_t count, int offset);

// The warning box of the block routines, chosen by the error's class.
void ShowStreamErrorDialog(const std::exception& error, const QString& fileName);

// Copies the whole source; the destination is written whole beside the old
// file (TOutputFile), so a failed copy leaves it as it was. Stream failures
// (their Reason() the system's) are raised when raiseErrors is set, else
// give false.
bool CopyFileByStreams(const QString& sourceName, const QString& destName, bool raiseErrors);

// The size of the first entry matching Path ("*" and "?" allowed in its last
// element); 0 when nothing matches.
int64_t FileSizeByName(const QString& path);

// Inserts 2, 3, ... before the extension until no regular file of that name
// exists in Folder: Report.pdf, Report2.pdf, Report3.pdf. A free name and an
// empty name stay as they are.
void UniqueFileName(QString& name, const QString& folder);
void UniqueFileNames(QStringList& names, const QString& folder);

// The question asked before a file the user chose is replaced, wherever
// the program writes one (a save dialog, a print into a file).
QString ReplaceFileQuestion(const QString& fileName);

// True when a file can be created, closed and erased in the folder. The
// file is one of its own ("_test_<8 hex digits>.@@@", made with O_EXCL), so
// no file or link that is there already is opened or erased.
bool DataFolderWriteTest();
bool FolderWriteTest(const QString& folder);

// Drive letters as mounted volumes (see platform/volumes.h). DriveReady
// raises EConvertError "Not a valid drive ID" for a character that is not a
// letter.
bool DriveReady(QChar letter);
bool PathDriveReady(const QString& path);
TDriveType DriveTypeOf(QChar letter);
// The root folders (ending in "/") of the ready drives from letter First to
// Z whose type is one of Types, in letter order.
QStringList ReadyDriveRoots(QChar first, const QList<TDriveType>& types);
