/*
 * Tests the settings hub around starting the area database: load procedures run in registration
 * order while StartAreaDatabase keeps the registry open, save functions run in order until one
 * returns false, an unwritable settings file is reported in one error box, and the area files can
 * be read ahead on their own thread. Each test initializes the unit and writes the fixture files;
 * teardown closes the database before finalizing the unit.
 */
#include "areafixture.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "platform/registry.h"
#include "foundation/activityrecorder.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class SettingsHub : public testing::Test {
protected:
    SettingsHub()
    {
        InitializeMardoDataUnit();
        AreaFixture().WriteTo(folder);
    }
    ~SettingsHub() override
    {
        CloseAreaDatabase();
        FinalizeMardoDataUnit();
    }
    TestFolder folder;
};

TEST_F(SettingsHub, RunsProceduresInRegistrationOrder)
{
    QStringList calls;
    // The first procedure writes a value that the second reads back under a name in other letter
    // case, so the procedures share one open registry that ignores case in names.
    RegisterSettingsLoadProc([&] {
        calls << QStringLiteral("load header");
        SettingsRegistry->WriteString(QStringLiteral("Personal File"), QStringLiteral("QEL.PRF"));
    });
    RegisterSettingsLoadProc([&] {
        calls << QStringLiteral("load two-city");
        EXPECT_EQ(SettingsRegistry->ReadString(QStringLiteral("personal file")), QStringLiteral("QEL.PRF"));
    });
    RegisterSettingsSaveFunc([&] { calls << QStringLiteral("save header"); return true; });
    RegisterSettingsSaveFunc([&] { calls << QStringLiteral("save wage"); return true; });
    // Returns false, so "save main window" never runs and SaveSettings reports false.
    RegisterSettingsSaveFunc([&] { calls << QStringLiteral("save table"); return false; });
    RegisterSettingsSaveFunc([&] { calls << QStringLiteral("save main window"); return true; });

    StartAreaDatabase();
    EXPECT_EQ(SettingsRegistry, nullptr) << "open only while the procedures run";
    EXPECT_FALSE(SaveSettings()) << "the first false stops the saves";
    EXPECT_EQ(calls, QStringList({QStringLiteral("load header"), QStringLiteral("load two-city"), QStringLiteral("save header"),
                                  QStringLiteral("save wage"), QStringLiteral("save table")}));
    // The counts stay at what was registered after the procedures have run.
    EXPECT_EQ(SettingsLoadProcCount(), 2);
    EXPECT_EQ(SettingsSaveFuncCount(), 4);
}

// A settings file that cannot be written keeps no later unit from saving
// what is its own (the comparison list asks about rows not saved); one box
// then says what was not saved, where and why, and the program may close.
// Another failure still passes on, after that box.
TEST_F(SettingsHub, ASettingsFileThatCannotBeWrittenStopsNoSaveAndIsSaidOnce)
{
    const QString file = QStringLiteral("/home/ann/.config/QEL/current-user.ini");
    const QString notSaved = QStringLiteral("The settings of this session were not saved in ") + file +
                             QStringLiteral(".  No space left on device.");
    // Throws a registry error naming the file and the reason; both end up in the one message box.
    const auto storeFull = [&file]() -> bool {
        throw ERegistryException(QStringLiteral("Failed to set data for 'x'"), file, QStringLiteral("No space left on device"));
    };
    QStringList calls;
    // Two failing functions around one that works: the table still saves, and the failure is shown
    // once, not twice.
    RegisterSettingsSaveFunc(storeFull);
    RegisterSettingsSaveFunc([&] { calls << QStringLiteral("table"); return true; });
    RegisterSettingsSaveFunc(storeFull);
    StartAreaDatabase();
    {
        ScriptedPresenter boxes;
        // A registry failure alone still counts as saved once its box has been shown.
        EXPECT_TRUE(SaveSettings());
        EXPECT_EQ(calls, QStringList{QStringLiteral("table")});
        EXPECT_EQ(boxes.Messages(), QStringList{notSaved});
        EXPECT_EQ(boxes.Boxes().value(0).type, TMsgDlgType::mtError);
    }
    // Any other exception passes through SaveSettings after the registry box.
    RegisterSettingsSaveFunc([]() -> bool { throw Exception(QStringLiteral("table not saved")); });
    ScriptedPresenter boxes;
    EXPECT_THROW(SaveSettings(), Exception);
    EXPECT_EQ(boxes.Messages(), QStringList{notSaved});
}

TEST_F(SettingsHub, NoSaveFunctionsMeansSaved)
{
    StartAreaDatabase();
    EXPECT_TRUE(SaveSettings());
}

