/*
 * Answers questions about the running process and its user on Linux. The process's own executable
 * is read through /proc/self/exe, and a process's parent through the stat and exe entries under
 * /proc. Administrator rights come from the effective user id and group membership. The version
 * text, the DPI scaling and the web addresses are kept here too, and the download address lives
 * only in this process's memory, empty until SetDownloadAddress sets it.
 */
#include "systemservices.h"

#include "datafiles.h"
#include "settingskeys.h"

#include "platform/exceptions.h"
#include "platform/registry.h"
#include "zentrimo_version.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <grp.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

QString downloadAddress;

QString ReadLink(const QString& path)
{
    QByteArray buffer(4096, '\0');
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size());
    // readlink writes no closing NUL. A result that fills the buffer may have been cut short, so
    // it counts as a failure, as does an error (-1).
    if (length <= 0 || length >= buffer.size())
        return {};
    buffer.truncate(length);
    return QFile::decodeName(buffer);
}

QString OwnExecutablePath()
{
    return ReadLink(QStringLiteral("/proc/self/exe"));
}

bool InAdministratorsGroup()
{
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    // The list is fetched a second time into a buffer of the counted size; if the count has
    // changed in between, the user is not taken as an administrator.
    std::vector<gid_t> groups(count);
    if (::getgroups(count, groups.data()) != count)
        return false;
    // A group name that this system does not define is skipped.
    for (const char* name : {"sudo", "wheel", "admin"}) {
        if (const group* entry = ::getgrnam(name))
            for (gid_t gid : groups)
                if (gid == entry->gr_gid)
                    return true;
    }
    return false;
}

} // namespace

QString ModuleFolder()
{
    // errno is cleared so that only readlink's failure is reported. When the path was rejected for
    // its length, errno stays 0 and ENOENT is named instead.
    errno = 0;
    const QString path = OwnExecutablePath();
    if (path.isEmpty()) {
        const int error = errno ? errno : ENOENT;
        throw Exception(QString::fromStdString(std::generic_category().message(error)) +
                        QStringLiteral(": Could not get module filename"));
    }
    return QFileInfo(path).path() + QLatin1Char('/');
}

void RecordDataFolder(const QString& valueName)
{
    try {
        Registry registry;
        // A value that is already there is left alone, so the first recorded folder stays.
        if (registry.OpenKey(PlatformKey.Path(), true) && !registry.ValueExists(valueName))
            registry.WriteString(valueName, DataPath(QString()));
    } catch (...) {
        // Recording the folder is a courtesy to the maker's other programs.
    }
}

QString VersionText(const QString& fileName)
{
    // Canonical paths resolve links, so a link to this executable also counts as it. A file that
    // does not exist gives an empty path and never matches.
    const QString own = QFileInfo(OwnExecutablePath()).canonicalFilePath();
    const QString asked = QFileInfo(fileName).canonicalFilePath();
    if (!own.isEmpty() && own == asked)
        return QStringLiteral("%1.%2.%3.0")
            .arg(ZENTRIMO_VERSION_MAJOR)
            .arg(ZENTRIMO_VERSION_MINOR)
            .arg(ZENTRIMO_VERSION_PATCH);
    return QStringLiteral("0.0.0.0");
}

bool IsWinNT()
{
    return true;
}

bool HasGetProductInfo()
{
    return true;
}

bool IsAdmin()
{
    // Unlike IsUserAdmin, which accepts only root, this also counts membership in sudo, wheel or
    // admin.
    return ::geteuid() == 0 || InAdministratorsGroup();
}

bool IsUserAdmin()
{
    return ::geteuid() == 0;
}

QString ParentProcessPath(pid_t pid)
{
    if (pid <= 0)
        return {};
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // "pid (name) state ppid ...": the name may hold blanks and parentheses,
    // so the fields are counted after its last ")".
    const QByteArray line = stat.readAll();
    const int nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    // For "12 (a b) c) S 45 ...", the text after the last ")" splits into "S", "45" and so on, so
    // the parent is field 1, here 45.
    const QList<QByteArray> fields = line.mid(nameEnd + 1).simplified().split(' ');
    if (fields.size() < 2)
        return {};
    bool ok = false;
    const qlonglong parent = fields[1].toLongLong(&ok);
    // A parent id of 0, as for a process without a parent, gives an empty path.
    if (!ok || parent <= 0)
        return {};
    return ReadLink(QStringLiteral("/proc/%1/exe").arg(parent));
}

QString OwnParentProcessPath()
{
    return ParentProcessPath(::getpid());
}

int ScaleByDpiAt(int x, int dpi)
{
    // Scales from a base of 96 DPI and rounds to nearest: 10 at 144 DPI gives 15, and 5 at 120 DPI
    // gives 6 (from 6.25).
    return static_cast<int>(std::nearbyint(static_cast<double>(x) * dpi / 96.0));
}

int ScaleByDpi(int x)
{
    // At 96 DPI the factor is 1, so x comes back unchanged.
    return ScaleByDpiAt(x, 96);
}

QString MakerWebAddress()
{
    // An unreadable setting leaves the default.
    const QString address = Setting::WebSiteURL.Read().trimmed();
    // A setting that is blank or only whitespace falls back to the setting's default.
    return address.isEmpty() ? Setting::WebSiteURL.DefaultValue() : address;
}

QString DownloadAddress()
{
    return downloadAddress;
}

void SetDownloadAddress(const QString& address)
{
    downloadAddress = address;
}
