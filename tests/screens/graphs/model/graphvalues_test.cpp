// The graph screen's figures, worked out by hand from the calculation rules
// on the small area fixture: Boston pays 20 % and costs 40 % above the
// national values (its equations are straight lines through the origin),
// Cambridge 15 % and 30 %, Toronto 2 % and 4 % above Canada's average,
// which lies 10 % and 20 % below the national values, London 10 % and 20 %.
// Massachusetts' minimum wage is 11.00 an hour (22,880 a year); Toronto's
// is 0 (floored at one unit); the United Kingdom's 7.50 pounds (15,600 a
// year, 20,800 dollars at 0.75). Canada's rate is 1.25, the pound's 0.75.
// Uruguay's data were converted at 1.23456 pesos to the dollar, today's
// rate is 1.5; Young, its one city, pays the national values and has no
// minimum wage.

#include "areafixture.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "screens/graphs/model/graphdots.h"
#include "screens/graphs/model/graphvalues.h"

#include <gtest/gtest.h>

namespace {

// The coefficients are single precision.
constexpr double kTolerance = 0.05;

class GraphFigures : public testing::Test {
protected:
    GraphFigures()
    {
        AreaFixture().WriteTo(folder);
        InitializeMardoDataUnit();
        StartAreaDatabase();
    }
    ~GraphFigures() override
    {
        CloseAreaDatabase();
        FinalizeMardoDataUnit();
    }
    static const TCityDataRec& City(int i) { return *MardoData->cities->Rec(i); }
    static void ExpectSeries(const std::vector<double>& actual, const std::vector<double>& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], kTolerance) << "point " << i;
    }

    TestFolder folder;
    // What the screen keeps for the run: the currency the levels follow.
    TGraphState graph;
};

// The five plotted Boston levels (level 2, 24,000, lies only 1,120 above
// Boston's minimum wage, which raises level 1 to 22,880).
const std::vector<double> kBostonX = {22880, 36000, 48000, 72000, 108000};
std::vector<double> Times(double factor, const std::vector<double>& x)
{
    std::vector<double> y;
    for (double v : x)
        y.push_back(v * factor);
    return y;
}

TEST_F(GraphFigures, BaseLevelsAndTheGraphCurrency)
{
    const TBaseCityLevels boston = graph.ComputeBaseLevels(City(fx::Boston));
    EXPECT_EQ(graph.GraphCurrency, fx::UnitedStates);
    EXPECT_EQ(boston, (TBaseCityLevels{22880, 24000, 36000, 48000, 72000, 108000}));
    EXPECT_EQ(PlottedLevels(boston), (std::vector<int>{1, 3, 4, 5, 6}));

    // Canadian dollars at 1.25, truncated; Toronto's floor is one dollar.
    const TBaseCityLevels toronto = graph.ComputeBaseLevels(City(fx::Toronto));
    EXPECT_EQ(graph.GraphCurrency, fx::Canada);
    EXPECT_EQ(toronto, (TBaseCityLevels{18850, 30000, 45000, 60000, 90000, 135000}));
    EXPECT_EQ(PlottedLevels(toronto).size(), 6u);

    // Pesos at the data's rate, 1.23456, truncated: 48,000 dollars are
    // 59,258.88 pesos.
    const TBaseCityLevels young = graph.ComputeBaseLevels(City(fx::Young));
    EXPECT_EQ(graph.GraphCurrency, fx::Uruguay);
    EXPECT_EQ(young, (TBaseCityLevels{18617, 29629, 44444, 59258, 88888, 133332}));

    // Back to Boston within the same visit: the currency follows again.
    graph.ComputeBaseLevels(City(fx::Boston));
    EXPECT_EQ(graph.GraphCurrency, fx::UnitedStates);

    // Another base with the same number but another country (averages of
    // the user's share theirs) is another base.
    TCityDataRec renamed = City(fx::Boston);
    renamed.cntryIdx = fx::UnitedKingdom;
    graph.ComputeBaseLevels(renamed);
    EXPECT_EQ(graph.GraphCurrency, fx::UnitedKingdom);
}

