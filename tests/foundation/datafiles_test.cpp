/*
 * Checks the file helpers. DataPath resolves names under the program folder regardless of letter
 * case. Block read and write report failures as warning boxes, and ShowStreamErrorDialog picks its
 * text by exception class. CopyFileByStreams and BackupCopy copy files, and UniqueFileName numbers
 * names already taken. FileSizeByName sizes files and wildcards, the write tests probe folders,
 * and drive letters map onto volumes. TestFolder gives a scratch folder whose program subfolder
 * serves as the data folder. ScriptedPresenter captures boxes, UnwritableFolder makes a folder
 * refuse new files for its scope, and UseTestVolumes sets the volume list the drive functions
 * read.
 */
#include "foundation/datafiles.h"
#include "foundation/myfilestream.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"
#include "support/testvolumes.h"
#include "support/unwritablefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Counts this process's open descriptors by listing /proc/self/fd, so a leaked descriptor shows as
// a rise between two counts. The listing's own descriptor appears in both counts alike.
int OpenDescriptorCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// Backslashes become slashes, and each path part is matched against the folder regardless of case.
// With true as the second argument, no trailing slash is left. An empty name without it gives the
// folder followed by a slash.
TEST(DataPath, JoinsAndResolvesLetterCase)
{
    TestFolder folder;
    const QString program = folder.ProgramFolder();
    folder.WriteFile(QStringLiteral("program/pl/datadate.TXT"), "10/01/2017");
    folder.WriteFile(QStringLiteral("program/Veriduri.cry"), "x");

    EXPECT_EQ(DataPath(QStringLiteral("MARDO.DAT")), program + QStringLiteral("/MARDO.DAT"));
    EXPECT_EQ(DataPath(QString(), true), program);
    EXPECT_EQ(DataPath(QString()), program + QLatin1Char('/'));
    EXPECT_EQ(DataPath(QStringLiteral("pl")), program + QStringLiteral("/pl"));
    EXPECT_EQ(DataPath(QStringLiteral("PL\\DataDate.txt")), program + QStringLiteral("/pl/datadate.TXT"));
    EXPECT_EQ(DataPath(QStringLiteral("PL\\"), true), program + QStringLiteral("/pl"));
    EXPECT_EQ(DataPath(QStringLiteral("VeridUri.cry")), program + QStringLiteral("/Veriduri.cry"));
    // Nothing matches: the caller's spelling, so that the file can be created.
    EXPECT_EQ(DataPath(QStringLiteral("VeridUri.bak")), program + QStringLiteral("/VeridUri.bak"));
    // Parts that do not exist keep the caller's spelling, folder by folder.
    EXPECT_EQ(DataPath(QStringLiteral("New\\Sub\\F.txt")), program + QStringLiteral("/New/Sub/F.txt"));
}

// A folder given relative to the current folder stays where it was when a
// file dialog or help page changes the current folder.
TEST(DataPath, AFolderGivenRelativelyStaysWhereItWas)
{
    TestFolder folder;
    folder.WriteFile(QStringLiteral("program/MARDO.DAT"), "x");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.Path()));
    // The relative folder is resolved against the current folder at the time of this call, which
    // the later change to "/" does not undo.
    SetDataPathFolder(QStringLiteral("program"));
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("/")));
    EXPECT_EQ(DataPath(QStringLiteral("mardo.dat")), folder.ProgramFolder() + QStringLiteral("/MARDO.DAT"));
    QDir::setCurrent(before);
    // Restores the current folder and the program folder so that later tests see the TestFolder
    // setup.
    SetDataPathFolder(folder.ProgramFolder());
}

// With three spellings present, the exact spelling wins. Otherwise the first in sorted order wins,
// where uppercase sorts before lowercase, so aBC.txt resolves to ABC.txt rather than Abc.txt or
// abc.txt.
TEST(DataPath, AnExactMatchWinsElseTheFirstInSortedOrder)
{
    TestFolder folder;
    folder.WriteFile(QStringLiteral("program/abc.txt"), "lower");
    folder.WriteFile(QStringLiteral("program/ABC.txt"), "upper");
    folder.WriteFile(QStringLiteral("program/Abc.txt"), "mixed");
    EXPECT_EQ(DataPath(QStringLiteral("Abc.txt")), folder.ProgramFolder() + QStringLiteral("/Abc.txt"));
    EXPECT_EQ(DataPath(QStringLiteral("aBC.txt")), folder.ProgramFolder() + QStringLiteral("/ABC.txt"));
    // A file created after the folder was listed is found all the same.
    EXPECT_EQ(DataPath(QStringLiteral("late.DAT")), folder.ProgramFolder() + QStringLiteral("/late.DAT"));
    folder.WriteFile(QStringLiteral("program/Late.dat"), "x");
    EXPECT_EQ(DataPath(QStringLiteral("late.DAT")), folder.ProgramFolder() + QStringLiteral("/Late.dat"));
}

