#pragma once
// Finds the data library that several of the maker's programs share, "Qel's
// Duvizazo Raveriv": a folder holding the caller's required files and a
// library data date that is not earlier than the caller needs. The user's
// own choice is kept in the platform key's "Location" (areas/settingskeys.h).
//
// The library's data date is the text "mm/dd/yyyy" in the file
// "DataDate.txt" of its "PL" folder, or of its "sub" folder (a library read
// from a disc keeps its files there).

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The library's date file as found in a folder: "PL/DataDate.txt", else
// "sub/DataDate.txt" (File empty when neither is there), and the date it
// holds, or why it is damaged (a file that holds no date, or no regular
// file: a pipe there must not hold the search up).
struct TLibraryDate {
    QString file;
    std::optional<QDate> date;
    QString damage;
};
TLibraryDate ReadLibraryDate(const QString& folder);

// The library's data date: "PL/DataDate.txt", else "sub/DataDate.txt" of
// Folder; none when neither can be read as a date.
std::optional<QDate> LibraryDataDate(const QString& folder);

// True when every required file after the first (the first is never tested;
// empty entries are skipped) exists as Folder + name or as Folder + "sub/" +
// the name's file part, and the library's data date is not earlier than
// RequiredDate. Folder and names may use "\" and any letter case.
bool IsPlatformLibraryFolder(const QString& folder, const QStringList& requiredFiles, const QDate& requiredDate);

// When Folder qualifies, Result := Folder with a trailing "/".
bool TryPlatformLibraryFolder(const QString& folder, const QStringList& requiredFiles, const QDate& requiredDate,
                              QString& result);

// The folder that holds the program's folder, with a trailing "/".
QString ProgramParentFolder();
// The library that ships beside the program folder ("platform"), with a
// trailing "/".
QString ShippedLibraryFolder();

// Tries, in order: Folder itself (when TryCurrent), the registry's
// "Location" (when there is none, the library that ships beside the
// program), then on every ready fixed or CD-ROM drive "QEL/Platform",
// "Program Files/QEL/Platform" and the drive's root, then
// ProgramParentFolder. A folder found is returned in Folder (with a trailing
// "/") but not written to the registry. When none qualifies, AskUser shows
// the question whether to download or search manually, and Yes lets the
// user pick the folder; without AskUser nothing is shown and the result is
// false. Purpose completes the question ("... to " + Purpose). When a
// folder held every required file and only its date file was damaged, the
// question names that file as damaged instead of saying that no library
// was found.
bool FindPlatformLibrary(const QString& purpose, const QStringList& requiredFiles, bool askUser, bool tryCurrent,
                         QString& folder, const QDate& requiredDate);

// The user's pick in the folder finder. A picked "sub" folder stands for the
// library folder above it, and the finder accepts a pick only when the folder
// it stands for qualifies. The choice goes to the registry's "Location" and
// to Folder; false on Cancel.
bool AskPlatformLibraryFolder(const QStringList& requiredFiles, const QDate& requiredDate, QString& folder);