TEST_F(SettingsHub, StartsWithTheNationalAveragesAsBaseAndDestination)
{
    // Cleared so that the start itself must fill in the base city.
    BaseCityRec = TCityDataRec{};
    StartAreaDatabase();
    EXPECT_EQ(BaseCityRec.city.Text(), QStringLiteral("United States Average"));
    EXPECT_EQ(BaseCityRec.cityCode, 14);
    EXPECT_EQ(DestCityRec.city.Text(), QStringLiteral("Canada Average"));
    EXPECT_EQ(MardoData->cities->UsNatCityIdx, fx::UnitedStatesAverage);
    EXPECT_TRUE(DatabaseLoaded());
    EXPECT_NE(ActivityRecorder, nullptr);
    EXPECT_EQ(MethodologyFileName, QStringLiteral("ZDMethodUS.pdf"));
}

TEST_F(SettingsHub, AnUnusableRegistryIsFoundWhenTheProgramsKeyIsMade)
{
    // Loading only reads: with nothing stored the defaults stand.
    folder.WriteFile(QStringLiteral("blocked"), "a file where the settings folder should be");
    Registry::SetFolder(folder.PathOf(QStringLiteral("blocked/QEL")));
    StartAreaDatabase();
    ASSERT_NE(MardoData, nullptr);
    EXPECT_EQ(BaseCityRec.city.Text(), QStringLiteral("United States Average"));
    try {
        CreateProgramKey();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error reading system registry."));
    }
}

TEST_F(SettingsHub, LoadingOnAFirstStartWritesNothing)
{
    StartAreaDatabase();
    // A first start writes no settings file; only CreateProgramKey makes the program's key.
    EXPECT_FALSE(QFile::exists(Registry::Folder() + QStringLiteral("/current-user.ini")));
    CreateProgramKey();
    Registry registry;
    EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\Software\\QEL\\Mardo")));
}

TEST_F(SettingsHub, CountyNamesDescribeBothCities)
{
    StartAreaDatabase();
    const TCities& cities = *MardoData->cities;
    TCityDataRec inUpperCaseCounty = *cities.Rec(fx::SaintLouis);
    inUpperCaseCounty.countyIdx = fx::SaintLouisCounty;
    TCityDataRec average = *cities.Rec(fx::Boston);
    average.userDef = true;
    average.city.Assign(QStringLiteral("Bay"));
    TCityDataRec noCounty = *cities.Rec(fx::London);
    TCityDataRec none{};

    struct Case {
        const TCityDataRec& base;
        const TCityDataRec& dest;
        QString text;
    };
    // County names appear as stored, upper case included; a user-defined average is described
    // instead of its county, an empty record adds nothing, and two paragraphs are joined by a
    // blank CRLF line.
    const Case cases[] = {
        {*cities.Rec(fx::Boston), inUpperCaseCounty,
         QStringLiteral("Boston is in the county of Middlesex County.\r\n\r\nSaint Louis is in the county of SAINT LOUIS.")},
        {average, none, QStringLiteral("Bay is a User-Defined Average.")},
        {noCounty, average, QStringLiteral("London is in the county of (no county).\r\n\r\nBay is a User-Defined Average.")},
    };
    for (const Case& c : cases) {
        ScriptedPresenter boxes;
        MardoData->CountyNames(c.base, c.dest);
        EXPECT_EQ(boxes.Messages(), QStringList({c.text}));
        EXPECT_EQ(boxes.Boxes().at(0).type, TMsgDlgType::mtInformation);
    }
}

TEST_F(SettingsHub, AreaFilesReadOnAThreadOfTheirOwnStartTheSameDatabase)
{
    {
        // The preload ends its scope only after StartAreaDatabase has taken its result.
        TAreaDatabasePreload preload;
        StartAreaDatabase(&preload);
    }
    ASSERT_NE(MardoData, nullptr);
    EXPECT_EQ(MardoData->cities->Count(), fx::CityCount);
    EXPECT_EQ(MardoData->cities->UsNatCityIdx, fx::UnitedStatesAverage);
    EXPECT_EQ(BaseCityRec.city.Text(), QStringLiteral("United States Average"));
    EXPECT_TRUE(DatabaseLoaded());
}

TEST_F(SettingsHub, AFailedReadingOnItsThreadIsRaisedWhereTheDatabaseStarts)
{
    // With MARDO.DAT gone, the read on the thread fails; the error, naming the file, is raised by
    // StartAreaDatabase and no database is left.
    ASSERT_TRUE(QFile::remove(folder.ProgramFolder() + QStringLiteral("/MARDO.DAT")));
    TAreaDatabasePreload preload;
    try {
        StartAreaDatabase(&preload);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("MARDO.DAT"))) << e.Message().toStdString();
    }
    EXPECT_EQ(MardoData, nullptr);
}

TEST_F(SettingsHub, AReadingNobodyTakesIsWaitedForAndFreed)
{
    {
        // A preload nobody takes is waited for and freed when it goes out of scope, and a later
        // start works normally.
        TAreaDatabasePreload preload;
    }
    EXPECT_EQ(MardoData, nullptr);
    StartAreaDatabase();
    EXPECT_NE(MardoData, nullptr) << "a database starts afterwards as ever";
}

} // namespace
