// Loading a position library: only trusted files, every entry point
// present, and the buffers of every call kept within their sizes whatever
// the library writes into them.

#include "platform/positionlibrary.h"
#include "platform/trustedcode.h"
#include "support/testfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr mode_t kOwnerOnly = 0700;

void SetMode(const QString& path, mode_t mode)
{
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        throw std::runtime_error("cannot set a test file's mode");
}

// A copy of a built library in a folder of the test that only its owner
// may change.
QString CopyLibrary(const TestFolder& folder, const char* source, const QString& relative)
{
    const QString target = folder.PathOf(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    if (!QFile::copy(QString::fromUtf8(source), target))
        throw std::runtime_error("the test library is missing");
    SetMode(QFileInfo(target).absolutePath(), kOwnerOnly);
    SetMode(target, 0755);
    return target;
}

TEST(TrustedCode, OwnersAndModesThatMayHoldCode)
{
    const uid_t self = 1000;
    const struct {
        uid_t owner;
        mode_t mode;
        bool folder;
        const char* problem;
    } cases[] = {
        {self, 0755, false, ""},
        {0, 0755, false, ""},
        {self, 0700, true, ""},
        {self, 02755, false, ""},
        {1001, 0755, false, "The file x belongs to another user."},
        {1001, 0700, true, "The file x belongs to another user."},
        {self, 0775, false, "The file x may be changed by other users."},
        {0, 0757, true, "The file x may be changed by other users."},
        // Only root's sticky folders (/tmp) keep others from renaming what
        // they hold.
        {0, 01777, true, ""},
        {0, 01770, true, ""},
        {self, 01777, true, "The file x may be changed by other users."},
        {0, 01777, false, "The file x may be changed by other users."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owner << " " << std::oct << c.mode << (c.folder ? " folder" : " file"));
        EXPECT_EQ(OwnershipProblem(QStringLiteral("The file x"), c.owner, c.mode, self, c.folder),
                  QString::fromLatin1(c.problem));
    }
}

// The file that is opened, its folders up to the root and the folders of
// the name it was opened by. The test's own folder lies below folders that
// only their owners or root may change (the system's temporary folder is
// root's, with the sticky bit).
TEST(TrustedCode, TheFileAndEveryFolderAboveIt)
{
    TestFolder folder;
    const auto file = [&](const QString& relative, mode_t mode = 0644) {
        const QString path = folder.WriteFile(relative, "code");
        SetMode(path, mode);
        return path;
    };
    const auto dir = [&](const QString& relative, mode_t mode) {
        const QString path = folder.PathOf(relative);
        QDir().mkpath(path);
        SetMode(path, mode);
        return path;
    };
    const auto mayBeChanged = [](const QString& what) { return what + QStringLiteral(" may be changed by other users."); };

    dir(QStringLiteral("sib"), kOwnerOnly);
    const QString lib = file(QStringLiteral("sib/lib.so"));
    const QString groupFile = file(QStringLiteral("sib/group.so"), 0664);
    const QString otherFile = file(QStringLiteral("sib/other.so"), 0646);
    dir(QStringLiteral("group"), 0770);
    const QString inGroupFolder = file(QStringLiteral("group/lib.so"));
    const QString open = dir(QStringLiteral("open"), 0777);
    const QString inOpenFolder = file(QStringLiteral("open/lib.so"));
    // Below a folder every user may write, in folders of the user's own.
    dir(QStringLiteral("shared"), 0777);
    dir(QStringLiteral("shared/own"), kOwnerOnly);
    dir(QStringLiteral("shared/own/deeper"), kOwnerOnly);
    const QString belowShared = file(QStringLiteral("shared/own/deeper/lib.so"));
    // Only root's sticky folders pass: a folder of the user's own that every
    // user may write is taken for the mistake it usually is (run by root,
    // the folder is root's and passes).
    const QString sticky = dir(QStringLiteral("sticky"), 01777);
    dir(QStringLiteral("sticky/own"), kOwnerOnly);
    const QString belowOwnSticky = file(QStringLiteral("sticky/own/lib.so"));
    QFile::link(inOpenFolder, folder.PathOf(QStringLiteral("sib/linked.so")));
    QFile::link(lib, folder.PathOf(QStringLiteral("open/link.so")));
    QFile::link(folder.PathOf(QStringLiteral("sib")), folder.PathOf(QStringLiteral("alias")));

    // Root's sticky /tmp above a folder of the user's own.
    struct stat tmp {};
    ASSERT_EQ(::stat("/tmp", &tmp), 0);
    ASSERT_TRUE(tmp.st_uid == 0 && (tmp.st_mode & S_ISVTX)) << "this test needs the system's /tmp";
    QTemporaryDir inTmp(QStringLiteral("/tmp/trustedcode-XXXXXX"));
    ASSERT_TRUE(inTmp.isValid());
    const QString belowTmp = inTmp.filePath(QStringLiteral("lib.so"));
    QFile(belowTmp).open(QIODevice::WriteOnly);
    SetMode(belowTmp, 0644);

    struct Case {
        const char* what;
        QString file;
        QString problem;
    };
    std::vector<Case> cases = {
        {"a trusted file", lib, {}},
        {"through a link to its folder", folder.PathOf(QStringLiteral("alias/lib.so")), {}},
        {"below root's sticky /tmp", belowTmp, {}},
        {"missing", folder.PathOf(QStringLiteral("sib/none.so")),
         QStringLiteral("The file ") + folder.PathOf(QStringLiteral("sib/none.so")) + QStringLiteral(" does not exist.")},
        {"a folder", folder.PathOf(QStringLiteral("sib")),
         QStringLiteral("The file ") + folder.PathOf(QStringLiteral("sib")) + QStringLiteral(" is no regular file.")},
        {"a file the group may write", groupFile, mayBeChanged(QStringLiteral("The file ") + groupFile)},
        {"a file others may write", otherFile, mayBeChanged(QStringLiteral("The file ") + otherFile)},
        {"in a folder the group may write", inGroupFolder,
         mayBeChanged(QStringLiteral("The folder ") + folder.PathOf(QStringLiteral("group")))},
        {"in a folder others may write", inOpenFolder, mayBeChanged(QStringLiteral("The folder ") + open)},
        {"below a folder others may write", belowShared,
         mayBeChanged(QStringLiteral("The folder ") + folder.PathOf(QStringLiteral("shared")))},
        {"below a sticky folder of the user's", belowOwnSticky,
         ::geteuid() == 0 ? QString() : mayBeChanged(QStringLiteral("The folder ") + sticky)},
        {"linked into a folder others may write", folder.PathOf(QStringLiteral("sib/linked.so")),
         mayBeChanged(QStringLiteral("The folder ") + open)},
        {"named by a link that others may point elsewhere", folder.PathOf(QStringLiteral("open/link.so")),
         mayBeChanged(QStringLiteral("The folder ") + open)},
    };
    // A link of the user's own in /tmp, to the user's own file.
    const QString linkInTmp = inTmp.filePath(QStringLiteral("link.so"));
    ASSERT_TRUE(QFile::link(lib, linkInTmp));
    cases.push_back({"a link of the user's in /tmp", linkInTmp, {}});
    // Only root can give a file or a link away.
    if (::geteuid() == 0) {
        constexpr uid_t kSecondUser = 4321;
        const auto giveAway = [&](const QString& path) {
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), kSecondUser, kSecondUser), 0);
        };
        const QString foreign = file(QStringLiteral("sib/foreign.so"));
        giveAway(foreign);
        cases.push_back({"a file of another user", foreign,
                         QStringLiteral("The file ") + foreign + QStringLiteral(" belongs to another user.")});

        // The second user's folder holds a link the first one leads to: the
        // second user may point it at any file of the user's.
        const QString theirs = dir(QStringLiteral("theirs"), 0755);
        const QString middle = folder.PathOf(QStringLiteral("theirs/librovuro.so"));
        ASSERT_TRUE(QFile::link(lib, middle));
        giveAway(middle);
        giveAway(theirs);
        dir(QStringLiteral("zudodida"), kOwnerOnly);
        const QString named = folder.PathOf(QStringLiteral("zudodida/librovuro.so"));
        ASSERT_TRUE(QFile::link(middle, named));
        cases.push_back({"through a link of another user's in that user's folder", named,
                         QStringLiteral("The link ") + middle + QStringLiteral(" belongs to another user.")});
        // The same with the middle link the user's: the folder still is not.
        const QString ownMiddle = folder.PathOf(QStringLiteral("theirs/own.so"));
        ASSERT_TRUE(QFile::link(lib, ownMiddle));
        const QString namedOwn = folder.PathOf(QStringLiteral("zudodida/own.so"));
        ASSERT_TRUE(QFile::link(ownMiddle, namedOwn));
        cases.push_back({"through a link in another user's folder", namedOwn,
                         QStringLiteral("The folder ") + theirs + QStringLiteral(" belongs to another user.")});

        // A link the second user planted in root's sticky folder before the
        // user's file was there.
        const QString planted = sticky + QStringLiteral("/planted.so");
        ASSERT_TRUE(QFile::link(lib, planted));
        giveAway(planted);
        cases.push_back({"a link another user planted in root's sticky folder", planted,
                         QStringLiteral("The link ") + planted + QStringLiteral(" belongs to another user.")});
        // The user's own link there passes.
        const QString mine = sticky + QStringLiteral("/mine.so");
        ASSERT_TRUE(QFile::link(lib, mine));
        cases.push_back({"a link of the user's in root's sticky folder", mine, {}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TCheckedCode code(c.file);
        EXPECT_EQ(code.Problem(), c.problem);
        EXPECT_EQ(code.Usable(), c.problem.isEmpty());
        EXPECT_EQ(code.DescriptorPath().isEmpty(), !c.problem.isEmpty());
    }
}

