#pragma once
// What the two-city screen's report templates ask of it: the texts of the
// report variables, the names in the graph comparison's label boxes and the
// drawing of its two charts. No report run is needed to compute them, so
// everything here takes the screen's figures and the few services of a run
// it uses as parameters.

#include "areas/arearecords.h"
#include "report/reportvariable.h"

#include <QString>
#include <QStringList>
#include <functional>

class TTwoCityValues;
struct TTwoCityGraph;

struct TTwoCityReportData {
    const TTwoCityValues* values = nullptr;
    const TTwoCityGraph* graph = nullptr;
    int baseCurrency = 0;
    QString baseCurrencyCaption;
    QString destCurrencyCaption;
    // An area's name shortened to a width in report units (ids 2 and 3).
    std::function<QString(const TCityDataRec&, int width)> abbreviate;
};

// The screen's answer to variable v; BaseText is the answer the report
// screens share, kept for every id the two-city templates do not own.
QString TwoCityVariableText(const TTwoCityReportData& data, const TVariable& v, const QString& baseText);

// The salary (or, with cost of living, the cost-of-living) equation
// comparison of the destination over the base at one level: with
// x = d.coef / b.coef (d.coef when b.coef is 0), part 1 is d.intr - x * b.intr
// as a whole number, part 3 the same as the term that follows "x base" in an
// equation ("+ 241", "− 59": a minus sign, never "+ -59"), any other part x
// with three decimals.
QString EquationText(const TCityEqRec& base, const TCityEqRec& dest, int part);

// The name in a label box of the graph comparison: the full name cut at
// its first comma, the parent area short, every " Average" removed; a word
// wider than the box that holds a hyphen (not at its end) may break after
// its first hyphen.
QString LabelBoxName(const TCityDataRec& city, int boxWidth, const std::function<int(const QString&)>& textWidth);

// The lines of a label box: words wrapped into Width; a word wider than the
// box alone is cut and ends in "...".
QStringList LabelBoxLines(const QString& name, int width, const std::function<int(const QString&)>& textWidth);

// The drawing operations of a running report the charts use, in template
// units (300 per inch) on the page.
class TChartPainter {
public:
    virtual ~TChartPainter() = default;
    virtual void SetFont(int size, bool bold) = 0;
    // Just: 'L', 'C' or 'R'; angle in degrees.
    virtual void Text(const QString& text, int x, int y, QChar just, int angle = 0) = 0;
    virtual void Line(int x1, int y1, int x2, int y2, int penWidth) = 0;
    // A solid gray of shade percent, without outline.
    virtual void Shade(int x1, int y1, int x2, int y2, int shade) = 0;
};

// CUSTOM 1: the line chart of salaries and costs of living against base
// salaries; CUSTOM 2: the bars of the differences, from the zero line of the
// percentage axis, with their legend.
void DrawTwoCityLineChart(const TTwoCityGraph& graph, const QString& destName, TChartPainter& painter);
void DrawTwoCityBarChart(const TTwoCityGraph& graph, TChartPainter& painter);

// Where the label boxes of variables 1001 to 1003 go, in inches.
struct TLabelBox {
    double left = 0;
    double top = 4.16;
    double width = 1.05;
};
TLabelBox LabelBoxOf(int id);