// A read fails when the file holds fewer bytes than asked for: 100 bytes from a 50-byte file, or 1
// byte at offset 50. Each of the four failures shows one warning box. The creation message adds
// two spaces and the system reason.
TEST(BlockTransfers, ReadAndWriteWithWarningBoxes)
{
    TestFolder folder;
    ScriptedPresenter boxes;
    const QString fifty = folder.WriteFile(QStringLiteral("fifty.dat"), QByteArray(50, 'a'));
    char buffer[100];

    const int before = OpenDescriptorCount();
    EXPECT_FALSE(ReadFileBlock(fifty, buffer, 100, 0));
    EXPECT_EQ(OpenDescriptorCount(), before) << "the file is closed afterwards";
    EXPECT_TRUE(ReadFileBlock(fifty, buffer, 50, 0));
    EXPECT_FALSE(ReadFileBlock(fifty, buffer, 1, 50));

    const QString missing = folder.PathOf(QStringLiteral("missing.dat"));
    EXPECT_FALSE(ReadFileBlock(missing, buffer, 1, 0));
    const QString inMissingFolder = folder.PathOf(QStringLiteral("none/x.dat"));
    EXPECT_FALSE(WriteFileBlock(inMissingFolder, "xy", 2, 0));

    ASSERT_EQ(boxes.Boxes().size(), 4);
    EXPECT_EQ(boxes.Messages(), QStringList({QStringLiteral("Error reading data from file: ") + fifty,
                                             QStringLiteral("Error reading data from file: ") + fifty,
                                             QStringLiteral("Error opening file: ") + missing,
                                             QStringLiteral("Error creating file: ") + inMissingFolder +
                                                 QStringLiteral(".  No such file or directory")}));
    for (const MessageBoxRequest& box : boxes.Boxes()) {
        EXPECT_EQ(box.type, TMsgDlgType::mtWarning);
        EXPECT_EQ(box.buttons, TMsgDlgButtons({TMsgDlgBtn::mbOK}));
    }
}

// Writing at an offset overwrites in place and keeps the rest. An offset past the end extends the
// file with zero bytes: "Z" at 5 after three bytes gives a, X, Y, two zeros, Z.
TEST(BlockTransfers, WriteCreatesOrPatchesTheFileWhole)
{
    TestFolder folder;
    ScriptedPresenter boxes;
    const QString name = folder.PathOf(QStringLiteral("block.dat"));
    EXPECT_TRUE(WriteFileBlock(name, "abc", 3, 0));
    EXPECT_EQ(TestFolder::ReadFile(name), QByteArray("abc"));
    EXPECT_TRUE(WriteFileBlock(name, "XY", 2, 1));
    EXPECT_EQ(TestFolder::ReadFile(name), QByteArray("aXY"));
    EXPECT_TRUE(WriteFileBlock(name, "Z", 1, 5)); // past the end extends the file
    EXPECT_EQ(TestFolder::ReadFile(name), QByteArray("aXY\0\0Z", 6));
    EXPECT_TRUE(boxes.Boxes().isEmpty());

    // A folder that takes no new file: the old file stays as it was, no
    // file is left beside it, and the box says why.
    const QString folderPath = folder.PathOf(QStringLiteral("locked"));
    const QString locked = folder.WriteFile(QStringLiteral("locked/block.dat"), "kept");
    {
        UnwritableFolder unwritable(folderPath);
        // The file itself exists, yet the write reports a creation error. The folder listing
        // afterwards holds only the original file.
        EXPECT_FALSE(WriteFileBlock(locked, "new", 3, 0));
    }
    EXPECT_EQ(TestFolder::ReadFile(locked), QByteArray("kept"));
    EXPECT_EQ(QDir(folderPath).entryList(QDir::Files), QStringList{QStringLiteral("block.dat")});
    EXPECT_EQ(boxes.Messages(), QStringList{QStringLiteral("Error creating file: ") + locked +
                                            QStringLiteral(".  Permission denied")});
}

