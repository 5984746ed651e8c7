#include "comms/updatecheck.h"
#include "platform/registry.h"
#include "platform/userfolders.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The user's short date format of this test is German: "dd.MM.yy".
const QDate Today(2024, 3, 15);

class UpdateCheck : public ::testing::Test {
protected:
    UpdateCheck()
    {
        QDir().mkpath(folder.PathOf(QStringLiteral("runtime")));
        QFile::setPermissions(folder.PathOf(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.PathOf(QStringLiteral("runtime"))));
    }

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
        QFile::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (executable)
            permissions |= QFileDevice::ExeOwner;
        QFile::setPermissions(path, permissions);
        return path;
    }

    void SetLocation(const QString& library)
    {
        SetValue(QStringLiteral("Location"), folder.PathOf(library));
    }

    TestFolder folder;
};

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
        EXPECT_EQ(UpdateDueOn(Today), c.due) << c.what;
    }
}

TEST_F(UpdateCheck, TheFirstAskCreatesTheKey)
{
    EXPECT_TRUE(UpdateDueOn(Today));
    Registry registry;
    EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\Software\\Qel\\Platform")));
}

TEST_F(UpdateCheck, ASettingsStoreThatCannotBeMadeCountsAsDue)
{
    folder.WriteFile(QStringLiteral("blocked"), "a file where the settings folder should be");
    Registry::SetFolder(folder.PathOf(QStringLiteral("blocked/QEL")));
    EXPECT_TRUE(UpdateDueOn(Today));
}

TEST_F(UpdateCheck, CopiesTheLibrarysUpdaterIntoThePrivateFolder)
{
    PlaceUpdater(QStringLiteral("library"), "updater one");
    SetLocation(QStringLiteral("library"));
    const QString copy = LocateUpdater();
    EXPECT_EQ(copy, UserTempFolder() + QStringLiteral("QelUpdate"));
    EXPECT_EQ(TestFolder::ReadFile(copy), QByteArray("updater one"));
    const QFile::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_TRUE(QFileInfo(copy).permissions() & QFileDevice::ExeOwner);
    EXPECT_FALSE(QFileInfo(copy).permissions() & others);
    EXPECT_FALSE(QFileInfo(UserTempFolder()).permissions() & others) << "no one else can enter the folder";

    // Every call copies afresh.
    PlaceUpdater(QStringLiteral("library"), "updater two");
    EXPECT_EQ(TestFolder::ReadFile(LocateUpdater()), QByteArray("updater two"));
}

TEST_F(UpdateCheck, TriesTheFolderAboveTheProgramWhenTheLibraryHasNone)
{
    QDir().mkpath(folder.PathOf(QStringLiteral("library")));
    SetLocation(QStringLiteral("library"));
    // The program folder is <test>/program; the folder above it is <test>.
    PlaceUpdater(QStringLiteral("."), "beside the program");
    EXPECT_EQ(TestFolder::ReadFile(LocateUpdater()), QByteArray("beside the program"));
}

TEST_F(UpdateCheck, SkipsALibraryThatCannotBeWritten)
{
    PlaceUpdater(QStringLiteral("library"), "library's");
    SetLocation(QStringLiteral("library"));
    // The write test's file cannot be made where a folder of its name
    // stands, whoever runs the test.
    QDir().mkpath(folder.PathOf(QStringLiteral("library/_test_.@@@")));
    EXPECT_TRUE(LocateUpdater().isEmpty());
    PlaceUpdater(QStringLiteral("."), "program's");
    EXPECT_EQ(TestFolder::ReadFile(LocateUpdater()), QByteArray("program's"));
}

TEST_F(UpdateCheck, FindsNothingWithoutARunnableUpdater)
{
    EXPECT_TRUE(LocateUpdater().isEmpty()) << "no updater anywhere";
    PlaceUpdater(QStringLiteral("library"), "not runnable", false);
    SetLocation(QStringLiteral("library"));
    EXPECT_TRUE(LocateUpdater().isEmpty());
    EXPECT_FALSE(QFile::exists(UserTempFolder() + QStringLiteral("QelUpdate"))) << "nothing was copied";
}

TEST_F(UpdateCheck, AFailedCopyStartsNothingThatWasThereBefore)
{
    PlaceUpdater(QStringLiteral("library"));
    SetLocation(QStringLiteral("library"));
    // Something that cannot be replaced stands where the copy goes.
    QDir().mkpath(UserTempFolder() + QStringLiteral("QelUpdate"));
    EXPECT_TRUE(LocateUpdater().isEmpty());
}

TEST_F(UpdateCheck, KeepsOnlyAQualifyingFolder)
{
    const QString updater = PlaceUpdater(QStringLiteral("lib"));
    QString lib = folder.PathOf(QStringLiteral("lib"));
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
