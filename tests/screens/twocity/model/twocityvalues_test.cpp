// The two-city figures and cell texts, worked out by hand from the
// calculation rules on the small fixture (see the calculation tests for the
// cities' percentages).

#include "areafixture.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/useraves.h"
#include "platform/localesettings.h"
#include "screens/twocity/model/twocitygraph.h"
#include "screens/twocity/model/twocityreport.h"
#include "screens/twocity/model/twocitysettings.h"
#include "screens/twocity/model/twocityvalues.h"
#include "support/qtprinters.h"
#include "support/testterritory.h"

#include <gtest/gtest.h>

namespace {

// One cent, also used as the tolerance for percentages.
constexpr double kCent = 0.01;

class TwoCity : public testing::Test {
protected:
    // The delegating constructor lets a subclass pass a changed fixture while the setup order
    // stays the same.
    TwoCity() : TwoCity(AreaFixture()) {}
    explicit TwoCity(const AreaFixture& data)
    {
        UseTestTerritory(QLocale::UnitedStates);
        data.WriteTo(folder);
        InitializeMardoDataUnit();
        // The settings procedures are registered before StartAreaDatabase, so starting the
        // database loads the saved two-city settings; SettingsRoundTrip restarts it to reload
        // them.
        RegisterSettingsLoadProc(LoadTwoCitySettings);
        RegisterSettingsSaveFunc(SaveTwoCitySettings);
        StartAreaDatabase();
        // Forced on for every test; the tests that turn it off set it back before they end.
        Calculator->DefaultLevel = true;
    }
    ~TwoCity() override
    {
        CloseAreaDatabase();
        FinalizeMardoDataUnit();
        UseTestTerritory(std::nullopt);
    }
    // Dereferences the record without a check, so i must index a loaded city.
    const TCityDataRec& City(int i) const { return *MardoData->cities->Rec(i); }
    // Texts of grid rows 0 to 4 of one column: salary, its percentage, the separator row, cost of
    // living and its percentage.
    QStringList Column(const TTwoCityValues& v, int column) const
    {
        QStringList texts;
        for (int row = 0; row < 5; ++row)
            texts << v.Cell(column, row).text;
        return texts;
    }