// Each stream error class maps to its own text. EStreamError, EMyFileStreamError and a plain
// runtime_error produce no box, so eight calls give five messages.
TEST(ShowStreamErrorDialog, ChoosesTheTextByClass)
{
    ScriptedPresenter boxes;
    const QString f = QStringLiteral("F.DAT");
    ShowStreamErrorDialog(EWriteError(QStringLiteral("w")), f);
    ShowStreamErrorDialog(EFOpenError(QStringLiteral("o")), f);
    ShowStreamErrorDialog(EFCreateError(QStringLiteral("c")), f);
    ShowStreamErrorDialog(EReadError(QStringLiteral("r")), f);
    ShowStreamErrorDialog(EStreamError(QStringLiteral("s")), f);
    ShowStreamErrorDialog(EMyFileStreamError(QStringLiteral("m")), f);
    ShowStreamErrorDialog(std::runtime_error("x"), f);
    // The system's reason, where the failure has one, follows the name.
    ShowStreamErrorDialog(EWriteError(QStringLiteral("w"), QStringLiteral("No space left on device")), f);
    EXPECT_EQ(boxes.Messages(), QStringList({QStringLiteral("Error writing data to file: F.DAT"),
                                             QStringLiteral("Error opening file: F.DAT"),
                                             QStringLiteral("Error creating file: F.DAT"),
                                             QStringLiteral("Error reading data from file: F.DAT"),
                                             QStringLiteral("Error writing data to file: F.DAT.  No space left on device")}));
}

// The third argument selects how failure is reported: false returns false, and true throws
// EFOpenError for a missing source or EFCreateError for an unreachable destination.
TEST(CopyFileByStreams, CopiesWholeOrLeavesTheDestinationAlone)
{
    TestFolder folder;
    const QString empty = folder.WriteFile(QStringLiteral("empty.dat"), QByteArray());
    const QString emptyCopy = folder.PathOf(QStringLiteral("empty-copy.dat"));
    EXPECT_TRUE(CopyFileByStreams(empty, emptyCopy, false));
    EXPECT_TRUE(QFile::exists(emptyCopy));
    EXPECT_EQ(QFile(emptyCopy).size(), 0);

    // Larger than 200 KiB and not a round size, with bytes set to i*31 cut to char, so dropped or
    // misplaced bytes show in the comparison.
    QByteArray big(200 * 1024 + 7, Qt::Uninitialized);
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 31);
    const QString source = folder.WriteFile(QStringLiteral("big.dat"), big);
    const QString dest = folder.WriteFile(QStringLiteral("dest.dat"), "old contents");
    EXPECT_TRUE(CopyFileByStreams(source, dest, true));
    EXPECT_EQ(TestFolder::ReadFile(dest), big);

    const QString missing = folder.PathOf(QStringLiteral("missing.dat"));
    EXPECT_FALSE(CopyFileByStreams(missing, dest, false));
    EXPECT_THROW(CopyFileByStreams(missing, dest, true), EFOpenError);
    EXPECT_EQ(TestFolder::ReadFile(dest), big) << "a failed copy leaves the old file";

    const QString unreachable = folder.PathOf(QStringLiteral("none/dest.dat"));
    EXPECT_FALSE(CopyFileByStreams(source, unreachable, false));
    try {
        CopyFileByStreams(source, unreachable, true);
        ADD_FAILURE() << "no exception";
    } catch (const EFCreateError& e) {
        // The message joins the fixed text, the destination path, two spaces and the system
        // reason.
        EXPECT_EQ(e.Message(), QStringLiteral("Error creating file: ") + unreachable + QStringLiteral(".  ") + e.Reason());
        EXPECT_EQ(e.Reason(), QStringLiteral("No such file or directory"));
    }
    // No temporary file is left behind.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files).size(), 4);
}

// The backup folder is derived from XDG_DATA_HOME, which points into the test folder here and is
// restored at the end. A second backup overwrites the first copy.
TEST(BackupCopy, CopiesIntoTheUsersBackupFolder)
{
    TestFolder folder;
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", folder.PathOf(QStringLiteral("data")).toUtf8());
    const QString averages = folder.WriteFile(QStringLiteral("program/VERIDURI.USR"), "first");

    EXPECT_EQ(BackupFolder(QStringLiteral("ZD")), folder.PathOf(QStringLiteral("data/Qel Brenmoor/backup/ZD")));
    EXPECT_TRUE(BackupCopy(averages, QStringLiteral("ZD")));
    const QString copy = folder.PathOf(QStringLiteral("data/Qel Brenmoor/backup/ZD/VERIDURI.USR"));
    EXPECT_EQ(TestFolder::ReadFile(copy), QByteArray("first"));
    folder.WriteFile(QStringLiteral("program/VERIDURI.USR"), "second");
    EXPECT_TRUE(BackupCopy(averages, QStringLiteral("ZD")));
    EXPECT_EQ(TestFolder::ReadFile(copy), QByteArray("second"));

    EXPECT_FALSE(BackupCopy(folder.PathOf(QStringLiteral("missing")), QStringLiteral("ZD")));
    // A backup folder that cannot be created (a file stands in its way).
    folder.WriteFile(QStringLiteral("blocked"), "file");
    qputenv("XDG_DATA_HOME", folder.PathOf(QStringLiteral("blocked/data")).toUtf8());
    EXPECT_FALSE(BackupCopy(averages, QStringLiteral("ZD")));
    qputenv("XDG_DATA_HOME", dataHome);
}

