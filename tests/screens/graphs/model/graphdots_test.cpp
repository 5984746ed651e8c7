// The salary dots, worked out by hand on the area fixture (Boston's salary
// equation is 1.2 times the national value, Saint Louis' 0.97, London's
// 1.1; Canada's rate 1.25, the pound's 0.75; Uruguay's data were converted
// at 1.23456 pesos to the dollar, today's rate is 1.5): which occupations
// give dots, where the dots lie and in which currency, the balance of
// graphs 0 to 3, the Canadian occupations, the chart made from a small wage
// library, and the statistics of the dots.

#include "areafixture.h"
#include "prevwagefixture.h"

#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "platform/volumes.h"
#include "screens/graphs/model/graphdots.h"
#include "screens/graphs/model/graphmodel.h"
#include "screens/prevwage/model/prevwagedata.h"
#include "support/qtprinters.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

struct Wage {
    int32_t soc;
    int32_t mean;
    uint8_t type = 1;
};

std::unique_ptr<TOesDataList> WageList(const std::vector<Wage>& wages)
{
    auto list = std::make_unique<TOesDataList>();
    for (const Wage& w : wages) {
        TOesDataRec rec;
        rec.socNumber = w.soc;
        rec.meanWage = w.mean;
        rec.wageType = w.type;
        list->Add(rec);
    }
    return list;
}

struct Dot {
    double x, y;
    int radius = 1200;
};

class SalaryDots : public testing::Test {
protected:
    SalaryDots()
    {
        AreaFixture().WriteTo(folder);
        InitializeMardoDataUnit();
        StartAreaDatabase();
    }
    ~SalaryDots() override
    {
        CloseAreaDatabase();
        FinalizeMardoDataUnit();
    }
    static const TCityDataRec& City(int i) { return *MardoData->cities->Rec(i); }
    static void ExpectDots(const TDotSeries& series, const std::vector<Dot>& expected)
    {
        ASSERT_EQ(series.dots.size(), expected.size());
        ASSERT_EQ(series.GraphPoints.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "dot " << i);
            EXPECT_NEAR(series.dots[i].x, expected[i].x, 1e-6);
            EXPECT_NEAR(series.dots[i].y, expected[i].y, 1e-6);
            EXPECT_EQ(series.dots[i].radius, expected[i].radius);
        }
    }

    TestFolder folder;
    TRunState<TGraphState> graphState;
};

