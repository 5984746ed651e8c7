#pragma once
// Draws the graph comparison chart with a QPainter into any rectangle: the
// screen, the clipboard picture (a picture of the screen), the printed
// report and its PDF all come from this one drawing. The chart has two
// numeric axes: the reference area's salary levels across, the plotted
// areas' values up; three smoothed lines (or groups of three bars standing
// at the same levels), the salary dots, and on screen the legend.
//
// Sizes are given in pixels at 96 per inch; Scale turns them into pixels
// of the device (1 on screen, the device's resolution / 96 on paper).

#include "graphdots.h"

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class QPainter;

// The series' colours: gray (national or reference), red, blue.
extern const std::array<QColor, 3> kSeriesColors;

// Everything the chart shows.
struct TGraphPicture {
    bool bars = false;
    // The points of the three series (entry 0 gray, 1 red, 2 blue).
    std::vector<double> x;
    std::array<std::vector<double>, 3> y;
    double xMinimum = 0;
    double xMaximum = 1;
    double yMaximum = 1; // the vertical axis starts at 0
    std::vector<double> xLabels;
    std::vector<double> yLabels;
    QString bottomAxisTitle;
    QString leftAxisTitle = QStringLiteral("Area Levels");
    // The salary dots, drawn while active.
    TDotSeries dots;
    bool dotsActive = false;
    // The legend's names and what each line stands for; the currency of
    // the values ("All values in " + it).
    std::array<QString, 3> legendNames;
    std::array<QString, 3> legendLines;
    QString currencyCaption;
};

// How the chart is dressed: on screen with its pale yellow gradient and its
// legend, for output plain white without the legend (the report draws its
// own) and with a little room on the right.
struct TGraphStyle {
    bool gradient = true;
    bool legend = true;
    QColor leftWall = QColor(255, 255, 128);
    double rightMarginPercent = 0;
    // The device pixels at the bottom left that something over the chart
    // (the screen's dots button) covers, from the chart's bottom left
    // corner: the bottom axis labels stay above it, its title right of it.
    QSizeF coveredBottomLeft;
    static TGraphStyle Screen() { return {}; }
    static TGraphStyle Output() { return {false, false, Qt::white, 1, {}}; }
};

// The smallest chart (at 96 pixels per inch) whose legend, "Graph Type"
// box and axis labels are whole and apart.
inline constexpr QSize kGraphMinimumSize(300, 200);

// A label of an axis as drawn: its value, its text and where the text
// stands.
struct TAxisLabel {
    double value = 0;
    QString text;
    QRectF rect;
};

// Where the chart's parts lie in a target rectangle.
class TGraphLayout {
public:
    TGraphLayout(const TGraphPicture& picture, const QRectF& target, const TGraphStyle& style, double scale);

    const QRectF& PlotArea() const { return plot_; }
    QPointF Map(double x, double y) const;
    // The axis labels drawn, from the lowest value: where the chart is too
    // small for all of them, a label is left out rather than drawn over
    // its neighbour (or under what covers the chart's bottom left).
    const std::vector<TAxisLabel>& XLabels() const { return xLabels_; }
    const std::vector<TAxisLabel>& YLabels() const { return yLabels_; }
    // The screen's legend, inside the chart: at the top left of the plot for
    // bars, at the bottom right for lines, above the bottom axis labels.
    const QRectF& Legend() const { return legend_; }
    // The part of the legend whose clicks choose a city: its width, its top
    // 84 pixels.
    QRectF LegendClickArea() const;
    // Where the "Graph Type" box goes: inside the legend below its entries.
    QPointF GraphTypeBoxPosition() const;
    // The index of the dot under Pos (the one drawn last when several
    // are), -1 when none.
    int DotAt(const QPointF& pos) const;
    // The width of one bar: a group of three takes 55 % of the room its
    // level has, but never less than a bar can be seen at; where levels
    // lie close, groups reach into their neighbours' room.
    double BarWidth() const;

    // "All values in " and the currency, at the bottom right beside the
    // legend; none without the legend.
    const QString& CurrencyNote() const { return currencyNote_; }
    const QRectF& CurrencyNoteRect() const { return currencyNoteRect_; }
    // The bottom axis title as drawn: centred under the plot, moved left
    // or shortened ("...") so that it keeps clear of the currency note.
    const QString& BottomTitle() const { return bottomTitle_; }
    const QRectF& BottomTitleRect() const { return bottomTitleRect_; }

    double Scale() const { return scale_; }
    const QRectF& Target() const { return target_; }

private:
    void PlaceXLabels(const QRectF& covered);
    void PlaceYLabels();
    void PlaceLegend();
    void PlaceBottomTexts(const TGraphStyle& style);
    // The bottom left part something covers, in device pixels.
    QRectF Covered(const TGraphStyle& style) const;

    const TGraphPicture& picture_;
    QRectF target_;
    QRectF plot_;
    double scale_;
    std::vector<TAxisLabel> xLabels_;
    std::vector<TAxisLabel> yLabels_;
    QRectF legend_;
    QString currencyNote_;
    QRectF currencyNoteRect_;
    QString bottomTitle_;
    QRectF bottomTitleRect_;
};

void PaintGraph(QPainter& painter, const QRectF& target, const TGraphPicture& picture, const TGraphStyle& style,
                double scale);

// A legend name cut from its end until it is no wider than "U.S. National
// Avg." in the legend's font.
QString FitLegendName(const QString& name, double scale);

// Text cut from its end until, with Ellipsis after it, it is no wider than
// Room; Width measures a text.
QString FitToWidth(const QString& text, double room, const std::function<double(const QString&)>& width,
                   const QString& ellipsis = {});

// Where a dot's hint of Size goes for the mouse at Cursor: 10 pixels right
// of it, or left of it where the screen's Available part ends; below its
// top, or above it near the bottom; inside Available in any case.
QPoint DotHintPosition(const QPoint& cursor, const QSize& size, const QRect& available);
