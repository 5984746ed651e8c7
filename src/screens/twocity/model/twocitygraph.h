#pragma once
// The values of the two-city graph comparison: the destination's salary and
// cost of living at six base salaries, their differences from the base in
// percent, the percentage axis and the bars in report units.

#include <array>
#include <cstdint>

class TTwoCityValues;

struct TBarVal {
    int32_t start = 0;
    int32_t length = 0;
};

struct TGraphInfo {
    std::array<double, 6> bgSals{}; // salary difference from the base, in percent
    std::array<double, 6> bgCols{}; // cost-of-living difference, in percent
    std::array<double, 9> bgXaxis{}; // the percentage axis labels
    std::array<TBarVal, 6> bgSalsBar{};
    std::array<TBarVal, 6> bgColsBar{};
    double step = 0;
    int zeroPosition = 0;
};

struct TTwoCityGraph {
    std::array<double, 6> baseSalaries{}; // B(1..6), in the base currency
    std::array<double, 6> SalGraphVals{};
    std::array<double, 6> ColGraphVals{};
    TGraphInfo GraphInfo;
};

// B(1) to B(6): the base city's minimum-wage floor (a whole number), then
// the five smallest multiples of 12,000 above it, never below 24,000.
std::array<double, 6> GraphBaseSalaries(double floor);

// Computes the graph for the screen's base and destination; the
// calculation's level choice is restored afterwards.
TTwoCityGraph FillGraphVals(const TTwoCityValues& values);

// A raw axis step brought to a multiple of 0.5 (0 becomes 0.1).
double AxisStep(double raw);
// The axis for differences between lo and hi; its labels reach both.
void FillAxis(double lo, double hi, TGraphInfo& info);

// The line chart's y-axis value i (1 to 7).
double GraphYAxisValue(const TTwoCityGraph& graph, int i);