// A taken name gets a number inserted before its last extension, and Report2.pdf being taken leads
// to Report3.pdf. A name without an extension gets the number at its end, and a.b.c becomes
// a.b2.c. An empty name stays empty.
TEST(UniqueFileName, NumbersTakenNames)
{
    TestFolder folder;
    folder.WriteFile(QStringLiteral("out/Report.pdf"), "x");
    folder.WriteFile(QStringLiteral("out/Report2.pdf"), "x");
    folder.WriteFile(QStringLiteral("out/Notes"), "x");
    folder.WriteFile(QStringLiteral("out/a.b.c"), "x");
    QDir().mkpath(folder.PathOf(QStringLiteral("out/Folder.pdf")));
    const QString out = folder.PathOf(QStringLiteral("out"));

    const std::pair<const char*, const char*> cases[] = {
        {"Report.pdf", "Report3.pdf"}, {"Free.pdf", "Free.pdf"}, {"Notes", "Notes2"},
        {"a.b.c", "a.b2.c"},           {"", ""},
        {"Folder.pdf", "Folder.pdf"}, // only a regular file counts as taken
        {"REPORT.PDF", "REPORT3.PDF"}, // letter case does not make a name free
    };
    for (const auto& [in, expected] : cases) {
        QString name = QString::fromLatin1(in);
        UniqueFileName(name, out);
        EXPECT_EQ(name, QString::fromLatin1(expected)) << in;
        QString withBackslash = QString::fromLatin1(in);
        // A folder given with a trailing slash gives the same result.
        UniqueFileName(withBackslash, out + QLatin1Char('/'));
        EXPECT_EQ(withBackslash, QString::fromLatin1(expected)) << in;
    }
    QStringList names = {QStringLiteral("Report.pdf"), QStringLiteral("Report.pdf"), QStringLiteral("x.pdf")};
    // Each name is checked against the folder alone, not against the other names in the list, so
    // two equal names get the same result.
    UniqueFileNames(names, out);
    EXPECT_EQ(names, QStringList({QStringLiteral("Report3.pdf"), QStringLiteral("Report3.pdf"), QStringLiteral("x.pdf")}));
}

// The case-insensitive lookup finds B.DAT. Both wildcards give 3, the size of a.dat, not 7 for
// b.dat, which was written first. No match gives 0.
TEST(FileSizeByName, SizesWildcardsAndMissingFiles)
{
    TestFolder folder;
    folder.WriteFile(QStringLiteral("f/b.dat"), QByteArray(7, 'b'));
    folder.WriteFile(QStringLiteral("f/a.dat"), QByteArray(3, 'a'));
    EXPECT_EQ(FileSizeByName(folder.PathOf(QStringLiteral("f/b.dat"))), 7);
    EXPECT_EQ(FileSizeByName(folder.PathOf(QStringLiteral("f/B.DAT"))), 7);
    EXPECT_EQ(FileSizeByName(folder.PathOf(QStringLiteral("f/*.dat"))), 3);
    EXPECT_EQ(FileSizeByName(folder.PathOf(QStringLiteral("f/?.DAT"))), 3);
    EXPECT_EQ(FileSizeByName(folder.PathOf(QStringLiteral("f/missing"))), 0);
    EXPECT_EQ(FileSizeByName(folder.PathOf(QStringLiteral("f/*.none"))), 0);

    // A sparse 5 GB file: its full 64-bit size.
    const QString big = folder.PathOf(QStringLiteral("big.dat"));
    const int fd = ::open(QFile::encodeName(big).constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 5LL * 1024 * 1024 * 1024), 0);
    ::close(fd);
    // 5 × 1024³ exceeds 2³², so the size only comes out right as a 64-bit value.
    EXPECT_EQ(FileSizeByName(big), 5LL * 1024 * 1024 * 1024);
}

