#pragma once
// Drive letters on Linux. A "drive" is a mounted volume other than the
// system's pseudo file systems: "C" is the root file system, the letters D to
// Z name the other real volumes in mount-point order, and "A" and "B" are never
// ready (no floppy drives). Tests replace the volume list.

#include <QList>
#include <QString>
#include <optional>

struct Volume {
    QString rootPath;       // mount point
    QString fileSystemType; // "ext4", "nfs4", "iso9660", ...
    QString device;         // "/dev/sda1", "server:/share", ...
    bool ready = true;
    bool removable = false;
};

// Windows drive types, by their Windows values.
enum class TDriveType {
    dtUnknown = 0,
    dtNoRootDir = 1,
    dtRemovable = 2,
    dtFixed = 3,
    dtRemote = 4,
    dtCDROM = 5,
    dtRAMDisk = 6,
};

// The real mounted volumes, root first, the others in mount-point order.
QList<Volume> SystemVolumes();

// The list in use: the system's, or the one a test installed.
QList<Volume> CurrentVolumes();
void SetVolumesForTesting(std::optional<QList<Volume>> volumes);

// The volume a drive letter ("C".."Z", upper case) names, if any.
std::optional<Volume> VolumeOfDrive(QChar upperLetter);

// The volume that holds Path (absolute, without symbolic links): the one of
// the list a test installed whose mount point is the longest that holds it,
// else the system's mount of that path, wherever it is mounted (a stick
// below /run/media included). None when it cannot be told.
std::optional<Volume> VolumeOfPath(const QString& path);

TDriveType DriveTypeOfVolume(const Volume& volume);

// Whether the block device Device ("/dev/sdb1", or a link to it such as
// "/dev/disk/by-uuid/...") is removable, as /sys/class/block tells. The
// files are read below Root: "/" for this system, or a copy of a system's
// files laid out like its root.
bool DeviceIsRemovable(const QString& device, const QString& root = QStringLiteral("/"));