    TestFolder folder;
    TRunState<TTwoCityState> twoCityState;
};

TEST_F(TwoCity, BostonToCambridgeInDollars)
{
    TTwoCityValues v;
    v.SetBaseCity(City(fx::Boston), 60000);
    v.SetDestCity(City(fx::Cambridge));
    v.CalculateVals(60000);
    EXPECT_EQ(v.SalLevel, slHigh);
    // Columns are base, destination and destination as a percentage of base. Indexes are salary,
    // salary percentage of the average, cost of living and its percentage. Worked: Cambridge pays
    // 60,000 x 115 / 120 = 57,500 and costs 60,000 x 130 / 140 = 55,714.29, which are 95.83 % and
    // 92.86 % of Boston's 60,000.
    const double expected[4][4] = {
        {},
        {60000, 120, 60000, 140},
        {57500, 115, 55714.2857, 130},
        {95.8333, 0, 92.8571, 0},
    };
    // Column 3 holds no percentage of the average, so indexes 1 and 3 are checked only in columns
    // 1 and 2.
    for (int c = 1; c <= 3; ++c)
        for (int i : {0, 2})
            EXPECT_NEAR(v.Cells[c][i], expected[c][i], kCent) << c << "," << i;
    for (int c = 1; c <= 2; ++c)
        for (int i : {1, 3})
            EXPECT_NEAR(v.Cells[c][i], expected[c][i], kCent) << c << "," << i;
    EXPECT_EQ(twoCityState->BaseSalaryUS, 60000);

    // Amounts are shown without decimals and percentages with one: 55,714.29 reads 55,714 and
    // 95.83 reads 95.8 %.
    EXPECT_EQ(Column(v, 0), QStringList({QStringLiteral("Salary"), QStringLiteral("% of United States Avg."), QString(),
                                         QStringLiteral("Cost of Living"), QStringLiteral("% of United States Avg.")}));
    EXPECT_EQ(Column(v, 1), QStringList({QStringLiteral("60,000"), QStringLiteral("120.0 %"), QString(),
                                         QStringLiteral("60,000"), QStringLiteral("140.0 %")}));
    EXPECT_EQ(Column(v, 2), QStringList({QStringLiteral("57,500"), QStringLiteral("115.0 %"), QString(),
                                         QStringLiteral("55,714"), QStringLiteral("130.0 %")}));
    EXPECT_EQ(Column(v, 3), QStringList({QStringLiteral("95.8 %"), QString(), QString(), QStringLiteral("92.9 %"), QString()}));
    // The comparison column's unused cells are silver, row 2 is the separator, and the figure
    // columns have a wider margin than the comparison column.
    EXPECT_EQ(v.Cell(3, 1).fill, TTwoCityCell::Silver);
    EXPECT_EQ(v.Cell(1, 2).fill, TTwoCityCell::Separator);
    EXPECT_EQ(v.Cell(1, 0).margin, 40);
    EXPECT_EQ(v.Cell(3, 0).margin, 20);

    // One member row each: the cities themselves.
    EXPECT_EQ(v.RowCount(), 7);
    EXPECT_EQ(v.Cell(0, 6).text, QStringLiteral("Area Included"));
    EXPECT_EQ(v.Cell(1, 6).text, QStringLiteral("Boston, Massachusetts"));
    EXPECT_EQ(v.Cell(2, 6).text, QStringLiteral("Cambridge, Massachusetts"));
    EXPECT_EQ(v.Cell(3, 6).fill, TTwoCityCell::Silver);
}

TEST_F(TwoCity, TorontoToLondonInDollarsAndPounds)
{
    TTwoCityValues v;
    // A Canadian base switches both columns to Canadian dollars...
    v.SetBaseCity(City(fx::Toronto), 50000);
    EXPECT_EQ(twoCityState->CurrencyIdx[0], fx::Canada);
    EXPECT_EQ(twoCityState->CurrencyIdx[1], fx::Canada);
    // ...until the destination's currency is chosen.
    twoCityState->CurrencyChosen[1] = true;
    twoCityState->CurrencyIdx[1] = fx::UnitedKingdom;
    v.SetBaseCity(City(fx::Toronto), 50000);
    EXPECT_EQ(twoCityState->CurrencyIdx[1], fx::UnitedKingdom);
    v.SetDestCity(City(fx::London));
    v.CalculateVals(50000);

    // 50,000 Canadian dollars are 40,000 U.S. dollars; Toronto pays 1.02 of
    // the national 39,215.69; London 1.1 of it, in pounds at 0.75.
    EXPECT_EQ(v.SalLevel, slMid);
    // The comparison is worked in one currency: London against Toronto is 1.1 / 1.02 = 107.843 %.
    EXPECT_NEAR(v.Cells[2][0], 1.1 * 39215.686 * 0.75, kCent);
    EXPECT_NEAR(v.Cells[3][0], 107.843, kCent);
    EXPECT_NEAR(v.Cells[1][1], 113.333, kCent);
    EXPECT_NEAR(v.Cells[2][1], 122.222, kCent);
    // 40,000 is 1.04 of the national cost of living of 38,461.54, and London is 1.2 of it, so the
    // comparison is 1.2 / 1.04 = 115.385 %.
    EXPECT_NEAR(v.Cells[2][2], 1.2 * 38461.538 * 0.75, kCent);
    EXPECT_NEAR(v.Cells[3][2], 115.385, kCent);
    EXPECT_NEAR(v.Cells[1][3], 130, kCent);
    EXPECT_NEAR(v.Cells[2][3], 150, kCent);
    EXPECT_EQ(v.AverageString(), QStringLiteral("% of Canada Average"));
    // BaseSalaryUS holds the converted salary, not the 50,000 Canadian dollars entered.
    EXPECT_EQ(twoCityState->BaseSalaryUS, 40000);
    twoCityState->CurrencyChosen[1] = false;
}

TEST_F(TwoCity, BlankCells)
{
    TTwoCityValues v;
    // Saint Louis' cost of living (14,176) is below its minimum wage (16,016).
    v.SetBaseCity(City(fx::UnitedStatesAverage), 15080);
    v.SetDestCity(City(fx::SaintLouis));
    v.CalculateVals(15080);
    // Saint Louis shows its minimum wage, 16,016, as its salary, while its cost of living and that
    // cost's comparison with the base are blank.
    EXPECT_EQ(v.Cell(2, 3).text, QString());
    EXPECT_EQ(v.Cell(3, 3).text, QString());
    EXPECT_EQ(v.Cell(2, 0).text, QStringLiteral("16,016"));

    // A base whose cost of living is 550 % of the national one.
    TCityDataRec dear = City(fx::Boston);
    // Every cost-of-living equation gets slope 5.5 and constant 0, so the base costs 550 % of the
    // national figure. From 500 % up, the percentage row 4 is blank in both city columns while the
    // amount in row 3 stays.
    for (TCityEqRec& eq : dear.colEq)
        eq = {5.5f, 0};
    v.SetBaseCity(dear, 60000);
    v.SetDestCity(City(fx::Cambridge));
    v.CalculateVals(60000);
    EXPECT_GE(v.Cells[1][3], 500);
    EXPECT_EQ(v.Cell(1, 4).text, QString());
    EXPECT_EQ(v.Cell(2, 4).text, QString());
    EXPECT_NE(v.Cell(1, 3).text, QString());

    // A negative cost of living blanks its cells and its percentage.
    TCityDataRec odd = City(fx::Cambridge);
    // A constant of -50,000 pushes Cambridge's cost of living below zero, and both its row 3 and
    // row 4 cells turn silver.
    for (TCityEqRec& eq : odd.colEq)
        eq = {0.1f, -50000};
    v.SetBaseCity(City(fx::Boston), 60000);
    v.SetDestCity(odd);
    v.CalculateVals(60000);
    EXPECT_LT(v.Cells[2][2], 0);
    EXPECT_EQ(v.Cell(2, 3).fill, TTwoCityCell::Silver);
    EXPECT_EQ(v.Cell(2, 4).fill, TTwoCityCell::Silver);
}

// The printed table (variable 6) and the grid, which the clipboard copies,
// blank the same cells; a percentage is blank with the figure it is taken from.
TEST_F(TwoCity, APercentageOfABlankFigureIsBlankInTheGridAndThePrint)
{
    TCityDataRec dear = City(fx::Boston);
    for (TCityEqRec& eq : dear.colEq)
        eq = {5.5f, 0};
    TCityDataRec negative = City(fx::Cambridge);
    for (TCityEqRec& eq : negative.colEq)
        eq = {0.1f, -50000};
    struct Case {
        const char* what;
        TCityDataRec base, dest;
        double salary;
        // Blank or not: the destination's grid rows 0, 1, 3 and 4, and the
        // percentages of base in rows 0 and 3.
        std::array<bool, 4> destBlank;
        std::array<bool, 2> pctOfBaseBlank;
    };
    // The first three cases each blank the destination's cost of living and its percentage of
    // base. Only the fourth, Boston to Cambridge, has no blank cell.
    const Case cases[] = {
        // Boston costs 22,400 at 16,000: below its minimum wage of 22,880.
        {"cost of living below the minimum wage", City(fx::UnitedStatesAverage), City(fx::Boston), 16000,
         {false, false, true, true}, {false, true}},
        {"base at 550 % of the national cost of living", dear, City(fx::Cambridge), 60000,
         {false, false, true, true}, {false, true}},
        {"a negative cost of living", City(fx::Boston), negative, 60000, {false, false, true, true}, {false, true}},
        {"nothing blank", City(fx::Boston), City(fx::Cambridge), 60000, {false, false, false, false}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTwoCityValues v;
        v.SetBaseCity(c.base, c.salary);
        v.SetDestCity(c.dest);
        v.CalculateVals(c.salary);
        const int rows[] = {0, 1, 3, 4};
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(v.Cell(2, rows[i]).text.isEmpty(), c.destBlank[i]) << "row " << rows[i];
        EXPECT_EQ(v.Cell(3, 0).text.isEmpty(), c.pctOfBaseBlank[0]);
        EXPECT_EQ(v.Cell(3, 3).text.isEmpty(), c.pctOfBaseBlank[1]);
        TTwoCityGraph graph;
        TTwoCityReportData data;
        data.values = &v;
        data.graph = &graph;
        // Checks every column and figure of variable 6 against the grid. Figures map to rows past
        // the separator: 0 and 1 to rows 0 and 1, and 2 and 3 to rows 3 and 4. i[2] is 1 for the
        // percentage figures 1 and 3 and 0 for the amounts.
        for (int column = 1; column <= 3; ++column)
            for (int figure = 0; figure <= 3; ++figure) {
                TVariable var;
                var.id = 6;
                var.i[0] = int16_t(column);
                var.i[1] = int16_t(figure);
                var.i[2] = int16_t(figure % 2);
                const int row = figure < 2 ? figure : figure + 1;
                EXPECT_EQ(TwoCityVariableText(data, var, {}).isEmpty(), v.Cell(column, row).text.isEmpty())
                    << column << "," << figure;
            }
    }
}

TEST_F(TwoCity, SalaryBoundsFollowTheBaseCity)
{
    TTwoCityValues v;
    v.SetBaseCity(City(fx::Boston), 10000);
    double field = 10000;
    // Boston's minimum: 11.00 an hour, 22,880 a year.
    const auto bounds = v.SetSalEditMinMax(field);
    EXPECT_EQ(field, 22880);
    EXPECT_EQ(twoCityState->BaseSalaryUS, 22880);
    EXPECT_NEAR(bounds.minimum, 22880 - 0.00001, 1e-9);
    EXPECT_EQ(bounds.maximum, 999999);
    // 36,000 dollars at 0.75 are 27,000 pounds.
    EXPECT_EQ(SalaryForCurrency(36000, fx::UnitedKingdom), 27000);
    EXPECT_EQ(SalaryForCurrency(100.5, fx::UnitedStates), 100) << "ties to even";
}

TEST_F(TwoCity, AnAverageListsItsMembers)
{
    // A user average of two cities and one county lists three members: the county first, with
    // cityIndex -1 and its full name, then the cities, shortened to six characters by shortenName.
    TAveAreaLists areas;
    areas[agCities] = {{QStringLiteral("Boston, Massachusetts"), fx::Boston},
                       {QStringLiteral("Cambridge, Massachusetts"), fx::Cambridge}};
    areas[agCounties] = {{QStringLiteral("Middlesex County, Massachusetts"), fx::Middlesex}};
    int idx = -1;
    ASSERT_TRUE(MardoData->userAves->AddNewAverage(QStringLiteral("Bay"), areas, idx));
    TTwoCityValues v;
    v.shortenName = [](const TCityDataRec& city) { return city.city.Text().left(6); };
    v.SetBaseCity(*MardoData->userAves->Rec(idx), 60000);
    v.SetDestCity(City(fx::Toronto));
    ASSERT_EQ(v.BaseCityList.size(), 3);
    // Not a city: the name unshortened.
    EXPECT_EQ(v.BaseCityList[0].shortName, QStringLiteral("Middlesex County, Massachusetts"));
    EXPECT_EQ(v.BaseCityList[0].cityIndex, -1);
    EXPECT_EQ(v.BaseCityList[1].shortName, QStringLiteral("Boston"));
    EXPECT_GE(v.BaseCityList[1].cityIndex, 0);
    // Toronto has one member, so the base's three members set the rows: 6 + 3 = 9, against 7 when
    // each side has one member.
    EXPECT_EQ(v.RowCount(), 9) << "the longer list sets the rows";
    EXPECT_EQ(v.Cell(2, 7).fill, TTwoCityCell::Silver);
}

TEST_F(TwoCity, SettingsRoundTrip)
{
    // First start: the home area from the user's country, its country's
    // first city as destination, 36,000 dollars, both currencies the U.S.'
    EXPECT_EQ(BaseCityRec.city.Text(), QStringLiteral("United States Average"));
    EXPECT_EQ(DestCityRec.city.Text(), QStringLiteral("Boston, Massachusetts"));
    EXPECT_EQ(twoCityState->BaseSalaryUS, 36000);
    EXPECT_EQ(twoCityState->CurrencyIdx[0], fx::UnitedStates);
    EXPECT_EQ(twoCityState->CurrencyIdx[1], fx::UnitedStates);

    // Find returns each index through its last argument; the cities are looked up by full name.
    int toronto = -1, paris = -1;
    MardoData->cities->Find(QStringLiteral("Toronto, Ontario"), true, false, toronto);
    MardoData->cities->Find(QStringLiteral("Paris, France"), true, false, paris);
    BaseCityRec = City(toronto);
    BaseCityRec.city.Assign(QStringLiteral("Toronto, Ontario"));
    DestCityRec = City(paris);
    DestCityRec.city.Assign(QStringLiteral("Paris, France"));
    twoCityState->BaseSalaryUS = 55555;
    twoCityState->CurrencyIdx[0] = fx::UnitedKingdom;
    twoCityState->CurrencyIdx[1] = fx::France;
    // Saves, clears the globals and the salary, and restarts the database, so the values checked
    // next come only from the saved settings.
    ASSERT_TRUE(SaveSettings());

    BaseCityRec = DestCityRec = TCityDataRec{};
    twoCityState->BaseSalaryUS = 0;
    CloseAreaDatabase();
    StartAreaDatabase();
    EXPECT_EQ(BaseCityRec.city.Text(), QStringLiteral("Toronto, Ontario"));
    EXPECT_EQ(BaseCityRec.cityCode, 12);
    EXPECT_EQ(DestCityRec.city.Text(), QStringLiteral("Paris, France"));
    EXPECT_EQ(twoCityState->BaseSalaryUS, 55555);
    EXPECT_EQ(twoCityState->CurrencyIdx[0], fx::UnitedKingdom);
    EXPECT_EQ(twoCityState->CurrencyIdx[1], fx::France);

    // A saved currency other than the base city's country was the user's
    // choice: a new base city leaves it alone.
    const struct {
        int saved0, saved1;
        bool chosen0, chosen1;
    } currencies[] = {
        {fx::UnitedKingdom, fx::France, true, true},
        {fx::Canada, fx::France, false, true},
        {fx::Canada, fx::Canada, false, false},
    };
    // The base city is Toronto, so at load a saved currency counts as chosen only when it is not
    // Canada. CurrenciesFollow leaves chosen currencies alone and sets the others to Canada, which
    // they already are, so every case keeps what was saved.
    for (const auto& c : currencies) {
        twoCityState->CurrencyIdx[0] = c.saved0;
        twoCityState->CurrencyIdx[1] = c.saved1;
        ASSERT_TRUE(SaveSettings());
        CloseAreaDatabase();
        StartAreaDatabase();
        EXPECT_EQ(twoCityState->CurrencyChosen[0], c.chosen0) << c.saved0;
        EXPECT_EQ(twoCityState->CurrencyChosen[1], c.chosen1) << c.saved1;
        TTwoCityValues::CurrenciesFollow(BaseCityRec);
        EXPECT_EQ(twoCityState->CurrencyIdx[0], c.saved0);
        EXPECT_EQ(twoCityState->CurrencyIdx[1], c.saved1);
    }
    // Cleared so the chosen flags from the last case do not carry into the next load.
    twoCityState->CurrencyChosen[0] = twoCityState->CurrencyChosen[1] = false;

    // A salary below the minimum is raised to it; a currency outside the list is ignored.
    {
        // The key is written in its own scope, so the Registry object is destroyed before the
        // restart reads the values.
        Registry registry;
        registry.OpenKey(QStringLiteral("software\\QEL\\Mardo"), true);
        registry.WriteFloat(QStringLiteral("Base Salary"), 100);
        registry.WriteInteger(QStringLiteral("Currency1"), 99);
    }
    CloseAreaDatabase();
    StartAreaDatabase();
    // The stored 100 is raised to 15,080, the floor that the graph comparison uses as the U.S.
    // average's first base salary. Currency1 = 99 is outside the list, so CurrencyIdx[1] falls
    // back to the U.S.
    EXPECT_EQ(twoCityState->BaseSalaryUS, 15080);
    EXPECT_EQ(twoCityState->CurrencyIdx[1], fx::UnitedStates);
}

} // namespace

namespace {

TEST(TwoCityGraphAxis, StepsAndStarts)
{
    const std::pair<double, double> steps[] = {{2.3, 2.5}, {2.7, 3}, {2.5, 2}, {3.5, 4}, {0, 0.1}, {0.2, 0.5}, {4, 4}, {0.5, 0}};
    // The table writes 0.1 as 0 and the check maps it back, so a raw step of 0 or 0.5 expects 0.1.
    for (const auto& [raw, expected] : steps)
        EXPECT_EQ(AxisStep(raw), expected == 0 ? 0.1 : expected) << raw;

    TGraphInfo info;
    // All differences 0: the axis runs from -0.8 to 0.0, zero at the ninth label.
    FillAxis(0, 0, info);
    EXPECT_DOUBLE_EQ(info.step, 0.1);
    EXPECT_NEAR(info.bgXaxis[0], -0.8, 1e-9);
    EXPECT_NEAR(info.bgXaxis[8], 0, 1e-9);
    // Nine labels span eight steps of 150 units: zero at the first label gives 210, at the ninth
    // 210 + 8 x 150 = 1410.
    EXPECT_EQ(info.zeroPosition, 1410);

    // Destinations below the base: the axis ends at 0 (12 / 8 = 1.5 rounds to 2).
    FillAxis(-12, 0, info);
    EXPECT_EQ(info.step, 2);
    EXPECT_EQ(info.bgXaxis[0], -16);
    EXPECT_EQ(info.bgXaxis[8], 0);

    // A step rounded down (20 / 8 = 2.5 becomes 2) grows until the
    // longest bar fits on the axis.
    FillAxis(0, 20, info);
    EXPECT_GE(info.bgXaxis[8], 20);
    EXPECT_EQ(info.bgXaxis[0], 0);
    EXPECT_EQ(info.zeroPosition, 210);
    FillAxis(-20, 0, info);
    EXPECT_LE(info.bgXaxis[0], -20);
    FillAxis(-7, 13, info);
    EXPECT_LE(info.bgXaxis[0], -7);
    EXPECT_GE(info.bgXaxis[8], 13);
}

} // namespace

TEST_F(TwoCity, GraphComparisonValues)
{
    TTwoCityValues v;
    v.SetBaseCity(City(fx::UnitedStatesAverage), 36000);
    v.SetDestCity(City(fx::Boston));
    // FillGraphVals works at the default level; turning both flags off shows that it puts the
    // calculator's flag back afterwards.
    Calculator->DefaultLevel = false;
    twoCityState->DefaultLevelSaved = false;
    const TTwoCityGraph graph = FillGraphVals(v);
    EXPECT_FALSE(Calculator->DefaultLevel) << "restored";
    // Base salaries: the U.S. minimum, then 24,000 to 72,000; Boston pays 20 % more.
    EXPECT_EQ(graph.baseSalaries[0], 15080);
    EXPECT_EQ(graph.baseSalaries[5], 72000);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(graph.SalGraphVals[i], std::max(1.2 * graph.baseSalaries[i], 22880.0), kCent) << i;
        EXPECT_NEAR(graph.ColGraphVals[i], 1.4 * graph.baseSalaries[i], kCent) << i;
        EXPECT_NEAR(graph.GraphInfo.bgCols[i], 40, kCent) << i;
    }
    // At the U.S. minimum of 15,080, Boston pays its own minimum of 22,880, so the first salary
    // bar is 51.7 % instead of 20 %.
    EXPECT_NEAR(graph.GraphInfo.bgSals[0], (22880 - 15080) * 100.0 / 15080, kCent);
    // hi = 51.7: step 51.7 / 8 = 6.47 becomes 6.5, the axis 0 to 52.
    EXPECT_EQ(graph.GraphInfo.step, 6.5);
    EXPECT_EQ(graph.GraphInfo.zeroPosition, 210);
    // The bar starts at 1640 plus the zero position 210, and 40 % at 150 units per 6.5 gives 923.
    EXPECT_EQ(graph.GraphInfo.bgColsBar[1].start, 1850);
    EXPECT_EQ(graph.GraphInfo.bgColsBar[1].length, int32_t(std::nearbyint(40 * 150 / 6.5)));
    EXPECT_EQ(GraphYAxisValue(graph, 7), std::max(1.4 * 72000, 84000.0));
    EXPECT_EQ(GraphYAxisValue(graph, 1), 15000);
    // Both flags set back for the tests that follow.
    twoCityState->DefaultLevelSaved = true;
    Calculator->DefaultLevel = true;
}