// DataFolderWriteTest leaves no _test_ entry in the program folder. FolderWriteTest accepts a
// trailing slash and fails for a missing folder, a plain file, or a folder that refuses new files.
TEST(WriteTests, CreateCloseAndErase)
{
    TestFolder folder;
    EXPECT_TRUE(DataFolderWriteTest());
    EXPECT_TRUE(QDir(DataPath(QString())).entryList({QStringLiteral("_test_*")}, QDir::AllEntries | QDir::System).isEmpty());
    EXPECT_TRUE(FolderWriteTest(folder.Path()));
    EXPECT_TRUE(FolderWriteTest(folder.Path() + QLatin1Char('/')));
    EXPECT_FALSE(FolderWriteTest(folder.PathOf(QStringLiteral("missing"))));
    folder.WriteFile(QStringLiteral("plain"), "x");
    EXPECT_FALSE(FolderWriteTest(folder.PathOf(QStringLiteral("plain"))));
    {
        UnwritableFolder unwritable(folder.Path());
        EXPECT_FALSE(FolderWriteTest(folder.Path()));
    }
}

// A folder others may write into (the runtime folder, the one above the
// program) may hold a link under the test's name: the test opens no such
// link and erases nothing of what was there, and still finds the folder
// writable.
TEST(WriteTests, LeaveAPlantedLinkAndItsTargetAlone)
{
    TestFolder folder;
    const QString target = folder.WriteFile(QStringLiteral("elsewhere/precious.txt"), "twenty bytes of text");
    const QString shared = folder.PathOf(QStringLiteral("shared"));
    QDir().mkpath(shared);
    const QString link = shared + QStringLiteral("/_test_.@@@");
    ASSERT_TRUE(QFile::link(target, link));

    // The link carries the name the write test uses. The test must still report the folder
    // writable while leaving the link and its target untouched, and the listing shows nothing else
    // was left.
    EXPECT_TRUE(FolderWriteTest(shared));
    EXPECT_EQ(TestFolder::ReadFile(target), QByteArray("twenty bytes of text"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("_test_.@@@")});
}

class Drives : public testing::Test {
protected:
    void SetUp() override
    {
        // The fourth field marks a volume ready and the fifth removable, as the drive results bear
        // out. The disc points at a missing path and is not ready.
        Volume root{folder.Path(), QStringLiteral("ext4"), QStringLiteral("/dev/sda1"), true, false};
        Volume stick{folder.Path(), QStringLiteral("vfat"), QStringLiteral("/dev/sdb1"), true, true};
        Volume share{folder.Path(), QStringLiteral("nfs4"), QStringLiteral("server:/x"), true, false};
        Volume disc{folder.PathOf(QStringLiteral("gone")), QStringLiteral("iso9660"), QStringLiteral("/dev/sr0"), false, true};
        UseTestVolumes(QList<Volume>{root, stick, share, disc});
    }
    // Clears the test volume list after each test.
    void TearDown() override { UseTestVolumes(std::nullopt); }
    TestFolder folder;
};

// Letters are given from C in list order, so C, D, E and F name the four volumes. A, B and letters
// past the list are not ready and report dtNoRootDir. Anything but a Latin letter throws
// EConvertError, including é.
TEST_F(Drives, LettersNameVolumes)
{
    EXPECT_FALSE(DriveReady(u'a'));
    EXPECT_FALSE(DriveReady(u'B'));
    EXPECT_TRUE(DriveReady(u'C'));
    EXPECT_TRUE(DriveReady(u'd'));
    EXPECT_FALSE(DriveReady(u'F')); // not ready
    EXPECT_FALSE(DriveReady(u'Z')); // no such volume
    for (QChar notALetter : {QChar(u'1'), QChar(u':'), QChar(u'é')}) {
        try {
            DriveReady(notALetter);
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Not a valid drive ID"));
        }
    }
    EXPECT_TRUE(PathDriveReady(QStringLiteral("\\\\server\\share\\x")));
    EXPECT_TRUE(PathDriveReady(QStringLiteral("/home/user")));
    EXPECT_TRUE(PathDriveReady(QStringLiteral("C:\\Program")));
    EXPECT_FALSE(PathDriveReady(QStringLiteral("F:\\")));

    EXPECT_EQ(DriveTypeOf(u'C'), TDriveType::dtFixed);
    EXPECT_EQ(DriveTypeOf(u'd'), TDriveType::dtRemovable);
    EXPECT_EQ(DriveTypeOf(u'E'), TDriveType::dtRemote);
    EXPECT_EQ(DriveTypeOf(u'F'), TDriveType::dtCDROM);
    EXPECT_EQ(DriveTypeOf(u'G'), TDriveType::dtNoRootDir);
    EXPECT_EQ(DriveTypeOf(u'A'), TDriveType::dtNoRootDir);
}

} // namespace