TEST_F(GraphFigures, TheSixGraphsOfTwoUSCities)
{
    const TCityDataRec& boston = City(fx::Boston);
    const TCityDataRec& cambridge = City(fx::Cambridge);
    const TBaseCityLevels levels = graph.ComputeBaseLevels(boston);
    // Cambridge's salary against Boston's: 1.15 / 1.2 of the level, raised
    // to 22,880 at the first; its cost of living 1.3 / 1.4.
    std::vector<double> cambridgeOnBoston = Times(1.15 / 1.2, kBostonX);
    std::vector<double> cambridgeColOnBoston = Times(1.3 / 1.4, kBostonX);
    cambridgeOnBoston[0] = 22880;
    cambridgeColOnBoston[0] = 22880;

    struct Case {
        int kind;
        std::vector<double> gray, red, blue;
        const char* axisTitle;
        const char* legend; // the reference's name, kinds 2 to 5
    };
    const Case cases[] = {
        {gkSalary, kBostonX, Times(1.2, kBostonX), Times(1.15, kBostonX), "United States Average Salary Levels", ""},
        {gkCostOfLiving, kBostonX, Times(1.4, kBostonX), Times(1.3, kBostonX), "United States Average Salary Levels",
         ""},
        {gkBaseVsNational, kBostonX, Times(1.2, kBostonX), Times(1.4, kBostonX), "United States Average Salary Levels",
         "United States Average"},
        {gkDestVsNational, kBostonX, Times(1.15, kBostonX), Times(1.3, kBostonX),
         "United States Average Salary Levels", "United States Average"},
        {gkBaseVsDest, kBostonX, Times(1.2 / 1.15, kBostonX), Times(1.4 / 1.3, kBostonX), "Cambridge Salary Levels",
         "Cambridge"},
        {gkDestVsBase, kBostonX, cambridgeOnBoston, cambridgeColOnBoston, "Boston Salary Levels", "Boston"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "graph " << c.kind);
        Calculator->DefaultLevel = false; // the graphs choose the level of each salary themselves
        const TGraphSeries series = PlotSeries(c.kind, boston, cambridge, levels, graph.GraphCurrency);
        ExpectSeries(series.x, kBostonX);
        ExpectSeries(series.y[0], c.gray);
        ExpectSeries(series.y[1], c.red);
        ExpectSeries(series.y[2], c.blue);
        EXPECT_EQ(series.bottomAxisTitle, QString::fromLatin1(c.axisTitle));
        EXPECT_EQ(series.baseCityLegend, QString::fromLatin1(c.legend));
        EXPECT_TRUE(Calculator->DefaultLevel);
    }
}

TEST_F(GraphFigures, EachLevelTakesTheEquationOfItsSalary)
{
    // A destination whose salary equation differs at each level: 1.1 times
    // the national value at level 0, 1.2 at level 1, ... The national
    // average's levels are the reference salaries themselves, so 22,880 is
    // level 0, 36,000 level 2, 48,000 level 3, 72,000 level 4 and 108,000
    // level 5.
    TCityDataRec stepped = City(fx::Cambridge);
    for (int level = 0; level < kSalLevelCount; ++level)
        stepped.salEq[size_t(level)] = {float(1 + 0.1 * (level + 1)), 0};
    const TBaseCityLevels levels = graph.ComputeBaseLevels(City(fx::Boston));
    Calculator->DefaultLevel = false;
    const TGraphSeries series = PlotSeries(gkSalary, City(fx::Boston), stepped, levels, graph.GraphCurrency);
    ExpectSeries(series.y[2], {22880 * 1.1, 36000 * 1.3, 48000 * 1.4, 72000 * 1.5, 108000 * 1.6});
}

TEST_F(GraphFigures, ACanadianBaseAndABritishDestinationInCanadianDollars)
{
    const TCityDataRec& toronto = City(fx::Toronto);
    const TCityDataRec& london = City(fx::London);
    const TBaseCityLevels levels = graph.ComputeBaseLevels(toronto);
    const std::vector<double> x = {18850, 30000, 45000, 60000, 90000, 135000};

    // Canada's average pays 0.9 of the national value: a level of x
    // Canadian dollars is x / 1.25 / 0.9 national dollars. Toronto pays
    // 1.02 of that, London 1.1, converted back at 1.25 Canadian dollars;
    // London's floor is its 20,800 dollars, 26,000 Canadian dollars. The
    // first level lies in Toronto's level 0, whose line its differentials
    // in whole dollars bend: from 15,080 + 301 at 15,080 to 24,000 + 480
    // at 24,000 for salaries, from 15,080 + 603 to 24,000 + 960 for costs
    // of living (2 % and 4 % of 15,080 lose their cents).
    const auto torontoLevel0 = [](double national, double at15080, double at24000) {
        return 1.25 * (at15080 + (national - 15080) * (at24000 - at15080) / (24000 - 15080));
    };
    TGraphSeries salary = PlotSeries(gkSalary, toronto, london, levels, graph.GraphCurrency);
    ExpectSeries(salary.x, x);
    ExpectSeries(salary.y[0], x);
    std::vector<double> torontoSalary = Times(1.02 / 0.9, x);
    torontoSalary[0] = torontoLevel0(18850 / 1.125, 15381, 24480);
    ExpectSeries(salary.y[1], torontoSalary);
    std::vector<double> londonSalary = Times(1.1 / 0.9, x);
    londonSalary[0] = 26000;
    ExpectSeries(salary.y[2], londonSalary);
    EXPECT_EQ(salary.bottomAxisTitle, QStringLiteral("Canada Average Salary Levels"));

    // Costs of living: Canada's average costs 0.8 of the national value,
    // so a level of x Canadian dollars is x national dollars.
    const TGraphSeries col = PlotSeries(gkCostOfLiving, toronto, london, levels, graph.GraphCurrency);
    ExpectSeries(col.y[0], x);
    std::vector<double> torontoCol = Times(1.04 / 0.8, x);
    torontoCol[0] = torontoLevel0(18850, 15683, 24960);
    ExpectSeries(col.y[1], torontoCol);
    ExpectSeries(col.y[2], Times(1.2 / 0.8, x));

    EXPECT_DOUBLE_EQ(BottomAxisMinimum(levels), 9425);
    EXPECT_DOUBLE_EQ(BottomAxisMaximum(levels, graph.GraphCurrency), 141250);
}

