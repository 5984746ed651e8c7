/*
 * Computes the figures behind the graph comparison screen. BaseLevelsIn turns the level salaries
 * into six axis levels in the graph currency, and PlottedLevels picks which of them are drawn.
 * PlotSeries dispatches by graph kind to helpers that, at each plotted level, make a reference
 * area the shared Calculator's base city and record three heights. The axis helpers derive ranges
 * and labels from the same levels, and the title and legend helpers name the areas each series
 * belongs to. PlotSeries changes the shared Calculator, which keeps DefaultLevel set and the
 * reference of the last plotted level as its base city afterwards.
 */
#include "graphvalues.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"

#include <algorithm>
#include <cmath>

// Indexed by TGraphKind, so the order of the captions must match the order of the enum.
const std::array<QString, kGraphKindCount> kGraphKindCaptions = {
    QStringLiteral("Salary Comparison Graph"),
    QStringLiteral("COL Comparison Graph"),
    QStringLiteral("Base City vs. National, Salary & COL"),
    QStringLiteral("Destination City vs. National, Salary & COL"),
    QStringLiteral("Base City vs. Destination City, Salary & COL"),
    QStringLiteral("Destination City vs Base City, Salary & COL"),
};

namespace {

// Labels closer than this many U.S. dollars crowd each other.
constexpr double kLabelSpacingUS = 8000;
// The vertical axis never tops out below this, even when every series and every dot lies lower.
constexpr double kMinimumLeftAxisMaximum = 100000;
// An axis never gets more labels than this, whatever its levels.
constexpr int kMaxAxisLabels = 200;

// Goes through the country table because a city record holds only an index into it, while
// HasSalaryDots compares country ids.
uint8_t CountryIdOf(const TCityDataRec& city)
{
    return MardoData->countries->GetDataRec(city.cntryIdx).id;
}

// Sets Reference as the calculation's base city at each plotted level and
// adds what Values gives for it to the three series.
template <typename Values>
void PlotLevels(TGraphSeries& series, const TCityDataRec& reference, const TBaseCityLevels& levels, int currency,
                Values values)
{
    // PlottedLevels numbers levels from 1, so level - 1 is the array index.
    for (int level : PlottedLevels(levels)) {
        const double x = levels[size_t(level - 1)];
        int salLevel = slWage;
        // This must come before values(x): the lambdas read the Calculator, which has to hold the
        // reference at this level already.
        Calculator->SetBaseCity(reference, x, currency, salLevel);
        // The three heights go to series 0 (gray), 1 (red) and 2 (blue) in that order.
        const std::array<double, 3> y = values(x);
        series.x.push_back(x);
        for (size_t i = 0; i < 3; ++i)
            series.y[i].push_back(y[i]);
    }
}

QString LevelsTitle(const TCityDataRec& reference)
{
    return reference.city.Text() + QStringLiteral(" Salary Levels");
}

// The national average as reference: salary (floored like the base's) or
// cost of living of the base and the destination.
void PlotNationalLines(TGraphSeries& series, bool salary, const TCityDataRec& base, const TCityDataRec& dest,
                       const TBaseCityLevels& levels, int currency)
{
    const TCityDataRec national = NationalAverageOf(base);
    series.bottomAxisTitle = LevelsTitle(national);
    PlotLevels(series, national, levels, currency, [&](double x) -> std::array<double, 3> {
        // Salary graph: gray is the reference salary raised to the base's minimum wage, and red
        // and blue are the salaries of the base and the destination against that reference. Cost
        // of living graph: gray is x itself, a diagonal line.
        if (salary)
            return {MinimumWageFloor(base, currency, x), Calculator->CitySalary(base, currency),
                    Calculator->CitySalary(dest, currency)};
        return {x, Calculator->CityCOL(base, currency, false), Calculator->CityCOL(dest, currency, false)};
    });
}

// Reference against Plotted: the reference line itself, the plotted city's
// salary and its cost of living (floored).
void PlotPairLines(TGraphSeries& series, const TCityDataRec& reference, const TCityDataRec& plotted,
                   bool setAxisTitle, const TBaseCityLevels& levels, int currency)
{
    // Set before plotting; PlotVsNational sets it again afterwards.
    series.baseCityLegend = reference.city.Text();
    if (setAxisTitle)
        series.bottomAxisTitle = LevelsTitle(reference);
    PlotLevels(series, reference, levels, currency, [&](double x) -> std::array<double, 3> {
        // Gray is x itself, so the reference appears as the diagonal against which the plotted
        // city's salary and cost of living are read.
        return {x, Calculator->CitySalary(plotted, currency), Calculator->CityCOL(plotted, currency, true)};
    });
}

// The reference is always the national average of the base's country, even when the destination is
// plotted (kind 3). The axis title is set here, so PlotPairLines is told not to set it.
void PlotVsNational(TGraphSeries& series, const TCityDataRec& city, const TCityDataRec& base,
                    const TBaseCityLevels& levels, int currency)
{
    const TCityDataRec national = NationalAverageOf(base);
    series.bottomAxisTitle = LevelsTitle(national);
    PlotPairLines(series, national, city, false, levels, currency);
    series.baseCityLegend = national.city.Text();
}

} // namespace

