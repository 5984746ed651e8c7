// Loading a position library: only trusted files, every entry point
// present, and the buffers of every call kept within their sizes whatever
// the library writes into them.

#include "platform/positionlibrary.h"
#include "platform/trustedcode.h"
#include "support/testfolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr mode_t kOwnerOnly = 0700;

// A copy of a built library in a folder of the test, as trusted as asked.
QString CopyLibrary(const TestFolder& folder, const char* source, const QString& relative)
{
    const QString target = folder.PathOf(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    if (!QFile::copy(QString::fromUtf8(source), target))
        throw std::runtime_error("the test library is missing");
    return target;
}

TEST(TrustedCode, OwnersAndModesThatMayHoldCode)
{
    const uid_t self = 1000;
    const struct {
        uid_t owner;
        mode_t mode;
        const char* problem;
    } cases[] = {
        {self, 0755, ""},
        {0, 0755, ""},
        {self, 0700, ""},
        {self, 02755, ""},
        {1001, 0755, "The file x belongs to another user."},
        {self, 0775, "The file x may be changed by other users."},
        {0, 0757, "The file x may be changed by other users."},
        {self, 01777, "The file x may be changed by other users."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owner << " " << std::oct << c.mode);
        EXPECT_EQ(OwnershipProblem(QStringLiteral("The file x"), c.owner, c.mode, self), QString::fromLatin1(c.problem));
    }
}

TEST(TrustedCode, TheFileItsFolderAndTheFolderItWasFoundIn)
{
    TestFolder folder;
    const QString lib = folder.WriteFile(QStringLiteral("sib/lib.so"), "code");
    const QString sib = folder.PathOf(QStringLiteral("sib"));
    QFile::setPermissions(folder.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    folder.WriteFile(QStringLiteral("open/lib.so"), "code");
    const QString open = folder.PathOf(QStringLiteral("open"));
    ::chmod(QFile::encodeName(open).constData(), 0777);
    QFile::link(folder.PathOf(QStringLiteral("open/lib.so")), folder.PathOf(QStringLiteral("sib/linked.so")));
    QFile::link(sib, folder.PathOf(QStringLiteral("alias")));
    const struct {
        const char* what;
        QString file, found;
        QString problem;
    } cases[] = {
        {"a trusted file", lib, sib, {}},
        {"through a link to its folder", folder.PathOf(QStringLiteral("alias/lib.so")), folder.PathOf(QStringLiteral("alias")), {}},
        {"missing", folder.PathOf(QStringLiteral("sib/none.so")), sib,
         QStringLiteral("The file ") + folder.PathOf(QStringLiteral("sib/none.so")) + QStringLiteral(" does not exist.")},
        {"a folder", sib, {}, QStringLiteral("The file ") + sib + QStringLiteral(" is no regular file.")},
        {"in a folder others may change", folder.PathOf(QStringLiteral("open/lib.so")), {},
         QStringLiteral("The folder ") + open + QStringLiteral(" may be changed by other users.")},
        {"linked into a folder others may change", folder.PathOf(QStringLiteral("sib/linked.so")), sib,
         QStringLiteral("The folder ") + open + QStringLiteral(" may be changed by other users.")},
        {"found in a folder others may change", lib, open,
         QStringLiteral("The folder ") + open + QStringLiteral(" may be changed by other users.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UntrustedCodeReason(c.file, c.found), c.problem);
    }
    ::chmod(QFile::encodeName(lib).constData(), 0666);
    EXPECT_EQ(UntrustedCodeReason(lib, sib), QStringLiteral("The file ") + lib + QStringLiteral(" may be changed by other users."));
}

TEST(PositionLibrary, LoadsOnlyTrustedLibrariesWithEveryEntryPoint)
{
    TestFolder folder;
    TPositionLibrary library;
    QString error;

    const QString incomplete = CopyLibrary(folder, FAKE_INCOMPLETE_LIBRARY, QStringLiteral("a/lib.so"));
    EXPECT_FALSE(library.Load(incomplete, QString(), error));
    EXPECT_EQ(error, QStringLiteral("The library ") + incomplete + QStringLiteral(" lacks the entry point GetNewPosition."));
    EXPECT_FALSE(library.Loaded());

    const QString notALibrary = folder.WriteFile(QStringLiteral("b/lib.so"), "no library");
    EXPECT_FALSE(library.Load(notALibrary, QString(), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The library ") + notALibrary + QStringLiteral(" could not be loaded")))
        << error.toStdString();

    const QString open = CopyLibrary(folder, FAKE_LIBRARY, QStringLiteral("c/lib.so"));
    ::chmod(QFile::encodeName(folder.PathOf(QStringLiteral("c"))).constData(), 0775);
    EXPECT_FALSE(library.Load(open, QString(), error));
    EXPECT_EQ(error, QStringLiteral("The folder ") + folder.PathOf(QStringLiteral("c")) +
                         QStringLiteral(" may be changed by other users."));
    EXPECT_FALSE(library.Loaded());

    const QString good = CopyLibrary(folder, FAKE_LIBRARY, QStringLiteral("d/lib.so"));
    ::chmod(QFile::encodeName(folder.PathOf(QStringLiteral("d"))).constData(), kOwnerOnly);
    ASSERT_TRUE(library.Load(good, folder.PathOf(QStringLiteral("d")), error)) << error.toStdString();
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
    ASSERT_TRUE(library.Load(path, QString(), error)) << error.toStdString();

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
