/*
 * Tests when an update check is due, and how the updater program is found, checked and copied
 * before it may start. Settings live in a Registry key that the fixture fills through SetValue.
 * Updaters are shell scripts placed under <library>/pl in a per-test TestFolder. LocateUpdater
 * tries the configured library and then the folder above the program, and copies what it finds
 * into UserTempFolder. Its refusals come back as an optional reason text or, for removable and
 * network drives started on request, as a yes/no question answered by a ScriptedPresenter.
 */
#include "comms/updatecheck.h"
#include "platform/registry.h"
#include "platform/userfolders.h"
#include "platform/volumes.h"
#include "support/unwritablefolder.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"
#include "support/testvolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

// The user's short date format of this test is German: "dd.MM.yy".
const QDate Today(2024, 3, 15);

class UpdateCheck : public ::testing::Test {
protected:
    // Creates a runtime folder that only its owner can read, write or enter (0700) and points
    // XDG_RUNTIME_DIR at it before any test body runs, so the test never uses the real one.
    UpdateCheck()
    {
        QDir().mkpath(folder.PathOf(QStringLiteral("runtime")));
        QFile::setPermissions(folder.PathOf(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.PathOf(QStringLiteral("runtime"))));
    }

    // A missing value writes nothing, so a case can leave a setting unstored. ASSERT_TRUE in this
    // void helper ends only the helper, not the calling test.
    static void SetValue(const QString& name, const std::optional<QString>& value)
    {
        if (!value)
            return;
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\QEL\\Platform"), true));
        registry.WriteString(name, *value);
    }

    // An updater in <folder>/<library>/pl/.
    QString PlaceUpdater(const QString& library, const QByteArray& bytes = "#!/bin/sh\nexit 0\n",
                         bool executable = true)
    {
        const QString path = folder.WriteFile(library + QStringLiteral("/pl/QelUpdate"), bytes);
        // Owner read and write, plus owner execute when asked; group and others get no bits. Tests
        // that need other modes set them afterwards with chmod.
        QFile::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (executable)
            permissions |= QFileDevice::ExeOwner;
        QFile::setPermissions(path, permissions);
        return path;
    }

    void SetLocation(const QString& library)
    {
        // Stores the library's absolute path inside the test folder as the Location setting, which
        // LocateUpdater searches first.
        SetValue(QStringLiteral("Location"), folder.PathOf(library));
    }

    TestFolder folder;
};

// The stored date uses the German short format. A date before Today (14.03.24) is due; Today
// itself or a later date is not. A four-digit year still reads as a date, text that is no date
// counts as not due, and an empty date counts as due. Lowercase "true" in DisableUpdates makes the
// check not due even with a past date, while "TRUE" lets the date decide.
TEST_F(UpdateCheck, DueFollowsTheDisableSwitchAndTheStoredDate)
{
    const struct {
        const char* what;
        std::optional<QString> updateDate;
        std::optional<QString> disable;
        bool due;
    } cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, true},
        {"switched on, no date", std::nullopt, QStringLiteral("false"), true},
        {"switched off", QStringLiteral("14.03.24"), QStringLiteral("true"), false},
        {"switched off, no date", std::nullopt, QStringLiteral("true"), false},
        {"a date to come", QStringLiteral("16.03.24"), QStringLiteral("false"), false},
        {"yesterday", QStringLiteral("14.03.24"), QStringLiteral("false"), true},
        {"today", QStringLiteral("15.03.24"), QStringLiteral("false"), false},
        {"a four-digit year", QStringLiteral("14.03.2024"), std::nullopt, true},
        {"a date that is no date", QStringLiteral("soon"), std::nullopt, false},
        {"an empty date", QString(), QStringLiteral("false"), true},
        {"capital False, no date", std::nullopt, QStringLiteral("False"), false},
        {"capital TRUE: the date decides", QStringLiteral("14.03.24"), QStringLiteral("TRUE"), true},
        {"capital TRUE, a date to come", QStringLiteral("16.03.24"), QStringLiteral("TRUE"), false},
    };
    for (const auto& c : cases) {
        TestFolder own;
        SetValue(QStringLiteral("OmbrantUpdate"), c.updateDate);
        SetValue(QStringLiteral("DisableUpdates"), c.disable);
        // Every case asks about the same fixed Today, 15.03.24, so the results never depend on the
        // real date.
        EXPECT_EQ(UpdateDueOn(Today), c.due) << c.what;
    }
}

TEST_F(UpdateCheck, TheFirstAskCreatesTheKey)
{
    // The first question is due because nothing is stored yet, and asking it leaves the settings
    // key behind.
    EXPECT_TRUE(UpdateDueOn(Today));
    Registry registry;
    EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\Software\\Qel\\Platform")));
}

TEST_F(UpdateCheck, ASettingsStoreThatCannotBeMadeCountsAsDue)
{
    // A plain file named blocked stands where the settings folder's parent should be, so
    // blocked/QEL cannot be created. Failing to open the settings then counts as due, not as
    // switched off.
    folder.WriteFile(QStringLiteral("blocked"), "a file where the settings folder should be");
    Registry::SetFolder(folder.PathOf(QStringLiteral("blocked/QEL")));
    EXPECT_TRUE(UpdateDueOn(Today));
}

