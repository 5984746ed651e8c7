/*
 * Collects the support report's facts about the computer by reading system files below one
 * settable root, and falls back to uname, QSysInfo and QStorageInfo only when that root is "/".
 * The root is a single mutex-guarded string, and every reader fetches it through SystemRoot(), so
 * a test calls SetSystemRoot before any read to point the readers at a fixture tree. The system
 * name comes from os-release, kernel facts from proc/sys/kernel, memory from proc/meminfo, and
 * volumes from QStorageInfo or, below a fixture root, from mountinfo plus a recorded statvfs file.
 * Each public function turns a missing fact into a fixed text or -1.
 */
#include "systemdiagnostics.h"

#include "foundation/textformat.h"
#include "platform/volumes.h"

#include <QFile>
#include <QMutex>
#include <QStorageInfo>
#include <QSysInfo>
#include <optional>
#include <sys/utsname.h>

namespace {

// Guards systemRoot; the only reads and writes of it are in SetSystemRoot and SystemRoot, and both
// lock this mutex.
QMutex rootMutex;
// Always ends in "/", both as initialised and after SetSystemRoot, so readers append relative
// paths such as "proc/meminfo" without a leading slash.
QString systemRoot = QStringLiteral("/");

bool AtSystemRoot()
{
    // Only the real root allows the live fallbacks, which describe this machine and would
    // otherwise mix its facts into a fixture's.
    return SystemRoot() == QLatin1String("/");
}

// A file of the system, named by its path from the root ("proc/meminfo").
QByteArray ReadSystemFile(const QString& path)
{
    // Relies on the root's trailing slash: root "/tmp/fx/" and path "proc/meminfo" give
    // "/tmp/fx/proc/meminfo".
    QFile file(SystemRoot() + path);
    // A missing or unreadable file gives an empty array, which every caller treats as an unknown
    // fact.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The files of /proc and /sys report no size: read until the end.
    return file.readAll();
}

QString ReadSystemLine(const QString& path)
{
    // Trimming drops the newline that ends such files; an unreadable file gives an empty string.
    return QString::fromUtf8(ReadSystemFile(path)).trimmed();
}

// "KEY=value" lines as os-release writes them: the value may stand in
// double or single quotes, with "\" escaping the next character inside
// double quotes.
QString OsReleaseValue(const QByteArray& text, const QString& key)
{
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Matching on key plus "=" keeps "NAME" from matching a "PRETTY_NAME=" line; the first
        // matching line decides, even if the key appears again later.
        if (!line.startsWith(key + QLatin1Char('=')))
            continue;
        const QString value = line.mid(key.size() + 1);
        // Single quotes are stripped and nothing inside them is unescaped: 'a\b' gives a\b.
        if (value.size() >= 2 && value.front() == QLatin1Char('\'') && value.back() == QLatin1Char('\''))
            return value.mid(1, value.size() - 2);
        // An unquoted value, or one whose opening and closing characters are not both double
        // quotes, is returned as it stands, so "abc keeps its quote.
        if (value.size() < 2 || value.front() != QLatin1Char('"') || value.back() != QLatin1Char('"'))
            return value;
        QString unquoted;
        // Walks only the characters between the quotes. A backslash is dropped and the next
        // character kept, unless that next character is the closing quote: "a\"b" gives a"b, while
        // "a\" keeps its backslash as a\.
        for (qsizetype i = 1; i + 1 < value.size(); ++i) {
            if (value[i] == QLatin1Char('\\') && i + 2 < value.size())
                ++i;
            unquoted += value[i];
        }
        return unquoted;
    }
    return {};
}

QString SystemName()
{
    // usr/lib/os-release is read only when etc/os-release is empty or unreadable.
    QByteArray osRelease = ReadSystemFile(QStringLiteral("etc/os-release"));
    if (osRelease.isEmpty())
        osRelease = ReadSystemFile(QStringLiteral("usr/lib/os-release"));
    QString name = OsReleaseValue(osRelease, QStringLiteral("PRETTY_NAME"));
    // Without PRETTY_NAME, the name is NAME plus VERSION_ID, so "Debian GNU/Linux" and "12" give
    // "Debian GNU/Linux 12"; a NAME without a VERSION_ID stands alone.
    if (name.isEmpty()) {
        name = OsReleaseValue(osRelease, QStringLiteral("NAME"));
        const QString version = OsReleaseValue(osRelease, QStringLiteral("VERSION_ID"));
        if (!name.isEmpty() && !version.isEmpty())
            name += QLatin1Char(' ') + version;
    }
    // QSysInfo describes the running machine, so it is asked only at the real root, and its
    // "unknown" product type counts as no answer.
    if (name.isEmpty() && AtSystemRoot() && QSysInfo::productType() != QLatin1String("unknown"))
        name = QSysInfo::prettyProductName();
    return name.trimmed();
}

