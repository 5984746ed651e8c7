/*
 * Builds the salary dots of the line graphs and the figures around them. AddSalaryDots walks a
 * reference wage list and an area's wage list together by SOC number through
 * ForEachCommonOccupation. It first counts how many published wages lie above and below the area's
 * expected line, then adds one dot, one TPointInfo and one height to the sums for each kept
 * occupation, so the three stay index-aligned. DotLabel names each dot's county, DotHintLines
 * builds its hint, and RegressionErrorPct measures the scatter of a finished series. Both lists
 * must be sorted ascending by SOC number for the walk to find every match.
 */
#include "graphdots.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/counties.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "foundation/textformat.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The occupations of the Canadian estimates, ascending.
constexpr std::array<int32_t, kCanadianSocCount> kCanadianSocs = {
    111011, 111021, 112021, 113011, 113121, 119051, 131071, 131121, 132011, 132051, 132061, 132071, 151121, 151142,
    151152, 173023, 191021, 192031, 193041, 194092, 194093, 211022, 211094, 212099, 231011, 251199, 252011, 252021,
    252031, 259041, 273091, 291041, 291141, 292054, 299011, 331012, 332021, 351012, 352019, 352021, 359011, 399031,
    412011, 412022, 413099, 431011, 434151, 435032, 436013, 439061, 452093, 471011, 472031, 472051, 472061, 472072,
    472111, 472152, 474041, 475042, 475049, 475051, 475061, 475071, 492095, 493023, 493031, 493041, 493042, 499012,
    511011, 514111, 518012, 518013, 518021, 518031, 519122, 519193, 519195, 531031, 533032, 533033, 533041, 535021,
    537011, 537031, 537032, 537033, 537051, 537062, 537081, 537121, 537199,
};
// CanadianSocAdmitted searches with binary_search, which needs this order; the assertion stops the
// build if an entry is added out of place.
static_assert(std::is_sorted(kCanadianSocs.begin(), kCanadianSocs.end()));

constexpr int kOwnEstimateRadius = 1200;
constexpr int kOtherEstimateRadius = 800;

// Calls Visit for each occupation in both lists, walking them together by
// SOC number, until Visit returns false.
template <typename Visit>
void ForEachCommonOccupation(const TOesDataList& reference, const TOesDataList& area, Visit visit)
{
    // A merge walk: the side with the lower SOC number moves on, so an occupation in one list only
    // is passed over, while an equal pair is visited and both sides move. With reference 111011,
    // 112021 and area 112021, the first reference record is skipped and 112021 is visited once.
    int r = 0;
    int a = 0;
    while (r < reference.Count() && a < area.Count()) {
        const TOesDataRec& ref = *reference.Rec(r);
        const TOesDataRec& own = *area.Rec(a);
        if (ref.socNumber < own.socNumber) {
            ++r;
        } else if (own.socNumber < ref.socNumber) {
            ++a;
        } else {
            // Visit returning false ends the walk at once, which AddSalaryDots uses to stop when
            // enough dots are kept.
            if (!visit(ref, own))
                return;
            ++r;
            ++a;
        }
    }
}

} // namespace

void TPointInfo::CreatePt(const QString& ACity, int ASoc, const QColor& AColor, const TCityDataRec& CityData)
{
    City = ACity;
    Soc = ASoc;
    Color = AColor;
    // Both flags come from the city list for the dot's own area, so the hint's source line follows
    // that area and not the graph's base.
    Foreign = MardoData->cities->ForeignCity(CityData);
    Canadian = MardoData->cities->CanadianCity(CityData);
}

int DotPixelSize(int radius)
{
    // Example: 1200 / 400 gives 3 pixels, 800 / 400 gives 2.
    return int(std::nearbyint(radius / 400.0));
}

void TDotSeries::Clear()
{
    // All three are cleared together, so dots and GraphPoints keep the same length.
    dots.clear();
    GraphPoints.clear();
    sums = TDotSums{};
}

bool CanadianSocAdmitted(int32_t soc)
{
    return std::binary_search(kCanadianSocs.begin(), kCanadianSocs.end(), soc);
}

