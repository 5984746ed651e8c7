#pragma once
// The whole-drive search for a folder that holds one of a list of files, as
// the folder finder's "Search Entire Drive" runs it. The search keeps the
// window responsive by letting pending events run, and stops when its
// caller says it is cancelled (the finder's "Abort Search" and Cancel
// buttons).

#include <QString>
#include <QStringList>
#include <functional>

// File attributes, by their Windows values, that a search considers besides
// the normal files: on Linux a hidden file is one whose name begins with ".".
enum TFileAttr : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faDirectory = 0x10,
    faArchive = 0x20,
};

// Whether a folder (its real path, no trailing "/") is acceptable.
using TFolderAcceptFunc = std::function<bool(const QString& folder)>;
// Asked between the steps of a search, after pending events ran: true
// stops it. None: the search runs to its end.
using TSearchCancelled = std::function<bool()>;

// True for every file when Names is empty or its first name is; otherwise
// when Name equals one of Names without regard to letter case.
bool MatchesNameList(const QString& name, const QStringList& names);

// Searches the folder tree of Drive (a letter, see platform/volumes.h) for a
// folder holding a file that matches Names and Mask (wildcards, any letter
// case), accepted by Accept when given. When Mask holds a folder part, the
// search starts in that folder with the file part as the mask; otherwise at
// the drive's root. Within a folder its files come first, then its
// sub-folders, each in name order; symbolic links to folders, other volumes
// and the system folders /proc, /sys, /dev and /run are never entered.
// Folder receives the folder found (empty when none, also when Cancelled
// stopped the search), FoundName the file name that matched there. The
// search never changes the process's current folder.
void SearchDriveForFiles(QChar drive, const QStringList& names, const QString& mask, const TFolderAcceptFunc& accept,
                         QString& foundName, int attr, QString& folder, const TSearchCancelled& cancelled = {});

// The same from a given folder instead of a drive's root (the folder finder
// and the tests search below a known folder).
void SearchFolderTreeForFiles(const QString& startFolder, const QStringList& names, const QString& mask,
                              const TFolderAcceptFunc& accept, QString& foundName, int attr, QString& folder,
                              const TSearchCancelled& cancelled = {});
