/*
 * Tests user-defined averages: records built by averaging chosen countries, states, counties or
 * cities, kept in a record file and copied into the city list. The Averages fixture points
 * XDG_DATA_HOME into a temporary folder, writes the area data there, and reloads everything
 * through Start(). Each test can therefore write or damage the user file between loads, then check
 * both the lists in memory and the raw bytes. The byte offsets used here follow one layout: an
 * 8-byte double data date, then records of kRecord bytes, each with a 61-byte name slot, a count
 * byte at 61, 61-byte area slots from offset 63 and the stored city record from offset 6346.
 */
#include "areafixture.h"

#include "areas/arearecordio.h"
#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/counties.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "areas/useraves.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Size of one record in the user file, so record i starts at byte 8 + i * 6550, after the 8-byte
// header.
constexpr int kRecord = 6550;
// The current data date; a header written by the load or a save is expected to hold it as a
// double.
constexpr double kDataDate = 43009; // 10/01/2017

class Averages : public testing::Test {
protected:
    Averages()
    {
        // Saved so the destructor can put the environment back; while redirected, the backups
        // written under XDG_DATA_HOME land in the temporary data subfolder.
        dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", folder.PathOf(QStringLiteral("data")).toUtf8());
        fixture.WriteTo(folder);
    }
    ~Averages() override
    {
        // Closed first, while XDG_DATA_HOME still points into the temporary folder.
        CloseAreaDatabase();
        qputenv("XDG_DATA_HOME", dataHome);
    }

    void Start()
    {
        // Closing first makes Start serve both the first open and a reload after a test has
        // rewritten files; each call reads the user file afresh.
        CloseAreaDatabase();
        StartAreaDatabase();
    }
    // Valid only between Start and the next close, since it dereferences MardoData's current
    // averages list.
    TUserAves& Aves() { return *MardoData->userAves; }
    QString UsrPath() const { return folder.ProgramFolder() + QStringLiteral("/VERIDURI.USR"); }
    // Read anew on each call, so checks see what the last save wrote.
    QByteArray Usr() const { return TestFolder::ReadFile(UsrPath()); }

    // Areas by full name: group 0 countries, 1 states, 2 counties, 3 cities.
    TAveAreaLists Areas(std::initializer_list<std::pair<int, const char*>> names)
    {
        TAveAreaLists lists;
        const TArea* groups[] = {MardoData->countries.get(), MardoData->states.get(), MardoData->counties.get(),
                                 MardoData->cities.get()};
        for (const auto& [group, name] : names) {
            // A name not found keeps kMissingArea, and a negative result is mapped to it too, so
            // lists can carry areas that no longer exist.
            int found = kMissingArea;
            // const_cast because the groups array holds const pointers while Find is called on a
            // non-const TArea.
            const_cast<TArea*>(groups[group])->Find(QString::fromUtf8(name), true, false, found);
            lists[size_t(group)].append({QString::fromUtf8(name), found < 0 ? kMissingArea : found});
        }
        return lists;
    }
    bool Add(const char* name, std::initializer_list<std::pair<int, const char*>> names)
    {
        // The new index is dropped; callers of Add only check success.
        int idx = -1;
        return Aves().AddNewAverage(QString::fromUtf8(name), Areas(names), idx);
    }
    QStringList Names(const TCities& list) const
    {
        QStringList names;
        // Only user-defined records are kept, so the same helper lists the averages, in list
        // order, from either the averages list or the full city list.
        for (int i = 0; i < list.Count(); ++i)
            if (list.Rec(i)->userDef)
                names << list.Rec(i)->city.Text();
        return names;
    }
    QString RecordName(int index) const
    {
        const QByteArray usr = Usr();
        // Example: index 1 starts at 8 + 6550 = 6558; its first byte is the name length and the
        // following bytes the Latin-1 name, so a cleared record reads back as an empty name.
        const int at = 8 + index * kRecord;
        return QString::fromLatin1(usr.mid(at + 1, uint8_t(usr.at(at))));
    }

    TestFolder folder;
    AreaFixture fixture;
    // The caller's XDG_DATA_HOME, restored by the destructor.
    QByteArray dataHome;
};

