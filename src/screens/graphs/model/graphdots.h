#pragma once
// The salary dots of the line graphs: for each occupation (SOC number) with
// wages in both a reference area's and a plotted area's wage records, a dot
// with the reference wage as x and the area's wage as y, in the base city's
// currency. The dots of graphs 0 to 3 are balanced: as many lie above the
// line the area's salary equation draws through the reference wages as lie
// below it, so the cloud shows the area's level without the bias of which
// occupations happen to be published.

#include "graphvalues.h"
#include "screens/prevwage/model/prevwagefiles.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

// What the hint of a dot tells: the area, the occupation and the source.
struct TPointInfo {
    QString City;          // the dot area's county label
    int Soc = 0;           // the SOC number
    QColor Color;          // the dot's colour
    bool Foreign = false;  // the area lies neither in the United States nor in Canada
    bool Canadian = false; // the area lies in Canada
    void CreatePt(const QString& ACity, int ASoc, const QColor& AColor, const TCityDataRec& CityData);
};

// A dot at (x, y); its radius (1,200 for the area's own estimate, else 800)
// sets its size.
struct TSalaryDot {
    double x = 0;
    double y = 0;
    int radius = 0;
};

// The width and height of a dot of Radius, in pixels at 96 per inch.
int DotPixelSize(int radius);

// The dot series with the point information of each dot at the same index
// (GraphPoints) and the sums of the dots' heights.
struct TDotSeries {
    std::vector<TSalaryDot> dots;
    std::vector<TPointInfo> GraphPoints;
    TDotSums sums;
    void Clear();
    int Count() const { return int(dots.size()); }
};

// Whether an occupation keeps its dot when the base or the destination lies
// in Canada: the 93 occupations the Canadian estimates cover.
bool CanadianSocAdmitted(int32_t soc);
constexpr int kCanadianSocCount = 93;

// What decides which dots a pair of wage lists gives.
struct TDotRules {
    // The base city's country index: every dot is in its currency.
    int baseCountry = 0;
    // Graphs 0 to 3 keep as many dots above the expected line as below it;
    // graphs 4 and 5 keep every dot. Either way an area with no wage on one
    // side of its line gets no dots.
    bool balanced = true;
    // Only the occupations of the Canadian estimates (CanadianSocAdmitted).
    bool canadianFilter = false;
};

// The dots of Area against Partner, added to Series: ReferenceWages are
// the partner's reference wages (in the partner's currency), AreaWages
// Area's (in Area's currency); both ascending by SOC number. Each wage is
// converted with its own country's rate; a dot needs both wages above 0.
void AddSalaryDots(TDotSeries& series, const TCityDataRec& area, const TCityDataRec& partner, const QColor& color,
                   const TOesDataList& referenceWages, const TOesDataList& areaWages, const TDotRules& rules);

// The county of Area with " County" before its first comma ("Suffolk County,
// Massachusetts" stays as it is); empty for an area without a county.
QString DotLabel(const TCityDataRec& area);

// The standard error of the dots' straight-line fit in percent of their
// mean height: least squares of y on x, the root of the mean squared
// residual, times 100, over the mean y. Dots that all share one x are
// fitted by their mean; no dots, or a mean of 0, give 0.
double RegressionErrorPct(const std::vector<TSalaryDot>& dots);

// The lines of a dot's hint: its salary, the occupation's title, the
// county, the source of the figures.
QStringList DotHintLines(const TPointInfo& point, double y, const QString& socTitle, int year);