// True only for the three country ids listed; the check goes by country id, not by country index.
bool HasSalaryDots(const TCityDataRec& city)
{
    const uint8_t id = CountryIdOf(city);
    return id == kCanadaId || id == kUnitedKingdomId || id == kUnitedStatesId;
}

// Example: a base with code 12 in country 3 was followed; a base with code 12 in country 5 now
// switches GraphCurrency to 5. Offering the same base again leaves any currency set in
// GraphCurrency since then untouched.
void TGraphState::FollowBaseCityCurrency(const TCityDataRec& base)
{
    // Compared by number and country: user-defined averages of different
    // countries share their number.
    if (base.cityCode == followedBaseCode_ && base.cntryIdx == followedBaseCountry_)
        return;
    // A currency is identified by the index of its country.
    GraphCurrency = base.cntryIdx;
    followedBaseCode_ = base.cityCode;
    followedBaseCountry_ = base.cntryIdx;
}

// Each level is LevelSalaries[i] at the currency's base rate, truncated toward zero, then raised
// to the base's minimum wage and rounded to an int. Example: a rate of 1.5 and a level salary of
// 20,000 give 30,000, which stays 30,000 unless the minimum wage floor lies above it.
TBaseCityLevels BaseLevelsIn(const TCityDataRec& base, int currency)
{
    TBaseCityLevels levels{};
    const double rate = CountryBaseRate(currency);
    for (size_t i = 0; i < levels.size(); ++i) {
        const double reference = std::trunc(rate * LevelSalaries[i]);
        levels[i] = int(std::nearbyint(MinimumWageFloor(base, currency, reference)));
    }
    return levels;
}

// The follow must come first, so that the levels are computed in a currency that already reflects
// the new base.
TBaseCityLevels TGraphState::ComputeBaseLevels(const TCityDataRec& base)
{
    FollowBaseCityCurrency(base);
    return BaseLevelsIn(base, GraphCurrency);
}

// Example: levels 1 and 2 of 15,000 and 20,000 lie 5,000 apart, so the result is {1, 3, 4, 5, 6}.
// The 8,000 is compared in graph-currency units as they stand, without the base rate conversion
// that AxisLabels applies.
std::vector<int> PlottedLevels(const TBaseCityLevels& levels)
{
    std::vector<int> plotted;
    for (int level = 1; level <= 6; ++level)
        if (level != 2 || levels[1] - levels[0] >= 8000)
            plotted.push_back(level);
    return plotted;
}

// An empty city name marks a country without a national average record.
TCityDataRec NationalAverageOf(const TCityDataRec& city)
{
    const TCityDataRec national = MardoData->cities->NatAveRec(city);
    return national.city.IsEmpty() ? MardoData->cities->UsNatCity : national;
}