// Any field may stay empty when neither its proc file nor uname supplies it.
struct TKernel {
    QString type;    // "Linux"
    QString release; // "6.1.0-18-amd64"
    QString machine; // "x86_64"
};

TKernel Kernel()
{
    // The proc files come first and are read below the root, so a fixture can supply every field.
    TKernel kernel{ReadSystemLine(QStringLiteral("proc/sys/kernel/ostype")),
                   ReadSystemLine(QStringLiteral("proc/sys/kernel/osrelease")),
                   ReadSystemLine(QStringLiteral("proc/sys/kernel/arch"))};
    utsname names{};
    // uname fills only the fields that are still empty, and only at the real root; a non-zero
    // result leaves them as they are.
    if (AtSystemRoot() && ::uname(&names) == 0) {
        if (kernel.type.isEmpty())
            kernel.type = QString::fromUtf8(names.sysname);
        if (kernel.release.isEmpty())
            kernel.release = QString::fromUtf8(names.release);
        if (kernel.machine.isEmpty())
            kernel.machine = QString::fromUtf8(names.machine);
    }
    return kernel;
}

bool Is64BitMachine(const QString& machine)
{
    // Any machine name containing "64" (x86_64, aarch64, ppc64le) counts as 64-bit, and so do
    // s390x and alpha; other names such as i686 or armv7l count as 32-bit.
    return machine.contains(QLatin1String("64")) || machine == QLatin1String("s390x") ||
           machine == QLatin1String("alpha");
}

// A "MemTotal:  24682192 kB" line of /proc/meminfo in bytes; none when the
// line is missing.
std::optional<int64_t> MemInfoBytes(const QString& key)
{
    // The file is read again on every call, so TotalRam and AvailableRam each see current values.
    const QList<QByteArray> lines = ReadSystemFile(QStringLiteral("proc/meminfo")).split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        // The whole name before the colon must equal the key, so a key never matches a longer name
        // that merely starts with it.
        if (colon < 0 || QString::fromLatin1(line.left(colon)) != key)
            continue;
        // simplified() collapses the run of blanks, so " 24682192 kB" splits into "24682192" and
        // "kB".
        const QList<QByteArray> fields = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const qlonglong value = fields.value(0).toLongLong(&ok);
        // The first matching line decides; an unreadable or negative number ends the search with
        // no value.
        if (!ok || value < 0)
            return std::nullopt;
        const bool kilobytes = fields.value(1).toLower() == "kb";
        // Any unit other than kB, or no unit, keeps the number as bytes; 24682192 kB gives
        // 25274564608.
        return kilobytes ? int64_t(value) * 1024 : int64_t(value);
    }
    return std::nullopt;
}

struct TVolumeFacts {
    Volume volume;
    // Both sizes stay -1 unless they are actually read; callers use them only while volume.ready
    // holds.
    int64_t totalBytes = -1;
    int64_t availableBytes = -1;
};

