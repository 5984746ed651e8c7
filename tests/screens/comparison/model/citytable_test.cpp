// The comparison list's model over the small area fixture: its start, the
// cells of each value type (worked out by hand: Boston pays 20 % above the
// nation and has a minimum wage of 11.00 an hour, Cambridge 15 % under the
// same minimum, Paris 5 % below with no minimum), the rows it keeps, the
// income levels, and its table files in both formats with their faults.

#include "areafixture.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "areas/useraves.h"
#include "foundation/datafiles.h"
#include "foundation/messagedialog.h"
#include "platform/exceptions.h"
#include "screens/comparison/model/citytable.h"
#include "screens/comparison/model/citytablereport.h"
#include "screens/comparison/model/incomelevels.h"
#include "screens/shell/model/settingskeys.h"
#include "support/qtprinters.h"
#include "support/samplecities.h"
#include "support/scriptedpresenter.h"
#include "support/userfolderenv.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A name field written by hand from the layout: length byte, the name,
// zeros up to 61 bytes.
QByteArray NameField(const QByteArray& name, int lengthByte = -1)
{
    // Builds the 61-byte field. Byte 0 holds the name's length, or a forced lengthByte to fake a
    // corrupt one. Bytes 1 to 60 hold the name and the rest stays zero. For example, "PARIS,
    // FRANCE" gives 13, then its 13 letters, then 47 zeros.
    QByteArray field(61, '\0');
    field[0] = char(lengthByte < 0 ? name.size() : lengthByte);
    // Names longer than 60 bytes are cut here, so the field never grows past 61 bytes.
    for (int i = 0; i < name.size() && i < 60; ++i)
        field[1 + i] = name[i];
    return field;
}

