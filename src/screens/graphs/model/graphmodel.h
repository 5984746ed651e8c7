#pragma once
// The graph comparison screen's chart, made from the shared base and
// destination cities (BaseCityRec, DestCityRec): the levels, the series of
// the chosen graph, the axes, the legend's names and the salary dots read
// from the occupational wage data (prevwagedata.h). The screen shows the
// picture it makes (graphpainter.h) and asks it for the dots' statistics.

#include "graphdots.h"
#include "graphpainter.h"
#include "graphvalues.h"

#include <cstdint>
#include <memory>

class TGraphModel {
public:
    // The salary levels of the horizontal axis in GraphCurrency.
    TBaseCityLevels BaseCityLevels{};
    // The reference area's name for the legend of graphs 2 to 5.
    QString BaseCityLegend;
    // The area whose dots were drawn last: its full name and country id.
    QString RelStatCity;
    uint8_t RelStatCountry = 0;
    // What the chart shows; the dots and their point information
    // (GraphPoints) are in picture.dots.
    TGraphPicture picture;

    // The levels for BaseCityRec; GraphCurrency follows its country when
    // it is another base city than the one followed last.
    void ComputeBaseLevels();

    // Draws graph GraphKind as lines or bars (bar graphs have no dots).
    // The national wage records are refilled for the base's country first.
    // Returns false when graph 0 should have shown dots (SalaryDotsOn) and
    // neither city's wages were found.
    bool DrawGraph(bool bars);

    // The dot series off (the dots are kept).
    void DeactivateDots() { picture.dotsActive = false; }
    int DotCount() const { return picture.dots.Count(); }

private:
    // The conditions under which no dots are drawn without that being a
    // failure: dots not wanted, a city without wage data, an average of
    // the user's.
    bool DotsWithheld() const;
    TDotRules Rules(bool balanced) const;
    bool AddCityDots(const TCityDataRec& city, const QColor& color, bool shown);
    bool AddPairDots(const TCityDataRec& reference, const TCityDataRec& plotted, const QColor& color, bool shown);
    void DotsDrawnFor(const TCityDataRec& city);

    // The plotted city's wages for graphs 4 and 5.
    std::unique_ptr<TOesDataList> plottedRecords_ = std::make_unique<TOesDataList>();
};
