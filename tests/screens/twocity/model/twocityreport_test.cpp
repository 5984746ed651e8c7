// What the two-city templates are told: variable texts for a known pair of
// areas, the equation comparison, the label-box names and the chart drawing,
// all worked out from the report rules on the small fixture.

#include "areafixture.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "platform/localesettings.h"
#include "screens/twocity/model/twocitygraph.h"
#include "screens/twocity/model/twocityreport.h"
#include "screens/twocity/model/twocitysettings.h"
#include "screens/twocity/model/twocityvalues.h"
#include "support/testfolder.h"
#include "support/testterritory.h"

#include <gtest/gtest.h>

namespace {

// Builds a template variable: params fill i from index 0 one by one, a nonzero counter sets one
// loop level with the counter as its first loop index, and info is the extra number that ids 2 and
// 3 pass as the width to abbreviate. Example: Var(6, {2, 0, 0}) asks for column 2, figure 0.
TVariable Var(int id, std::initializer_list<int> params = {}, int counter = 0, int info = 0)
{
    TVariable v;
    v.id = id;
    int n = 0;
    for (int p : params)
        v.i[size_t(n++)] = int16_t(p);
    v.loopLevel = counter > 0 ? 1 : 0;
    v.loopIdx[0] = counter;
    v.info = info;
    return v;
}

// All tests share one comparison: the U.S. territory, the fixture database, values and graph for
// the U.S. average against Boston at 36,000, and report data pointing at them. The teardown closes
// the database and data unit and clears the territory. abbreviate returns "name/width" so a text
// shows which city and width it asked for.
class TwoCityReport : public testing::Test {
protected:
    TwoCityReport()
    {
        UseTestTerritory(QLocale::UnitedStates);
        AreaFixture().WriteTo(folder);
        InitializeMardoDataUnit();
        StartAreaDatabase();
        Calculator->DefaultLevel = true;
        // The U.S. average at 36,000 against Boston, which pays 20 % more
        // and costs 40 % more.
        values.SetBaseCity(*MardoData->cities->Rec(fx::UnitedStatesAverage), 36000);
        values.SetDestCity(*MardoData->cities->Rec(fx::Boston));
        values.CalculateVals(36000);
        graph = FillGraphVals(values);
        data.values = &values;
        data.graph = &graph;
        data.baseCurrency = twoCityState->CurrencyIdx[0];
        data.baseCurrencyCaption = QStringLiteral("U.S. Dollars");
        data.destCurrencyCaption = QStringLiteral("Pounds");
        data.abbreviate = [](const TCityDataRec& city, int width) {
            return QStringLiteral("%1/%2").arg(city.city.Text()).arg(width);
        };
    }
    ~TwoCityReport() override
    {
        CloseAreaDatabase();
        FinalizeMardoDataUnit();
        UseTestTerritory(std::nullopt);
    }

