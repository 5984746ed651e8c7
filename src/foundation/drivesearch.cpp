/*
 * Walks a folder tree depth first for the first folder holding a file that matches a name list and
 * a wildcard mask. SearchDriveForFiles turns a drive letter into its volume's root and passes it
 * to SearchFolderTreeForFiles. That function splits any folder part off the mask, checks that the
 * start is a folder and runs a DriveSearch bounded to the start's device. DriveSearch lists each
 * folder once, tries its files in name order, then recurses into its sub-folders. Between steps it
 * pumps events at most every 25 ms and asks the cancel callback, and it leaves the first hit in
 * foundFolder_ and foundName_.
 */
#include "drivesearch.h"

#include "busyguard.h"

#include "platform/pathcase.h"
#include "platform/volumes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Pending events run this often while a search walks the tree: often enough
// for the Cancel button to answer at once, rarely enough not to slow it down.
constexpr qint64 PumpIntervalMs = 25;

// The entries of one folder that the search may use, split into regular files to test and
// sub-folders to enter.
struct FolderEntries {
    QStringList files;
    QStringList folders;
};

bool IsSystemFolder(const QString& path)
{
    for (const char* system : {"/proc", "/sys", "/dev", "/run"})
        if (path == QLatin1String(system))
            return true;
    return false;
}

// The root keeps its single slash: Join("/", "usr") gives "/usr", and Join("/usr", "lib") gives
// "/usr/lib".
QString Join(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

class DriveSearch {
public:
    DriveSearch(const QStringList& names, const QString& mask, const TFolderAcceptFunc& accept, int attr,
                const TSearchCancelled& cancelled)
        : names_(names), accept_(accept), cancelled_(cancelled), includeHidden_(attr & faHidden)
    {
        // As on Windows, "*.*" is every file, with or without an extension.
        if (!mask.isEmpty() && mask != QLatin1String("*.*") && mask != QLatin1String("*"))
            mask_ = QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive);
        pumpTimer_.start();
    }

    // Depth first: the files of a folder, then each sub-folder in turn.
    bool Search(const QString& folder, dev_t device)
    {
        if (Cancelled())
            return false;
        const FolderEntries entries = List(folder, device);
        for (const QString& name : entries.files) {
            Pump();
            if (Cancelled())
                return false;
            if (!MatchesNameList(name, names_) || (mask_ && !mask_->match(name).hasMatch()))
                continue;
            // A folder the caller rejects stops trying its other files, but the loop below still
            // descends into its sub-folders.
            if (accept_ && !accept_(folder))
                break;
            foundFolder_ = folder;
            foundName_ = name;
            return true;
        }
        for (const QString& sub : entries.folders) {
            Pump();
            if (Cancelled())
                return false;
            // The first hit anywhere below ends every level of the recursion at once.
            if (Search(Join(folder, sub), device))
                return true;
        }
        return false;
    }

    QString foundFolder_;
    QString foundName_;

private:
    FolderEntries List(const QString& folder, dev_t device) const
    {
        FolderEntries entries;
        // A folder that cannot be opened counts as empty, so the search goes on elsewhere.
        DIR* dir = ::opendir(QFile::encodeName(folder).constData());
        if (!dir)
            return entries;
        while (const dirent* entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (name == QLatin1String(".") || name == QLatin1String(".."))
                continue;
            const QString path = Join(folder, name);
            struct stat info;
            // lstat, not stat: a symbolic link is neither S_ISDIR nor S_ISREG here, so links to
            // folders are never entered and links to files are never matched.
            if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
                continue;
            if (S_ISDIR(info.st_mode)) {
                // Only folders on the start's device are kept, so a mount point of another volume
                // is left out.
                if (info.st_dev == device && !IsSystemFolder(path))
                    entries.folders << name;
            } else if (S_ISREG(info.st_mode) && (includeHidden_ || !name.startsWith(QLatin1Char('.')))) {
                entries.files << name;
            }
        }
        ::closedir(dir);
        // QStringList::sort is case sensitive by default, so the walk order does not depend on the
        // order readdir returns.
        entries.files.sort();
        entries.folders.sort();
        return entries;
    }

    bool Cancelled() const { return cancelled_ && cancelled_(); }

    void Pump()
    {
        if (pumpTimer_.elapsed() < PumpIntervalMs)
            return;
        QCoreApplication::processEvents();
        pumpTimer_.restart();
    }

    QStringList names_;
    std::optional<QRegularExpression> mask_; // none: every file
    TFolderAcceptFunc accept_;
    TSearchCancelled cancelled_;
    bool includeHidden_;
    QElapsedTimer pumpTimer_;
};

} // namespace

bool MatchesNameList(const QString& name, const QStringList& names)
{
    // An empty list, or one like {""}, accepts any name; {"a.ini", "b.ini"} accepts "A.INI" but
    // not "c.ini".
    if (names.isEmpty() || names.first().isEmpty())
        return true;
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& wanted) { return name.compare(wanted, Qt::CaseInsensitive) == 0; });
}

void SearchFolderTreeForFiles(const QString& startFolder, const QStringList& names, const QString& mask,
                              const TFolderAcceptFunc& accept, QString& foundName, int attr, QString& folder,
                              const TSearchCancelled& cancelled)
{
    // The search lets events through: nothing may replace the screen or
    // free the dialog that searches while it runs.
    const TBusyGuard searching;
    QCoreApplication::processEvents();
    folder.clear();
    foundName.clear();
    QString start = ToSlashes(startFolder);
    QString fileMask = mask;
    const int slash = ToSlashes(mask).lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        start = ToSlashes(mask).left(slash + 1);
        fileMask = ToSlashes(mask).mid(slash + 1);
    }
    // Drops a trailing slash except on the root, so "/opt/app/" becomes "/opt/app" while "/" stays
    // "/".
    if (start.size() > 1 && start.endsWith(QLatin1Char('/')))
        start.chop(1);
    struct stat info;
    // A start that is empty, missing or not a folder leaves both outputs empty.
    if (start.isEmpty() || ::stat(QFile::encodeName(start).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    DriveSearch search(names, fileMask, accept, attr, cancelled);
    if (search.Search(start, info.st_dev)) {
        folder = search.foundFolder_;
        foundName = search.foundName_;
    }
}

void SearchDriveForFiles(QChar drive, const QStringList& names, const QString& mask, const TFolderAcceptFunc& accept,
                         QString& foundName, int attr, QString& folder, const TSearchCancelled& cancelled)
{
    const std::optional<Volume> volume = VolumeOfDrive(drive.toUpper());
    // An unknown drive gives the same empty outputs, busy period and event pump as a failed
    // search.
    if (!volume) {
        folder.clear();
        foundName.clear();
        const TBusyGuard searching;
        QCoreApplication::processEvents();
        return;
    }
    SearchFolderTreeForFiles(volume->rootPath, names, mask, accept, foundName, attr, folder, cancelled);
}
