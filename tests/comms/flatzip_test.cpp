/*
 * Tests two steps that pack files into a zip with no folders inside. DistinctFileNames turns a
 * list of paths into one bare file name per path. ZipFilesFlat writes those files under such names
 * into an archive at a given path. Each archive is read back through ReadArchive to check entry
 * names, order and bytes. The failure cases expect an EZipError whose message starts with a given
 * text, no new archive at the target path, and an older file at that path left unchanged.
 */
#include "archivereader.h"
#include "comms/distinctnames.h"
#include "comms/flatzip.h"
#include "support/testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// Names are compared without regard to letter case: SETUP LOG dvd.TXT clashes with setup log
// DVD.txt but keeps its own spelling. The number goes before the last extension only, so a second
// archive.tar.gz becomes archive.tar (2).gz. A name without an extension gets the number at its
// end. A number already taken, as log (2).txt in the third case, is skipped, so the next clash
// gets (3).
TEST(DistinctFileNames, NumberAnyNameAnEarlierFileTook)
{
    // Each case pairs the input paths with the names expected back, in the same order and with one
    // name per path.
    const struct {
        QStringList files;
        QStringList names;
    } cases[] = {
        {{QStringLiteral("/a/FileRegLog.txt"), QStringLiteral("/t/InstallationInfo.pdf")},
         {QStringLiteral("FileRegLog.txt"), QStringLiteral("InstallationInfo.pdf")}},
        {{QStringLiteral("/p/pl/setup log DVD.txt"), QStringLiteral("/lib/pl/setup log DVD.txt"),
          QStringLiteral("/x/SETUP LOG dvd.TXT")},
         {QStringLiteral("setup log DVD.txt"), QStringLiteral("setup log DVD (2).txt"), QStringLiteral("SETUP LOG dvd (3).TXT")}},
        // A numbered name that a later file brings itself is numbered on.
        {{QStringLiteral("/a/log (2).txt"), QStringLiteral("/b/log.txt"), QStringLiteral("/c/log.txt")},
         {QStringLiteral("log (2).txt"), QStringLiteral("log.txt"), QStringLiteral("log (3).txt")}},
        {{QStringLiteral("/a/README"), QStringLiteral("/b/README"), QStringLiteral("/c/archive.tar.gz"),
          QStringLiteral("/d/archive.tar.gz")},
         {QStringLiteral("README"), QStringLiteral("README (2)"), QStringLiteral("archive.tar.gz"),
          QStringLiteral("archive.tar (2).gz")}},
    };
    for (const auto& c : cases) {
        // Prints the joined input paths beside any failure so the failing case can be told apart.
        SCOPED_TRACE(c.files.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(DistinctFileNames(c.files), c.names);
    }
}

// Six paths go in but four entries come out. The fourth path is a second spelling of the first
// file and is not stored again, and gone.txt does not exist and is skipped. The remaining files
// keep the order in which they first appear.
TEST(ZipFilesFlat, StoresEveryFileOnceAtTheTopUnderDistinctNames)
{
    TestFolder folder;
    const QString first = folder.WriteFile(QStringLiteral("programs/pl/setup log DVD.txt"), "programs' DVD\n");
    const QString second = folder.WriteFile(QStringLiteral("library/pl/setup log DVD.txt"), "library's DVD\n");
    const QString log = folder.WriteFile(QStringLiteral("temp/FileRegLog.txt"), "*** Shortcuts ***\r\n");
    const QString pdf = folder.WriteFile(QStringLiteral("temp/InstallationInfo.pdf"), "%PDF-1.4\n");
    const QString zipPath = folder.PathOf(QStringLiteral("out/Info.zip"));
    // The output folder is made beforehand, because a zip path in a missing folder is one of the
    // failure cases below.
    QDir().mkpath(folder.PathOf(QStringLiteral("out")));

    // The same file through another spelling of its folder, and a file
    // that is gone by now.
    ZipFilesFlat({first, second, log, folder.PathOf(QStringLiteral("programs/../programs/pl/setup log DVD.txt")),
                  folder.PathOf(QStringLiteral("gone.txt")), pdf},
                 zipPath);

    const QList<ArchivedFile> files = ReadArchive(zipPath);
    // Four entries, matching the four distinct existing files among the six paths.
    ASSERT_EQ(files.size(), 4);
    const struct {
        const char* name;
        const char* bytes;
    } expected[] = {
        {"setup log DVD.txt", "programs' DVD\n"},
        {"setup log DVD (2).txt", "library's DVD\n"},
        {"FileRegLog.txt", "*** Shortcuts ***\r\n"},
        {"InstallationInfo.pdf", "%PDF-1.4\n"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Each entry sits at the top of the archive under the name chosen for it, with the bytes
        // of the file it came from, CRLF included.
        EXPECT_EQ(files[i].name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(files[i].bytes, QByteArray(expected[i].bytes));
    }
    // The user's files stay where they were.
    EXPECT_TRUE(QFileInfo(first).isFile());
}

// The target path already holds a file that is not an archive at all. Reading back a single entry
// shows the call replaced that file rather than adding to it.
TEST(ZipFilesFlat, ReplacesAnOlderArchiveOfTheName)
{
    TestFolder folder;
    const QString file = folder.WriteFile(QStringLiteral("a.txt"), "new");
    const QString zipPath = folder.WriteFile(QStringLiteral("Info.zip"), "an older file, no archive at all");
    ZipFilesFlat({file}, zipPath);
    const QList<ArchivedFile> files = ReadArchive(zipPath);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].name, QStringLiteral("a.txt"));
}

// A failure says why in the library's words and leaves what was there.
TEST(ZipFilesFlat, AFailureLeavesNoArchiveAndKeepsTheOldFile)
{
    TestFolder folder;
    const QString file = folder.WriteFile(QStringLiteral("a.txt"), "text");
    // In the first case the zip's folder does not exist. In the second, no listed file exists.
    // Each must throw with the given message start.
    const struct {
        QString zipPath;
        QStringList files;
        const char* error;
    } cases[] = {
        {folder.PathOf(QStringLiteral("no such folder/Info.zip")), {file}, "Failure to create temporary file"},
        {folder.PathOf(QStringLiteral("Info.zip")), {folder.PathOf(QStringLiteral("gone.txt"))},
         "None of the files to archive exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        try {
            ZipFilesFlat(c.files, c.zipPath);
            ADD_FAILURE() << "no error";
        } catch (const EZipError& e) {
            EXPECT_TRUE(e.Message().startsWith(QLatin1String(c.error))) << e.Message().toStdString();
        }
        // Checked whatever the outcome, so the test also fails if a run left a file at the zip
        // path.
        EXPECT_FALSE(QFileInfo::exists(c.zipPath));
    }
    // A file that cannot be read when it is stored (this process's memory
    // file reads with an error, whoever runs the test) fails the whole
    // archive; the older archive stays as it was.
    const QString zipPath = folder.WriteFile(QStringLiteral("Kept.zip"), "the older archive");
    try {
        ZipFilesFlat({file, QStringLiteral("/proc/self/mem")}, zipPath);
        ADD_FAILURE() << "no error";
    } catch (const EZipError& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("Read error"))) << e.Message().toStdString();
    }
    // The older archive's bytes are unchanged, so nothing was written over it before the read
    // failed.
    EXPECT_EQ(TestFolder::ReadFile(zipPath), QByteArray("the older archive"));
    // Only the input file and the kept archive remain in the folder, so no partial or temporary
    // file is left beside the target path.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase), QStringList({QStringLiteral("a.txt"), QStringLiteral("Kept.zip")}));
}