TEST_F(GraphFigures, TheAxesOfACurrencyWhoseDataRateIsNotTodaysRate)
{
    // The levels and the room right of the last are at the data's rate,
    // 1.23456 pesos to the dollar, not at today's 1.5.
    const TBaseCityLevels levels = graph.ComputeBaseLevels(City(fx::Young));
    EXPECT_DOUBLE_EQ(BottomAxisMaximum(levels, graph.GraphCurrency), 133332 + 6172.8);
    // The reference line is the levels themselves; its highest point, the
    // sixth level, tops the vertical axis.
    const TGraphSeries series = PlotSeries(gkSalary, City(fx::Young), City(fx::Young), levels, graph.GraphCurrency);
    ExpectSeries(series.y[0], {18617, 29629, 44444, 59258, 88888, 133332});
    EXPECT_DOUBLE_EQ(LeftAxisMaximum(series, TDotSums{}), 133332);
}

TEST_F(GraphFigures, AxisLabels)
{
    const TBaseCityLevels boston = {22880, 24000, 36000, 48000, 72000, 108000};
    const TBaseCityLevels toronto = {18850, 30000, 45000, 60000, 90000, 135000};
    struct Case {
        TBaseCityLevels levels;
        double maximum;
        int currency;
        std::vector<double> labels;
    };
    const Case cases[] = {
        // 24,000 lies less than 8,000 above 22,880; then steps of 24,000.
        {boston, 113000, fx::UnitedStates, {22880, 36000, 48000, 72000, 108000}},
        {boston, 151200, fx::UnitedStates, {22880, 36000, 48000, 72000, 108000, 132000}},
        {boston, 40000, fx::UnitedStates, {22880, 36000}},
        {boston, 36000, fx::UnitedStates, {22880}},
        // 8,000 U.S. dollars are 10,000 Canadian dollars.
        {toronto, 141250, fx::Canada, {18850, 30000, 45000, 60000, 90000, 135000}},
        {toronto, 200000, fx::Canada, {18850, 30000, 45000, 60000, 90000, 135000, 165000, 195000}},
        // 9,000 Canadian dollars are only 7,200 U.S. dollars.
        {{18000, 27000, 45000, 60000, 90000, 135000}, 150000, fx::Canada, {18000, 45000, 60000, 90000, 135000}},
        // Pesos at the data's rate: 8,000 dollars are 9,876.48 pesos, so
        // 11,012 pesos are room enough (at today's 1.5 they would not be).
        {{18617, 29629, 44444, 59258, 88888, 133332}, 139504.8, fx::Uruguay,
         {18617, 29629, 44444, 59258, 88888, 133332}},
        // A minimum wage above every level: one label, no endless steps.
        {{50000, 50000, 50000, 50000, 50000, 50000}, 100000, fx::UnitedStates, {50000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "maximum " << c.maximum);
        EXPECT_EQ(AxisLabels(c.levels, c.maximum, c.currency), c.labels);
    }
}

TEST_F(GraphFigures, LeftAxisMaximum)
{
    TGraphSeries series;
    series.y = {std::vector<double>{15080, 90000}, std::vector<double>{95000}, std::vector<double>{}};
    struct Case {
        std::vector<double> dots;
        double highestSeries;
        double maximum;
    };
    const Case cases[] = {
        {{}, 95000, 100000},              // never below 100,000
        {{}, 129600, 129600},             // the highest point of a series
        {{100000, 140000}, 95000, 160000}, // mean 120,000 + 2 x 20,000
        {{150000}, 95000, 149998},        // one dot: no spread, the mean - 2
        {{120000, 120000, 120000}, 95000, 119998},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maximum);
        series.y[2] = {c.highestSeries};
        TDotSums sums;
        for (double y : c.dots)
            sums.Add(y);
        EXPECT_NEAR(LeftAxisMaximum(series, sums), c.maximum, 1e-6);
    }
}