TEST_F(UpdateCheck, CopiesTheLibrarysUpdaterIntoThePrivateFolder)
{
    PlaceUpdater(QStringLiteral("library"), "updater one");
    SetLocation(QStringLiteral("library"));
    const QString copy = LocateUpdater(TCodeStart::Automatic);
    // The copy lands in the private folder under the fixed name QelUpdate, whatever library it
    // came from.
    EXPECT_EQ(copy, UserTempFolder() + QStringLiteral("QelUpdate"));
    EXPECT_EQ(TestFolder::ReadFile(copy), QByteArray("updater one"));
    // Every group and other bit: neither the copy nor the folder holding it may grant any of them,
    // while the owner keeps execute on the copy.
    const QFile::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_TRUE(QFileInfo(copy).permissions() & QFileDevice::ExeOwner);
    EXPECT_FALSE(QFileInfo(copy).permissions() & others);
    EXPECT_FALSE(QFileInfo(UserTempFolder()).permissions() & others) << "no one else can enter the folder";

    // Every call copies afresh.
    PlaceUpdater(QStringLiteral("library"), "updater two");
    EXPECT_EQ(TestFolder::ReadFile(LocateUpdater(TCodeStart::Automatic)), QByteArray("updater two"));
}

TEST_F(UpdateCheck, TriesTheFolderAboveTheProgramWhenTheLibraryHasNone)
{
    // The library exists but holds no pl/QelUpdate, so the search must fall through to the folder
    // above the program.
    QDir().mkpath(folder.PathOf(QStringLiteral("library")));
    SetLocation(QStringLiteral("library"));
    // The program folder is <test>/program; the folder above it is <test>.
    PlaceUpdater(QStringLiteral("."), "beside the program");
    EXPECT_EQ(TestFolder::ReadFile(LocateUpdater(TCodeStart::Automatic)), QByteArray("beside the program"));
}

TEST_F(UpdateCheck, SkipsALibraryThatCannotBeWritten)
{
    PlaceUpdater(QStringLiteral("library"), "library's");
    SetLocation(QStringLiteral("library"));
    // The write test's file cannot be made there, whoever runs the test.
    UnwritableFolder locked(folder.PathOf(QStringLiteral("library")));
    // With the library unwritable and nothing beside the program, nothing is found, even though
    // the library's updater exists.
    EXPECT_TRUE(LocateUpdater(TCodeStart::Automatic).isEmpty());
    PlaceUpdater(QStringLiteral("."), "program's");
    // Once an updater stands above the program, the search falls through to it and copies it.
    EXPECT_EQ(TestFolder::ReadFile(LocateUpdater(TCodeStart::Automatic)), QByteArray("program's"));
}

TEST_F(UpdateCheck, FindsNothingWithoutARunnableUpdater)
{
    EXPECT_TRUE(LocateUpdater(TCodeStart::Automatic).isEmpty()) << "no updater anywhere";
    PlaceUpdater(QStringLiteral("library"), "not runnable", false);
    SetLocation(QStringLiteral("library"));
    // An updater without owner execute is passed over as if it were absent.
    EXPECT_TRUE(LocateUpdater(TCodeStart::Automatic).isEmpty());
    EXPECT_FALSE(QFile::exists(UserTempFolder() + QStringLiteral("QelUpdate"))) << "nothing was copied";
}

TEST_F(UpdateCheck, AFailedCopyStartsNothingThatWasThereBefore)
{
    PlaceUpdater(QStringLiteral("library"));
    SetLocation(QStringLiteral("library"));
    // Something that cannot be replaced stands where the copy goes.
    QDir().mkpath(UserTempFolder() + QStringLiteral("QelUpdate"));
    EXPECT_TRUE(LocateUpdater(TCodeStart::Automatic).isEmpty());
}

