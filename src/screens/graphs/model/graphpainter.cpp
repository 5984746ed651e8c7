/*
 * Draws the comparison chart and works out where its parts go. PaintGraph builds a TGraphLayout
 * from the picture, the target rectangle, the style and the scale. The layout's constructor sizes
 * the plot from the margins, the label widths and the 3D depth. It then places the bottom labels,
 * the left labels (which avoid the bottom ones), the legend and the bottom texts, in that order.
 * Map turns data values into device pixels, and every painter, BarWidth and DotAt go through it.
 * The file's sizes are 96-per-inch pixels multiplied by the scale.
 */
#include "graphpainter.h"

#include "foundation/textformat.h"
#include "platform/fonttwins.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

// Indexed by series number 0 to 2 in the bars, the lines and the legend, so a series keeps one
// colour in all of them.
const std::array<QColor, 3> kSeriesColors = {QColor(128, 128, 128), QColor(255, 0, 0), QColor(0, 0, 255)};

namespace {

// Sizes in pixels at 96 per inch.
constexpr double kFontPixels = 11;       // Arial 8 points
// Share of the target's height kept free above the plot (the 3D depth comes on top of it).
constexpr double kTopMarginPercent = 7;
constexpr double kLeftMarginPercent = 1;
constexpr double kTick = 4;
constexpr double kGap = 4;
constexpr double kDepth = 8;             // of the bars and walls in 3D
constexpr double kBarWidthPercent = 55;
// About 2 millimetres on paper: narrower bars, the gray one behind the
// others in 3D most of all, can hardly be told apart.
constexpr double kMinimumBarWidth = 8;
constexpr double kLineWidth = 2;
constexpr double kSquarePoint = 5;
constexpr double kRoundPoint = 3;
// With five levels there are four stretches, so a line has 1 + 4 × 8 = 33 points.
constexpr int kSmoothingSteps = 8;       // points drawn per stretch between two levels
constexpr double kLegendMarkLeft = 3;
constexpr double kLegendTextOffset = 15; // from the colour mark's left edge
const QSizeF kLegendSize(109, 149);
const QPointF kBarLegendPlace(82, 38);   // from the chart's top left corner
// The line legend's right edge from the chart's right edge, and its bottom
// edge from the chart's bottom edge: at the screen's designed width it
// stands from 500 to 609 pixels across.
constexpr double kLineLegendRight = 13;
constexpr double kLineLegendBottom = 54;
constexpr double kLegendEdge = 2;        // the least room between the legend and the chart's edges
// Only the legend's top part takes clicks: 84 of its 149 pixels in height.
constexpr double kLegendClickHeight = 84;
const QPointF kGraphTypeBoxOffset(7, 90); // from the legend's top left corner
constexpr double kLabelGap = 4;          // the least room between two labels of an axis
constexpr double kNoteMargin = 4;        // of the currency note from the chart's edges
constexpr int kHintOffset = 10;          // of a dot's hint from the mouse
const QColor kGradientEnd(255, 255, 193);
const QColor kAxisTitleColor(0, 0, 255);
const QColor kGridColor(192, 192, 192);

// The pixel size is rounded and kept at least 1, so a tiny scale such as 0.04 (11 × 0.04 = 0.44,
// rounding to 0) still gives a usable font.
QFont ChartFont(double scale, bool bold = false)
{
    QFont font(TwinFontFamily(QStringLiteral("Arial")));
    font.setPixelSize(std::max(1, int(std::lround(kFontPixels * scale))));
    font.setBold(bold);
    return font;
}

// The layout measures and places labels from this text, and the painter draws the text the layout
// stored, so measured and drawn widths agree.
QString LabelText(double value)
{
    return RealToText(0, 0, false, value, true);
}

// Zero for lines, so the depth terms in the margins, the walls and the clip all vanish.
double Depth(const TGraphPicture& picture, double scale)
{
    return picture.bars ? kDepth * scale : 0;
}

// Monotone cubic interpolation through the points, so the smoothed line
// never swings above or below its levels.
QPolygonF SmoothedLine(const std::vector<QPointF>& points)
{
    const size_t n = points.size();
    QPolygonF line;
    // With two points the line is straight, and with none or one nothing is drawn.
    if (n < 3) {
        for (const QPointF& p : points)
            line << p;
        return line;
    }
    // Secant slope of each stretch; a stretch whose x does not grow gets slope 0 instead of a
    // division by zero.
    std::vector<double> slopes(n - 1);
    for (size_t k = 0; k + 1 < n; ++k) {
        const double h = points[k + 1].x() - points[k].x();
        slopes[k] = h > 0 ? (points[k + 1].y() - points[k].y()) / h : 0;
    }
    std::vector<double> tangents(n);
    tangents[0] = slopes[0];
    tangents[n - 1] = slopes[n - 2];
    // An inner tangent is the mean of its neighbours' slopes only when both rise or both fall;
    // otherwise it is 0, making that level a flat turning point.
    for (size_t k = 1; k + 1 < n; ++k)
        tangents[k] = slopes[k - 1] * slopes[k] > 0 ? (slopes[k - 1] + slopes[k]) / 2 : 0;
    // Each stretch bounds its end tangents to a circle of radius 3 measured in units of its slope.
    // For example, a = b = 3 gives a length of 18 > 9 and t ≈ 0.707, so both tangents shrink to
    // about 2.12 × the slope. A flat stretch forces both tangents to 0. A tangent shrunk here is
    // also the start tangent of the next stretch.
    for (size_t k = 0; k + 1 < n; ++k) {
        if (slopes[k] == 0) {
            tangents[k] = tangents[k + 1] = 0;
            continue;
        }
        const double a = tangents[k] / slopes[k];
        const double b = tangents[k + 1] / slopes[k];
        const double length = a * a + b * b;
        if (length > 9) {
            const double t = 3 / std::sqrt(length);
            tangents[k] = t * a * slopes[k];
            tangents[k + 1] = t * b * slopes[k];
        }
    }
    line << points[0];
    for (size_t k = 0; k + 1 < n; ++k) {
        const double h = points[k + 1].x() - points[k].x();
        // Where x does not grow, the next point is joined directly without interpolation.
        if (h <= 0) {
            line << points[k + 1];
            continue;
        }
        // Cubic Hermite evaluation at t = 1/8 … 1; each stretch's start point is already in the
        // line, so t = 0 is skipped.
        for (int step = 1; step <= kSmoothingSteps; ++step) {
            const double t = double(step) / kSmoothingSteps;
            const double t2 = t * t;
            const double t3 = t2 * t;
            const double y = (2 * t3 - 3 * t2 + 1) * points[k].y() + (t3 - 2 * t2 + t) * h * tangents[k] +
                             (-2 * t3 + 3 * t2) * points[k + 1].y() + (t3 - t2) * h * tangents[k + 1];
            line << QPointF(points[k].x() + t * h, y);
        }
    }
    return line;
}

// The gradient runs from white at the top to pale yellow at the bottom; output uses plain white.
void PaintBackground(QPainter& painter, const QRectF& target, const TGraphStyle& style)
{
    if (style.gradient) {
        QLinearGradient gradient(target.topLeft(), target.bottomLeft());
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, kGradientEnd);
        painter.fillRect(target, gradient);
    } else {
        painter.fillRect(target, Qt::white);
    }
}