TEST_F(Averages, CreatedSavedAndLoadedAgain)
{
    Start();
    // Collects the message boxes shown while it lives; the tests expect none unless a failure is
    // under test.
    ScriptedPresenter boxes;
    int idx = -1;
    // The first average in an empty file takes index 0.
    ASSERT_TRUE(Aves().AddNewAverage(QStringLiteral("Bay"), Areas({{3, "Boston, Massachusetts"}, {3, "Cambridge, Massachusetts"}}), idx));
    EXPECT_EQ(idx, 0);
    EXPECT_TRUE(boxes.Boxes().isEmpty());

    // Bay takes the country, state and county that Boston and Cambridge share; its mid
    // coefficients are their means, e.g. salary (1.2 + 1.15) / 2 = 1.175.
    const TCityDataRec& bay = *Aves().Rec(0);
    EXPECT_TRUE(bay.userDef);
    EXPECT_EQ(bay.cntryIdx, fx::UnitedStates);
    EXPECT_EQ(bay.stateIdx, fx::Massachusetts);
    EXPECT_EQ(bay.countyIdx, fx::Middlesex);
    EXPECT_FLOAT_EQ(bay.salEq[slMid].coef, (1.2f + 1.15f) / 2);
    EXPECT_FLOAT_EQ(bay.colEq[slMid].coef, (1.4f + 1.3f) / 2);
    // Full names of averages end in ", User-Defined", and the average also appears in the full
    // city list.
    EXPECT_EQ(Aves().FullAreaName(0, false), QStringLiteral("Bay, User-Defined"));
    EXPECT_EQ(Names(*MardoData->cities), QStringList({QStringLiteral("Bay")}));

    // The file: the data date, then the record with its listed areas.
    const QByteArray usr = Usr();
    // One record after the header: 8 + 6550 bytes.
    ASSERT_EQ(usr.size(), 8 + kRecord);
    ByteReader header(usr);
    EXPECT_EQ(header.F64(), kDataDate);
    EXPECT_EQ(RecordName(0), QStringLiteral("Bay"));
    // The count sits at record byte 61, just after the 61-byte name slot.
    EXPECT_EQ(uint8_t(usr.at(8 + 61)), 2) << "the count of listed areas";
    // The first three 61-byte area slots are empty, so Boston's length-prefixed name (0x15, its 21
    // characters) starts at record byte 63 + 3 * 61 = 246.
    const int areas = 8 + 63;
    for (int separator = 0; separator < 3; ++separator)
        EXPECT_EQ(usr.at(areas + separator * 61), 0);
    EXPECT_EQ(usr.mid(areas + 3 * 61, 22), QByteArray("\x15" "Boston, Massachusetts"));
    // A save also leaves a copy of the file under the redirected data folder.
    EXPECT_TRUE(QFile::exists(folder.PathOf(QStringLiteral("data/Qel Brenmoor/backup/ZD/VERIDURI.USR"))));

    // The second save finds an existing file and keeps its previous contents as VERIDURIUSR.BAK
    // beside it.
    ASSERT_TRUE(Add("Alps", {{0, "France"}}));
    EXPECT_TRUE(QFile::exists(folder.ProgramFolder() + QStringLiteral("/VERIDURIUSR.BAK")));

    // Loaded again with the same data date: stored as they are. A marker
    // in the stored equation shows that nothing was recomputed.
    QByteArray changed = Usr();
    // Changes one byte inside Bay's stored slHigh salary equation, with Bay still at file record
    // 0; had the load recomputed the average, the coefficient would come back equal to before.
    changed[8 + 6346 + 68 + 3 * 8 + 3] = char(0x42);
    folder.WriteFile(QStringLiteral("program/VERIDURI.USR"), changed);
    // Taken before the reload, while Bay is still Rec(0).
    const float before = Aves().Rec(0)->salEq[slHigh].coef;
    Start();
    // The reloaded list is sorted by name, so Bay is now Rec(1) although it stays at file record
    // 0.
    EXPECT_EQ(Names(Aves()), QStringList({QStringLiteral("Alps"), QStringLiteral("Bay")}));
    EXPECT_NE(Aves().Rec(1)->salEq[slHigh].coef, before);
    EXPECT_EQ(Names(*MardoData->cities), QStringList({QStringLiteral("Alps"), QStringLiteral("Bay")}));
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

TEST_F(Averages, WhatEachKindOfAreaContributes)
{
    Start();
    ScriptedPresenter boxes;
    // CreateAverage fills ave and the number of records it averaged, without saving anything.
    TCityDataRec ave;
    int cities = 0;
    // A state gives its state-level record only.
    ASSERT_TRUE(Aves().CreateAverage(QStringLiteral("S"), Areas({{1, "Massachusetts"}}), ave, cities));
    // The state's single record is counted.
    EXPECT_EQ(cities, 1);
    EXPECT_FLOAT_EQ(ave.salEq[slMid].coef, 1.08f);
    EXPECT_EQ(ave.countyIdx, 9998);
    // A county gives all its cities; their differing records become -1.
    ASSERT_TRUE(Aves().CreateAverage(QStringLiteral("C"), Areas({{2, "Middlesex County, Massachusetts"}}), ave, cities));
    // Three cities, with mid salary coefficients 1.2, 1.15 and 0.98, are averaged.
    EXPECT_EQ(cities, 3);
    EXPECT_FLOAT_EQ(ave.salEq[slMid].coef, float((1.2f + 1.15f) + 0.98f) / 3);
    EXPECT_EQ(ave.stateIdx, fx::Massachusetts);
    // Two cities give the mean of their lines, where they cross the axis
    // too: Victoria pays 1.1 times the national salary + 1,000, Waco 1.3
    // times + 3,000; their costs of living are 1.2 and 1.6 times + 1,000
    // and + 3,000. At 36,000 national dollars the average pays 1.2 x
    // 36,000 + 2,000 and costs 1.4 x 36,000 + 2,000.
    ASSERT_TRUE(Aves().CreateAverage(QStringLiteral("T"), Areas({{3, "Victoria, Texas"}, {3, "Waco, Texas"}}), ave,
                                     cities));
    EXPECT_EQ(cities, 2);
    EXPECT_EQ(ave.stateIdx, fx::Texas);
    EXPECT_NEAR(ave.salEq[slMid].coef, 1.2, 1e-6);
    EXPECT_NEAR(ave.salEq[slMid].intr, 2000, 0.01);
    EXPECT_NEAR(ave.colEq[slMid].coef, 1.4, 1e-6);
    EXPECT_NEAR(ave.colEq[slMid].intr, 2000, 0.01);
    // With the national city as base at 36,000, CitySalary and CityCOL evaluate the average's
    // lines there: 1.2 x 36,000 = 43,200, plus 2,000, is 45,200, and 1.4 x 36,000 = 50,400, plus
    // 2,000, is 52,400.
    Calculator->DefaultLevel = true;
    int level = slWage;
    Calculator->SetBaseCity(MardoData->cities->UsNatCity, 36000, MardoData->countries->USIdx, level);
    EXPECT_NEAR(Calculator->CitySalary(ave, MardoData->countries->USIdx), 45200, 0.01);
    EXPECT_NEAR(Calculator->CityCOL(ave, MardoData->countries->USIdx, false), 52400, 0.01);
    // A country gives every record of the country, its average included.
    ASSERT_TRUE(Aves().CreateAverage(QStringLiteral("F"), Areas({{0, "France"}}), ave, cities));
    // The two French records differ in state and county, so both come out -1.
    EXPECT_EQ(cities, 2);
    EXPECT_EQ(ave.cntryIdx, fx::France);
    EXPECT_EQ(ave.stateIdx, -1);
    EXPECT_EQ(ave.countyIdx, -1);
    // Areas that no longer exist give zero equations and the United States.
    ASSERT_TRUE(Aves().CreateAverage(QStringLiteral("Gone"), Areas({{3, "Gone City, Missouri"}}), ave, cities));
    // No record matched, yet the call succeeds without a box.
    EXPECT_EQ(cities, 0);
    EXPECT_EQ(ave.cntryIdx, fx::UnitedStates);
    EXPECT_EQ(ave.salEq[slWage].coef, 0.0f);
    EXPECT_TRUE(ave.userDef);
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

TEST_F(Averages, CreationFailuresAreShown)
{
    Start();
    ASSERT_TRUE(Add("Bay", {{3, "Boston, Massachusetts"}}));
    // The average sorts before Boston in the city list, so indexes are looked up.
    const TAveArea boston = Areas({{3, "Boston, Massachusetts"}})[agCities].at(0);
    // Exactly 100 copies of Boston are accepted; one more crosses the limit.
    TAveAreaLists hundred;
    for (int i = 0; i < 100; ++i)
        hundred[agCities].append(boston);
    TAveAreaLists tooMany = hundred;
    tooMany[agCities].append(boston);

    int bayIndex = -1;
    // The average's own entry in the full city list, so this list names only a user-defined
    // average.
    MardoData->cities->Find(QStringLiteral("Bay, User-Defined"), true, false, bayIndex);
    ASSERT_GE(bayIndex, 0);
    TAveAreaLists onlyAverages;
    onlyAverages[agCities].append({QStringLiteral("Bay, User-Defined"), bayIndex});

    struct Case {
        const char* what;
        TAveAreaLists areas;
        QString message;
    };
    // An empty message marks the case that must succeed with no box.
    const Case cases[] = {
        {"100 areas", hundred, QString()},
        {"101 areas", tooMany, QStringLiteral("A maximum of 100 areas has been exceeded.")},
        {"two countries", Areas({{3, "Boston, Massachusetts"}, {3, "Paris, France"}}),
         QStringLiteral("Averaging areas in more than one country is not allowed.")},
        {"only averages", onlyAverages,
         QStringLiteral("User-Defined Averages cannot be included when creating another User-Defined Average.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPresenter boxes;
        TCityDataRec ave;
        int cities = 0;
        // Success is expected exactly when the case lists no message.
        EXPECT_EQ(Aves().CreateAverage(QStringLiteral("X"), c.areas, ave, cities), c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.Boxes().isEmpty());
        } else {
            // The failure text is followed by a blank line and a fixed closing sentence, shown in
            // an error box.
            EXPECT_EQ(boxes.Messages(), QStringList({c.message + QStringLiteral("\r\n\r\nUnable to create average.")}));
            EXPECT_EQ(boxes.Boxes().at(0).type, TMsgDlgType::mtError);
        }
    }
}

// Names with accents and "ß" sort, and are found, by the same folded key as
// every other name: in both city lists and in the file.
TEST_F(Averages, AccentedNamesAreFoundInTheListsAndOnDisk)
{
    Start();
    ScriptedPresenter boxes;
    // Plain names that the accented names must sort among by their folded keys.
    for (const char* name : {"Gross", "Munich", "Regina", "Rome"})
        ASSERT_TRUE(Add(name, {{3, "Boston, Massachusetts"}}));
    // True when each adjacent pair of full names is in non-decreasing folded-key order.
    const auto inFoldedOrder = [](const TCities& list) {
        for (int i = 1; i < list.Count(); ++i)
            if (CompareKey(list.FullAreaName(i - 1, true)) > CompareKey(list.FullAreaName(i, true)))
                return false;
        return true;
    };
    for (const char* name : {"Région Paris", "München Mitte", "Großraum München"}) {
        SCOPED_TRACE(name);
        const QString defName = QString::fromUtf8(name);
        const QString fullName = defName + QStringLiteral(", User-Defined");
        ASSERT_TRUE(Add(name, {{3, "Boston, Massachusetts"}}));
        EXPECT_TRUE(inFoldedOrder(Aves()));
        EXPECT_TRUE(inFoldedOrder(*MardoData->cities));
        int found = -1;
        // Found by full name in both lists, and the stored short name comes back with its accents.
        ASSERT_TRUE(Aves().Find(fullName, true, false, found));
        EXPECT_EQ(Aves().Rec(found)->city.Text(), defName);
        ASSERT_TRUE(MardoData->cities->Find(fullName, true, false, found));
        EXPECT_EQ(MardoData->cities->Rec(found)->city.Text(), defName);

        TAveAreaLists members;
        bool allFound = false;
        // The file is searched by the short name and returns the one listed area, which still
        // exists in the data.
        EXPECT_EQ(Aves().LoadFromDisk(defName, members, allFound, true), 1);
        EXPECT_TRUE(Aves().AllAreasExist(*MardoData->cities->Rec(found)));

        // An update reaches the copies in both lists.
        ASSERT_TRUE(Aves().Update(defName, Areas({{3, "Toronto, Ontario"}}), -1));
        EXPECT_EQ(MardoData->cities->Rec(found)->cntryIdx, fx::Canada);
        ASSERT_TRUE(Aves().Find(fullName, true, false, found));
        EXPECT_EQ(Aves().Rec(found)->cntryIdx, fx::Canada);

        // Deletion removes the average from both lists before the next name is tried.
        ASSERT_TRUE(Aves().Delete(defName));
        EXPECT_FALSE(Names(Aves()).contains(defName));
        EXPECT_FALSE(Names(*MardoData->cities).contains(defName));
    }
    EXPECT_TRUE(boxes.Boxes().isEmpty()) << boxes.Messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(Averages, DeletedAndRestoredInTheirOldPlace)
{
    Start();
    ScriptedPresenter boxes;
    ASSERT_TRUE(Add("A", {{3, "Boston, Massachusetts"}}));
    ASSERT_TRUE(Add("B", {{3, "Cambridge, Massachusetts"}}));
    ASSERT_TRUE(Add("C", {{3, "Saint Louis, Missouri"}}));
    const TAveAreaLists bAreas = Areas({{3, "Cambridge, Massachusetts"}});

    // Deleting B clears the name of file record 1 and keeps a Deleted entry with its record index
    // and its one area.
    ASSERT_TRUE(Aves().Delete(QStringLiteral("B")));
    EXPECT_EQ(Names(Aves()), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(Names(*MardoData->cities), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(RecordName(1), QString());
    ASSERT_EQ(Aves().Deleted.size(), 1);
    EXPECT_EQ(Aves().Deleted[0].name, QStringLiteral("(DELETED AVERAGE #001)"));
    EXPECT_EQ(Aves().Deleted[0].fileIdx, 1);
    EXPECT_EQ(Aves().Deleted[0].count, 1);
    // An unknown name is refused.
    EXPECT_FALSE(Aves().Delete(QStringLiteral("No Such")));

    // Passing 0, the index of the Deleted entry, writes B back into its old record 1 and drops the
    // entry.
    ASSERT_TRUE(Aves().Update(QStringLiteral("B"), bAreas, 0));
    EXPECT_EQ(RecordName(1), QStringLiteral("B"));
    EXPECT_TRUE(Aves().Deleted.isEmpty());
    EXPECT_EQ(Names(Aves()), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

    // A new average takes the last free record; a deleted entry whose
    // record was taken can no longer be restored over it.
    ASSERT_TRUE(Aves().Delete(QStringLiteral("A")));
    // With A gone as well, records 0 and 2 are free, with a Deleted entry for each.
    ASSERT_TRUE(Aves().Delete(QStringLiteral("C")));
    // D takes record 2, the last free one, and that entry goes; A's entry for record 0 stays until
    // E takes record 0.
    ASSERT_TRUE(Add("D", {{3, "Toronto, Ontario"}}));
    EXPECT_EQ(RecordName(2), QStringLiteral("D"));
    ASSERT_EQ(Aves().Deleted.size(), 1);
    EXPECT_EQ(Aves().Deleted[0].fileIdx, 0);
    ASSERT_TRUE(Add("E", {{3, "Paris, France"}}));
    EXPECT_EQ(RecordName(0), QStringLiteral("E"));
    EXPECT_TRUE(Aves().Deleted.isEmpty());
    ASSERT_TRUE(Add("F", {{3, "London, United Kingdom"}}));
    // No record is free now, so F goes at record 3.
    EXPECT_EQ(RecordName(3), QStringLiteral("F")) << "appended when no record is free";
    EXPECT_TRUE(boxes.Boxes().isEmpty());

    // Deleted entries are found again at the next start.
    ASSERT_TRUE(Aves().Delete(QStringLiteral("D")));
    // The reload finds D's cleared record 2 in the file and lists it as deleted again.
    Start();
    ASSERT_EQ(Aves().Deleted.size(), 1);
    EXPECT_EQ(Aves().Deleted[0].fileIdx, 2);
}

TEST_F(Averages, RebuiltWhenTheDataChange)
{
    Start();
    ASSERT_TRUE(Add("Bay", {{3, "Boston, Massachusetts"}}));
    ASSERT_TRUE(Add("Lost", {{3, "Saint Louis, Missouri"}}));
    // A new quarter: Boston pays more, Saint Louis is gone.
    CloseAreaDatabase();
    // The database is closed so that the file and the data can be replaced on disk.
    QByteArray usr = Usr();
    // A header date older than kDataDate marks the stored averages as built from earlier data, so
    // the load must rebuild them.
    usr.replace(0, 8, QByteArray::fromHex("00000000c0dfe440")); // 42750 = 01/15/2017
    folder.WriteFile(QStringLiteral("program/VERIDURI.USR"), usr);
    AreaFixture next = fixture;
    // Boston's salary figures are zeroed and Saint Louis is removed, so both averages change on
    // the rebuild.
    next.cities[fx::Boston].sal.fill(0);
    next.cities.erase(next.cities.begin() + fx::SaintLouis);
    next.WriteTo(folder);

    ScriptedPresenter boxes;
    StartAreaDatabase();
    // The rebuild shows no box.
    EXPECT_TRUE(boxes.Boxes().isEmpty());
    ASSERT_EQ(Names(Aves()), QStringList({QStringLiteral("Bay"), QStringLiteral("Lost")}));
    // Bay is rebuilt from the new Boston figures. Lost has lost its only city, so it gets zero
    // equations and the United States, as a missing area does in CreateAverage.
    EXPECT_FLOAT_EQ(Aves().Rec(0)->salEq[slMid].coef, 1.0f);
    EXPECT_EQ(Aves().Rec(1)->salEq[slMid].coef, 0.0f);
    EXPECT_EQ(Aves().Rec(1)->cntryIdx, fx::UnitedStates);
    const QByteArray rebuilt = Usr();
    ByteReader header(rebuilt);
    EXPECT_EQ(header.F64(), kDataDate) << "the header takes the current data date";
}

TEST_F(Averages, RenamedAreasAreUpdatedInTheFile)
{
    Start();
    ASSERT_TRUE(Add("Towns", {{3, "Boston, Massachusetts"}}));
    CloseAreaDatabase();
    QByteArray usr = Usr();
    // Record 0's first used area slot: the 8-byte header, then 63 bytes and three empty slots,
    // gives 8 + 63 + 183 = 254.
    const int entry = 8 + 63 + 3 * 61;
    QByteArray oldName = QByteArray("Old Town, Massachusetts");
    // Overwritten with "Old Town, Massachusetts", length-prefixed and zero-padded to 61 bytes.
    usr.replace(entry, 61, char(oldName.size()) + oldName + QByteArray(60 - oldName.size(), '\0'));
    folder.WriteFile(QStringLiteral("program/VERIDURI.USR"), usr);
    Start();
    // The load resolves the old name to Boston and writes the current name back into the slot.
    EXPECT_EQ(Usr().mid(entry, 22), QByteArray("\x15" "Boston, Massachusetts"));
}

TEST_F(Averages, ADamagedRecordAsksForRepair)
{
    Start();
    ASSERT_TRUE(Add("A", {{3, "Boston, Massachusetts"}}));
    ASSERT_TRUE(Add("B", {{3, "Cambridge, Massachusetts"}}));
    ASSERT_TRUE(Add("C", {{3, "Toronto, Ontario"}}));
    CloseAreaDatabase();
    QByteArray usr = Usr();
    usr[8 + kRecord + 6346 + 1] = 'X'; // B's city record now names "X"
    folder.WriteFile(QStringLiteral("program/VERIDURI.USR"), usr);

    {
        // Answering No leaves the file unrepaired; a second box reports the damage, and loading
        // stops at B, so only A is listed.
        ScriptedPresenter boxes;
        boxes.Answer(mrNo);
        StartAreaDatabase();
        ASSERT_EQ(boxes.Boxes().size(), 2);
        EXPECT_EQ(boxes.Messages().at(0), QStringLiteral("User-Defined Average file (\"VERIDURI.USR\") is damaged. Attempt repair?"));
        EXPECT_EQ(boxes.Boxes().at(0).buttons, TMsgDlgButtons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
        EXPECT_EQ(boxes.Messages().at(1), QStringLiteral("Error loading User-Defined Averages.\r\n\r\nDamaged file."));
        EXPECT_EQ(Names(Aves()), QStringList({QStringLiteral("A")}));
        EXPECT_EQ(Usr(), usr) << "the file is not changed further";
    }
    CloseAreaDatabase();
    {
        ScriptedPresenter boxes;
        // Answering Yes shows only the question, loads all three averages and rewrites B's name
        // byte in place.
        boxes.Answer(mrYes);
        StartAreaDatabase();
        EXPECT_EQ(boxes.Boxes().size(), 1);
        EXPECT_EQ(Names(Aves()), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        EXPECT_EQ(Usr().at(8 + kRecord + 6346 + 1), 'B') << "repaired in place";
    }
}

// A file of the layout before April 2011, written from its layout table:
// 6502-byte records of name, count, 103 area names and 156 bytes of an
// older city record.
QByteArray OldLayoutFile(const QList<std::pair<QByteArray, QList<QByteArray>>>& records)
{
    QByteArray file = QByteArray::fromHex("000000000088e340"); // 40000 = 07/06/2009
    // Each record holds a 61-byte name slot, the count and one zero byte, 103 area slots with the
    // first three empty, and 156 filler bytes; 61 + 2 + 103 * 61 + 156 = 6502.
    for (const auto& [name, cities] : records) {
        QByteArray record = char(name.size()) + name + QByteArray(60 - name.size(), '\0');
        record += char(cities.size()) + QByteArray(1, '\0');
        QList<QByteArray> entries = {QByteArray(), QByteArray(), QByteArray()};
        entries += cities;
        for (int i = 0; i < 103; ++i) {
            // Slots past the given areas are written empty.
            const QByteArray e = i < entries.size() ? entries[i] : QByteArray();
            record += char(e.size()) + e + QByteArray(60 - e.size(), '\0');
        }
        record += QByteArray(156, '\x7f');
        file += record;
    }
    return file;
}

TEST_F(Averages, AnOldFileIsConverted)
{
    // The nameless second record is a free slot, so only two averages remain; Mix lists Boston
    // under both its current and its old name.
    const QByteArray old = OldLayoutFile({{"Mix", {"Boston, Massachusetts", "Old Town, Massachusetts"}},
                                          {"", {"Cambridge, Massachusetts"}},
                                          {"Far", {"Toronto, Ontario"}}});
    // Three old records of 6502 bytes follow the header.
    ASSERT_EQ(old.size(), 8 + 3 * 6502);
    folder.WriteFile(QStringLiteral("program/VERIDURI.USR"), old);
    ScriptedPresenter boxes;
    Start();
    EXPECT_TRUE(boxes.Boxes().isEmpty()) << boxes.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Names(Aves()), QStringList({QStringLiteral("Far"), QStringLiteral("Mix")}));
    // Mix sorts after Far, and both of its entries resolve to Boston, so its mid salary
    // coefficient is Boston's 1.2.
    EXPECT_FLOAT_EQ(Aves().Rec(1)->salEq[slMid].coef, 1.2f);
    const QByteArray usr = Usr();
    // Two new-layout records: the free slot is dropped, and the others keep their file order, Mix
    // then Far, at 8 + 63 + 4 * 61 for Mix's second area.
    EXPECT_EQ(usr.size(), 8 + 2 * kRecord);
    EXPECT_EQ(RecordName(0), QStringLiteral("Mix"));
    EXPECT_EQ(RecordName(1), QStringLiteral("Far"));
    // The renamed city is stored under its new name.
    EXPECT_EQ(usr.mid(8 + 63 + 4 * 61, 22), QByteArray("\x15" "Boston, Massachusetts"));
    // The old file is kept whole under a backup name, and the temporary conversion file is gone.
    const QByteArray kept = TestFolder::ReadFile(folder.ProgramFolder() + QStringLiteral("/VeridUriUsr01-11.bak"));
    EXPECT_EQ(kept.size(), old.size());
    EXPECT_FALSE(QFile::exists(folder.ProgramFolder() + QStringLiteral("/VeridUriUsr.@@@")));
}

// The program dies while it loads a file it has just converted (here at the
// first box the load shows: "Bad" lists an average, which only the load
// can find). What the disk holds at that moment must read back right.
TEST_F(Averages, AConvertedFileSurvivesALoadThatStopsEarly)
{
    // Thrown by the presenter to end the load at its first box, standing for the program dying
    // there.
    struct Died {};
    struct DyingPresenter : MessagePresenter {
        // Installs itself as the current presenter and puts the previous one back when it goes out
        // of scope.
        DyingPresenter() : previous(CurrentMessagePresenter()) { SetMessagePresenter(this); }
        ~DyingPresenter() override { SetMessagePresenter(previous); }
        int Present(const MessageBoxRequest&) override { throw Died{}; }
        MessagePresenter* previous;
    };
    folder.WriteFile(QStringLiteral("program/VERIDURI.USR"),
                     OldLayoutFile({{"Mix", {"Boston, Massachusetts"}}, {"Bad", {"Mix, User-Defined"}}}));
    {
        DyingPresenter dying;
        // The conversion has finished before the load raises the box for Bad, so the exception
        // leaves a converted file on disk.
        EXPECT_THROW(StartAreaDatabase(), Died);
    }
    const QByteArray stopped = Usr();
    ByteReader header(stopped);
    // The header no longer holds the old file's 40000.
    EXPECT_GE(header.F64(), 40634.0) << "the converted file carries a header of its layout";

    ScriptedPresenter boxes;
    Start();
    // The next start reads two new-layout records from the file left behind.
    EXPECT_EQ(Usr().size(), 8 + 2 * kRecord);
    EXPECT_EQ(Names(Aves()), QStringList({QStringLiteral("Mix")}));
    EXPECT_FLOAT_EQ(Aves().Rec(0)->salEq[slMid].coef, 1.2f);
    ASSERT_EQ(Aves().Deleted.size(), 1) << "the average that cannot be built is kept for a restore";
    EXPECT_EQ(Aves().Deleted[0].fileIdx, 1);
    EXPECT_EQ(boxes.Messages(),
              QStringList({QStringLiteral("User-Defined Averages cannot be included when creating another "
                                          "User-Defined Average.\r\n\r\nUnable to create average.")}));
}

TEST_F(Averages, AFailedConversionKeepsTheOldFileUnchangeable)
{
    const QByteArray old = OldLayoutFile({{"Mix", {"Boston, Massachusetts"}}});
    folder.WriteFile(QStringLiteral("program/VERIDURI.USR"), old);
    // A non-empty folder stands where the conversion's temporary file would go, so the conversion
    // fails.
    QDir().mkpath(folder.ProgramFolder() + QStringLiteral("/VeridUriUsr.@@@/blocked"));
    ScriptedPresenter boxes;
    Start();
    EXPECT_EQ(boxes.Messages(),
              QStringList({QStringLiteral("Error loading User-Defined Averages.\r\n\r\nUnable to process out-of-date user file.")}));
    // The old file stays byte for byte.
    EXPECT_EQ(Usr(), old);
    // The old layout is never written with the new record size.
    int idx = -1;
    // Saving a new average is refused too, with a save error, and the file and the lists stay
    // unchanged.
    EXPECT_FALSE(Aves().AddNewAverage(QStringLiteral("New"), Areas({{3, "Paris, France"}}), idx));
    EXPECT_TRUE(boxes.Messages().last().endsWith(QStringLiteral("\r\n\r\nError saving Average to disk.")));
    EXPECT_EQ(Usr(), old);
    EXPECT_TRUE(Names(Aves()).isEmpty());
}

TEST_F(Averages, FileFailures)
{
    {
        // No file: no averages and nothing said.
        ScriptedPresenter boxes;
        Start();
        EXPECT_TRUE(boxes.Boxes().isEmpty());
        EXPECT_EQ(Aves().Count(), 0);
    }
    // What is no file cannot be opened as one, and a named pipe does not
    // hold the start up: each is reported as the damaged file it stands for.
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a named pipe" : "a folder");
        // Each case puts something that is no regular file at the user file's path.
        if (pipe)
            folder.MakeNamedPipe(QStringLiteral("program/VERIDURI.USR"));
        else
            QDir().mkpath(UsrPath());
        ScriptedPresenter boxes;
        Start();
        EXPECT_EQ(boxes.Messages(), QStringList({QStringLiteral("Error loading User-Defined Averages.\r\n\r\nThe file ") +
                                                 UsrPath() + QStringLiteral(" is damaged: it is no regular file.")}));
        EXPECT_EQ(Aves().Count(), 0);
        // Whichever was made is removed before the next case.
        QDir(UsrPath()).removeRecursively();
        QFile::remove(UsrPath());
    }
    Start();
    ASSERT_TRUE(Add("A", {{3, "Boston, Massachusetts"}}));
    ASSERT_TRUE(Add("B", {{3, "Cambridge, Massachusetts"}}));
    const QByteArray saved = Usr();
    {
        // A backup copy that cannot be made (a folder stands in its way)
        // stops no save: a failed save is undone without it.
        QFile::remove(folder.ProgramFolder() + QStringLiteral("/VERIDURIUSR.BAK"));
        // A folder holding a file stands at the backup's name, so the copy cannot be made.
        QDir().mkpath(folder.ProgramFolder() + QStringLiteral("/VERIDURIUSR.BAK/blocked"));
        ScriptedPresenter boxes;
        ASSERT_TRUE(Add("C", {{3, "Paris, France"}}));
        EXPECT_TRUE(boxes.Boxes().isEmpty());
        EXPECT_EQ(RecordName(2), QStringLiteral("C"));
        // Deleting C clears its record without shortening the file, which keeps three records.
        ASSERT_TRUE(Aves().Delete(QStringLiteral("C")));
        EXPECT_EQ(Usr().size(), saved.size() + kRecord);
        QDir(folder.ProgramFolder() + QStringLiteral("/VERIDURIUSR.BAK")).removeRecursively();
        // The saved two-record file is restored, and reloaded, before the next block.
        folder.WriteFile(QStringLiteral("program/VERIDURI.USR"), saved);
        Start();
    }
    {
        // A record whose name cannot be read whole is damage.
        folder.WriteFile(QStringLiteral("program/VERIDURI.USR"), saved + QByteArray(30, 'x'));
        // The 30 extra bytes start a third record whose length byte is 'x' (120), more than the 29
        // bytes after it.
        int64_t fileSeek = 0, delSeek = 0;
        try {
            // FindOnDisk reads the records from disk and reports damage by throwing EUserAveError,
            // not with a box.
            Aves().FindOnDisk(QStringLiteral("Z"), fileSeek, delSeek);
            ADD_FAILURE() << "no exception";
        } catch (const EUserAveError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("User-defined averages file (\"VERIDURI.USR\") is damaged."));
        }
    }
}

// A write that never finished (older versions wrote the file in place, and
// a full disk left part of a record) leaves a body that is no whole number
// of records. The load offers the repair that cuts the part off; the
// averages before it stay either way.
TEST_F(Averages, ARecordCutShortIsOfferedForRepair)
{
    Start();
    ASSERT_TRUE(Add("A", {{3, "Boston, Massachusetts"}}));
    ASSERT_TRUE(Add("B", {{3, "Cambridge, Massachusetts"}}));
    const QByteArray whole = Usr();
    // Dropping the last 100 bytes leaves A whole and only part of B.
    const QByteArray cutShort = whole.left(whole.size() - 100);
    const QString question = QStringLiteral("User-Defined Average file (\"VERIDURI.USR\") is damaged. Attempt repair?");
    // Yes cuts the file back to the header and A's record; No leaves the cut file as it is and
    // adds a second box.
    const struct {
        const char* what;
        int answer;
        QStringList messages;
        QByteArray fileAfter;
    } cases[] = {
        {"repaired", mrYes, {question}, whole.left(8 + kRecord)},
        {"left as it is", mrNo,
         {question, QStringLiteral("Error loading User-Defined Averages.\r\n\r\nDamaged file.")}, cutShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same cut file.
        folder.WriteFile(QStringLiteral("program/VERIDURI.USR"), cutShort);
        ScriptedPresenter boxes;
        boxes.Answer(c.answer);
        Start();
        EXPECT_EQ(boxes.Messages(), c.messages);
        // A is listed whatever the answer.
        EXPECT_EQ(Names(Aves()), QStringList({QStringLiteral("A")}));
        EXPECT_EQ(Usr(), c.fileAfter);
    }

    // Left as it is, the next average takes the place of the part: it goes
    // after the last whole record, never after the part.
    ScriptedPresenter boxes;
    // The file was left cut by the No case; C overwrites B's partial record, so the file holds
    // exactly two whole records.
    ASSERT_TRUE(Add("C", {{3, "Paris, France"}}));
    EXPECT_EQ(Usr().size(), 8 + 2 * kRecord);
    EXPECT_EQ(RecordName(1), QStringLiteral("C"));
    Start();
    EXPECT_EQ(Names(Aves()), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

TEST_F(Averages, ListsAndChecksStoredAreas)
{
    Start();
    // One state, one county and one city, each stored in its own list.
    ASSERT_TRUE(Add("Mix", {{1, "Massachusetts"}, {2, "Middlesex County, Massachusetts"}, {3, "Saint Louis, Missouri"}}));
    TAveAreaLists lists;
    bool allFound = false;
    // Returns the number of stored areas, 3, and sets allFound when every one is still in the
    // data.
    EXPECT_EQ(Aves().LoadFromDisk(QStringLiteral("Mix, User-Defined"), lists, allFound, true), 3);
    EXPECT_TRUE(allFound);
    EXPECT_EQ(lists[agStates].at(0).index, fx::Massachusetts);
    EXPECT_EQ(lists[agCounties].at(0).index, fx::Middlesex);
    EXPECT_TRUE(Aves().AllAreasExist(*Aves().Rec(0)));
    // A record that is no user average passes the check too.
    EXPECT_TRUE(Aves().AllAreasExist(*MardoData->cities->Rec(fx::Boston)));

    // Saint Louis disappears from the data.
    CloseAreaDatabase();
    AreaFixture next = fixture;
    next.cities.erase(next.cities.begin() + fx::SaintLouis);
    next.WriteTo(folder);
    Start();
    // The name matches regardless of case and without the ", User-Defined" suffix; Saint Louis
    // comes back by name with kMissingArea.
    EXPECT_EQ(Aves().LoadFromDisk(QStringLiteral("MIX"), lists, allFound, true), 3);
    EXPECT_FALSE(allFound);
    EXPECT_EQ(lists[agCities].at(0).index, kMissingArea);
    EXPECT_EQ(lists[agCities].at(0).name, QStringLiteral("Saint Louis, Missouri"));
    // With false as the last argument, 2 is returned, one fewer than the areas stored.
    EXPECT_EQ(Aves().LoadFromDisk(QStringLiteral("Mix"), lists, allFound, false), 2);
    EXPECT_FALSE(Aves().AllAreasExist(*Aves().Rec(0)));
}

} // namespace