bool MountHolds(const QString& mountPoint, const QString& path)
{
    // A mount point holds a path when it is "/", equals the path, or is a whole-component prefix
    // of it: "/mnt" holds "/mnt/a" but not "/mnta".
    return mountPoint == QLatin1String("/") || path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

// The octal escapes mountinfo writes for blanks and the like ("\040").
QString UnescapeMountField(const QByteArray& field)
{
    // Bytes are collected first and decoded at the end, so escaped bytes of a UTF-8 name join into
    // one character.
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        bool ok = false;
        // Three characters must follow the backslash: "\040" becomes a blank, while a backslash
        // without three octal digits is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

// The sizes a fixture tree records for its mount points ("statvfs").
void ReadRecordedSpace(TVolumeFacts& facts)
{
    const QList<QByteArray> lines = ReadSystemFile(QStringLiteral("statvfs")).split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        // The last two fields are the sizes and the rest is joined back as the mount point, so
        // "/media/my disk 1000 400" still matches "/media/my disk".
        const QString mountPoint = QString::fromUtf8(fields.mid(0, fields.size() - 2).join(' '));
        if (mountPoint != facts.volume.rootPath)
            continue;
        bool totalOk = false;
        bool availableOk = false;
        const qlonglong total = fields[fields.size() - 2].toLongLong(&totalOk);
        const qlonglong available = fields.back().toLongLong(&availableOk);
        // A matching line whose numbers cannot be read leaves both sizes at -1 without changing
        // readiness.
        if (totalOk && availableOk) {
            facts.totalBytes = total;
            facts.availableBytes = available;
        }
        return;
    }
    // Reached only when no line names the mount point; the volume is then marked not ready, so the
    // drive size functions answer -1.
    facts.volume.ready = false;
}

// The volume holding Path in a fixture tree: the deepest mount point of its
// mountinfo that holds the path.
std::optional<TVolumeFacts> RecordedVolumeOf(const QString& path)
{
    std::optional<TVolumeFacts> found;
    const QList<QByteArray> lines = ReadSystemFile(QStringLiteral("proc/self/mountinfo")).split('\n');
    for (const QByteArray& line : lines) {
        // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw": the
        // optional fields end at " - ", after which come the type and source.
        const qsizetype separator = line.indexOf(" - ");
        // Lines without the " - " separator, such as the empty one after the last newline, are
        // skipped.
        if (separator < 0)
            continue;
        const QList<QByteArray> before = line.left(separator).split(' ');
        const QList<QByteArray> after = line.mid(separator + 3).split(' ');
        // Field 4 before the separator is the mount point, and the first two fields after it are
        // the type and the source.
        if (before.size() < 5 || after.size() < 2)
            continue;
        const QString mountPoint = UnescapeMountField(before[4]);
        // Keeps the deepest mount that holds the path; a candidate is dropped only when the
        // current one is longer, so of two lines for the same point the later one wins.
        if (!MountHolds(mountPoint, path) || (found && found->volume.rootPath.size() > mountPoint.size()))
            continue;
        TVolumeFacts facts;
        facts.volume.rootPath = mountPoint;
        facts.volume.fileSystemType = UnescapeMountField(after[0]);
        facts.volume.device = UnescapeMountField(after[1]);
        found = facts;
    }
    if (found) {
        // Removability and space are looked up once, for the chosen mount only, and
        // DeviceIsRemovable is given the fixture root.
        found->volume.removable = DeviceIsRemovable(found->volume.device, SystemRoot());
        ReadRecordedSpace(*found);
    }
    return found;
}

std::optional<TVolumeFacts> VolumeOf(const QString& path)
{
    // A blank path gives no volume before either lookup is tried.
    if (path.trimmed().isEmpty())
        return std::nullopt;
    // Below a fixture root only the recorded files decide, because QStorageInfo would describe
    // this machine.
    if (!AtSystemRoot())
        return RecordedVolumeOf(path);
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return std::nullopt;
    TVolumeFacts facts;
    facts.volume.rootPath = storage.rootPath();
    facts.volume.fileSystemType = QString::fromLatin1(storage.fileSystemType());
    facts.volume.device = QString::fromLocal8Bit(storage.device());
    facts.volume.ready = storage.isReady();
    facts.volume.removable = DeviceIsRemovable(facts.volume.device);
    // Sizes are read only for a ready volume; otherwise both stay -1.
    if (facts.volume.ready) {
        facts.totalBytes = storage.bytesTotal();
        facts.availableBytes = storage.bytesAvailable();
    }
    return facts;
}

// The program shows on another computer: a remote desktop session, or an
// X display of another host (such as one forwarded over ssh).
bool OnRemoteDisplay()
{
    // environ holds NUL-separated NAME=value entries, so each split part is one variable.
    const QList<QByteArray> variables = ReadSystemFile(QStringLiteral("proc/self/environ")).split('\0');
    for (const QByteArray& variable : variables) {
        if (variable.startsWith("XRDP_SESSION="))
            return true;
        if (variable.startsWith("DISPLAY=")) {
            const QByteArray display = variable.mid(8);
            // The host is everything before the last colon: "localhost:10.0" gives "localhost" and
            // counts as remote, while ":0" gives an empty host and "unix:0" gives "unix", and
            // neither of these counts.
            const QByteArray host = display.left(display.lastIndexOf(':'));
            if (!host.isEmpty() && host != "unix")
                return true;
        }
    }
    return false;
}

} // namespace