TEST_F(SalaryDots, WhichOccupationsGiveDots)
{
    // The national wages every case compares with.
    const std::unique_ptr<TOesDataList> national = WageList({{111011, 200000}, {132011, 80000}, {151132, 100000}, {172011, 90000},
                                            {291141, 70000}, {435032, 0}, {999001, 50000}});
    struct Case {
        const char* what;
        int area, partner, base;
        bool balanced, canadian;
        std::vector<Wage> areaWages;
        std::vector<Dot> dots;
    };
    const Case cases[] = {
        // Boston is expected to pay 1.2 times the national wage: 3 pay
        // more, 2 less, so 2 of each are kept, in SOC order; the unpublished
        // national wage (435032) and the occupation only Boston has count
        // for nothing.
        {"balanced",
         fx::Boston, fx::Boston, fx::Boston, true, false,
         {{111011, 260000}, {132011, 90000}, {151132, 130000}, {172011, 100000}, {291141, 90000}, {435032, 50000},
          {555555, 1}},
         {{200000, 260000}, {80000, 90000}, {100000, 130000}, {90000, 100000}}},
        {"all above: no balance, no dots",
         fx::Boston, fx::Boston, fx::Boston, true, false,
         {{111011, 300000}, {132011, 100000}, {151132, 150000}},
         {}},
        // Estimates of other areas (wage type 2) are not counted for a
        // county but are drawn, smaller, while the balance lasts.
        {"other estimates",
         fx::Boston, fx::Boston, fx::Boston, true, false,
         {{111011, 260000, 2}, {132011, 90000}, {151132, 130000}, {172011, 100000, 3}},
         {{200000, 260000, 800}, {80000, 90000}}},
        // The national average counts estimates up to type 4 (its equation
        // is the national value itself).
        {"national area",
         fx::UnitedStatesAverage, fx::UnitedStatesAverage, fx::UnitedStatesAverage, true, false,
         {{111011, 210000, 4}, {132011, 70000, 1}, {151132, 90000, 5}},
         {{200000, 210000, 800}, {80000, 70000}}},
        // Graphs 4 and 5 keep every dot, more above than below too ...
        {"unbalanced",
         fx::Boston, fx::Boston, fx::Boston, false, false,
         {{111011, 300000, 2}, {132011, 100000}, {151132, 150000}, {172011, 50000}},
         {{200000, 300000, 800}, {80000, 100000}, {100000, 150000}, {90000, 50000}}},
        // ... but an area with no wage below its line has no dots there either.
        {"unbalanced, all above: no dots",
         fx::Boston, fx::Boston, fx::Boston, false, false,
         {{111011, 300000, 2}, {132011, 100000}, {151132, 150000}},
         {}},
        // A Canadian city on either side: only the occupations of the
        // Canadian estimates (151132 and 172011 are not among them).
        {"Canadian occupations",
         fx::Boston, fx::Boston, fx::Boston, false, true,
         {{111011, 300000}, {132011, 2}, {151132, 3}, {172011, 4}, {291141, 5}},
         {{200000, 300000}, {80000, 2}, {70000, 5}}},
        // A British area against a U.S. base: its pounds become dollars at
        // 0.75. London is expected to pay 1.1 times the national wage.
        {"British area, U.S. base",
         fx::London, fx::Boston, fx::Boston, true, false,
         {{111011, 180000}, {132011, 60000}, {151132, 75000}},
         {{200000, 240000}, {80000, 80000}}},
        // A Canadian reference against a U.S. base (graph 4 with a
        // Canadian destination): its Canadian dollars become U.S. dollars
        // at 1.25.
        {"Canadian reference, U.S. base",
         fx::Boston, fx::Toronto, fx::Boston, false, false,
         {{111011, 260000}, {132011, 50000}},
         {{160000, 260000}, {64000, 50000}}},
        // Wages convert at the rates their figures were made at: dollars
        // become pesos at 1.23456 for a Uruguayan base ...
        {"U.S. wages, Uruguayan base",
         fx::Boston, fx::Boston, fx::Young, false, false,
         {{111011, 260000}, {132011, 50000}},
         {{246912, 320985.6}, {98764.8, 61728}}},
        // ... and pesos become dollars at 1.23456 for a U.S. base.
        {"Uruguayan wages, U.S. base",
         fx::Young, fx::Young, fx::Boston, false, false,
         {{111011, 123456}, {132011, 1000000}},
         {{200000 / 1.23456, 100000}, {80000 / 1.23456, 1000000 / 1.23456}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDotSeries series;
        TDotRules rules;
        rules.baseCountry = City(c.base).cntryIdx;
        rules.balanced = c.balanced;
        rules.canadianFilter = c.canadian;
        AddSalaryDots(series, City(c.area), City(c.partner), kRed, *national, *WageList(c.areaWages), rules);
        ExpectDots(series, c.dots);
        double sum = 0;
        for (const Dot& d : c.dots)
            sum += d.y;
        EXPECT_EQ(series.sums.count, int(c.dots.size()));
        EXPECT_NEAR(series.sums.sum, sum, 1e-6);
    }
}

TEST_F(SalaryDots, PointInformation)
{
    TDotSeries series;
    TDotRules rules;
    rules.baseCountry = City(fx::Boston).cntryIdx;
    rules.balanced = false;
    AddSalaryDots(series, City(fx::Boston), City(fx::Boston), kBlue, *WageList({{111011, 200000}, {132011, 80000}}),
                  *WageList({{111011, 300000}, {132011, 90000}}), rules);
    ASSERT_EQ(series.GraphPoints.size(), 2u);
    const TPointInfo& point = series.GraphPoints[1];
    EXPECT_EQ(point.City, QStringLiteral("Middlesex County, Massachusetts"));
    EXPECT_EQ(point.Soc, 132011);
    EXPECT_EQ(point.Color, kBlue);
    EXPECT_FALSE(point.Foreign);
    EXPECT_FALSE(point.Canadian);

    TPointInfo toronto;
    toronto.CreatePt(QString(), 1, kRed, City(fx::Toronto));
    EXPECT_TRUE(toronto.Canadian);
    EXPECT_FALSE(toronto.Foreign);
    TPointInfo london;
    london.CreatePt(QString(), 1, kRed, City(fx::London));
    EXPECT_TRUE(london.Foreign);

    // " County" goes before the first comma, once.
    EXPECT_EQ(DotLabel(City(fx::SaintLouis)), QStringLiteral("Saint Louis city County, Missouri"));
    EXPECT_EQ(DotLabel(City(fx::London)), QString());
    EXPECT_EQ(DotLabel(City(fx::UnitedStatesAverage)), QString());

    EXPECT_EQ(DotPixelSize(1200), 3);
    EXPECT_EQ(DotPixelSize(800), 2);
}

TEST_F(SalaryDots, Hints)
{
    TPointInfo us;
    us.City = QStringLiteral("Middlesex County, Massachusetts");
    TPointInfo canadian;
    canadian.Canadian = true;
    TPointInfo foreign;
    foreign.Foreign = true;
    foreign.City = QStringLiteral("x");
    const QString title = QStringLiteral("Accountants and Auditors");
    EXPECT_EQ(DotHintLines(us, 86000, title, 2024),
              QStringList({"Salary = 86,000", "Accountants and Auditors", "Middlesex County, Massachusetts",
                           "Example, Non-Copyrighted Data Only", "Source: OES Data for 2024"}));
    EXPECT_EQ(DotHintLines(canadian, 1234567.4, title, 2024),
              QStringList({"Salary = 1,234,567", "Accountants and Auditors", "Example, Non-Copyrighted Data Only",
                           "Source: Statistics Canada"}));
    EXPECT_EQ(DotHintLines(foreign, 500, title, 2024),
              QStringList({"Salary = 500", "Accountants and Auditors", "x", "Source: European estimates"}));
}

TEST_F(SalaryDots, CanadianOccupations)
{
    int admitted = 0;
    for (int32_t soc = 110000; soc < 540000; ++soc)
        admitted += CanadianSocAdmitted(soc);
    EXPECT_EQ(admitted, 93);
    for (int32_t soc : {111011, 132011, 291141, 537199})
        EXPECT_TRUE(CanadianSocAdmitted(soc)) << soc;
    for (int32_t soc : {151132, 172011, 537198, 0})
        EXPECT_FALSE(CanadianSocAdmitted(soc)) << soc;
}

TEST_F(SalaryDots, StandardErrorOfTheFit)
{
    struct Case {
        const char* what;
        std::vector<TSalaryDot> dots;
        double percent;
    };
    const Case cases[] = {
        // y = 1 + x / 2 leaves residuals -0.5, 1, -0.5: root of 1.5 / 3,
        // over the mean 2.
        {"three dots", {{1, 1, 0}, {2, 3, 0}, {3, 2, 0}}, 35.355339},
        // One x for all: the fit is their mean, 2; residuals -1, 0, 1.
        {"one x", {{5, 1, 0}, {5, 2, 0}, {5, 3, 0}}, 40.824829},
        {"on a line", {{1, 3, 0}, {2, 5, 0}, {4, 9, 0}}, 0},
        {"all equal", {{5, 7, 0}, {5, 7, 0}, {5, 7, 0}}, 0},
        {"one dot", {{5, 7, 0}}, 0},
        {"no dots", {}, 0},
        {"mean of 0", {{1, -1, 0}, {2, 1, 0}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RegressionErrorPct(c.dots), c.percent, 1e-5) << c.what;
}

// ---------------------------------------------------- the chart's dots

// A wage library of our own for the fixture's areas.
struct LibraryArea {
    uint8_t country;
    int32_t key;
    int64_t code;
    const char* name;
    std::vector<Wage> wages;
};

class GraphDots : public SalaryDots {
protected:
    GraphDots()
    {
        UseTestVolumes(QList<Volume>{});
        const std::vector<LibraryArea> areas = {
            {30, 690999, pw::Canada, "CANADA (SYNTHETIC)",
             {{111011, 250000}, {132011, 100000}, {151132, 125000}, {291141, 87500}}},
            {30, 1350999, pw::Ontario, "ONTARIO (SYNTHETIC)", {{999999, 1}}},
            {192, 999, pw::UnitedKingdom, "UNITED KINGDOM (SYNTHETIC)", {{132011, 45000}}},
            {193, 250017, pw::Boston, "BOSTON-CAMBRIDGE-NASHUA, MA-NH NECTA",
             {{111011, 260000}, {132011, 90000}, {151132, 130000}, {172011, 100000}, {291141, 90000}}},
            {193, 250999, pw::Massachusetts, "MASSACHUSETTS", {{132011, 84000}}},
            {193, 290510, pw::SaintLouis, "ST. LOUIS, MO-IL MSA",
             {{111011, 180000}, {132011, 80000}, {151132, 90000}, {435032, 40000}}},
            {193, 700999, pw::UnitedStates, "UNITED STATES",
             {{111011, 200000}, {132011, 80000}, {151132, 100000}, {172011, 90000}, {291141, 70000},
              {435032, 40000}}},
        };
        PrevWageFixture library;
        library.sample.areas.clear();
        library.sample.wages.clear();
        for (const LibraryArea& a : areas) {
            const int32_t offset = int32_t(library.sample.wages.size() * 26);
            for (const Wage& w : a.wages)
                library.sample.wages.push_back({a.code, w.soc, w.type, w.mean, 0, 0, a.country});
            library.sample.areas.push_back({a.code, QString::fromLatin1(a.name), a.key, offset, a.country});
        }
        session->LibraryFolder = library.Write(folder) + QLatin1Char('/');
        BaseCityRec = City(fx::Boston);
        DestCityRec = City(fx::SaintLouis);
        EXPECT_TRUE(LoadOesAreaIndex());
    }
    ~GraphDots() override { UseTestVolumes(std::nullopt); }
    // The dots of graph Kind, by colour.
    TGraphModel Draw(int kind, bool bars = false)
    {
        graphState->GraphKind = kind;
        TGraphModel model;
        model.ComputeBaseLevels();
        model.DrawGraph(bars);
        return model;
    }
    static int Count(const TGraphModel& model, const QColor& color)
    {
        int n = 0;
        for (const TPointInfo& p : model.picture.dots.GraphPoints)
            n += p.Color == color;
        return n;
    }

    TRunState<TPrevWageSession> session;
};

TEST_F(GraphDots, TheGraphsOfTwoUSCities)
{
    // Boston: 3 above its expected line, 2 below: 4 red dots. Saint Louis
    // (0.97): 180,000 and 90,000 below, 80,000 and 40,000 above: 4 blue.
    TGraphModel salary = Draw(gkSalary);
    EXPECT_TRUE(salary.picture.dotsActive);
    EXPECT_EQ(Count(salary, kRed), 4);
    EXPECT_EQ(Count(salary, kBlue), 4);
    const std::vector<Dot> expected = {{200000, 260000}, {80000, 90000}, {100000, 130000}, {90000, 100000},
                                       {200000, 180000}, {80000, 80000}, {100000, 90000}, {40000, 40000}};
    ExpectDots(salary.picture.dots, expected);
    // The dots of the destination were drawn last.
    EXPECT_EQ(salary.RelStatCity, QStringLiteral("Saint Louis, Missouri"));
    EXPECT_EQ(salary.RelStatCountry, 193);
    // Two-letter words stay in capitals.
    EXPECT_EQ(OesAreaDisplayName(), QStringLiteral("ST. Louis, MO-IL"));
    // Mean 121,250; the mean of the squares 18,887,500,000.
    const double deviation = std::sqrt(18887500000.0 - 121250.0 * 121250.0);
    EXPECT_NEAR(salary.picture.yMaximum, 121250 + 2 * deviation, 1e-3);

    ExpectDots(Draw(gkBaseVsNational).picture.dots, {expected.begin(), expected.begin() + 4});
    const TGraphModel dest = Draw(gkDestVsNational);
    ExpectDots(dest.picture.dots, {expected.begin() + 4, expected.end()});
    EXPECT_EQ(Count(dest, kRed), 4);

    // Boston against Saint Louis: every occupation both publish, as Boston
    // pays above its line for two and below it for one.
    ExpectDots(Draw(gkBaseVsDest).picture.dots, {{180000, 260000}, {80000, 90000}, {90000, 130000}});
    // Saint Louis against Boston: all three below its line, so none, in
    // either graph that plots it against Boston.
    ExpectDots(Draw(gkDestVsBase).picture.dots, {});
    std::swap(BaseCityRec, DestCityRec);
    ExpectDots(Draw(gkBaseVsDest).picture.dots, {});
    std::swap(BaseCityRec, DestCityRec);

    // No dots for costs of living, nor on bars.
    EXPECT_FALSE(Draw(gkCostOfLiving).picture.dotsActive);
    const TGraphModel bars = Draw(gkSalary, true);
    EXPECT_EQ(bars.DotCount(), 0);
}

TEST_F(GraphDots, ACanadianBase)
{
    // Toronto's reference is Canada's average, in Canadian dollars; Boston's
    // wages become Canadian dollars at 1.25. Only the Canadian estimates'
    // occupations: Boston's 111011 is above its line (200,000 U.S. dollars
    // expected at 1.2 times), 132011 below, 291141 above: one of each.
    BaseCityRec = City(fx::Toronto);
    DestCityRec = City(fx::Boston);
    const TGraphModel model = Draw(gkSalary);
    EXPECT_EQ(Count(model, kRed), 0) << "Ontario's wages share no occupation with Canada's";
    ExpectDots(model.picture.dots, {{250000, 325000}, {100000, 112500}});
    EXPECT_EQ(graphState->GraphCurrency, int(fx::Canada));
}

TEST_F(GraphDots, WhenThereAreNoDots)
{
    // A European city: no dots, and that is no failure.
    DestCityRec = City(fx::Paris);
    graphState->GraphKind = gkSalary;
    TGraphModel model;
    model.ComputeBaseLevels();
    EXPECT_TRUE(model.DrawGraph(false));
    EXPECT_FALSE(model.picture.dotsActive);

    // Dots not wanted.
    DestCityRec = City(fx::SaintLouis);
    graphState->SalaryDotsOn = false;
    EXPECT_TRUE(model.DrawGraph(false));
    EXPECT_EQ(model.DotCount(), 0);

    // An average of the user's.
    graphState->SalaryDotsOn = true;
    DestCityRec.userDef = true;
    EXPECT_TRUE(model.DrawGraph(false));
    EXPECT_EQ(model.DotCount(), 0);

    // The wage data gone: graph 0 reports that neither city's wages were
    // found; the costs of living do not need them.
    DestCityRec = City(fx::SaintLouis);
    FreePrevWageData();
    EXPECT_FALSE(model.DrawGraph(false));
    graphState->GraphKind = gkCostOfLiving;
    EXPECT_TRUE(model.DrawGraph(false));
}

} // namespace
