#pragma once
// Drive letters on Linux. A "drive" is a mounted volume other than the
// system's pseudo file systems: "C" is the root file system, the letters D to
// Z name the other real volumes in mount-point order, and "A" and "B" are never
// ready (no floppy drives). The volumes come from a source: the system's
// mounts, or a fixed list that stands in for a machine's (tests use one).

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

// Where the volumes come from.
class TVolumeSource {
public:
    virtual ~TVolumeSource() = default;
    // The drives' volumes, root first.
    virtual QList<Volume> Volumes() const = 0;
    // The volume that holds Path; none when it cannot be told.
    virtual std::optional<Volume> VolumeOf(const QString& path) const = 0;
};

// A fixed list of volumes: a path is on the one whose mount point is the
// longest that holds it.
class TVolumeList : public TVolumeSource {
public:
    explicit TVolumeList(QList<Volume> volumes) : volumes_(std::move(volumes)) {}
    QList<Volume> Volumes() const override { return volumes_; }
    std::optional<Volume> VolumeOf(const QString& path) const override;

private:
    const QList<Volume> volumes_;
};

// The source the program asks (not owned); nullptr puts the system's back.
// Returns the source it replaced (nullptr: the system's).
const TVolumeSource* UseVolumeSource(const TVolumeSource* source);

// The list in use: the source's.
QList<Volume> CurrentVolumes();

// The volume a drive letter ("C".."Z", upper case) names, if any.
std::optional<Volume> VolumeOfDrive(QChar upperLetter);

// The volume that holds Path (absolute, without symbolic links), as the
// source tells: the system's mount of that path, wherever it is mounted (a
// stick below /run/media included). None when it cannot be told.
std::optional<Volume> VolumeOfPath(const QString& path);

TDriveType DriveTypeOfVolume(const Volume& volume);

// Whether the block device Device ("/dev/sdb1", or a link to it such as
// "/dev/disk/by-uuid/...") is removable, as /sys/class/block tells. The
// files are read below Root: "/" for this system, or a copy of a system's
// files laid out like its root.
bool DeviceIsRemovable(const QString& device, const QString& root = QStringLiteral("/"));