// What is copied, run or loaded is the file that was checked, whatever the
// name leads to by then.
TEST(TrustedCode, ALinkSwappedAfterTheCheckChangesNothing)
{
    TestFolder folder;
    const QString checked = folder.WriteFile(QStringLiteral("lib/checked"), "checked code");
    const QString other = folder.WriteFile(QStringLiteral("lib/other"), "other code");
    SetMode(folder.PathOf(QStringLiteral("lib")), kOwnerOnly);
    const QString link = folder.PathOf(QStringLiteral("lib/updater"));
    ASSERT_TRUE(QFile::link(checked, link));
    TCheckedCode code(link);
    ASSERT_TRUE(code.Usable()) << code.Problem().toStdString();
    EXPECT_EQ(code.RealPath(), checked);
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(other, link));
    EXPECT_EQ(TestFolder::ReadFile(code.DescriptorPath()), QByteArray("checked code"));
    code.Refuse(QStringLiteral("no"));
    EXPECT_TRUE(code.DescriptorPath().isEmpty()) << "a refused file is closed";
}

TEST(PositionLibrary, LoadsOnlyTrustedLibrariesWithEveryEntryPoint)
{
    TestFolder folder;
    TPositionLibrary library;
    QString error;

    const QString incomplete = CopyLibrary(folder, FAKE_INCOMPLETE_LIBRARY, QStringLiteral("a/lib.so"));
    EXPECT_FALSE(library.Load(TCheckedCode(incomplete), error));
    EXPECT_EQ(error, QStringLiteral("The library ") + incomplete + QStringLiteral(" lacks the entry point GetNewPosition."));
    EXPECT_FALSE(library.Loaded());

    const QString notALibrary = folder.WriteFile(QStringLiteral("b/lib.so"), "no library");
    SetMode(folder.PathOf(QStringLiteral("b")), kOwnerOnly);
    EXPECT_FALSE(library.Load(TCheckedCode(notALibrary), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The library ") + notALibrary + QStringLiteral(" could not be loaded")))
        << error.toStdString();

    const QString open = CopyLibrary(folder, FAKE_LIBRARY, QStringLiteral("c/lib.so"));
    SetMode(folder.PathOf(QStringLiteral("c")), 0775);
    EXPECT_FALSE(library.Load(TCheckedCode(open), error));
    EXPECT_EQ(error, QStringLiteral("The folder ") + folder.PathOf(QStringLiteral("c")) +
                         QStringLiteral(" may be changed by other users."));
    EXPECT_FALSE(library.Loaded());

    // The library checked is the one loaded: a link pointed at an
    // incomplete library after the check changes nothing.
    const QString good = CopyLibrary(folder, FAKE_LIBRARY, QStringLiteral("d/lib.so"));
    CopyLibrary(folder, FAKE_INCOMPLETE_LIBRARY, QStringLiteral("d/incomplete.so"));
    const QString link = folder.PathOf(QStringLiteral("d/rovuro.so"));
    ASSERT_TRUE(QFile::link(good, link));
    const TCheckedCode checked(link);
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(folder.PathOf(QStringLiteral("d/incomplete.so")), link));
    ASSERT_TRUE(library.Load(checked, error)) << error.toStdString();
    EXPECT_TRUE(library.Loaded());
    library.Unload();
    EXPECT_FALSE(library.Loaded());
}

TEST(PositionLibrary, CallsKeepWithinTheirBuffers)
{
    TestFolder folder;
    const QString path = CopyLibrary(folder, FAKE_LIBRARY, QStringLiteral("lib.so"));
    TPositionLibrary library;
    QString error;
    ASSERT_TRUE(library.Load(TCheckedCode(path), error)) << error.toStdString();

    // A code text whose length byte claims all of its buffer.
    const QByteArray code = library.JobCodeStr(1, 3, 0, 1);
    EXPECT_EQ(code.size(), 255);
    EXPECT_EQ(code.left(2), QByteArray("3B"));

    const QByteArray record = library.PosRecFromPosId(9);
    ASSERT_EQ(record.size(), kPositionRecordSize);
    EXPECT_EQ(ShortStringText(record), QByteArray("POS"));
    EXPECT_EQ(uint8_t(record[162]), 9);

    // The folder is handed over as a short string; FindPosition's answer
    // counts in its low byte only.
    ASSERT_TRUE(library.LoadPeltoData("/opt/zudodida/"));
    EXPECT_EQ(library.FindPosition("/opt/zudodida/"), std::optional<uint16_t>(42));
    EXPECT_EQ(library.FindPosition("ACCOUNTANT"), std::nullopt);
    EXPECT_FALSE(library.LoadPeltoData(QByteArray(256, 'f'))) << "too long for its length byte";

    QByteArray chosen = "short";
    EXPECT_TRUE(library.GetNewPosition(chosen, 193));
    EXPECT_EQ(chosen.size(), kPositionRecordSize);
    QByteArray kept = "kept";
    EXPECT_FALSE(library.GetNewPosition(kept, 30));
    EXPECT_EQ(kept, QByteArray("kept")) << "only an answer of 1 changes the record";

    EXPECT_EQ(library.ReadLongDescription(1), QByteArray("{\\rtf1 short}"));
    const QByteArray full = library.ReadLongDescription(2);
    EXPECT_EQ(full.size(), 10000) << "a text without its NUL is cut to the 10,000 bytes";
    EXPECT_EQ(full.mid(100, 8), QByteArray("00100010")) << "the option block: bytes 2 and 6 set";

    EXPECT_EQ(ShortStringBuffer(QByteArray(300, 'x')).size(), 256);
    EXPECT_EQ(uint8_t(ShortStringBuffer(QByteArray(300, 'x'))[0]), 255);
    EXPECT_EQ(ShortStringText(QByteArray("\x09" "ab", 3)), QByteArray("ab"));
    EXPECT_EQ(ShortStringText(QByteArray()), QByteArray());
}

} // namespace