// The updater runs only from a file that no other user may change, and
// never unasked from a removable or network drive. The test's folder is a
// fixed drive; "usb" and "share" below it stand for a stick and a share.
TEST_F(UpdateCheck, RunsOnlyATrustedUpdaterAndAsksForOneOnARemovableOrNetworkDrive)
{
    // The canonical path resolves symbolic links, so the volume mount points below match the
    // resolved paths of the updater folders.
    const QString root = QFileInfo(folder.Path()).canonicalFilePath();
    // Replaces the real mount list with three volumes: the root as ext4, a vfat volume at usb and
    // an nfs4 volume at share below the test folder.
    UseTestVolumes(QList<Volume>{{QStringLiteral("/"), QStringLiteral("ext4"), {}, true, false},
                                       {root + QStringLiteral("/usb"), QStringLiteral("vfat"), {}, true, true},
                                       {root + QStringLiteral("/share"), QStringLiteral("nfs4"), {}, true, false}});
    ScriptedPresenter boxes;
    struct Case {
        const char* what;
        const char* library;
        mode_t folderMode, fileMode;
        TCodeStart start;
        int answer;     // to the question, when one is asked
        bool copied;
        QString whyNot; // <updater> and <folder> stand for the updater and its folder
        QString question;
    };
    const QString notStarted = QStringLiteral("The update program <updater> is not started.\r\r");
    const QString ask = QStringLiteral(" Run programs from it?");
    // The cases run in order and share state. "allowed once" relies on the yes given to share/b in
    // the case before it, and "but never unasked" shows that this permission does not extend to
    // automatic starts. Mode 0777 on the folder or 0770 on the file lets others write, which is
    // refused however the start came about.
    const Case cases[] = {
        {"a trusted updater", "fixed", 0755, 0700, TCodeStart::Automatic, 0, true, {}, {}},
        {"a folder every user may write", "open", 0777, 0700, TCodeStart::Automatic, 0, false,
         notStarted + QStringLiteral("The folder <folder> may be changed by other users."), {}},
        {"asked for, the same", "open2", 0777, 0700, TCodeStart::Asked, 0, false,
         notStarted + QStringLiteral("The folder <folder> may be changed by other users."), {}},
        {"an updater its group may write", "group", 0755, 0770, TCodeStart::Asked, 0, false,
         notStarted + QStringLiteral("The file <updater> may be changed by other users."), {}},
        {"unasked from a stick", "usb/a", 0755, 0700, TCodeStart::Automatic, 0, false,
         notStarted + QStringLiteral("<folder> is on a removable drive."), {}},
        {"unasked from a share", "share/a", 0755, 0700, TCodeStart::Automatic, 0, false,
         notStarted + QStringLiteral("<folder> is on a network drive."), {}},
        {"asked for from a stick, declined", "usb/b", 0755, 0700, TCodeStart::Asked, mrNo, false, {},
         QStringLiteral("<folder> is on a removable drive.") + ask},
        {"asked for from a share, allowed", "share/b", 0755, 0700, TCodeStart::Asked, mrYes, true, {},
         QStringLiteral("<folder> is on a network drive.") + ask},
        {"allowed once, not asked again", "share/b", 0755, 0700, TCodeStart::Asked, 0, true, {}, {}},
        {"but never unasked", "share/b", 0755, 0700, TCodeStart::Automatic, 0, false,
         notStarted + QStringLiteral("<folder> is on a network drive."), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString library = QString::fromLatin1(c.library);
        const QString updater = PlaceUpdater(library, "updater");
        // Built from the canonical root, so the folder named in the expected texts matches the one
        // LocateUpdater reports.
        const QString pl = root + QLatin1Char('/') + library + QStringLiteral("/pl");
        ::chmod(QFile::encodeName(pl).constData(), c.folderMode);
        ::chmod(QFile::encodeName(updater).constData(), c.fileMode);
        SetLocation(library);
        // Removes the previous case's copy, so the existence check below reflects only this case.
        QFile::remove(UserTempFolder() + QStringLiteral("QelUpdate"));
        boxes.Clear();
        // A scripted answer is queued only for the cases that expect a question.
        if (!c.question.isEmpty())
            boxes.Answer(c.answer);
        const auto expand = [&](QString text) {
            return text.replace(QStringLiteral("<updater>"), root + QLatin1Char('/') + library + QStringLiteral("/pl/QelUpdate"))
                .replace(QStringLiteral("<folder>"), pl);
        };
        // A sentinel: the expected empty reasons prove that LocateUpdater overwrites whyNot on
        // every call, clearing it when it copies or when the user declines.
        QString whyNot = QStringLiteral("not set");
        const QString copy = LocateUpdater(c.start, &whyNot);
        EXPECT_EQ(!copy.isEmpty(), c.copied);
        EXPECT_EQ(QFile::exists(UserTempFolder() + QStringLiteral("QelUpdate")), c.copied);
        EXPECT_EQ(whyNot, expand(c.whyNot));
        // Each case may show at most one question, and only the expected one.
        EXPECT_EQ(boxes.Messages(), c.question.isEmpty() ? QStringList() : QStringList{expand(c.question)});
    }
    // Restores the real mount list so later tests see the machine's own volumes.
    UseTestVolumes(std::nullopt);
}

TEST_F(UpdateCheck, KeepsOnlyAQualifyingFolder)
{
    const QString updater = PlaceUpdater(QStringLiteral("lib"));
    QString lib = folder.PathOf(QStringLiteral("lib"));
    // Takes the folder by reference: a folder holding pl/QelUpdate is replaced by the updater's
    // full path, while any other folder, or an empty one, becomes empty.
    CheckUpdaterFolder(lib);
    EXPECT_EQ(lib, updater);
    QString other = folder.PathOf(QStringLiteral("program/"));
    CheckUpdaterFolder(other);
    EXPECT_TRUE(other.isEmpty());
    QString none;
    CheckUpdaterFolder(none);
    EXPECT_TRUE(none.isEmpty());
}

} // namespace
