#pragma once
// The figures of the graph comparison screen: the six salary levels of its
// horizontal axis, the three series of each of the six graphs, the axes'
// ranges, labels and titles, the titles of the graphs and the names of the
// legend. The salary dots are in graphdots.h.
//
// Every graph sets a reference area as the calculation's base city at each
// level and plots what the calculation gives for it:
//
//   kind  reference (x axis)                       plotted
//   0     national average of the base's country   salary of base and destination
//   1     the same                                 cost of living of base and destination
//   2, 3  the same                                 salary and cost of living of the base (2), destination (3)
//   4     the destination                          salary and cost of living of the base
//   5     the base                                 salary and cost of living of the destination

#include "areas/arearecords.h"
#include "foundation/runstate.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

enum TGraphKind : int {
    gkSalary,
    gkCostOfLiving,
    gkBaseVsNational,
    gkDestVsNational,
    gkBaseVsDest,
    gkDestVsBase,
};
constexpr int kGraphKindCount = 6;

// The captions the title list was designed with, by kind.
extern const std::array<QString, kGraphKindCount> kGraphKindCaptions;

// ------------------------------------------------------------------ levels

// Whether the wage data can give a city salary dots: Canada, the United
// Kingdom and the United States.
bool HasSalaryDots(const TCityDataRec& city);

// The six salary levels of the horizontal axis, in the graph currency
// (entry i - 1 holds level i).
using TBaseCityLevels = std::array<int, 6>;

// The reference salaries of levels 1 to 6 at Currency's base rate, each
// raised to Base's minimum wage.
TBaseCityLevels BaseLevelsIn(const TCityDataRec& base, int currency);

// ------------------------------------------------------- state of the run

// What the graph screen keeps for the run; the screen itself is built anew
// at every visit.
class TGraphState {
public:
    // The chosen graph (the index of the title list).
    int GraphKind = gkSalary;
    // The salary dots are wanted.
    bool SalaryDotsOn = true;
    // The country index whose currency the graph uses.
    int GraphCurrency = 0;
    // The base city (cityCode, cntryIdx) when the screen last closed.
    int LastGraphBaseCode = -1;
    int LastGraphBaseCountry = -1;

    // GraphCurrency follows the base city's country whenever the base city
    // differs from the one it last followed, within a visit as across
    // visits.
    void FollowBaseCityCurrency(const TCityDataRec& base);
    // FollowBaseCityCurrency, then the levels in GraphCurrency.
    TBaseCityLevels ComputeBaseLevels(const TCityDataRec& base);

private:
    // The base city whose country GraphCurrency last followed.
    int followedBaseCode_ = -1;
    int followedBaseCountry_ = -1;
};
// The run's state of the graph screen (the program's units own it).
inline TGraphState& GraphState()
{
    return TRunState<TGraphState>::Current();
}

// The levels plotted (1 to 6): level 2 is left out when it lies less than
// 8,000 above level 1.
std::vector<int> PlottedLevels(const TBaseCityLevels& levels);

// ------------------------------------------------------------------ series

// The three series of a graph at the plotted levels: entry 0 gray (the
// national or reference line), 1 red (the base's salary; the plotted
// city's salary for kinds 2 to 5), 2 blue (the destination's; the plotted
// city's cost of living for kinds 2 to 5).
struct TGraphSeries {
    std::vector<double> x;
    std::array<std::vector<double>, 3> y;
    QString bottomAxisTitle;
    // The reference area's name for the legend of kinds 2 to 5.
    QString baseCityLegend;
};

// The national average of City's country (the U.S. national average when
// the country has none), as the calculation takes it.
TCityDataRec NationalAverageOf(const TCityDataRec& city);

// The figures of graph Kind for Base and Dest at Levels in Currency. The
// calculation's level follows each salary (DefaultLevel) and stays so.
TGraphSeries PlotSeries(int kind, const TCityDataRec& base, const TCityDataRec& dest, const TBaseCityLevels& levels,
                        int currency);

// ------------------------------------------------------------------- axes

// The lowest and highest value of the horizontal axis.
double BottomAxisMinimum(const TBaseCityLevels& levels);
double BottomAxisMaximum(const TBaseCityLevels& levels, int currency);

// Mean and spread of the dots' heights (sums of y and of y squared).
struct TDotSums {
    int count = 0;
    double sum = 0;
    double sumOfSquares = 0;
    void Add(double y);
};

// The top of the vertical axis: the highest point of the series, the dots'
// mean plus twice their standard deviation, or 100,000, whichever is more.
double LeftAxisMaximum(const TGraphSeries& series, const TDotSums& dots);

// The labels of either axis up to Maximum: the six levels, then steps of
// (level 5 - level 4); a label less than 8,000 U.S. dollars above the one
// placed before it is left out.
std::vector<double> AxisLabels(const TBaseCityLevels& levels, double maximum, int currency);

// ------------------------------------------------------------ titles, legend

// A city's full name, as the titles on screen show it.
QString PlainCityName(const TCityDataRec& city);
// The title of graph Kind; Name gives each city's name (plain on screen,
// shortened when printing).
QString GraphTitle(int kind, const TCityDataRec& base, const TCityDataRec& dest,
                   const std::function<QString(const TCityDataRec&)>& name);

// The area legend entry Entry (0 gray, 1 red, 2 blue) names: for kinds 2
// to 5 the reference (entry 0) and the plotted city.
const TCityDataRec* LegendArea(int kind, int entry, const TCityDataRec& base, const TCityDataRec& dest,
                               const TCityDataRec& nationalAverage);
// The name legend entry Entry shows, before it is fitted on screen; the
// reference entry of kinds 2 to 5 shows BaseCityLegend.
QString GetLegendText(int kind, int entry, const TCityDataRec& base, const TCityDataRec& dest,
                      const QString& baseCityLegend);
// "United States Average" (any letter case) becomes "U.S. National Avg.";
// otherwise the first "AVERAGE" (any case) becomes "Avg.".
QString ShortLegendName(const QString& name);
// What legend entry Entry stands for: "Salary", "Cost Of Living" or
// "Salary & COL"; printed it says " Salary", " COL" or " Salary & COL".
QString LegendLineText(int kind, int entry);
QString PrintedLegendLineText(int kind, int entry);
