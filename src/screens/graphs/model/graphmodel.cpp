/*
 * Fills the graph screen's picture from the base and destination cities. DrawGraph resets the
 * picture, takes the lines from PlotSeries and adds the salary dots for the current graph kind
 * through AddCityDots or AddPairDots. It then sets the axes, whose left maximum also takes the
 * dots' sums, and the three legend entries. The dot helpers share PrevWageSession's wage records
 * and the run's GraphState. Each area that gets dots becomes the subject of the reliability
 * statistics through DotsDrawnFor. DrawGraph reads the BaseCityLevels that ComputeBaseLevels
 * stores.
 */
#include "graphmodel.h"

#include "screens/prevwage/model/prevwagedata.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"

void TGraphModel::ComputeBaseLevels()
{
    // Stored, so DrawGraph's series, axis limits and labels all use the same levels without
    // computing them again.
    BaseCityLevels = GraphState().ComputeBaseLevels(BaseCityRec);
}

bool TGraphModel::DrawGraph(bool bars)
{
    TPrevWageSession& session = PrevWageSession();
    const TGraphState& state = GraphState();
    // Dots are only added on line graphs; bar graphs still run the checks, so the dot state and
    // the statistics' subject are still set.
    const bool dotsShown = !bars;
    // A fresh picture drops the last draw's dots, labels and flags.
    picture = TGraphPicture{};
    picture.bars = bars;
    Calculator->DefaultLevel = true;
    // A national average without wages leaves no reference: the wages of
    // another country's average must not stand in for them.
    if (session.NationalOesRecords && session.OesAreaIndex &&
        !FindOesArea(NationalAverageOf(BaseCityRec), *session.NationalOesRecords, *session.OesAreaIndex, false))
        ReplaceOesRecords(*session.NationalOesRecords, {});

    const TGraphSeries series =
        PlotSeries(state.GraphKind, BaseCityRec, DestCityRec, BaseCityLevels, state.GraphCurrency);
    // Kinds before gkBaseVsNational keep the legend name already stored in BaseCityLegend.
    if (state.GraphKind >= gkBaseVsNational)
        BaseCityLegend = series.baseCityLegend;
    picture.x = series.x;
    picture.y = series.y;
    picture.bottomAxisTitle = series.bottomAxisTitle;

    bool dotsFailed = false;
    const QColor red = kSeriesColors[1];
    const QColor blue = kSeriesColors[2];
    switch (state.GraphKind) {
    case gkSalary: {
        // Both calls run even when the first fails, so each city that is found adds its dots. The
        // draw fails only when neither city is found while the dots are on.
        const bool baseFound = AddCityDots(BaseCityRec, red, dotsShown);
        const bool destFound = AddCityDots(DestCityRec, blue, dotsShown);
        dotsFailed = !baseFound && !destFound && state.SalaryDotsOn;
        break;
    }
    // Return values are ignored for these kinds, so a missing area leaves no dots but does not
    // fail the draw.
    case gkBaseVsNational: AddCityDots(BaseCityRec, red, dotsShown); break;
    case gkDestVsNational: AddCityDots(DestCityRec, red, dotsShown); break;
    // The first city is the reference whose wages give x; the second is the plotted area whose
    // wages give y.
    case gkBaseVsDest: AddPairDots(DestCityRec, BaseCityRec, red, dotsShown); break;
    case gkDestVsBase: AddPairDots(BaseCityRec, DestCityRec, red, dotsShown); break;
    default: break;
    }

    picture.xMinimum = BottomAxisMinimum(BaseCityLevels);
    picture.xMaximum = BottomAxisMaximum(BaseCityLevels, state.GraphCurrency);
    picture.yMaximum = LeftAxisMaximum(series, picture.dots.sums);
    picture.xLabels = AxisLabels(BaseCityLevels, picture.xMaximum, state.GraphCurrency);
    picture.yLabels = AxisLabels(BaseCityLevels, picture.yMaximum, state.GraphCurrency);
    for (int entry = 0; entry < 3; ++entry) {
        picture.legendNames[size_t(entry)] =
            GetLegendText(state.GraphKind, entry, BaseCityRec, DestCityRec, BaseCityLegend);
        picture.legendLines[size_t(entry)] = LegendLineText(state.GraphKind, entry);
    }
    picture.currencyCaption = MardoData->countries->Currency(state.GraphCurrency);
    // False tells the caller that dots were asked for but neither city had wage data.
    return !dotsFailed;
}

bool TGraphModel::DotsWithheld() const
{
    // Dots are withheld when they are off, when either city has no salary dots, or when either
    // city is user-defined.
    return !GraphState().SalaryDotsOn || !HasSalaryDots(BaseCityRec) || !HasSalaryDots(DestCityRec) ||
           BaseCityRec.userDef || DestCityRec.userDef;
}

TDotRules TGraphModel::Rules(bool balanced) const
{
    TDotRules rules;
    rules.baseCountry = BaseCityRec.cntryIdx;
    rules.balanced = balanced;
    // One Canadian city is enough to limit both areas to the Canadian occupations.
    rules.canadianFilter =
        MardoData->cities->CanadianCity(BaseCityRec) || MardoData->cities->CanadianCity(DestCityRec);
    return rules;
}

bool TGraphModel::AddCityDots(const TCityDataRec& city, const QColor& color, bool shown)
{
    TPrevWageSession& session = PrevWageSession();
    // Withheld dots count as success, so DrawGraph reports no failure when they are switched off.
    if (DotsWithheld())
        return true;
    // After FindOesArea, DestOesRecords serve as the city's own wages, while the national records
    // give the reference wages.
    if (!session.OesAreaIndex || !session.DestOesRecords || !session.NationalOesRecords ||
        !FindOesArea(city, *session.DestOesRecords, *session.OesAreaIndex, false))
        return false;
    if (shown)
        AddSalaryDots(picture.dots, city, BaseCityRec, color, *session.NationalOesRecords, *session.DestOesRecords,
                      Rules(true));
    DotsDrawnFor(city);
    return true;
}

bool TGraphModel::AddPairDots(const TCityDataRec& reference, const TCityDataRec& plotted, const QColor& color,
                              bool shown)
{
    TPrevWageSession& session = PrevWageSession();
    if (DotsWithheld())
        return true;
    // The reference is looked up in DestOesRecords and the plotted area in plottedRecords_, so
    // each list holds one side of the pair.
    if (!session.OesAreaIndex || !session.DestOesRecords ||
        !FindOesArea(reference, *session.DestOesRecords, *session.OesAreaIndex, false) ||
        !FindOesArea(plotted, *plottedRecords_, *session.OesAreaIndex, false))
        return false;
    if (shown)
        AddSalaryDots(picture.dots, plotted, reference, color, *session.DestOesRecords, *plottedRecords_,
                      Rules(false));
    DotsDrawnFor(plotted);
    return true;
}

void TGraphModel::DotsDrawnFor(const TCityDataRec& city)
{
    // On gkSalary both cities call this, so when both are found the destination's names are the
    // ones kept.
    picture.dotsActive = true;
    RelStatCity = MardoData->cities->FullAreaNamePtr(&city, false);
    RelStatCountry = MardoData->countries->GetDataRec(city.cntryIdx).id;
}