// The left wall and the back of the 3D bar chart.
void PaintWalls(QPainter& painter, const QRectF& plot, double depth, const TGraphStyle& style)
{
    // Up and right by the depth (negative y is up), so the back wall sits behind the plot's front.
    const QPointF back(depth, -depth);
    painter.setPen(QPen(Qt::gray, 0));
    painter.setBrush(style.leftWall);
    // The left wall is filled with the style's colour, and the back wall is only outlined.
    painter.drawPolygon(QPolygonF{plot.bottomLeft(), plot.topLeft(), plot.topLeft() + back, plot.bottomLeft() + back});
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot.translated(back));
}

void PaintAxes(QPainter& painter, const TGraphLayout& layout, const TGraphPicture& picture, double depth)
{
    const double s = layout.Scale();
    const QRectF& plot = layout.PlotArea();
    const QPointF back(depth, -depth);
    const QFont labelFont = ChartFont(s);
    const QFontMetricsF metrics(labelFont);

    // The grid at the labels, on the back wall.
    painter.setPen(QPen(kGridColor, std::max(1.0, s), Qt::DotLine));
    for (double v : picture.xLabels) {
        const double x = layout.Map(v, 0).x();
        painter.drawLine(QPointF(x, plot.bottom()) + back, QPointF(x, plot.top()) + back);
    }
    for (double v : picture.yLabels) {
        const double y = layout.Map(picture.xMinimum, v).y();
        painter.drawLine(QPointF(plot.left(), y) + back, QPointF(plot.right(), y) + back);
    }

    painter.setPen(QPen(Qt::black, std::max(1.0, s)));
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.setFont(labelFont);
    for (double v : picture.xLabels) {
        const double x = layout.Map(v, 0).x();
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + kTick * s));
    }
    for (double v : picture.yLabels) {
        const double y = layout.Map(picture.xMinimum, v).y();
        painter.drawLine(QPointF(plot.left() - kTick * s, y), QPointF(plot.left(), y));
    }
    // Only the labels the layout kept are drawn; the text's top plus the ascent gives its
    // baseline.
    for (const auto* labels : {&layout.XLabels(), &layout.YLabels()})
        for (const TAxisLabel& label : *labels)
            painter.drawText(QPointF(label.rect.left(), label.rect.top() + metrics.ascent()), label.text);

    const QFont titleFont = ChartFont(s, true);
    const QFontMetricsF titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(kAxisTitleColor);
    const QRectF& bottomTitle = layout.BottomTitleRect();
    painter.drawText(QPointF(bottomTitle.left(), bottomTitle.top() + titleMetrics.ascent()), layout.BottomTitle());

    // After the -90° turn the text runs upwards from the origin. Starting half its width below the
    // plot's centre therefore centres it. The baseline stands one ascent right of the left margin.
    const double leftTitleWidth = titleMetrics.horizontalAdvance(picture.leftAxisTitle);
    const double leftTitleX = layout.Target().left() + layout.Target().width() * kLeftMarginPercent / 100 +
                              titleMetrics.ascent();
    painter.save();
    painter.translate(leftTitleX, plot.center().y() + leftTitleWidth / 2);
    painter.rotate(-90);
    painter.drawText(QPointF(0, 0), picture.leftAxisTitle);
    painter.restore();
}