TEST_F(GraphFigures, TitlesAndLegend)
{
    const TCityDataRec& boston = City(fx::Boston);
    const TCityDataRec& toronto = City(fx::Toronto);
    const QStringList titles = {
        "Salary: Boston, Massachusetts and Toronto, Ontario",
        "COL: Boston, Massachusetts and Toronto, Ontario",
        "Salary & COL: Boston, Massachusetts vs. United States Average",
        "Salary & COL: Toronto, Ontario vs. United States Average",
        "Salary & COL: Boston, Massachusetts vs. Toronto, Ontario",
        "Salary & COL: Toronto, Ontario vs. Boston, Massachusetts",
    };
    for (int kind = 0; kind < kGraphKindCount; ++kind)
        EXPECT_EQ(GraphTitle(kind, boston, toronto, PlainCityName), titles[kind]) << kind;
    // Printing passes shortened names.
    EXPECT_EQ(GraphTitle(gkSalary, boston, toronto, [](const TCityDataRec& c) { return c.city.Text().left(3); }),
              QStringLiteral("Salary: Bos and Tor"));

    struct Case {
        int kind;
        const char* names[3];
        const char* lines[3];
    };
    const Case cases[] = {
        {gkSalary, {"U.S. National Avg.", "Boston", "Toronto"}, {"Salary", "Salary", "Salary"}},
        {gkCostOfLiving,
         {"U.S. National Avg.", "Boston", "Toronto"},
         {"Cost Of Living", "Cost Of Living", "Cost Of Living"}},
        {gkBaseVsNational, {"Reference Avg.", "Boston", "Boston"}, {"Salary & COL", "Salary", "Cost Of Living"}},
        {gkDestVsBase, {"Reference Avg.", "Toronto", "Toronto"}, {"Salary & COL", "Salary", "Cost Of Living"}},
    };
    for (const Case& c : cases)
        for (int entry = 0; entry < 3; ++entry) {
            SCOPED_TRACE(testing::Message() << "graph " << c.kind << " entry " << entry);
            EXPECT_EQ(GetLegendText(c.kind, entry, boston, toronto, QStringLiteral("Reference average")),
                      QString::fromLatin1(c.names[entry]));
            EXPECT_EQ(LegendLineText(c.kind, entry), QString::fromLatin1(c.lines[entry]));
        }
    EXPECT_EQ(PrintedLegendLineText(gkCostOfLiving, 1), QStringLiteral(" COL"));
    EXPECT_EQ(PrintedLegendLineText(gkBaseVsDest, 0), QStringLiteral(" Salary & COL"));

    EXPECT_EQ(ShortLegendName(QStringLiteral("UNITED STATES AVERAGE")), QStringLiteral("U.S. National Avg."));
    EXPECT_EQ(ShortLegendName(QStringLiteral("Canada average")), QStringLiteral("Canada Avg."));
    EXPECT_EQ(ShortLegendName(QStringLiteral("Average of Averages")), QStringLiteral("Avg. of Averages"));
    EXPECT_EQ(ShortLegendName(QStringLiteral("Boston")), QStringLiteral("Boston"));

    // The areas the legend names: the reference first (kinds 2 to 5).
    const TCityDataRec national = NationalAverageOf(boston);
    EXPECT_EQ(LegendArea(gkBaseVsDest, 0, boston, toronto, national), &toronto);
    EXPECT_EQ(LegendArea(gkDestVsBase, 0, boston, toronto, national), &boston);
    EXPECT_EQ(LegendArea(gkDestVsNational, 0, boston, toronto, national), &national);
    EXPECT_EQ(LegendArea(gkDestVsNational, 2, boston, toronto, national), &toronto);
}

TEST_F(GraphFigures, WhichCitiesHaveSalaryDots)
{
    for (int city : {fx::Boston, fx::Toronto, fx::London, fx::UnitedStatesAverage})
        EXPECT_TRUE(HasSalaryDots(City(city))) << city;
    for (int city : {fx::Paris, fx::FranceAverage, fx::HiddenTown})
        EXPECT_FALSE(HasSalaryDots(City(city))) << city;
}

} // namespace
