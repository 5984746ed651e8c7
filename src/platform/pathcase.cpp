/*
 * Finds the on-disk spelling of a path whose case may differ. Each element that does not exist as
 * written is matched without regard to case against a name-sorted listing of its folder. Listings
 * are cached per folder path under one mutex, and reused while the folder's modification time in
 * nanoseconds is unchanged. After the first element without a match, the rest stays as written.
 */
#include "pathcase.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <sys/stat.h>

namespace {

struct Listing {
    qint64 mtimeNs = 0;
    QStringList names; // sorted
};

QMutex cacheMutex;
QHash<QString, Listing> listingCache;

bool Exists(const QString& path)
{
    struct stat st;
    // lstat, so a dangling symbolic link counts as existing and is not matched.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

qint64 FolderMtimeNs(const QString& folder)
{
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return -1;
    // For example, 1.5 s gives 1500000000 ns, so changes within one second are told apart.
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// A listing stays valid while the folder's modification time is unchanged,
// which every creation, removal and rename inside it updates.
QStringList SortedListing(const QString& folder)
{
    const qint64 mtime = FolderMtimeNs(folder);
    // A folder that cannot be stat'ed has no listing, so nothing in it matches.
    if (mtime < 0)
        return {};
    QMutexLocker lock(&cacheMutex);
    auto it = listingCache.constFind(folder);
    if (it != listingCache.constEnd() && it->mtimeNs == mtime)
        return it->names;
    Listing listing;
    listing.mtimeNs = mtime;
    // Hidden and system entries are included, because a path may name any of them.
    listing.names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                           QDir::Name);
    listingCache.insert(folder, listing);
    return listing.names;
}

QString MatchInFolder(const QString& folder, const QString& element)
{
    const QStringList names = SortedListing(folder);
    // In name order, the first case-insensitive match wins when several names differ only in case.
    for (const QString& name : names)
        if (name.compare(element, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

QString Join(const QString& folder, const QString& element)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + element;
    return folder + QLatin1Char('/') + element;
}

} // namespace

QString ToSlashes(const QString& path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QString ResolveBelow(const QString& base, const QString& relative)
{
    const QStringList elements = ToSlashes(relative).split(QLatin1Char('/'));
    QStringList resolved;
    QString current = base;
    bool resolving = true;
    for (const QString& element : elements) {
        QString chosen = element;
        // Empty elements (from doubled slashes), "." and ".." are kept as written and never
        // matched.
        const bool plain = !element.isEmpty() && element != QLatin1String(".") && element != QLatin1String("..");
        if (plain && resolving && !Exists(Join(current, element))) {
            const QString match = MatchInFolder(current, element);
            // With no match, this element and every later one stay as written, since no folder
            // below it can be found.
            if (match.isEmpty())
                resolving = false;
            else
                chosen = match;
        }
        // Empty elements leave the folder for later lookups unchanged, so "a//b" looks up b inside
        // a.
        if (!element.isEmpty())
            current = Join(current, chosen);
        resolved << chosen;
    }
    // For example, base "/" and "DATA/File.txt", where /data/file.txt exists, give
    // "/data/file.txt".
    return Join(base, resolved.join(QLatin1Char('/')));
}

QString ResolvePathCase(const QString& absolutePath)
{
    const QString path = ToSlashes(absolutePath);
    // A relative path only has its slashes turned, as it has no folder to start from.
    if (!path.startsWith(QLatin1Char('/')))
        return path;
    // The leading slash is dropped so the root is not treated as an empty first element.
    return ResolveBelow(QStringLiteral("/"), path.mid(1));
}

void ClearPathCaseCache()
{
    QMutexLocker lock(&cacheMutex);
    listingCache.clear();
}