// Each level gets a group of three bars centred on its x, with series s s bar-widths from the
// group's left. For example, a centre of 200 and a width of 10 give the three bars 185–195,
// 195–205 and 205–215. Tops above the axis are cut at the plot's top, and a series with fewer
// values than levels just has no bar there. In 3D the lighter top and the darker side are drawn
// first, so the front covers their edges.
void PaintBars(QPainter& painter, const TGraphLayout& layout, const TGraphPicture& picture, double depth)
{
    const QRectF& plot = layout.PlotArea();
    const size_t n = picture.x.size();
    if (n == 0)
        return;
    const double barWidth = layout.BarWidth();
    const double groupWidth = 3 * barWidth;
    const QPointF back(depth, -depth);
    for (size_t i = 0; i < n; ++i) {
        const double centre = layout.Map(picture.x[i], 0).x();
        for (size_t s = 0; s < 3; ++s) {
            if (i >= picture.y[s].size())
                continue;
            const double top = std::max(plot.top(), layout.Map(picture.x[i], picture.y[s][i]).y());
            const QRectF front(QPointF(centre - groupWidth / 2 + double(s) * barWidth, top),
                               QPointF(centre - groupWidth / 2 + double(s + 1) * barWidth, plot.bottom()));
            const QColor color = kSeriesColors[s];
            painter.setPen(QPen(color.darker(150), 0));
            if (depth > 0) {
                painter.setBrush(color.lighter(130));
                painter.drawPolygon(QPolygonF{front.topLeft(), front.topLeft() + back, front.topRight() + back,
                                              front.topRight()});
                painter.setBrush(color.darker(130));
                painter.drawPolygon(QPolygonF{front.topRight(), front.topRight() + back, front.bottomRight() + back,
                                              front.bottomRight()});
            }
            painter.setBrush(color);
            painter.drawRect(front);
        }
    }
}

