/*
 * Maps mounted volumes to drive letters and Windows drive types. SystemVolumes reads the mounts
 * through QStorageInfo, drops pseudo file systems and system mount points, and puts the root
 * first, and VolumeOfDrive indexes that list from C. Every query goes through Source(), which
 * gives the source set by UseVolumeSource or else the system's. DeviceIsRemovable reads the
 * kernel's flag below /sys, and DriveTypeOfVolume chooses the type from the file system type and
 * that flag.
 */
#include "volumes.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStorageInfo>
#include <algorithm>
#include <utility>

namespace {

std::optional<Volume> SystemVolumeOf(const QString& path);

// The system's mounts.
class TSystemVolumes : public TVolumeSource {
public:
    QList<Volume> Volumes() const override { return SystemVolumes(); }
    std::optional<Volume> VolumeOf(const QString& path) const override { return SystemVolumeOf(path); }
};

// Asked from the folder search's and the data location's threads alike.
QMutex sourceMutex;
// Not owned; read and written only under sourceMutex. Null means the system's source.
const TVolumeSource* usedSource = nullptr;

const TVolumeSource& Source()
{
    static const TSystemVolumes system;
    QMutexLocker lock(&sourceMutex);
    // The lock covers only the choice of source; the reference is used after it is released, so a
    // source given to UseVolumeSource must outlive every query that may still run on it.
    return usedSource ? *usedSource : system;
}

bool IsPseudoFileSystem(const QString& type)
{
    static const QStringList pseudo = {
        QStringLiteral("proc"),      QStringLiteral("sysfs"),      QStringLiteral("devtmpfs"),
        QStringLiteral("tmpfs"),     QStringLiteral("devpts"),     QStringLiteral("cgroup"),
        QStringLiteral("cgroup2"),   QStringLiteral("securityfs"), QStringLiteral("pstore"),
        QStringLiteral("debugfs"),   QStringLiteral("tracefs"),    QStringLiteral("bpf"),
        QStringLiteral("mqueue"),    QStringLiteral("hugetlbfs"),  QStringLiteral("configfs"),
        QStringLiteral("fusectl"),   QStringLiteral("autofs"),     QStringLiteral("binfmt_misc"),
        QStringLiteral("nsfs"),      QStringLiteral("efivarfs"),   QStringLiteral("ramfs"),
        QStringLiteral("overlay"),   QStringLiteral("squashfs"),   QStringLiteral("rpc_pipefs"),
        QStringLiteral("nfsd"),      QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("fuse.portal"),
    };
    // Exact, case-sensitive match on the type QStorageInfo reports; fuse types carry their
    // subtype, as in "fuse.gvfsd-fuse".
    return pseudo.contains(type);
}

bool UnderSystemFolder(const QString& mountPoint)
{
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run", "/snap", "/boot/efi"}) {
        const QString p = QLatin1String(prefix);
        // Matches the prefix itself or anything below it, not a sibling name: "/dev/shm" is
        // dropped, "/devices" is kept.
        if (mountPoint == p || mountPoint.startsWith(p + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

QList<Volume> SystemVolumes()
{
    QList<Volume> root;
    QList<Volume> others;
    const QList<QStorageInfo> storages = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& storage : storages) {
        Volume volume;
        volume.rootPath = storage.rootPath();
        volume.fileSystemType = QString::fromLatin1(storage.fileSystemType());
        volume.device = QString::fromLocal8Bit(storage.device());
        volume.ready = storage.isValid() && storage.isReady();
        if (volume.rootPath == QLatin1String("/")) {
            // The root file system is drive C whatever it is mounted from
            // (an overlay in a container included).
            root = {volume};
            continue;
        }
        if (IsPseudoFileSystem(volume.fileSystemType) || UnderSystemFolder(volume.rootPath))
            continue;
        volume.removable = DeviceIsRemovable(volume.device);
        others << volume;
    }
    // Plain string order of mount points sets the letters: with "/", "/home" and "/mnt/usb", C is
    // "/", D "/home" and E "/mnt/usb".
    std::sort(others.begin(), others.end(),
              [](const Volume& a, const Volume& b) { return a.rootPath < b.rootPath; });
    return root + others;
}

const TVolumeSource* UseVolumeSource(const TVolumeSource* source)
{
    QMutexLocker lock(&sourceMutex);
    return std::exchange(usedSource, source);
}

QList<Volume> CurrentVolumes()
{
    return Source().Volumes();
}

std::optional<Volume> VolumeOfDrive(QChar upperLetter)
{
    const char16_t letter = upperLetter.unicode();
    // A, B, lower case and anything outside C to Z give nothing.
    if (letter < 'C' || letter > 'Z')
        return std::nullopt;
    const QList<Volume> volumes = CurrentVolumes();
    // 'E' gives index 2, the third entry, the root being C at 0.
    const int index = letter - 'C';
    if (index >= volumes.size())
        return std::nullopt;
    return volumes[index];
}

std::optional<Volume> VolumeOfPath(const QString& path)
{
    return Source().VolumeOf(path);
}

std::optional<Volume> TVolumeList::VolumeOf(const QString& path) const
{
    std::optional<Volume> holder;
    for (const Volume& volume : volumes_) {
        QString root = volume.rootPath;
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        // The added slash keeps "/mnt/usb" from holding "/mnt/usb2/x"; of all holders the longest
        // mount point wins, so "/home/a" lies on "/home", not on "/".
        const bool holds = path == volume.rootPath || path.startsWith(root);
        if (holds && (!holder || volume.rootPath.size() > holder->rootPath.size()))
            holder = volume;
    }
    return holder;
}

namespace {

std::optional<Volume> SystemVolumeOf(const QString& path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return std::nullopt;
    Volume volume;
    volume.rootPath = storage.rootPath();
    volume.fileSystemType = QString::fromLatin1(storage.fileSystemType());
    volume.device = QString::fromLocal8Bit(storage.device());
    volume.ready = storage.isReady();
    volume.removable = DeviceIsRemovable(volume.device);
    return volume;
}

} // namespace

bool DeviceIsRemovable(const QString& device, const QString& root)
{
    // Network shares such as "server:/share" and pseudo devices are not block devices and count as
    // not removable.
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    QString base = root;
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // /sys/class/block/<name> is the partition; its parent folder the disk.
    // A link such as /dev/disk/by-uuid/... names the device it points to.
    const QString linked = QFileInfo(base + device).canonicalFilePath();
    const QString name = QFileInfo(linked.isEmpty() ? device : linked).fileName();
    const QString block = QFileInfo(base + QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (block.isEmpty())
        return false;
    // The partition's own folder is tried first, then the disk's folder above it; the first
    // "removable" file that opens decides, "1" meaning removable.
    for (const QString& folder : {block, QFileInfo(block).path()}) {
        QFile flag(folder + QStringLiteral("/removable"));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
    }
    return false;
}

TDriveType DriveTypeOfVolume(const Volume& volume)
{
    static const QStringList remote = {
        QStringLiteral("nfs"),  QStringLiteral("nfs4"),  QStringLiteral("cifs"), QStringLiteral("smb3"),
        QStringLiteral("smbfs"), QStringLiteral("9p"),   QStringLiteral("fuse.sshfs"), QStringLiteral("afs"),
        QStringLiteral("ceph"), QStringLiteral("glusterfs"), QStringLiteral("davfs"), QStringLiteral("fuse.davfs2"),
    };
    const QString& type = volume.fileSystemType;
    // The tests run in order: a remote type wins over the removable flag, and tmpfs is a RAM disk
    // even when marked removable.
    if (remote.contains(type))
        return TDriveType::dtRemote;
    if (type == QLatin1String("iso9660") || type == QLatin1String("udf"))
        return TDriveType::dtCDROM;
    if (type == QLatin1String("tmpfs") || type == QLatin1String("ramfs"))
        return TDriveType::dtRAMDisk;
    if (volume.removable)
        return TDriveType::dtRemovable;
    return TDriveType::dtFixed;
}