void AddSalaryDots(TDotSeries& series, const TCityDataRec& area, const TCityDataRec& partner, const QColor& color,
                   const TOesDataList& referenceWages, const TOesDataList& areaWages, const TDotRules& rules)
{
    const QString label = DotLabel(area);
    const double baseRate = CountryBaseRate(rules.baseCountry);
    const double areaRate = CountryBaseRate(area.cntryIdx);
    const double partnerRate = CountryBaseRate(partner.cntryIdx);
    const int usCurrency = MardoData->countries->USIdx;
    // National and state-level areas also take the estimates made for them
    // from other areas.
    const int admittedType =
        area.countyIdx == kNationalAverageCounty ? 4 : area.countyIdx == kStateLevelCounty ? 3 : 1;
    // With the Canadian filter off every occupation is admitted; with it on, only those listed in
    // kCanadianSocs.
    const auto admitted = [&](const TOesDataRec& own) {
        return !rules.canadianFilter || CanadianSocAdmitted(own.socNumber);
    };
    // An occupation without a published wage on either side is no
    // observation of the area's level.
    const auto published = [](const TOesDataRec& ref, const TOesDataRec& own) {
        return ref.meanWage > 0 && own.meanWage > 0;
    };
    // Whether the area pays at least what its salary equation expects for
    // the reference wage, both in U.S. dollars at their own country's rate.
    const auto aboveExpected = [&](const TOesDataRec& ref, const TOesDataRec& own) {
        // Dividing by a country's rate gives U.S. dollars, so the reference wage and the area's
        // wage are compared in one currency whatever the two countries are.
        const double reference = ref.meanWage / partnerRate;
        const double expected = CityValue(area, LevelOfSalary(reference), usCurrency, reference);
        return own.meanWage / areaRate >= expected;
    };

    // Every graph first asks whether the area's wages lie on both sides of
    // its line: an area all above (or all below) it shows no dots at all, the
    // cloud would only restate which occupations were published.
    int balance = 0;
    {
        int above = 0;
        int below = 0;
        ForEachCommonOccupation(referenceWages, areaWages, [&](const TOesDataRec& ref, const TOesDataRec& own) {
            // Only records whose wageType is at most 4 for a national average, 3 for a state-level
            // area and 1 otherwise are counted here. The smaller side becomes the balance.
            // Example: 7 above and 4 below give a balance of 4. 9 above and none below give 0, and
            // the second walk then stops at its first common occupation, so the area gets no dots.
            if (own.wageType <= admittedType && admitted(own) && published(ref, own))
                ++(aboveExpected(ref, own) ? above : below);
            return true;
        });
        balance = std::min(above, below);
    }

    int above = 0;
    int below = 0;
    ForEachCommonOccupation(referenceWages, areaWages, [&](const TOesDataRec& ref, const TOesDataRec& own) {
        // Once both sides have reached the balance the walk stops. In unbalanced mode the counters
        // stay at 0, so this only ends the walk when the balance is 0.
        if (above >= balance && below >= balance)
            return false;
        if (!admitted(own) || !published(ref, own))
            return true;
        if (rules.balanced) {
            // The counter is raised even for a skipped dot. With a balance of 4, the fifth
            // above-line occupation and every later one are passed over, while below-line ones are
            // still taken until they too reach 4.
            int& count = aboveExpected(ref, own) ? above : below;
            if (++count > balance)
                return true;
        }
        double x = ref.meanWage;
        // Each wage goes through U.S. dollars into the base country's currency, and an area in the
        // base country keeps its wage. Example: a wage of 50,000 at a partner rate of 1.25 and a
        // base rate of 1 gives x = 40,000.
        if (partner.cntryIdx != rules.baseCountry)
            x = x * baseRate / partnerRate;
        double y = own.meanWage;
        if (area.cntryIdx != rules.baseCountry)
            y = y * baseRate / areaRate;
        // Only wageType 1 counts as the area's own estimate and gets the larger dot.
        series.dots.push_back({x, y, own.wageType == 1 ? kOwnEstimateRadius : kOtherEstimateRadius});
        series.GraphPoints.emplace_back();
        series.GraphPoints.back().CreatePt(label, own.socNumber, color, area);
        // The sums take the converted height, the same value the dot is drawn at.
        series.sums.Add(y);
        return true;
    });
}

QString DotLabel(const TCityDataRec& area)
{
    // County indices outside the table give an empty label, which DotHintLines then leaves out.
    if (area.countyIdx < 0 || area.countyIdx > kHighestCountyIndex)
        return {};
    QString name = MardoData->counties->FullAreaName(area.countyIdx, false);
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    // Names that already say they are counties keep their word once.
    const QString own = comma < 0 ? name : name.left(comma);
    if (!own.contains(QLatin1String("county"), Qt::CaseInsensitive))
        name.insert(comma < 0 ? name.size() : comma, QStringLiteral(" County"));
    return name;
}

double RegressionErrorPct(const std::vector<TSalaryDot>& dots)
{
    if (dots.empty())
        return 0;
    const double n = double(dots.size());
    double meanX = 0;
    double meanY = 0;
    for (const TSalaryDot& d : dots) {
        meanX += d.x;
        meanY += d.y;
    }
    meanX /= n;
    meanY /= n;
    double sxx = 0;
    double sxy = 0;
    for (const TSalaryDot& d : dots) {
        sxx += (d.x - meanX) * (d.x - meanX);
        sxy += (d.x - meanX) * (d.y - meanY);
    }
    // With every x equal, sxx is 0, the slope is 0 and the line is the mean height. Example: dots
    // (0, 1) and (0, 3) give a mean of 2, residuals of -1 and 1, a root mean square of 1, and 1 *
    // 100 / 2 = 50 percent.
    const double slope = sxx > 0 ? sxy / sxx : 0;
    const double intercept = meanY - slope * meanX;
    double squares = 0;
    for (const TSalaryDot& d : dots) {
        const double residual = d.y - (intercept + slope * d.x);
        squares += residual * residual;
    }
    // Tested after the sums, so a series whose heights average 0 returns 0 instead of dividing by
    // it.
    if (meanY == 0)
        return 0;
    return std::sqrt(squares / n) * 100 / meanY;
}

QStringList DotHintLines(const TPointInfo& point, double y, const QString& socTitle, int year)
{
    // The salary and the occupation's title always come first; the county follows only when the
    // dot has one.
    QStringList lines{QStringLiteral("Salary = ") + RealToText(0, 0, false, y, true), socTitle};
    if (!point.City.isEmpty())
        lines << point.City;
    // A foreign area gets one source line. Any other area gets the example notice, then either the
    // Canadian source or the OES year.
    if (point.Foreign) {
        lines << QStringLiteral("Source: European estimates");
    } else {
        lines << QStringLiteral("Example, Non-Copyrighted Data Only");
        lines << (point.Canadian ? QStringLiteral("Source: Statistics Canada")
                                 : QStringLiteral("Source: OES Data for ") + QString::number(year));
    }
    return lines;
}