    TestFolder folder;
    TRunState<TTwoCityState> twoCityState;
    TTwoCityValues values;
    TTwoCityGraph graph;
    TTwoCityReportData data;
};

TEST_F(TwoCityReport, VariableTexts)
{
    struct Case {
        TVariable v;
        QString expected;
    };
    const QString level = SalLevelNames[values.SalLevel].toUpper();
    // Worked cells: Boston's salary is 1.2 x 36,000 = 43,200 and its cost of living 1.4 x 36,000 =
    // 50,400, shown with two decimals when the third index is 2. In the graph ids, index 2 of 1011
    // is 1.2 x 24,000 = 28,800, index 1 of 1012 is the first base salary, 15,080, and 15K is the
    // second axis label, 15,000.
    const Case cases[] = {
        {Var(1), level},
        {Var(2, {}, 0, 700), QStringLiteral("%1/700").arg(values.BaseCity.city.Text())},
        {Var(3, {}, 0, 650), QStringLiteral("%1/650").arg(values.DestCity.city.Text())},
        {Var(4), "U.S. Dollars"},
        {Var(5), "Pounds"},
        // Cells: the salary, Boston's salary and its percentage of the base.
        {Var(6, {1, 0, 0}), "36,000"},
        {Var(6, {2, 0, 0}), "43,200"},
        {Var(6, {3, 0, 1}), "120.0%"},
        {Var(6, {2, 2, 2}), "50,400.00"},
        // Indexes a template may get wrong read as nothing.
        {Var(6, {4, 0, 0}), ""},
        {Var(6, {-1, 0, 0}), ""},
        {Var(6, {1, 9, 0}), ""},
        {Var(10), values.AverageString()},
        {Var(401, {}, 1234), "1,234"},
        // The axis runs from 0 in steps of 6.5.
        {Var(1000, {1}), "0.0"},
        {Var(1000, {2}), "6.5"},
        {Var(1000, {9}), "52.0"},
        {Var(1000, {10}), ""},
        // 1.4 x 72,000 is the top of the line chart: 100,800.
        {Var(1006, {7}), "101K"},
        {Var(1006, {1}), "15K"},
        {Var(1010, {2}), "20.0%"},
        {Var(1011, {2}), "28,800"},
        {Var(1012, {1}), "15,080"},
        {Var(1012, {6}), "72,000"},
        {Var(1013, {6}), "100,800"},
        {Var(1014, {3}), "40.0%"},
        {Var(1011, {0}), ""},
        {Var(1014, {7}), ""},
        {Var(1017), "15"},
        // Ids the screen leaves to the base keep its text.
        {Var(7), "base"},
        {Var(1001), "base"},
        {Var(201), "base"},
    };
    // The third argument is the base text that the unhandled ids return; the streamed id and first
    // index identify a failing case.
    for (const Case& c : cases)
        EXPECT_EQ(TwoCityVariableText(data, c.v, QStringLiteral("base")), c.expected) << c.v.id << ":" << c.v.i[0];
}

// The counter counts member rows from 1. Id 400 answers T while the counter is within the longer
// list (two members here) and F beyond it. Ids 402 and 403 give the full name of the base or
// destination member at that row, and empty once that list has run out.
TEST_F(TwoCityReport, MembersOfAnAverageAreListedToTheLongerList)
{
    values.BaseCityList = {{"Boston, Massachusetts", "Boston", 0}, {"Cambridge, Massachusetts", "Cambridge", 1}};
    values.DestCityList = {{"Paris, France", "Paris", 8}};
    EXPECT_EQ(TwoCityVariableText(data, Var(400, {}, 2), {}), "T");
    EXPECT_EQ(TwoCityVariableText(data, Var(400, {}, 3), {}), "F");
    EXPECT_EQ(TwoCityVariableText(data, Var(402, {}, 2), {}), "Cambridge, Massachusetts");
    EXPECT_EQ(TwoCityVariableText(data, Var(403, {}, 1), {}), "Paris, France");
    EXPECT_EQ(TwoCityVariableText(data, Var(403, {}, 2), {}), "");
}

// EquationText compares two equations given as slope and constant. Part 2 is the slope ratio x
// with three decimals, taken as the destination's slope when the base slope is 0. Part 1 is the
// destination's constant less x times the base's constant, and part 3 is part 1 as a signed term.
// Example: slopes 2 and 3 give x = 1.5, and 500 - 1.5 x 1,000 = -1,000.
TEST(TwoCityEquations, DestinationOverBase)
{
    struct Case {
        TCityEqRec base, dest;
        int part;
        QString expected;
    };
    const Case cases[] = {
        {{2, 1000}, {3, 500}, 1, "-1,000"},   // x = 1.5: 500 - 1,500
        {{2, 1000}, {3, 500}, 2, "1.500"},
        {{0, 1000}, {3, 500}, 1, "-2,500"},   // no base slope: x = 3
        {{0, 1000}, {3, 500}, 2, "3.000"},
        {{4, 0}, {1, 12000}, 1, "12,000"},
        // As the term after "x base": the sign set apart, a minus sign for minus.
        {{2, 1000}, {3, 500}, 3, QStringLiteral("\u2212 1,000")},
        {{4, 0}, {1, 12000}, 3, "+ 12,000"},
        {{1, 0.4f}, {1, 0}, 3, "+ 0"}, // -0.4 is a whole 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(EquationText(c.base, c.dest, c.part), c.expected) << c.part;
}

TEST_F(TwoCityReport, LabelBoxNamesBreakLongHyphenatedWords)
{
    const TCityDataRec& springfield = *MardoData->cities->Rec(fx::SpringfieldChicopee);
    // Ten width units per character: the 20-character "Springfield-Chicopee" needs 200, so it fits
    // at 1000 but at 100 must break after the hyphen, where a space appears.
    const auto width = [](const QString& text) { return int(text.size()) * 10; };
    const QString wide = LabelBoxName(springfield, 1000, width);
    EXPECT_TRUE(wide.startsWith(QStringLiteral("Springfield-Chicopee"))) << wide.toStdString();
    const QString narrow = LabelBoxName(springfield, 100, width);
    EXPECT_TRUE(narrow.startsWith(QStringLiteral("Springfield- Chicopee"))) << narrow.toStdString();
    const QString average = LabelBoxName(*MardoData->cities->Rec(fx::UnitedStatesAverage), 1000, width);
    EXPECT_FALSE(average.contains(QStringLiteral(" Average"))) << average.toStdString();
}

// Logs every drawing call as one text line, in call order, so a chart's output can be compared
// call by call.
class RecordingPainter : public TChartPainter {
public:
    void SetFont(int size, bool bold) override { log << QStringLiteral("font %1%2").arg(size).arg(bold ? "B" : ""); }
    void Text(const QString& text, int x, int y, QChar just, int angle) override
    {
        log << QStringLiteral("text %1 %2,%3 %4 %5").arg(text).arg(x).arg(y).arg(just).arg(angle);
    }
    void Line(int x1, int y1, int x2, int y2, int w) override
    {
        log << QStringLiteral("line %1,%2 %3,%4 %5").arg(x1).arg(y1).arg(x2).arg(y2).arg(w);
    }
    void Shade(int x1, int y1, int x2, int y2, int shade) override
    {
        log << QStringLiteral("shade %1,%2 %3,%4 %5").arg(x1).arg(y1).arg(x2).arg(y2).arg(shade);
    }
    QStringList log;
};

TEST_F(TwoCityReport, LineChart)
{
    RecordingPainter painter;
    DrawTwoCityLineChart(graph, QStringLiteral("Boston"), painter);
    // The y unit is 100,800 / 7 = 14,400 per 187.5 units.
    const auto y = [](double v) { return 1818 - int(std::nearbyint(v * 187.5 / 14400)); };
    ASSERT_GE(painter.log.size(), 3);
    EXPECT_EQ(painter.log[0], "font 10B");
    EXPECT_EQ(painter.log[1], "text Boston Average 180,1162 C 90");
    EXPECT_EQ(painter.log[2], "font 10");
    EXPECT_EQ(painter.log.filter(QStringLiteral("text * ")).size(), 20);
    EXPECT_EQ(painter.log[3], QStringLiteral("text * 534,%1 C 0").arg(y(15000) + 20));
    EXPECT_EQ(painter.log[22], QStringLiteral("text * %1,%2 C 0").arg(534 + 891).arg(y(72000) + 20));
    EXPECT_EQ(painter.log.filter(QStringLiteral("line ")).size(), 10);
    EXPECT_TRUE(painter.log.contains(QStringLiteral("text S 675,%1 C 0").arg(y(28800) + 10)));
    EXPECT_TRUE(painter.log.contains(
        QStringLiteral("line 675,%1 863,%2 3").arg(y(28800)).arg(y(43200))));
    EXPECT_TRUE(painter.log.contains(QStringLiteral("text C 1425,%1 C 0").arg(y(100800) + 10)));
}

TEST_F(TwoCityReport, BarChart)
{
    RecordingPainter painter;
    DrawTwoCityBarChart(graph, painter);
    // Bar lengths take 150 units per axis step of 6.5: 20 % gives 462 and 40 % gives 923. Entry 12
    // is the zero line, and the legend swatches and texts follow from 13.
    ASSERT_EQ(painter.log.size(), 17);
    // Second row: 20 % salary and 40 % cost of living from the zero at 1640 + 210.
    const int salLength = int(std::nearbyint(20 * 150 / 6.5));
    const int colLength = int(std::nearbyint(40 * 150 / 6.5));
    EXPECT_EQ(painter.log[2], QStringLiteral("shade 1850,595 %1,623 100").arg(1850 + salLength));
    EXPECT_EQ(painter.log[3], QStringLiteral("shade 1850,628 %1,656 40").arg(1850 + colLength));
    // The zero line over the bars, from above the first to below the last.
    EXPECT_EQ(painter.log[12], "line 1850,515 1850,960 2");
    EXPECT_EQ(painter.log[13], "shade 2085,1025 2160,1065 100");
    EXPECT_EQ(painter.log[14], "text Salary 2175,1055 L 0");
    EXPECT_EQ(painter.log[16], "text Cost of Living 2590,1055 L 0");
}

} // namespace