// Each series takes as many points as both its x and y lists have. The smoothed line goes through
// them, and markers sit on the real levels, not on the smoothing points.
void PaintLines(QPainter& painter, const TGraphLayout& layout, const TGraphPicture& picture)
{
    const double s = layout.Scale();
    for (size_t series = 0; series < 3; ++series) {
        std::vector<QPointF> points;
        for (size_t i = 0; i < picture.x.size() && i < picture.y[series].size(); ++i)
            points.push_back(layout.Map(picture.x[i], picture.y[series][i]));
        const QColor color = kSeriesColors[series];
        painter.setPen(QPen(color, kLineWidth * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(SmoothedLine(points));
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(color);
        for (const QPointF& p : points) {
            // The base's points are round, the others square.
            if (series == 1) {
                const double d = kRoundPoint * s;
                painter.drawEllipse(QRectF(p.x() - d / 2, p.y() - d / 2, d, d));
            } else {
                const double d = kSquarePoint * s;
                painter.drawRect(QRectF(p.x() - d / 2, p.y() - d / 2, d, d));
            }
        }
    }
}

// A dot without a matching point-information entry is drawn red; its diameter comes from its
// radius through DotPixelSize, times the scale.
void PaintDots(QPainter& painter, const TGraphLayout& layout, const TGraphPicture& picture)
{
    const double s = layout.Scale();
    painter.setPen(Qt::NoPen);
    const TDotSeries& series = picture.dots;
    for (size_t i = 0; i < series.dots.size(); ++i) {
        const TSalaryDot& dot = series.dots[i];
        const double d = DotPixelSize(dot.radius) * s;
        const QPointF p = layout.Map(dot.x, dot.y);
        painter.setBrush(i < series.GraphPoints.size() ? series.GraphPoints[i].Color : Qt::red);
        painter.drawEllipse(QRectF(p.x() - d / 2, p.y() - d / 2, d, d));
    }
}

// Entries stand 28 pixels apart from 7 pixels below the top, each with a colour mark (a square for
// bars, a short line otherwise), a fitted name and a second line. The currency note is drawn here
// too, so it appears only with the legend.
void PaintLegend(QPainter& painter, const TGraphLayout& layout, const TGraphPicture& picture)
{
    const double s = layout.Scale();
    const QRectF legend = layout.Legend();
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    painter.drawRect(legend);
    const QFont font = ChartFont(s);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (size_t entry = 0; entry < 3; ++entry) {
        const double top = legend.top() + (7 + 28 * double(entry)) * s;
        const double markLeft = legend.left() + kLegendMarkLeft * s;
        const QColor color = kSeriesColors[entry];
        if (picture.bars) {
            painter.fillRect(QRectF(markLeft, top + 1 * s, 12 * s, 12 * s), color);
        } else {
            painter.setPen(QPen(color, 2 * s));
            painter.drawLine(QPointF(markLeft, top + 6 * s), QPointF(markLeft + 12 * s, top + 6 * s));
        }
        painter.setPen(Qt::black);
        const double textLeft = markLeft + kLegendTextOffset * s;
        painter.drawText(QPointF(textLeft, top + metrics.ascent()), FitLegendName(picture.legendNames[entry], s));
        painter.drawText(QPointF(textLeft, top + metrics.height() + metrics.ascent()), picture.legendLines[entry]);
    }
    const QRectF& note = layout.CurrencyNoteRect();
    painter.drawText(QPointF(note.left(), note.top() + metrics.ascent()), layout.CurrencyNote());
}

} // namespace

// Left margin: 1 % plus the rotated title's height, gap, tick and gap, and the widest left label.
// Right margin: the style's percentage, half the last bottom label (labels are centred on their
// value) but at least 8 pixels, and the depth. The plot is kept at least 1 pixel wide and high
// however small the target is.
TGraphLayout::TGraphLayout(const TGraphPicture& picture, const QRectF& target, const TGraphStyle& style, double scale)
    : picture_(picture), target_(target), scale_(scale)
{
    const double s = scale;
    const QFontMetricsF label(ChartFont(s));
    const QFontMetricsF title(ChartFont(s, true));
    double widest = 0;
    for (double v : picture.yLabels)
        widest = std::max(widest, label.horizontalAdvance(LabelText(v)));
    const double lastLabel =
        picture.xLabels.empty() ? 0 : label.horizontalAdvance(LabelText(picture.xLabels.back())) / 2;
    const double depth = Depth(picture, s);
    const double left = target.left() + target.width() * kLeftMarginPercent / 100 + title.height() +
                        (kGap + kTick + kGap) * s + widest;
    const double right =
        target.right() - target.width() * style.rightMarginPercent / 100 - std::max(lastLabel, 8 * s) - depth;
    const double top = target.top() + target.height() * kTopMarginPercent / 100 + depth;
    double bottom = target.bottom() - (kTick + 3 * kGap) * s - label.height() - title.height();
    plot_ = QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));
    // Where what covers the bottom left (the dots button) would hide the
    // first labels, the labels go above it.
    const QRectF covered = Covered(style);
    // The labels are first placed with nothing excluded to test for overlap. If any would sit
    // under the covered corner, the plot's bottom rises so that the labels end a gap above it; the
    // bottom only ever moves up.
    if (!covered.isEmpty()) {
        PlaceXLabels({});
        const bool hidden = std::any_of(xLabels_.cbegin(), xLabels_.cend(), [&covered](const TAxisLabel& l) {
            return l.rect.left() < covered.right() && l.rect.bottom() > covered.top();
        });
        if (hidden)
            bottom = std::min(bottom, covered.top() - kGap * s - label.height() - (kTick + kGap) * s);
        plot_.setBottom(std::max(top + 1, bottom));
    }
    // Placed again for the final bottom edge, now dropping any label that still meets the covered
    // part.
    PlaceXLabels(covered);
    PlaceYLabels();
    PlaceLegend();
    PlaceBottomTexts(style);
}