void SetSystemRoot(const QString& root)
{
    QMutexLocker lock(&rootMutex);
    // A root without a trailing slash gets one, so "/tmp/fx" becomes "/tmp/fx/" and ReadSystemFile
    // can append to it.
    systemRoot = root.isEmpty() ? QStringLiteral("/") : root;
    if (!systemRoot.endsWith(QLatin1Char('/')))
        systemRoot += QLatin1Char('/');
}

QString SystemRoot()
{
    QMutexLocker lock(&rootMutex);
    // Returns a copy taken under the lock, so a concurrent SetSystemRoot is never seen half-done.
    return systemRoot;
}

QString WindowsVersionText()
{
    const QString name = SystemName();
    const TKernel kernel = Kernel();
    // Trimming drops the blank when a part is empty, so a type without a release gives just
    // "Linux".
    const QString kernelText = (kernel.type + QLatin1Char(' ') + kernel.release).trimmed();
    // "Error" only when both parts are empty; otherwise the empty part is left out, along with its
    // ", ".
    if (name.isEmpty() && kernelText.isEmpty())
        return QStringLiteral("Error");
    if (name.isEmpty())
        return kernelText;
    return kernelText.isEmpty() ? name : name + QStringLiteral(", ") + kernelText;
}

QString SystemTypeText()
{
    const QString machine = Kernel().machine;
    if (machine.isEmpty())
        return QStringLiteral("unknown");
    return Is64BitMachine(machine) ? QStringLiteral("64-bit Operating System") : QStringLiteral("32-bit Operating System");
}

int64_t TotalRam()
{
    return MemInfoBytes(QStringLiteral("MemTotal")).value_or(-1);
}

int64_t AvailableRam()
{
    // Kernels before 3.14 know no estimate of the available memory.
    if (const std::optional<int64_t> available = MemInfoBytes(QStringLiteral("MemAvailable")))
        return *available;
    // MemFree is used only when MemAvailable is missing or unreadable, and -1 follows when neither
    // gives a value.
    return MemInfoBytes(QStringLiteral("MemFree")).value_or(-1);
}

QString ByteSizeText(int64_t bytes)
{
    static const char* const units[] = {"", " KB", " MB", " GB", " TB"};
    double value = double(bytes);
    int unit = 0;
    // Divides only while the value is strictly above 1024, so 1048576 bytes stop at 1024 and show
    // as "1,024 KB"; the unit < 4 bound stops at TB.
    while (value > 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    return RealToText(1, 0, false, value, true) + QLatin1String(units[unit]);
}

QString MegabytesText(int64_t bytes)
{
    // There is no unit stepping, so 3 GB shows as "3,072 MB".
    return RealToText(1, 0, false, double(bytes) / 1024 / 1024, true) + QStringLiteral(" MB");
}

int64_t DriveTotalBytes(const QString& path)
{
    const std::optional<TVolumeFacts> facts = VolumeOf(path);
    // -1 covers no volume and a volume that is not ready; a ready volume whose recorded sizes
    // could not be read also passes on -1.
    return facts && facts->volume.ready ? facts->totalBytes : -1;
}

int64_t DriveFreeBytes(const QString& path)
{
    const std::optional<TVolumeFacts> facts = VolumeOf(path);
    return facts && facts->volume.ready ? facts->availableBytes : -1;
}

QString DriveTypeText(const QString& path)
{
    const std::optional<TVolumeFacts> facts = VolumeOf(path);
    // A path with no volume counts as dtNoRootDir, which falls into the remote case below.
    const TDriveType type = facts ? DriveTypeOfVolume(facts->volume) : TDriveType::dtNoRootDir;
    // OnRemoteDisplay is consulted only when the type is not already remote-like, and a remote
    // display then overrides even a local disk.
    if (type == TDriveType::dtUnknown || type == TDriveType::dtNoRootDir || type == TDriveType::dtRemote ||
        OnRemoteDisplay())
        return QStringLiteral("Remote/Network Drive");
    if (type == TDriveType::dtRemovable)
        return QStringLiteral("USB or other removable device");
    if (type == TDriveType::dtCDROM)
        return QStringLiteral("DVD or CD Drive");
    return QStringLiteral("Local hard drive or other fixed medium");
}

QString BiosText()
{
    // The two parts are read separately, and the ", " stays even when both are empty.
    return ReadSystemLine(QStringLiteral("sys/class/dmi/id/bios_version")) + QStringLiteral(", ") +
           ReadSystemLine(QStringLiteral("sys/class/dmi/id/bios_date"));
}