namespace {

// Boston's minimum wage raised to 15.00 an hour: 31,200 a year, above the
// 24,000 of the graph comparison's second base salary.
AreaFixture HighFloorFixture()
{
    AreaFixture data;
    data.minimumWageLines[1] = QStringLiteral("1\t15.00");
    return data;
}

// Same setup as TwoCity, but on the fixture with Boston's minimum raised to 15.00 an hour.
class TwoCityHighFloor : public TwoCity {
protected:
    TwoCityHighFloor() : TwoCity(HighFloorFixture()) {}
};

TEST_F(TwoCityHighFloor, GraphComparisonSalariesRiseFromTheFloor)
{
    TTwoCityValues v;
    v.SetBaseCity(City(fx::Boston), 36000);
    v.SetDestCity(City(fx::Cambridge));
    const TTwoCityGraph graph = FillGraphVals(v);
    // The floor, then the five multiples of 12,000 above it.
    const std::array<double, 6> expected = {31200, 36000, 48000, 60000, 72000, 84000};
    EXPECT_EQ(graph.baseSalaries, expected);
    // Cambridge pays 1.15 / 1.2 of Boston and costs 1.3 / 1.4 of it at every level.
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(graph.SalGraphVals[i], expected[i] * 1.15 / 1.2, kCent);
        EXPECT_NEAR(graph.ColGraphVals[i], expected[i] * 1.3 / 1.4, kCent);
        // Every level shows the same difference: (1.15 / 1.2 - 1) x 100 = -4.17 %.
        EXPECT_NEAR(graph.GraphInfo.bgSals[i], (1.15 / 1.2 - 1) * 100, kCent);
    }
    TTwoCityReportData data;
    data.values = &v;
    data.graph = &graph;
    QStringList axis;
    // Variable 1012 with i[0] from 1 to 6 reads the six base salaries as the report's axis labels,
    // starting at the raised floor.
    for (int i = 1; i <= 6; ++i) {
        TVariable var;
        var.id = 1012;
        var.i[0] = int16_t(i);
        axis << TwoCityVariableText(data, var, {});
    }
    EXPECT_EQ(axis, QStringList({"31,200", "36,000", "48,000", "60,000", "72,000", "84,000"}));
}

} // namespace