// The roles swap with the kind: gkBaseVsDest uses the destination as reference and plots the base,
// and gkDestVsBase does the reverse. An unknown kind returns empty series, but DefaultLevel is set
// all the same.
TGraphSeries PlotSeries(int kind, const TCityDataRec& base, const TCityDataRec& dest, const TBaseCityLevels& levels,
                        int currency)
{
    TGraphSeries series;
    Calculator->DefaultLevel = true;
    switch (kind) {
    case gkSalary: PlotNationalLines(series, true, base, dest, levels, currency); break;
    case gkCostOfLiving: PlotNationalLines(series, false, base, dest, levels, currency); break;
    case gkBaseVsNational: PlotVsNational(series, base, base, levels, currency); break;
    case gkDestVsNational: PlotVsNational(series, dest, base, levels, currency); break;
    case gkBaseVsDest: PlotPairLines(series, dest, base, true, levels, currency); break;
    case gkDestVsBase: PlotPairLines(series, base, dest, true, levels, currency); break;
    default: break;
    }
    return series;
}

// Half of level 1; for example, a level 1 of 24,000 starts the axis at 12,000.
double BottomAxisMinimum(const TBaseCityLevels& levels)
{
    return levels[0] * 0.5;
}

// Level 6 plus 5,000 U.S. dollars at the currency's base rate; for example, a rate of 0.8 and a
// level 6 of 90,000 give 94,000.
double BottomAxisMaximum(const TBaseCityLevels& levels, int currency)
{
    return levels[5] + 5000 * CountryBaseRate(currency);
}

// Only running totals are kept; LeftAxisMaximum later derives the mean and the variance from them.
void TDotSums::Add(double y)
{
    ++count;
    sum += y;
    sumOfSquares += y * y;
}

// Variance is E[y²] − mean². Example: dots of 100,000 and 140,000 give a mean of 120,000, a
// variance of 1.48e10 − 1.44e10 = 4e8 and a deviation of 20,000, so the candidate is 160,000. With
// no dots the candidate stays at -2 and the 100,000 floor wins.
double LeftAxisMaximum(const TGraphSeries& series, const TDotSums& dots)
{
    double candidate = -2;
    if (dots.count > 0) {
        const double mean = dots.sum / dots.count;
        const double variance = dots.sumOfSquares / dots.count - mean * mean;
        // A variance of zero or below (equal dots, or rounding) takes -1 as deviation, which
        // leaves the candidate 2 under the mean.
        const double deviation = variance > 0 ? std::sqrt(variance) : -1;
        candidate = mean + 2 * deviation;
    }
    double highest = std::max(candidate, kMinimumLeftAxisMaximum);
    for (const std::vector<double>& y : series.y)
        for (double v : y)
            highest = std::max(highest, v);
    return highest;
}

// Spacing is measured from the last label placed, starting at 0, so the first label must itself
// reach 8,000 U.S. dollars. Example at rate 1 with levels 20,000, 25,000, 32,000, 40,000, 50,000
// and 62,000 and a maximum of 90,000: 25,000 is skipped, and the steps of 10,000 add 72,000 and
// 82,000, then stop at 92,000.
std::vector<double> AxisLabels(const TBaseCityLevels& levels, double maximum, int currency)
{
    const double rate = CountryBaseRate(currency);
    const double step = levels[4] - levels[3];
    std::vector<double> labels;
    double last = 0;
    double value = 0;
    // The loop ends on the label cap, on reaching maximum, or when a non-growing step could never
    // reach maximum.
    for (int k = 0; int(labels.size()) < kMaxAxisLabels; ++k) {
        if (k < 6) {
            value = levels[size_t(k)];
        } else {
            // Levels raised to a high minimum wage may not grow: nothing
            // more to label then.
            if (step <= 0)
                break;
            value += step;
        }
        // This breaks rather than skips: the first value at or above maximum ends the whole list.
        if (value >= maximum)
            break;
        // Dividing by the rate turns the distance in graph currency into U.S. dollars before it is
        // compared.
        if ((value - last) / rate < kLabelSpacingUS)
            continue;
        labels.push_back(value);
        last = value;
    }
    return labels;
}