// An empty size gives an empty rectangle, which no label intersects, so nothing is dropped.
QRectF TGraphLayout::Covered(const TGraphStyle& style) const
{
    const QSizeF& size = style.coveredBottomLeft;
    if (size.isEmpty())
        return {};
    return {QPointF(target_.left(), target_.bottom() - size.height()), size};
}

// Greedy from the lowest value: a label is kept unless it starts within the label gap of the last
// kept label's right edge or meets the covered part. For an uncovered chart the first label is
// therefore always kept.
void TGraphLayout::PlaceXLabels(const QRectF& covered)
{
    const QFontMetricsF metrics(ChartFont(scale_));
    const double top = plot_.bottom() + (kTick + kGap) * scale_;
    xLabels_.clear();
    for (double v : picture_.xLabels) {
        const QString text = LabelText(v);
        const double width = metrics.horizontalAdvance(text);
        const QRectF rect(Map(v, 0).x() - width / 2, top, width, metrics.height());
        if (!xLabels_.empty() && rect.left() < xLabels_.back().rect.right() + kLabelGap * scale_)
            continue;
        if (rect.intersects(covered))
            continue;
        xLabels_.push_back({v, text, rect});
    }
}

// Each label is centred on its grid line. Values rise upwards, so a label is dropped when its
// bottom comes within one scaled pixel of the last kept label's top. It is also dropped when it
// meets a bottom label near the origin, which is why the bottom labels must be placed first.
void TGraphLayout::PlaceYLabels()
{
    const QFontMetricsF metrics(ChartFont(scale_));
    yLabels_.clear();
    for (double v : picture_.yLabels) {
        const QString text = LabelText(v);
        const double width = metrics.horizontalAdvance(text);
        const double y = Map(picture_.xMinimum, v).y();
        const QRectF rect(plot_.left() - (kTick + kGap) * scale_ - width, y - metrics.ascent() / 2 - 1, width,
                          metrics.height());
        if (!yLabels_.empty() && rect.bottom() > yLabels_.back().rect.top() - scale_)
            continue;
        if (std::any_of(xLabels_.cbegin(), xLabels_.cend(), [&rect](const TAxisLabel& l) { return l.rect.intersects(rect); }))
            continue;
        yLabels_.push_back({v, text, rect});
    }
}