// The eight bytes of a double in little-endian order, so expected files can be compared with saved
// ones byte for byte.
QByteArray Double(double value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Each level is written as v then usv, 16 bytes a pair. Six pairs make the current format's 96
// bytes and five pairs the older format's 80.
QByteArray Levels(const std::vector<std::pair<double, double>>& levels)
{
    QByteArray bytes;
    for (const auto& [v, usv] : levels)
        bytes += Double(v) + Double(usv);
    return bytes;
}

// The 11-byte heads that mark the current and the older table format. The tests only compare them
// whole, as with bytes.left(11) below.
const QByteArray kCurrentId("\x0aRURARARA03", 11);
const QByteArray kOldId("\x0aZEZUVAVE02", 11);
// The six default levels, equal in v and usv because the default currency is U.S. dollars. The
// first, 15,080, is 7.25 an hour times 2,080 hours.
const std::vector<std::pair<double, double>> kDefaultLevels = {{15080, 15080},   {36000, 36000},   {48000, 48000},
                                                               {72000, 72000},   {108000, 108000}, {144000, 144000}};

// A city with a name longer than a table file's field holds.
constexpr const char* kLongCity = "Zyzzyva Springs and the Greater Sunrise Lake Township";

// Each test gets a fresh folder holding the area fixture plus one long-named city, a started
// database, a host of four callbacks that record what the table asks for or shows, and a new table
// built after all of these.
class CityTableTest : public testing::Test {
protected:
    CityTableTest()
    {
        AreaFixture areas;
        // Pushed after the fixture's cities, so this city's index is fx::CityCount, which the
        // stored-names test relies on.
        mkdata::City longCity;
        longCity.name = QString::fromLatin1(kLongCity);
        longCity.cntryIdx = fx::UnitedStates;
        longCity.stateIdx = fx::Massachusetts;
        longCity.countyIdx = fx::Middlesex;
        longCity.cityCode = 15;
        areas.cities.push_back(longCity);
        areas.WriteTo(folder);
        InitializeMardoDataUnit();
        StartAreaDatabase();
        // Host callbacks, in order. The first records each proposed save name and answers with
        // saveName, where an empty answer acts as a cancelled choice. The second answers a load
        // with loadName. The third collects the names of missing areas. The fourth keeps the last
        // file caption.
        SetCityTableHost({[this](const QString& proposed) {
                              proposedNames << proposed;
                              return saveName;
                          },
                          [this] { return loadName; }, [this](const QStringList& names) { shownMissing << names; },
                          [this](const QString& text) { fileText = text; }});
        // Built after the host is set, so the caption the new table sends ("File: " with no name,
        // checked in the first test) lands in fileText.
        table = std::make_unique<TCityTable>();
    }
    ~CityTableTest() override
    {
        // Torn down in reverse of set-up: the table goes before its host is cleared and the
        // database closed.
        table.reset();
        SetCityTableHost({});
        CloseAreaDatabase();
        FinalizeMardoDataUnit();
    }
    // Copies the database record and puts the full area name into it, cut to the 60 characters a
    // name field holds, so rows look as if picked from the area list.
    TCityDataRec Named(int city) const
    {
        TCityDataRec rec = *MardoData->cities->Rec(city);
        rec.city.Assign(MardoData->cities->FullAreaName(city, false).left(60));
        return rec;
    }
    int Country(const char* name) const
    {
        // Stays -1 when the country is not found, since Find only writes found on success.
        int found = -1;
        MardoData->countries->Find(QString::fromLatin1(name), true, false, found);
        return found;
    }
    QStringList Row(int row) const
    {
        // A row as the grid shows it: the name, then the cells of levels 1 to 6, which the table
        // numbers from 1.
        QStringList cells{table->CityName(row)};
        for (int level = 1; level <= 6; ++level)
            cells << table->TableValue(row, level);
        return cells;
    }
    // Returns the full path of the written file.
    QString Write(const QString& name, const QByteArray& bytes) const { return folder.WriteFile(name, bytes); }

    TestFolder folder;
    ScriptedPresenter boxes;
    std::unique_ptr<TCityTable> table;
    // saveName and loadName are the scripted answers of the host's file dialogs; fileText is the
    // last caption the table sent.
    QString saveName, loadName, fileText;
    // Everything the table proposed for saving, and every list of missing areas it asked the host
    // to show.
    QStringList proposedNames, shownMissing;
};

TEST_F(CityTableTest, ANewModelHasTheBaseCityItsCurrencyAndTheDefaultLevels)
{
    EXPECT_EQ(table->BaseCity.city.Text(), QStringLiteral("United States Average"));
    EXPECT_EQ(table->CurrencyIdx, Country("United States"));
    EXPECT_EQ(table->CurrencyStr(), QStringLiteral("U.S. Dollars"));
    EXPECT_EQ(table->ValueType, vtPct);
    // Cities always holds capacity rows. LastRow 0 together with IsEmpty means no row is filled.
    EXPECT_EQ(table->Cities.Count(), kCityTableCapacity);
    EXPECT_EQ(table->LastRow(), 0);
    EXPECT_TRUE(table->IsEmpty());
    EXPECT_FALSE(table->Modified);
    EXPECT_EQ(fileText, QStringLiteral("File: "));
    QStringList levels;
    for (int level = 1; level <= 6; ++level)
        levels << table->IncomeLevelText(level);
    EXPECT_EQ(levels, QStringList({"15,080", "36,000", "48,000", "72,000", "108,000", "144,000"}));
    // At the default currency every level's shown value equals its U.S. master value.
    for (const TIncomeLevelRec& level : table->IncomeLevels)
        EXPECT_EQ(level.v, level.usv);
    EXPECT_EQ(BaseCityLevelsCaption(*table), QStringLiteral("Base City Annual Salary Levels in U.S. Dollars"));
}

TEST_F(CityTableTest, CellsOfEachValueType)
{
    // Row 1 is left blank so the tests see a gap between filled rows.
    table->SetCityRow(0, Named(fx::Boston));
    table->SetCityRow(2, Named(fx::Paris));
    EXPECT_EQ(table->LastRow(), 2);
    EXPECT_FALSE(table->Modified) << "storing a row does not mark the table; the screen does";

    // Worked example for the first level. vtPct for Boston is 22,880 / 15,080 = 151.7 and
    // vtPctDiff is that minus 100, 51.7. vtMonthly gives 22,880 / 12 = 1,906.67, shown as 1,907.
    // Paris's hourly cell is 0.95 × 15,080 = 14,326, and 14,326 / 2,080 gives 6.89.
    const struct {
        TValueType type;
        QStringList boston, paris;
    } cases[] = {
        // The first level is the national minimum wage: Boston's own
        // minimum, 22,880 a year, is above 120 % of it.
        {vtPct, {"151.7", "120.0", "120.0", "120.0", "120.0", "120.0"}, {"95.0", "95.0", "95.0", "95.0", "95.0", "95.0"}},
        {vtPctDiff, {"51.7", "20.0", "20.0", "20.0", "20.0", "20.0"}, {"-5.0", "-5.0", "-5.0", "-5.0", "-5.0", "-5.0"}},
        {vtAnnual,
         {"22,880", "43,200", "57,600", "86,400", "129,600", "172,800"},
         {"14,326", "34,200", "45,600", "68,400", "102,600", "136,800"}},
        // Levels per month are rounded to cents: 1,256.67 a month is
        // 15,080.04 a year.
        {vtMonthly,
         {"1,907", "3,600", "4,800", "7,200", "10,800", "14,400"},
         {"1,194", "2,850", "3,800", "5,700", "8,550", "11,400"}},
        {vtWeekly,
         {"440", "831", "1,108", "1,662", "2,492", "3,323"},
         {"276", "658", "877", "1,315", "1,973", "2,631"}},
        // 40 hours a week in both states: 2,080 hours a year.
        {vtHourly,
         {"11.00", "20.77", "27.70", "41.54", "62.30", "83.08"},
         {"6.89", "16.44", "21.93", "32.89", "49.32", "65.77"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        table->ValueType = c.type;
        // The levels are rebuilt in the new type's units from their usv before the rows are
        // recalculated, since the cells are worked out from the shown levels.
        table->SetIncomeLevels(false);
        table->CalcAllRows();
        EXPECT_EQ(Row(0), QStringList{QStringLiteral("Boston, Massachusetts")} + c.boston);
        EXPECT_EQ(Row(2), QStringList{QStringLiteral("Paris, France")} + c.paris);
        EXPECT_EQ(Row(1), QStringList({"", "", "", "", "", "", ""})) << "a blank row shows nothing";
        // One row calculated alone gives what the whole table gave.
        const TCityTableRec before = table->ReadCityRow(0);
        // A row recalculated alone must give exactly what CalcAllRows gave, so an edited row
        // matches a full recalculation.
        table->CalcRow(0);
        EXPECT_EQ(table->ReadCityRow(0).Values, before.Values);
    }
}

TEST_F(CityTableTest, LevelsFollowTheValueTypeTheCurrencyAndTheBaseCity)
{
    table->ValueType = vtMonthly;
    table->SetIncomeLevels(false);
    // 15,080 / 12 = 1,256.666…, kept to cents as 1,256.67 and shown without decimals as 1,257.
    const double monthly[] = {1256.67, 3000, 4000, 6000, 9000, 12000};
    for (int level = 0; level < 6; ++level) {
        EXPECT_DOUBLE_EQ(table->IncomeLevels[level].v, monthly[level]) << level;
        EXPECT_DOUBLE_EQ(table->IncomeLevels[level].usv, kDefaultLevels[level].second) << "usv is the master value";
    }
    EXPECT_EQ(table->IncomeLevelText(1), QStringLiteral("1,257"));
    table->ValueType = vtHourly;
    table->SetIncomeLevels(false);
    // 15,080 / 2,080 hours = 7.25.
    EXPECT_EQ(table->IncomeLevelText(1), QStringLiteral("7.25"));

    // A typed level is floored at the base city's minimum wage in dollars.
    table->ValueType = vtAnnual;
    table->SetIncomeLevels(false);
    // A typed 9,000 a year is below the base city's minimum. With true, usv is taken from v and
    // raised to that minimum, 15,080.
    table->IncomeLevels[0].v = 9000;
    table->SetIncomeLevels(true);
    EXPECT_DOUBLE_EQ(table->IncomeLevels[0].usv, 15080);

    // A base city in Canada brings Canadian dollars at the data's rate.
    table->SetCityRow(0, Named(fx::Boston));
    const auto boston = table->ReadCityRow(0).Values;
    // A new base city brings its country's currency, rebuilds the levels and recalculates every
    // row. For example, level 2 becomes 36,000 × 1.25 = 45,000.
    table->SetBaseCity(Named(fx::Toronto));
    EXPECT_EQ(table->CurrencyIdx, Country("Canada"));
    EXPECT_EQ(table->CurrencyStr(), QStringLiteral("Canadian Dollars"));
    EXPECT_DOUBLE_EQ(table->IncomeLevels[1].v, 45000);
    EXPECT_NE(table->ReadCityRow(0).Values, boston) << "the rows are recalculated in the new currency";

    // A level whose U.S. value is 0 gives a column of zeros.
    table->IncomeLevels[2].usv = 0;
    table->SetIncomeLevels(false);
    table->CalcAllRows();
    EXPECT_EQ(table->TableValue(0, 3), QStringLiteral("0"));
    EXPECT_EQ(table->TableValue(1, 3), QString());
}

TEST_F(CityTableTest, HourlyFiguresCountTheWorkingWeekOfTheirOwnState)
{
    // Texas works 35 hours a week: 1,820 hours a year.
    table->ValueType = vtHourly;
    // Waco is in Texas, so its hourly figures use 1,820 hours a year rather than the base's 2,080.
    table->SetCityRow(0, Named(fx::Waco));
    table->SetIncomeLevels(false);
    table->CalcAllRows();
    // Against the national average (40 hours: 17.31 an hour is 36,004.80
    // a year), Waco pays 1.3 x 36,004.80 + 3,000 = 49,806.24 a year.
    EXPECT_EQ(table->IncomeLevelText(2), QStringLiteral("17.31"));
    // 49,806.24 a year over Waco's 1,820 hours is 27.366…, shown as 27.37.
    EXPECT_EQ(table->TableValue(0, 2), QStringLiteral("27.37"));

    // Waco as the base: its levels are a year's salary over its own hours
    // (the first raised to the national minimum of 15,080 a year).
    table->SetBaseCity(Named(fx::Waco));
    QStringList levels;
    for (int level = 1; level <= 6; ++level)
        levels << table->IncomeLevelText(level);
    EXPECT_EQ(levels, QStringList({"8.29", "19.78", "26.37", "39.56", "59.34", "79.12"}));
}

TEST_F(CityTableTest, AnEqualSalaryIsAPlainZeroDifference)
{
    table->ValueType = vtPctDiff;
    // The base city compared with itself differs by zero, and the expected text carries no minus
    // sign at any level.
    table->SetCityRow(0, Named(fx::UnitedStatesAverage));
    for (int level = 1; level <= 6; ++level)
        EXPECT_EQ(table->TableValue(0, level), QStringLiteral("0.0")) << level;
}

TEST_F(CityTableTest, RowsAreInsertedDeletedClearedFoundAndSorted)
{
    table->SetCityRow(0, Named(fx::Paris));
    table->SetCityRow(1, Named(fx::Boston));
    table->SetCityRow(3, Named(fx::Cambridge));
    // The ZIP code is put on Boston's row to check that it moves with the row.
    table->SetRowZipCode(1, QStringLiteral("02108"));

    // Inserting at 1 moves Boston to row 2 and Cambridge to row 4. It returns true because the
    // last row was empty and nothing is lost.
    ASSERT_TRUE(table->InsertBlankRow(1));
    EXPECT_TRUE(table->Modified);
    EXPECT_EQ(table->CityName(2), QStringLiteral("Boston, Massachusetts"));
    EXPECT_EQ(table->ZipCode(2), QStringLiteral("02108"));
    EXPECT_EQ(table->LastRow(), 4);
    // Deleting row 1 moves the rows back up, and the table's row count stays at its capacity.
    table->DeleteRow(1);
    EXPECT_EQ(table->CityName(1), QStringLiteral("Boston, Massachusetts"));
    EXPECT_EQ(table->Cities.Count(), kCityTableCapacity);

    const struct {
        QString text;
        int start;
        bool zips;
        int found;
    } finds[] = {{QStringLiteral("mass"), 0, false, 1}, {QStringLiteral(" MASS "), 2, false, 3},
                 {QStringLiteral("mass"), 4, false, -1}, {QStringLiteral("0210"), 0, false, -1},
                 {QStringLiteral("0210"), 0, true, 1},   {QString(), 2, true, -1}};
    for (const auto& f : finds) {
        SCOPED_TRACE(f.text.toStdString());
        table->ZipsVisible = f.zips;
        EXPECT_EQ(table->FindText(f.text, f.start), f.found);
    }
    // The empty search reused "0210" from row 2 and found nothing, since only row 1 holds that
    // code.
    EXPECT_EQ(table->CurrentFindText, QStringLiteral("0210")) << "an empty text searches for the last one";

    // Sorting keeps blank rows last in both directions.
    const struct {
        int index;
        bool ascending;
        QStringList names;
    } sorts[] = {
        {0, true, {"Boston, Massachusetts", "Cambridge, Massachusetts", "Paris, France", ""}},
        {0, false, {"Paris, France", "Cambridge, Massachusetts", "Boston, Massachusetts", ""}},
        {1, false, {"Boston, Massachusetts", "Paris, France", "Cambridge, Massachusetts", ""}},
        {3, false, {"Boston, Massachusetts", "Cambridge, Massachusetts", "Paris, France", ""}},
        {3, true, {"Paris, France", "Cambridge, Massachusetts", "Boston, Massachusetts", ""}},
    };
    for (const auto& s : sorts) {
        // The trace key packs both settings, for example 31 for column 3 ascending.
        SCOPED_TRACE(s.index * 10 + s.ascending);
        table->SortIndex = s.index;
        table->SortAscend = s.ascending;
        // Whatever the column and direction, the blank row must end up after the three filled
        // rows.
        table->SortRows();
        EXPECT_EQ(QStringList({table->CityName(0), table->CityName(1), table->CityName(2), table->CityName(3)}), s.names);
    }

    boxes.Answer(mrNo);
    // Clear(false) asks before it empties the table. Answered No, the rows stay, so LastRow is
    // still 2.
    EXPECT_EQ(table->Clear(false), mrNo);
    EXPECT_EQ(table->LastRow(), 2);
    boxes.Answer(mrYes);
    // Answered Yes, the table is emptied and no longer counts as modified.
    EXPECT_EQ(table->Clear(false), mrYes);
    EXPECT_TRUE(table->IsEmpty());
    EXPECT_FALSE(table->Modified);
    EXPECT_EQ(boxes.Messages(), QStringList({"Delete Entire Table?", "Delete Entire Table?"}));
}

TEST_F(CityTableTest, AreasChosenTogetherAddTheirCitiesAndAveragesThemselves)
{
    UserFolderEnvironment env(folder.Path());
    table->SetCityRow(0, Named(fx::Paris));
    TUserAves& aves = *MardoData->userAves;
    for (const char* name : {"Bay", "Lakes"}) {
        // Each average moves the cities after it in the city list.
        int boston = -1;
        ASSERT_TRUE(MardoData->cities->Find(QStringLiteral("Boston, Massachusetts"), true, false, boston));
        TAveAreaLists areas;
        areas[agCities].append({QStringLiteral("Boston, Massachusetts"), boston});
        int idx = -1;
        ASSERT_TRUE(aves.AddNewAverage(QString::fromLatin1(name), areas, idx));
    }
    bool full = true;
    // Two averages from the browse window's list of averages: each is a row.
    EXPECT_EQ(AddAreaListRows(*table, aves, {1, 0}, full), 2);
    EXPECT_FALSE(full);
    // A state: its cities in the city list's order.
    EXPECT_EQ(AddAreaListRows(*table, *MardoData->states, {fx::Missouri}, full), 3);
    EXPECT_EQ(QStringList({table->CityName(0), table->CityName(1), table->CityName(2), table->CityName(3)}),
              QStringList({"Paris, France", "Lakes, User-Defined", "Bay, User-Defined", "Saint Louis, Missouri"}));
    EXPECT_TRUE(table->Row(1)->Data.userDef);
    // Both averages hold only Boston, so their cells are equal, and they are truly calculated
    // rather than left at "0.0".
    EXPECT_EQ(table->TableValue(1, 2), table->TableValue(2, 2)) << "both average Boston";
    EXPECT_NE(table->TableValue(1, 2), QStringLiteral("0.0"));
}

TEST_F(CityTableTest, InsertingIntoAFullTableAsksBeforeTheLastRowIsLost)
{
    {
        // The batch holds back recalculation and repaints until it ends, so filling every row is
        // not recalculated row by row.
        TCityTable::TBatch batch(*table);
        for (int row = 0; row < kCityTableCapacity; ++row)
            table->SetCityRow(row, Named(row % 2 ? fx::Boston : fx::Paris));
    }
    table->Modified = false;
    boxes.Answer(mrNo);
    // Answered No, the insert is refused: row 0 still holds Paris and Modified stays false.
    EXPECT_FALSE(table->InsertBlankRow(0));
    EXPECT_FALSE(table->Modified);
    EXPECT_EQ(table->CityName(0), QStringLiteral("Paris, France"));
    EXPECT_EQ(boxes.Messages(), QStringList({"Row 9,999, the last row of the table, holds Paris, France.  Inserting a "
                                             "row removes it from the table.  Insert the row?"}));
    boxes.Answer(mrYes);
    // Answered Yes, every row moves down by one and the last row's Paris is dropped. The last row
    // then holds Boston from the row before it.
    EXPECT_TRUE(table->InsertBlankRow(0));
    EXPECT_EQ(table->CityName(0), QString());
    EXPECT_EQ(table->CityName(1), QStringLiteral("Paris, France"));
    EXPECT_EQ(table->CityName(kCityTableCapacity - 1), QStringLiteral("Boston, Massachusetts"));
}

// Counts the screen's repaints.
class CountingView : public TCityTableView {
public:
    // Counts each change notice the table sends its screen.
    void CityTableChanged() override { ++changes; }
    int changes = 0;
};

TEST_F(CityTableTest, ABatchRepaintsOnceAndCalculatesEachRowOnce)
{
    CountingView view;
    // WinParent is cleared at the end because the fixture's table outlives this local view.
    table->WinParent = &view;
    table->SetCityRow(0, Named(fx::Boston));
    EXPECT_EQ(view.changes, 1);
    {
        TCityTable::TBatch batch(*table);
        for (int row = 1; row < 50; ++row)
            table->SetCityRow(row, Named(fx::Cambridge));
        // Inside the batch nothing is repainted and row 10 is not yet calculated, so it still
        // shows 0.0.
        EXPECT_EQ(view.changes, 1);
        EXPECT_EQ(table->TableValue(10, 2), QStringLiteral("0.0")) << "calculated when the batch ends";
    }
    // Ending the batch sends one notice for all 49 rows and calculates them.
    EXPECT_EQ(view.changes, 2);
    EXPECT_EQ(table->TableValue(10, 2), QStringLiteral("115.0"));
    table->WinParent = nullptr;
}

TEST_F(CityTableTest, SavesTheFileByteForByteAndReadsItBack)
{
    table->SetCityRow(0, Named(fx::Boston));
    table->SetCityRow(2, Named(fx::Paris));
    table->Modified = true;
    const QString file = folder.PathOf(QStringLiteral("Lists/Mine.TBL"));
    QDir().mkpath(folder.PathOf(QStringLiteral("Lists")));
    // A successful save clears Modified and keeps the path. The caption shows only the file name,
    // in lower case.
    ASSERT_TRUE(table->SaveToDisk(file));
    EXPECT_FALSE(table->Modified);
    EXPECT_EQ(table->FTableFileName, file);
    EXPECT_EQ(fileText, QStringLiteral("File: mine.tbl"));

    // Names are stored in upper case. The blank row 1 is written as an empty field, and nothing
    // after the last filled row is written: 11 + 61 + 96 + 3 × 61 = 351 bytes.
    const QByteArray expected = kCurrentId + NameField("UNITED STATES AVERAGE") + Levels(kDefaultLevels) +
                                NameField("BOSTON, MASSACHUSETTS") + NameField("") + NameField("PARIS, FRANCE");
    EXPECT_EQ(TestFolder::ReadFile(file), expected);
    // The same bytes are also copied into the backup folder under the file's own name.
    EXPECT_EQ(TestFolder::ReadFile(BackupFolder(QStringLiteral("ZD")) + QStringLiteral("/Mine.TBL")), expected);
    // An empty path is refused with false.
    EXPECT_FALSE(table->SaveToDisk(QString()));

    // An empty table is one blank row field: 229 bytes.
    TCityTable empty;
    const QString emptyFile = folder.PathOf(QStringLiteral("empty.tbl"));
    ASSERT_TRUE(empty.SaveToDisk(emptyFile));
    EXPECT_EQ(TestFolder::ReadFile(emptyFile), kCurrentId + NameField("UNITED STATES AVERAGE") + Levels(kDefaultLevels) + NameField(""));
    EXPECT_EQ(TestFolder::ReadFile(emptyFile).size(), 229);

    TCityTable loaded;
    // Set beforehand, so the test sees that a load clears it.
    loaded.Modified = true;
    ASSERT_TRUE(loaded.LoadFromDisk(file, true));
    EXPECT_FALSE(loaded.Modified);
    EXPECT_EQ(loaded.LastRow(), 2);
    EXPECT_EQ(loaded.CityName(0), QStringLiteral("Boston, Massachusetts"));
    EXPECT_EQ(loaded.CityName(1), QString());
    EXPECT_EQ(loaded.CityName(2), QStringLiteral("Paris, France"));
    EXPECT_EQ(loaded.BaseCity.city.Text(), QStringLiteral("United States Average"));
    EXPECT_EQ(loaded.IncomeLevels, table->IncomeLevels);
    // Cells are recalculated on load, giving Boston's 151.7 again.
    EXPECT_EQ(loaded.TableValue(0, 1), QStringLiteral("151.7"));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_F(CityTableTest, ReadsTheOlderFormatWithItsFiveLevels)
{
    // The older head is 11 + 61 + 80 = 152 bytes. Its v values are 0, so the test sees v rebuilt
    // from usv.
    const QByteArray old = kOldId + NameField("TORONTO, ONTARIO") +
                           Levels({{0, 20000}, {0, 30000}, {0, 60000}, {0, 90000}, {0, 120000}}) +
                           NameField("BOSTON, MASSACHUSETTS") + NameField("CAMBRIDGE, MASSACHUSETTS");
    ASSERT_TRUE(table->LoadFromDisk(Write(QStringLiteral("old.tbl"), old), true));
    EXPECT_EQ(table->BaseCity.city.Text(), QStringLiteral("Toronto, Ontario"));
    EXPECT_EQ(table->CurrencyStr(), QStringLiteral("Canadian Dollars"));
    // The older file's five levels gain 48,000 as the third, between 30,000 and 60,000.
    const double usv[] = {20000, 30000, 48000, 60000, 90000, 120000};
    for (int level = 0; level < 6; ++level) {
        EXPECT_DOUBLE_EQ(table->IncomeLevels[level].usv, usv[level]) << level;
        // For example, 48,000 × 1.25 = 60,000 Canadian dollars.
        EXPECT_DOUBLE_EQ(table->IncomeLevels[level].v, usv[level] * 1.25) << "v from usv at the data's rate";
    }
    EXPECT_EQ(table->CityName(1), QStringLiteral("Cambridge, Massachusetts"));

    // Saved again it is in today's format, its six levels and two rows.
    const QString saved = folder.PathOf(QStringLiteral("new.tbl"));
    ASSERT_TRUE(table->SaveToDisk(saved));
    const QByteArray bytes = TestFolder::ReadFile(saved);
    EXPECT_EQ(bytes.left(11), kCurrentId);
    // 168 bytes of head plus two 61-byte rows, 290 bytes.
    EXPECT_EQ(bytes.size(), 168 + 2 * 61);
}

TEST_F(CityTableTest, TheOlderLevelsGetAThirdLevelInOrder)
{
    const struct {
        std::array<double, 5> old;
        double third;
    } cases[] = {
        {{15080, 36000, 72000, 108000, 144000}, 48000},
        {{20000, 50000, 60000, 70000, 80000}, 55000},  // 48,000 is below the second
        {{15080, 36000, 40000, 50000, 60000}, 38000},  // and here above the fourth
        {{0, 0, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        // v is set to twice usv so the checks see whole pairs copied, not only usv.
        TOldIncomeLevels old{};
        for (int i = 0; i < 5; ++i)
            old[i] = {c.old[i] * 2, c.old[i]};
        const TIncomeLevels levels = TCityTable::UpdateOldIncomeLevels(old);
        EXPECT_EQ(levels[0], old[0]);
        EXPECT_EQ(levels[1], old[1]);
        EXPECT_EQ(levels[3], old[2]);
        EXPECT_EQ(levels[4], old[3]);
        EXPECT_EQ(levels[5], old[4]);
        // The third level is 48,000 if it lies between the old second and third levels, otherwise
        // their midpoint: (50,000 + 60,000) / 2 = 55,000 and (36,000 + 40,000) / 2 = 38,000. All
        // zeros give 0.
        EXPECT_DOUBLE_EQ(levels[2].usv, c.third);
    }
}

TEST_F(CityTableTest, StoredNamesAreFoundAsTheyWereMeant)
{
    TCityDataRec longCity = Named(fx::CityCount);
    ASSERT_EQ(MardoData->cities->FullAreaName(fx::CityCount, false),
              QString::fromLatin1(kLongCity) + QStringLiteral(", Massachusetts"));
    // The full name is longer than 60 characters, so Named keeps only the first 60.
    EXPECT_EQ(longCity.city.Text().size(), 60);

    const QByteArray file = kCurrentId + NameField("UNITED STATES NATIONAL AVERAGE") + Levels(kDefaultLevels) +
                            NameField("CANADIAN NATIONAL AVERAGE") + NameField("ALL NATIONAL AVERAGES OF OLD") +
                            NameField(UpperCaseAscii(longCity.city.Text()).toLatin1()) +
                            NameField("MY NATIONAL AVERAGE MIX, USER-DEFINED") + NameField("ATLANTIS, MASSACHUSETTS") +
                            NameField("MONTR\xc9" "AL, QUEBEC") +
                            // A corrupt length byte reads as the whole field.
                            NameField("BOSTON, MASSACHUSETTS", 200);
    // Only the U.K. shows: the file's areas are found all the same.
    MardoData->SetVDataFilter(vdfUK);
    // Yes asks for the listing, which the host's third callback collects.
    boxes.Answer(mrYes);
    ASSERT_TRUE(table->LoadFromDisk(Write(QStringLiteral("names.tbl"), file), false));
    EXPECT_EQ(MardoData->VDataFilter(), vdfUK);
    EXPECT_EQ(table->BaseCity.city.Text(), QStringLiteral("United States Average"));
    const QStringList names = {table->CityName(0), table->CityName(1), table->CityName(2), table->CityName(3),
                               table->CityName(4), table->CityName(5), table->CityName(6)};
    // "CANADIAN NATIONAL AVERAGE" and "ALL NATIONAL AVERAGES OF OLD" become the national averages.
    // The 60-character upper-case name finds the long city, and the Latin-1 byte reads as
    // "Montréal". The user-defined mix, Atlantis and the corrupt Boston field are not found and
    // stay blank rows.
    EXPECT_EQ(names, QStringList({"Canada Average", "United States Average", longCity.city.Text(), "", "",
                                  QString::fromUtf8("Montréal, Quebec"), ""}));
    // With the corrupt length byte the whole 60-byte field is read, so the missing name carries
    // the field's trailing zeros.
    QString clamped = QStringLiteral("BOSTON, MASSACHUSETTS");
    clamped += QString(60 - clamped.size(), QChar(0));
    EXPECT_EQ(shownMissing,
              QStringList({"MY NATIONAL AVERAGE MIX, USER-DEFINED", "ATLANTIS, MASSACHUSETTS", clamped}));
    EXPECT_EQ(boxes.Messages(),
              QStringList({"The Comparison List Table file, names.tbl, may contain areas that are no longer in the "
                           "database and cannot be diplayed.\r\rWould you like to view the full listing of these "
                           "missing areas in this file?"}));
    EXPECT_EQ(NormalizeNationalName(QStringLiteral("Old national average")), QStringLiteral("UNITED STATES AVERAGE"));
    EXPECT_EQ(NormalizeNationalName(QStringLiteral("CANADIAN NATIONAL")), QStringLiteral("CANADA AVERAGE"));
    EXPECT_EQ(NormalizeNationalName(QStringLiteral("Boston")), QStringLiteral("Boston"));
}

TEST_F(CityTableTest, ABaseCityNoLongerThereGivesWayToTheProgramsBaseCity)
{
    // The program's base city, used when the file's base city cannot be found.
    BaseCityRec = Named(fx::Boston);
    const QByteArray file = kCurrentId + NameField("ATLANTIS, MASSACHUSETTS") + Levels(kDefaultLevels) +
                            NameField("PARIS, FRANCE");
    ASSERT_TRUE(table->LoadFromDisk(Write(QStringLiteral("base.tbl"), file), false));
    // The load still succeeds: it falls back to Boston, says so once, and reads the rows as usual.
    EXPECT_EQ(table->BaseCity.city.Text(), QStringLiteral("Boston, Massachusetts"));
    EXPECT_EQ(boxes.Messages(), QStringList({"Unable to find Base City stored in file.  Using default."}));
    EXPECT_EQ(table->CityName(0), QStringLiteral("Paris, France"));
}

TEST_F(CityTableTest, FilesThatAreNoTablesOrDamagedLeaveTheTableAsItWas)
{
    table->SetCityRow(0, Named(fx::Boston));
    table->SetCityRow(1, Named(fx::Paris));
    table->Modified = true;
    const QByteArray head = kCurrentId + NameField("UNITED STATES AVERAGE") + Levels(kDefaultLevels);
    const QString notTable = QStringLiteral("The file you are attempting to read is not a Zentrimo table file.");
    const struct {
        const char* name;
        QByteArray bytes;
        bool badIdMes;
        QString message; // a box, or (raised) the start of the error
        bool raises;
    } cases[] = {
        {"missing.tbl", {}, true, {}, false},
        {"other.tbl", "\x0aRURARARA02" + NameField("X") + Levels(kDefaultLevels), true, notTable, false},
        {"other-silent.tbl", "\x0aRURARARA02" + NameField("X") + Levels(kDefaultLevels), false, {}, false},
        {"tiny.tbl", "\x0aRU", true, notTable, false},
        {"short-head.tbl", head.left(100), true, QStringLiteral("Error reading from the file: "), true},
        {"cut-row.tbl", head + NameField("PARIS, FRANCE").left(30), true, QStringLiteral("Error reading from the file: "),
         true},
        {"old-short.tbl", kOldId + NameField("X") + Levels({{1, 1}}), false, QStringLiteral("Error reading from the file: "),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        const QString path = folder.PathOf(QString::fromLatin1(c.name));
        // Only the missing-file case has null bytes, which tells it apart from a file written
        // empty.
        if (!c.bytes.isNull())
            Write(QString::fromLatin1(c.name), c.bytes);
        if (c.raises) {
            try {
                // These cases raise EReadError instead of returning; the message starts with the
                // fixed text followed by the path.
                table->LoadFromDisk(path, c.badIdMes);
                ADD_FAILURE() << "no error";
            } catch (const EReadError& e) {
                EXPECT_TRUE(e.Message().startsWith(c.message + path)) << e.Message().toStdString();
            }
        } else {
            // A wrong head shows the "not a table file" box only when badIdMes is true; otherwise
            // it fails silently.
            EXPECT_FALSE(table->LoadFromDisk(path, c.badIdMes));
            EXPECT_EQ(boxes.Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        }
        // After every case row 1 still holds Paris, the table is still modified and no file name
        // was taken, so a failed load leaves the table as it was.
        EXPECT_EQ(table->CityName(1), QStringLiteral("Paris, France"));
        EXPECT_TRUE(table->Modified);
        EXPECT_TRUE(table->FTableFileName.isEmpty());
    }
}

TEST_F(CityTableTest, ASaveThatFailsKeepsTheNameAndTheChanges)
{
    table->SetCityRow(0, Named(fx::Boston));
    table->Modified = true;
    // The folder does not exist, so creating the file raises EFCreateError. Modified and the empty
    // file name are untouched.
    EXPECT_THROW(table->SaveToDisk(folder.PathOf(QStringLiteral("no/such/folder/list.tbl"))), EFCreateError);
    EXPECT_TRUE(table->Modified);
    EXPECT_TRUE(table->FTableFileName.isEmpty());
}

TEST_F(CityTableTest, OnlyAYesThatSavedLetsTheTableGo)
{
    const struct {
        const char* what;
        bool modified;
        bool rows;
        int answer;
        QString chosenName;
        int result;
        bool asked;
        bool saved;
    } cases[] = {
        {"unchanged", false, true, mrYes, {}, 0, false, false},
        {"empty", true, false, mrYes, {}, 0, false, false},
        {"yes and saved", true, true, mrYes, QStringLiteral("saved.tbl"), mrYes, true, true},
        {"yes, save cancelled", true, true, mrYes, QString(), mrCancel, true, false},
        {"no", true, true, mrNo, {}, mrNo, true, false},
        {"cancel", true, true, mrCancel, {}, mrCancel, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        TCityTable one;
        // A single row is a table worth keeping.
        if (c.rows)
            one.SetCityRow(0, Named(fx::Boston));
        one.Modified = c.modified;
        // An empty saveName makes the save dialog answer with nothing, which acts as a cancel. Yes
        // then gives mrCancel.
        saveName = c.chosenName.isEmpty() ? QString() : folder.PathOf(c.chosenName);
        // An answer is scripted only where the question is expected.
        if (c.asked)
            boxes.Answer(c.answer);
        EXPECT_EQ(one.CheckModified(), c.result);
        EXPECT_EQ(boxes.Messages().size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(boxes.Messages().value(0), QStringLiteral("The Comparison List table has been modified.  Save changes?"));
        }
        // An empty saveName never names an existing file, so this holds only after a real save.
        EXPECT_EQ(QFile::exists(saveName), c.saved);
        EXPECT_EQ(one.Modified, c.modified && !c.saved);
    }
}

TEST_F(CityTableTest, LoadingByTheUserOffersToSaveFirst)
{
    const QString other = Write(QStringLiteral("other.tbl"), kCurrentId + NameField("UNITED STATES AVERAGE") +
                                                                 Levels(kDefaultLevels) + NameField("PARIS, FRANCE"));
    table->SetCityRow(0, Named(fx::Boston));
    table->Modified = true;
    loadName = other;
    // The save is cancelled: nothing is loaded over the unsaved row.
    boxes.Answer(mrYes);
    saveName.clear();
    EXPECT_FALSE(table->UserLoadFromDisk());
    EXPECT_EQ(table->CityName(0), QStringLiteral("Boston, Massachusetts"));
    // Answered No, the other table comes.
    boxes.Answer(mrNo);
    EXPECT_TRUE(table->UserLoadFromDisk());
    EXPECT_EQ(table->CityName(0), QStringLiteral("Paris, France"));
    EXPECT_EQ(table->FTableFileName, other);
    // Saving proposes the table's own file.
    saveName.clear();
    // The save fails because saveName is empty. proposedNames[0] came from the save tried during
    // the first load, and [1] shows that this save proposes the table's own file.
    EXPECT_FALSE(table->UserSaveToDisk());
    EXPECT_EQ(proposedNames.value(1), other);
}

TEST_F(CityTableTest, TheFirstModelLoadsTheFileTheSettingsName)
{
    const QString file = Write(QStringLiteral("last.tbl"), kCurrentId + NameField("UNITED STATES AVERAGE") +
                                                               Levels(kDefaultLevels) + NameField("PARIS, FRANCE"));
    Setting::TableFileName.Write(file);
    // The first call creates the shared table and loads the file named in the settings. The second
    // call returns the same object.
    GetCityTable();
    ASSERT_NE(CityTable, nullptr);
    TCityTable* first = CityTable;
    EXPECT_EQ(CityTable->CityName(0), QStringLiteral("Paris, France"));
    GetCityTable();
    EXPECT_EQ(CityTable, first);
    // Freed so the next GetCityTable builds a new table from the changed file.
    FreeCityTable();

    // A damaged file: the list opens empty and says why.
    Write(QStringLiteral("last.tbl"), kCurrentId + NameField("X"));
    GetCityTable();
    ASSERT_NE(CityTable, nullptr);
    EXPECT_TRUE(CityTable->IsEmpty());
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages().first().startsWith(QStringLiteral("Error reading from the file: ") + file));
    FreeCityTable();
}

TEST_F(CityTableTest, ReportVariables)
{
    table->SetCityRow(0, Named(fx::Boston));
    table->SetCityRow(4, Named(fx::Paris));
    table->FTableFileName = QStringLiteral("/home/ann/Lists/Cities.tbl");
    // Each variable carries its id, one parameter, a loop level of 1 with the given counter, and
    // info. Areas are formatted as their name followed by the width, and "shared" is the fallback
    // text for ids the table does not handle itself.
    const auto text = [&](int id, int param, int counter, int info = 0) {
        TVariable v;
        v.id = id;
        v.i[0] = int16_t(param);
        v.loopLevel = 1;
        v.loopIdx[0] = counter;
        v.info = info;
        return WithoutLiteralMark(CityTableVariableText(
            *table, v, [](const TCityDataRec& area, int width) { return area.city.Text() + QString::number(width); },
            QStringLiteral("shared")));
    };
    EXPECT_EQ(text(0, 0, 0), QStringLiteral("Salary Structure Percentages"));
    EXPECT_EQ(text(1, 0, 0), QStringLiteral("United States Average"));
    EXPECT_EQ(text(2, 0, 0), QStringLiteral("U.S. Dollars"));
    // Parameter 5 selects the fifth level, 108,000.
    EXPECT_EQ(text(3, 5, 0), QStringLiteral("108,000"));
    EXPECT_EQ(text(4, 0, 3), QStringLiteral("3"));
    // Counter 5 is the fifth row counted from 1, row index 4, which holds Paris. Info 900 arrives
    // as the width.
    EXPECT_EQ(text(5, 0, 5, 900), QStringLiteral("Paris, France900"));
    // Counter 1 with parameter 2 is Boston at level 2, 120.0. Counter 2 is the blank row, so it
    // gives an empty text.
    EXPECT_EQ(text(6, 2, 1), QStringLiteral("120.0"));
    EXPECT_EQ(text(6, 2, 2), QString());
    EXPECT_EQ(text(7, 0, 0), QStringLiteral("Cities.tbl"));
    EXPECT_EQ(text(200, 0, 0), QStringLiteral("shared"));
    // Id 10 gives "T" while the counter is at most 5, the last filled row counted from 1, and "F"
    // after it.
    for (int counter = 1; counter <= 7; ++counter)
        EXPECT_EQ(text(10, 0, counter), counter <= 5 ? QStringLiteral("T") : QStringLiteral("F")) << counter;
}

TEST_F(CityTableTest, ClipboardCellsWithAndWithoutTheZipColumn)
{
    table->SetCityRow(0, Named(fx::Boston));
    table->SetRowZipCode(0, QStringLiteral("02108"));
    table->SetCityRow(2, Named(fx::Paris));
    const TCityTableHeadings headings{QStringLiteral("Salary Comparison Table"), QStringLiteral("Salary Structure Percentages")};
    // Fetches cells one column at a time and joins them with '|'. The cell that reports newRow
    // ends the line without a '|', and done after such a cell ends the whole listing.
    const auto lines = [&] {
        QStringList result;
        QString line;
        for (int row = 0, col = 0;;) {
            bool newRow = false, done = false;
            line += CityTableClipboardCell(*table, headings, col, row, newRow, done);
            if (!newRow) {
                line += QLatin1Char('|');
                ++col;
                continue;
            }
            result << line;
            line.clear();
            col = 0;
            ++row;
            if (done)
                return result;
        }
    };
    // Title, subtitle and base city come first. The caption row starts with two empty cells. The
    // level row is followed by the rows, numbered from 1, and the blank row 2 gives only empty
    // cells.
    EXPECT_EQ(lines(), QStringList({"Salary Comparison Table", "Salary Structure Percentages",
                                    "Base City:  United States Average",
                                    "||Base City Annual Salary Levels in U.S. Dollars",
                                    "|Comparison Cities|15,080|36,000|48,000|72,000|108,000|144,000",
                                    "1|Boston, Massachusetts|151.7|120.0|120.0|120.0|120.0|120.0", "2|||||||",
                                    "3|Paris, France|95.0|95.0|95.0|95.0|95.0|95.0"}));
    // The visible ZIP column adds a cell after the name, moving every later cell one column to the
    // right.
    table->ZipsVisible = true;
    EXPECT_EQ(lines().mid(3), QStringList({"|||Base City Annual Salary Levels in U.S. Dollars",
                                           "|Comparison Cities|ZIP Code|15,080|36,000|48,000|72,000|108,000|144,000",
                                           "1|Boston, Massachusetts|02108|151.7|120.0|120.0|120.0|120.0|120.0",
                                           "2||||||||", "3|Paris, France||95.0|95.0|95.0|95.0|95.0|95.0"}));
    EXPECT_EQ(CityTableClipboardWidths(true).size(), 9);
    // Width 5 for the row number, 30 for the name and 10 for each of the six levels; the ZIP
    // column makes it nine.
    EXPECT_EQ(CityTableClipboardWidths(false), QList<uint8_t>({5, 30, 10, 10, 10, 10, 10, 10}));
}

TEST_F(CityTableTest, IncomeLevelBoundsAndDefaults)
{
    const struct {
        TValueType type;
        const char* currency;
        double min, max;
        int decimals;
        std::array<double, 6> defaults;
        QString message;
    } cases[] = {
        {vtHourly, "United States", 7.25, 480.77, 2, {7.25, 17.31, 23.08, 34.62, 51.92, 69.23},
         QStringLiteral("All values must be within 7.25 and 480.77")},
        {vtMonthly, "United States", 1256, 83333.25, 0, {1256.67, 3000, 4000, 6000, 9000, 12000},
         QStringLiteral("All values must be within 1,256 and 83,333")},
        {vtAnnual, "United Kingdom", 11310, 749999.25, 0, {11310, 27000, 36000, 54000, 81000, 108000},
         QStringLiteral("All values must be within 11,310 and 749,999")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        table->ValueType = c.type;
        // Changes only the currency, so each case's bounds follow its value type and country.
        table->SetCurrency(Country(c.currency));
        const TIncomeLevelBounds bounds = IncomeLevelBounds(*table);
        EXPECT_NEAR(bounds.min, c.min, 1e-6);
        EXPECT_NEAR(bounds.max, c.max, 1e-6);
        EXPECT_EQ(bounds.decimals, c.decimals);
        for (int tag = 1; tag <= 6; ++tag)
            EXPECT_NEAR(DefaultIncomeLevel(*table, tag, bounds), c.defaults[tag - 1], 1e-6) << tag;
        EXPECT_EQ(IncomeLevelRangeMessage(bounds), c.message);
    }
}

// The sample data: the hours of a country whose cities have no state of
// their own come from the country's state record (France: 35 a week), as
// its minimum wage does.
class SampleCityTable : public testing::Test {
protected:
    SampleCityTable()
    {
        // Uses the sample data instead of the fixture, for a city that has no state of its own.
        folder.CopySampleData();
        InitializeMardoDataUnit();
        StartAreaDatabase();
    }
    ~SampleCityTable() override
    {
        CloseAreaDatabase();
        FinalizeMardoDataUnit();
    }
    TestFolder folder;
};

TEST_F(SampleCityTable, HourlyFiguresOfACityWithoutAStateUseItsCountrysHours)
{
    const TCityDataRec paris = PickedCity(QStringLiteral("Paris, France"));
    ASSERT_EQ(paris.stateIdx, -1);
    // Set before the table is built, so Paris is the new table's base city and its own row matches
    // the levels.
    BaseCityRec = paris;
    TCityTable table;
    // Paris has no state, so its hours come from France's state record, 35 × 52 = 1,820. Boston's
    // come from its state, 40 × 52 = 2,080.
    EXPECT_EQ(table.HoursPerYear(paris), 35 * 52);
    EXPECT_EQ(table.HoursPerYear(PickedCity(QStringLiteral("Boston, Massachusetts"))), 40 * 52);
    table.ValueType = vtHourly;
    table.SetIncomeLevels(false);
    table.SetCityRow(0, paris);
    // The lowest level is France's minimum wage, 9.76 euros an hour.
    EXPECT_EQ(table.IncomeLevelText(1), QStringLiteral("9.76"));
    // Paris compared with itself as the base pays exactly the lowest level, the same 9.76 as the
    // level.
    EXPECT_EQ(table.TableValue(0, 1), QStringLiteral("9.76"));
}

} // namespace