// Kinds 2 and 3 both compare with the national average of the base's country, matching
// PlotVsNational.
QString GraphTitle(int kind, const TCityDataRec& base, const TCityDataRec& dest,
                   const std::function<QString(const TCityDataRec&)>& name)
{
    const auto versus = [&](const TCityDataRec& a, const TCityDataRec& b) {
        return QStringLiteral("Salary & COL: ") + name(a) + QStringLiteral(" vs. ") + name(b);
    };
    switch (kind) {
    case gkSalary: return QStringLiteral("Salary: ") + name(base) + QStringLiteral(" and ") + name(dest);
    case gkCostOfLiving: return QStringLiteral("COL: ") + name(base) + QStringLiteral(" and ") + name(dest);
    case gkBaseVsNational: return versus(base, NationalAverageOf(base));
    case gkDestVsNational: return versus(dest, NationalAverageOf(base));
    case gkBaseVsDest: return versus(base, dest);
    case gkDestVsBase: return versus(dest, base);
    default: return {};
    }
}

// Returns the address of one of the arguments, so the pointer is valid only as long as the records
// passed in. Any entry other than 0 names the plotted city for kinds 2 to 5; an unknown kind gives
// the national average for entry 0 and the destination otherwise.
const TCityDataRec* LegendArea(int kind, int entry, const TCityDataRec& base, const TCityDataRec& dest,
                               const TCityDataRec& nationalAverage)
{
    if (kind == gkSalary || kind == gkCostOfLiving)
        return entry == 0 ? &nationalAverage : entry == 1 ? &base : &dest;
    if (entry == 0)
        return kind == gkBaseVsDest ? &dest : kind == gkDestVsBase ? &base : &nationalAverage;
    return kind == gkBaseVsNational || kind == gkBaseVsDest ? &base : &dest;
}

QString GetLegendText(int kind, int entry, const TCityDataRec& base, const TCityDataRec& dest,
                      const QString& baseCityLegend)
{
    // The reference entry of kinds 2 to 5 takes the name PlotSeries stored, not a fresh lookup.
    if (entry == 0 && kind != gkSalary && kind != gkCostOfLiving)
        return ShortLegendName(baseCityLegend);
    const TCityDataRec national = NationalAverageOf(base);
    // The pointer is used at once, while the local national record still exists.
    return ShortLegendName(LegendArea(kind, entry, base, dest, national)->city.Text());
}

// Example: "Ontario Average" becomes "Ontario Avg."; 7 is the length of "AVERAGE". Only the first
// occurrence is replaced.
QString ShortLegendName(const QString& name)
{
    if (name.compare(QLatin1String("United States Average"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("U.S. National Avg.");
    QString shortened = name;
    const qsizetype at = shortened.indexOf(QLatin1String("AVERAGE"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        shortened.replace(at, 7, QStringLiteral("Avg."));
    return shortened;
}

// For kinds 0 and 1 every entry has the same text; for the other kinds, entries past 1 all read
// "Cost Of Living".
QString LegendLineText(int kind, int entry)
{
    if (kind == gkSalary)
        return QStringLiteral("Salary");
    if (kind == gkCostOfLiving)
        return QStringLiteral("Cost Of Living");
    switch (entry) {
    case 0: return QStringLiteral("Salary & COL");
    case 1: return QStringLiteral("Salary");
    default: return QStringLiteral("Cost Of Living");
    }
}

// Adds a leading space and shortens "Cost Of Living" to "COL"; for example, kind 2, entry 2 gives
// " COL".
QString PrintedLegendLineText(int kind, int entry)
{
    const QString text = LegendLineText(kind, entry);
    return QLatin1Char(' ') + (text == QLatin1String("Cost Of Living") ? QStringLiteral("COL") : text);
}

QString PlainCityName(const TCityDataRec& city)
{
    return MardoData->cities->FullAreaNamePtr(&city, false);
}
