/*
 * Finds the user's own folders through QStandardPaths and the XDG runtime variable, each with a
 * trailing slash. UserTempFolder builds the program's folder and hands it out only after
 * PrivateFolderReady has made it and checked its owner and mode.
 */
#include "userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString WithSlash(QString folder)
{
    // An empty location stays empty rather than becoming "/", so callers can tell it was not
    // found.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString UserName()
{
    // Falls back to the numeric id when there is no entry or its name is empty; uid 1000 then
    // gives "QEL-1000".
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::geteuid());
}

} // namespace

bool PrivateFolderReady(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST is accepted because the folder may already be there; the lstat below judges it,
    // whoever made it.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    if (::lstat(native.constData(), &info) != 0)
        return false;
    // lstat, not stat, so a symbolic link in the folder's place fails S_ISDIR; mask 077 rejects
    // any group or other bit, so 0755 fails and 0700 passes.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString UserAppDataFolder()
{
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString UserConfigFolder()
{
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString UserDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return WithSlash(!documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath());
}

QString UserTempFolder()
{
    // A relative runtime folder is ignored, as the desktop's rules say: it
    // would name another folder whenever the current folder changes.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = runtime.startsWith(QLatin1Char('/')) ? runtime + QStringLiteral("/QEL")
                                              : QDir::tempPath() + QStringLiteral("/QEL-") + UserName();
    return PrivateFolderReady(folder) ? folder + QLatin1Char('/') : QString();
}