// The starting place depends on bars or lines, and is then clamped. The bottom may not pass the
// bottom labels' top, and the top may not leave the target; the top limit is applied last, so it
// wins when both cannot hold. Horizontally the left edge wins in the same way.
void TGraphLayout::PlaceLegend()
{
    const double s = scale_;
    const QSizeF size = kLegendSize * s;
    QPointF topLeft = picture_.bars ? target_.topLeft() + kBarLegendPlace * s
                                    : QPointF(target_.right() - kLineLegendRight * s - size.width(),
                                              target_.bottom() - kLineLegendBottom * s - size.height());
    // Above the bottom axis labels, inside the chart, however small it is.
    const double labelsTop = plot_.bottom() + kTick * s;
    const double edge = kLegendEdge * s;
    topLeft.setY(std::max(std::min(topLeft.y(), labelsTop - size.height()), target_.top() + edge));
    topLeft.setX(std::max(std::min(topLeft.x(), target_.right() - edge - size.width()), target_.left() + edge));
    legend_ = QRectF(topLeft, size);
}

QRectF TGraphLayout::LegendClickArea() const
{
    return {legend_.topLeft(), QSizeF(legend_.width(), kLegendClickHeight * scale_)};
}

QPointF TGraphLayout::GraphTypeBoxPosition() const
{
    return legend_.topLeft() + kGraphTypeBoxOffset * scale_;
}

// The title may not start left of the larger of the left margin and the covered width. With the
// legend it must also end two gaps before the currency note, which is placed at the bottom right
// with its descent inside the margin.
void TGraphLayout::PlaceBottomTexts(const TGraphStyle& style)
{
    const double s = scale_;
    const QFontMetricsF label(ChartFont(s));
    const QFontMetricsF title(ChartFont(s, true));
    const double titleLeftmost =
        target_.left() + std::max(target_.width() * kLeftMarginPercent / 100, style.coveredBottomLeft.width());
    double titleRightmost = target_.right() - kNoteMargin * s;
    if (style.legend) {
        currencyNote_ = QStringLiteral("All values in ") + picture_.currencyCaption;
        const double width = label.horizontalAdvance(currencyNote_);
        const double baseline = target_.bottom() - kNoteMargin * s - label.descent();
        currencyNoteRect_ = QRectF(target_.right() - kNoteMargin * s - width, baseline - label.ascent(), width,
                                   label.ascent() + label.descent());
        titleRightmost = currencyNoteRect_.left() - 2 * kGap * s;
    }
    // Names of the user's averages run to 60 characters: such a title may
    // reach the currency note beside it.
    const auto width = [&title](const QString& text) { return title.horizontalAdvance(text); };
    bottomTitle_ = FitToWidth(picture_.bottomAxisTitle, titleRightmost - titleLeftmost, width, QStringLiteral("..."));
    const double titleWidth = width(bottomTitle_);
    // The title is centred under the plot, then moved left if it would pass the right limit; the
    // left limit is applied last and wins.
    const double left =
        std::max(titleLeftmost, std::min(plot_.center().x() - titleWidth / 2, titleRightmost - titleWidth));
    // The title's baseline stands below the tick, the gaps and one label height under the plot.
    const double baseline = plot_.bottom() + (kTick + 2 * kGap) * s + label.height() + title.ascent();
    bottomTitleRect_ = QRectF(left, baseline - title.ascent(), titleWidth, title.ascent() + title.descent());
}

// Linear in both axes. For example, with x from 20000 to 100000, a plot left of 50 and a width of
// 400, x = 60000 maps to 50 + 0.5 × 400 = 250. An empty x range puts everything at the left edge,
// and yMaximum ≤ 0 puts everything at the bottom.
QPointF TGraphLayout::Map(double x, double y) const
{
    const double xSpan = picture_.xMaximum - picture_.xMinimum;
    const double px = plot_.left() + (xSpan > 0 ? (x - picture_.xMinimum) / xSpan : 0) * plot_.width();
    const double py = plot_.bottom() - (picture_.yMaximum > 0 ? y / picture_.yMaximum : 0) * plot_.height();
    return {px, py};
}

double TGraphLayout::BarWidth() const
{
    // The room of a level: the plot's width shared by the levels, or the
    // gap to the nearest level.
    const size_t n = picture_.x.size();
    double room = plot_.width() / double(std::max<size_t>(n, 1));
    for (size_t i = 1; i < n; ++i)
        room = std::min(room, Map(picture_.x[i], 0).x() - Map(picture_.x[i - 1], 0).x());
    // Example: a 400-pixel plot with five levels gives a room of 80; a nearest gap of 40 lowers it
    // to 40, and 55 % of that is 22. At scale 1 this is less than 3 × 8 = 24, so each bar is 24 /
    // 3 = 8 pixels wide.
    return std::max(room * kBarWidthPercent / 100, 3 * kMinimumBarWidth * scale_) / 3;
}

