/*
 * Checks the volume list and the lookups made over it. SystemVolumes lists the system's volumes,
 * VolumeOfDrive maps drive letters onto them in list order, VolumeOfPath finds the mount that
 * holds a path, and DriveTypeOfVolume classifies a volume. UseTestVolumes replaces the list the
 * lookups search, and std::nullopt returns them to the system's list; each test that sets a list
 * restores it this way before it ends.
 */
#include "platform/volumes.h"
#include "support/qtprinters.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemVolumes, RootIsFirstAndPseudoFileSystemsAreLeftOut)
{
    const QList<Volume> volumes = SystemVolumes();
    ASSERT_FALSE(volumes.isEmpty());
    EXPECT_EQ(volumes.first().rootPath, QStringLiteral("/"));
    for (const Volume& v : volumes) {
        EXPECT_NE(v.fileSystemType, QStringLiteral("proc"));
        EXPECT_NE(v.fileSystemType, QStringLiteral("sysfs"));
        EXPECT_NE(v.fileSystemType, QStringLiteral("tmpfs"));
        EXPECT_FALSE(v.rootPath.startsWith(QStringLiteral("/proc/")));
    }
    // Starting at 2 compares entries 1 and 2 onward, so only the entries after the root must be
    // sorted by path; the root stays first whatever its sort position.
    for (int i = 2; i < volumes.size(); ++i)
        EXPECT_LT(volumes[i - 1].rootPath, volumes[i].rootPath);
}

TEST(VolumeOfDrive, LettersCountFromC)
{
    UseTestVolumes(QList<Volume>{{QStringLiteral("/"), QStringLiteral("ext4"), {}, true, false},
                                       {QStringLiteral("/media/a"), QStringLiteral("vfat"), {}, true, true}});
    // C is the list's first entry and D its second; E lies past the end of the list, and A and B
    // come before C, so all three find no volume.
    EXPECT_EQ(VolumeOfDrive(u'C')->rootPath, QStringLiteral("/"));
    EXPECT_EQ(VolumeOfDrive(u'D')->rootPath, QStringLiteral("/media/a"));
    EXPECT_FALSE(VolumeOfDrive(u'E'));
    EXPECT_FALSE(VolumeOfDrive(u'A'));
    EXPECT_FALSE(VolumeOfDrive(u'B'));
    // Back on the system's list, C is again the root, since that list always starts with it.
    UseTestVolumes(std::nullopt);
    EXPECT_EQ(VolumeOfDrive(u'C')->rootPath, QStringLiteral("/"));
}

TEST(VolumeOfPath, IsTheLongestMountPointThatHoldsThePath)
{
    UseTestVolumes(QList<Volume>{{QStringLiteral("/"), QStringLiteral("ext4"), {}, true, false},
                                       {QStringLiteral("/media/a"), QStringLiteral("vfat"), {}, true, true},
                                       {QStringLiteral("/media/a/inner"), QStringLiteral("nfs4"), {}, true, false}});
    // The mount must hold the path as a whole folder. /media/ab shares the text prefix /media/a
    // yet falls to the root, and a path inside /media/a/inner takes the longer, nested mount.
    const struct {
        const char* path;
        const char* mount;
    } cases[] = {
        {"/media/a", "/media/a"},
        {"/media/a/pl/QelUpdate", "/media/a"},
        {"/media/a/inner/lib.so", "/media/a/inner"},
        {"/media/ab/lib.so", "/"},
        {"/opt/lib.so", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VolumeOfPath(QString::fromLatin1(c.path))->rootPath, QString::fromLatin1(c.mount)) << c.path;
    // An empty list holds no volume at all, not even the root, so the lookup finds nothing.
    UseTestVolumes(QList<Volume>{});
    EXPECT_FALSE(VolumeOfPath(QStringLiteral("/opt/lib.so"))) << "a list without the volume";
    UseTestVolumes(std::nullopt);
    EXPECT_EQ(VolumeOfPath(QStringLiteral("/"))->rootPath, QStringLiteral("/")) << "the system's own";
}

TEST(DriveTypeOfVolume, FromFileSystemAndDevice)
{
    // Network file systems give remote, tmpfs a RAM disk, iso9660 a CD-ROM and vfat removable,
    // while ext4 is fixed.
    const std::pair<Volume, TDriveType> cases[] = {
        {{QStringLiteral("/"), QStringLiteral("ext4"), {}, true, false}, TDriveType::dtFixed},
        {{QStringLiteral("/m"), QStringLiteral("vfat"), {}, true, true}, TDriveType::dtRemovable},
        {{QStringLiteral("/n"), QStringLiteral("nfs4"), {}, true, false}, TDriveType::dtRemote},
        {{QStringLiteral("/s"), QStringLiteral("cifs"), {}, true, false}, TDriveType::dtRemote},
        {{QStringLiteral("/c"), QStringLiteral("iso9660"), {}, true, true}, TDriveType::dtCDROM},
        {{QStringLiteral("/r"), QStringLiteral("tmpfs"), {}, true, false}, TDriveType::dtRAMDisk},
    };
    for (const auto& [volume, type] : cases)
        EXPECT_EQ(DriveTypeOfVolume(volume), type) << volume.fileSystemType.toStdString();
}

} // namespace
