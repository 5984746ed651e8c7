#include "twocitygraph.h"

#include "twocitysettings.h"
#include "twocityvalues.h"

#include "areas/calculate.h"

#include <algorithm>
#include <cmath>

namespace {

double PercentDiff(double b, double v)
{
    return b == 0 ? 0 : (v - b) * 100 / b;
}

// lo / step brought down to a whole number: a fraction below -0.00001 to
// the next lower one, anything else to the nearest.
double FlooredStart(double lo, double step)
{
    const double q = lo / step;
    const double fraction = q - std::trunc(q);
    const double whole = fraction < -0.00001 ? std::trunc(q) - 1 : std::nearbyint(q);
    return whole * step;
}

TBarVal Bar(double pct, const TGraphInfo& info)
{
    TBarVal bar;
    bar.length = int16_t(std::nearbyint(std::fabs(pct) * 150 / info.step));
    bar.start = 1640 + info.zeroPosition - (pct < 0 ? bar.length : 0);
    return bar;
}

} // namespace

double AxisStep(double raw)
{
    const double a = std::fabs(raw);
    const double whole = std::trunc(a);
    const double fraction = a - whole;
    double rounded = (fraction > 0 && fraction < 0.5) ? whole + 0.5 : std::nearbyint(a);
    if (rounded == 0)
        return 0.1;
    return raw < 0 ? -rounded : rounded;
}

void FillAxis(double lo, double hi, TGraphInfo& info)
{
    hi = std::max(hi, 0.0);
    lo = std::min(lo, 0.0);
    double step = AxisStep((hi - lo) / 8);
    double start = 0;
    // The rounding of the step may shorten the axis: it grows by half steps
    // until the longest bar fits on it, at either end.
    if (hi == 0) {
        while (-8 * step > lo)
            step += 0.5;
        start = -8 * step;
    } else {
        start = lo < 0 ? FlooredStart(lo, step) : 0;
        while (start + 8 * step < hi) {
            step += 0.5;
            start = lo < 0 ? FlooredStart(lo, step) : 0;
        }
    }
    info.step = step;
    info.zeroPosition = 0;
    for (int i = 1; i <= 9; ++i) {
        info.bgXaxis[size_t(i - 1)] = start + (i - 1) * step;
        if (std::fabs(info.bgXaxis[size_t(i - 1)]) <= 0.099)
            info.zeroPosition = i * 150 + 60;
    }
}

std::array<double, 6> GraphBaseSalaries(double floor)
{
    // The multiples of 12,000 start above the floor, so that no salary of
    // the graph lies below the one the screen accepts and the axis rises.
    constexpr double kStep = 12000;
    const double first = std::max(2.0, std::floor(floor / kStep) + 1);
    std::array<double, 6> salaries{};
    salaries[0] = floor;
    for (size_t i = 1; i < 6; ++i)
        salaries[i] = (first + double(i - 1)) * kStep;
    return salaries;
}

TTwoCityGraph FillGraphVals(const TTwoCityValues& values)
{
    TTwoCityGraph graph;
    const int* currencies = TwoCityState().CurrencyIdx;
    Calculator->DefaultLevel = true;
    int level = slManagement1;
    // Differences are taken in the base currency, whatever currency the
    // destination column shows.
    const double toBase = CountryRate(currencies[0]) / CountryRate(currencies[1]);
    double hi = 0;
    double lo = 0;
    graph.baseSalaries = GraphBaseSalaries(std::nearbyint(MinimumWageFloor(values.BaseCity, currencies[0], 0)));
    for (int i = 1; i <= 6; ++i) {
        const double b = graph.baseSalaries[size_t(i - 1)];
        Calculator->SetBaseCity(values.BaseCity, b, currencies[0], level);
        graph.SalGraphVals[size_t(i - 1)] = Calculator->CitySalary(values.DestCity, currencies[1]);
        graph.ColGraphVals[size_t(i - 1)] = Calculator->CityCOL(values.DestCity, currencies[1], false);
        const double sal = PercentDiff(b, graph.SalGraphVals[size_t(i - 1)] * toBase);
        const double col = PercentDiff(b, graph.ColGraphVals[size_t(i - 1)] * toBase);
        graph.GraphInfo.bgSals[size_t(i - 1)] = sal;
        graph.GraphInfo.bgCols[size_t(i - 1)] = col;
        hi = std::max({hi, sal, col});
        lo = std::min({lo, sal, col});
    }
    FillAxis(lo, hi, graph.GraphInfo);
    for (size_t i = 0; i < 6; ++i) {
        graph.GraphInfo.bgSalsBar[i] = Bar(graph.GraphInfo.bgSals[i], graph.GraphInfo);
        graph.GraphInfo.bgColsBar[i] = Bar(graph.GraphInfo.bgCols[i], graph.GraphInfo);
    }
    Calculator->DefaultLevel = TwoCityState().DefaultLevelSaved;
    return graph;
}

double GraphYAxisValue(const TTwoCityGraph& graph, int i)
{
    const double m = std::max({graph.SalGraphVals[5], graph.ColGraphVals[5], 84000.0});
    return std::max(i * m / 7, 15000.0);
}