// The search runs from the last dot backwards, because later dots are drawn over earlier ones.
// Each dot counts within a square reaching half its diameter plus 2 pixels from its centre.
// Nothing is found while the dots are off or the position lies outside the plot.
int TGraphLayout::DotAt(const QPointF& pos) const
{
    if (!picture_.dotsActive || !plot_.contains(pos))
        return -1;
    const std::vector<TSalaryDot>& dots = picture_.dots.dots;
    for (int i = int(dots.size()) - 1; i >= 0; --i) {
        const QPointF p = Map(dots[size_t(i)].x, dots[size_t(i)].y);
        const double reach = (DotPixelSize(dots[size_t(i)].radius) / 2.0 + 2) * scale_;
        if (std::abs(p.x() - pos.x()) <= reach && std::abs(p.y() - pos.y()) <= reach)
            return i;
    }
    return -1;
}

void PaintGraph(QPainter& painter, const QRectF& target, const TGraphPicture& picture, const TGraphStyle& style,
                double scale)
{
    // The outer save undoes the antialiasing and the clip to the target once the chart is drawn,
    // so the caller's painter state is unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(target);
    const TGraphLayout layout(picture, target, style, scale);
    const double depth = Depth(picture, scale);
    PaintBackground(painter, target, style);
    if (picture.bars)
        PaintWalls(painter, layout.PlotArea(), depth, style);
    PaintAxes(painter, layout, picture, depth);

    // What lies beyond the axes' ranges is cut off.
    painter.save();
    // The clip is widened up and right by the depth so the bars' 3D tops and sides stay visible;
    // intersecting keeps it within the target.
    painter.setClipRect(layout.PlotArea().adjusted(0, -depth, depth, 0), Qt::IntersectClip);
    if (picture.bars) {
        PaintBars(painter, layout, picture, depth);
    } else {
        PaintLines(painter, layout, picture);
        if (picture.dotsActive)
            PaintDots(painter, layout, picture);
    }
    painter.restore();

    if (style.legend)
        PaintLegend(painter, layout, picture);
    painter.restore();
}

QString FitLegendName(const QString& name, double scale)
{
    const QFontMetricsF metrics(ChartFont(scale));
    // No wider than the legend's room either, whatever the font's widths.
    const double room = (kLegendSize.width() - kLegendMarkLeft - kLegendTextOffset - 2) * scale;
    const double widest = std::min(metrics.horizontalAdvance(QStringLiteral("U.S. National Avg.")), room);
    return FitToWidth(name, widest, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
}

// Text that fits is returned unchanged. Otherwise characters are chopped from the end until the
// text with the ellipsis fits or nothing is left. With no ellipsis the test is on the bare text. A
// result emptied by chopping comes back empty, without the ellipsis.
QString FitToWidth(const QString& text, double room, const std::function<double(const QString&)>& width,
                   const QString& ellipsis)
{
    if (width(text) <= room)
        return text;
    QString fitted = text;
    do
        fitted.chop(1);
    while (!fitted.isEmpty() && width(fitted + ellipsis) > room);
    // What is left of a word's end ends the text, not a blank.
    while (!ellipsis.isEmpty() && fitted.endsWith(QLatin1Char(' ')))
        fitted.chop(1);
    return fitted.isEmpty() ? QString() : fitted + ellipsis;
}

// Example: with the cursor at x 790, a hint 100 wide and room from 0 to 800, 800 + 100 passes 800,
// so x flips to 790 − 10 − 100 = 680. Vertically the hint flips above the cursor instead.
QPoint DotHintPosition(const QPoint& cursor, const QSize& size, const QRect& available)
{
    int x = cursor.x() + kHintOffset;
    if (x + size.width() > available.left() + available.width())
        x = cursor.x() - kHintOffset - size.width();
    int y = cursor.y();
    if (y + size.height() > available.top() + available.height())
        y = cursor.y() - size.height();
    // A hint larger than the room left on either side still starts on it.
    x = std::max(available.left(), std::min(x, available.left() + available.width() - size.width()));
    y = std::max(available.top(), std::min(y, available.top() + available.height() - size.height()));
    return {x, y};
}
