/*
 * Turns the two-city screen's figures and graph into report texts and drawings.
 * TwoCityVariableText dispatches on a variable's id. It reads grid figures through FigureCell,
 * graph arrays through the 1-based, bounds-checked Entry, and equation terms through EquationText,
 * and it returns baseText for any id it does not handle. LabelBoxName builds a label box's name
 * and LabelBoxLines wraps it, both measuring text with a width function the caller passes in. The
 * two draw functions place text, lines and shades on a TChartPainter at fixed template
 * coordinates, using arrays the graph computation has already filled.
 */
#include "twocityreport.h"

#include "twocitygraph.h"
#include "twocityvalues.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/mardodata.h"
#include "foundation/textformat.h"

#include <QStringList>
#include <cmath>

namespace {

QString Whole(double value) { return RealToText(0, 0, false, value, true); }
QString Decimals(double value, int decimals) { return RealToText(0, uint8_t(decimals), false, value, true); }

// Entry n (from 1) of an array, or none when the template asks past it.
template <typename T, size_t N>
const T* Entry(const std::array<T, N>& a, int n)
{
    // For example, with N = 6, n = 1 gives a[0], n = 6 gives a[5], and n = 0 or n = 7 gives null,
    // which the callers turn into an empty text.
    return n >= 1 && n <= int(N) ? &a[size_t(n - 1)] : nullptr;
}

// Any column outside 1 to 3, figure outside 0 to 3 or decimals outside 0 to 9 gives an empty text.
// A blank figure also gives an empty text. A request for one decimal marks a percentage, so a
// percent sign is appended.
QString FigureCell(const TTwoCityValues& values, int column, int figure, int decimals)
{
    if (column < 1 || column > 3 || figure < 0 || figure > 3 || decimals < 0 || decimals > 9)
        return {};
    if (values.BlankFigure(column, figure))
        return {};
    QString text = Decimals(values.Cells[column][figure], decimals);
    if (decimals == 1)
        text += QLatin1Char('%');
    return text;
}

// The counter is 1-based, and a counter outside the list gives an empty name.
QString MemberName(const QList<TMemberArea>& list, int counter)
{
    return counter >= 1 && counter <= list.size() ? list[counter - 1].fullName : QString();
}

} // namespace

QString EquationText(const TCityEqRec& base, const TCityEqRec& dest, int part)
{
    // With base coef 2 and intr 100, and dest coef 3 and intr 400, x is 1.5 and the intercept is
    // 400 − 1.5 × 100 = 250. Part 1 then gives "250", part 3 gives "+ 250", and any other part
    // gives x with three decimals. A base coef of 0 uses dest.coef so that nothing is divided by
    // zero.
    const double x = base.coef == 0 ? double(dest.coef) : double(dest.coef) / double(base.coef);
    const double intercept = double(dest.intr) - x * double(base.intr);
    if (part == 1)
        return Whole(intercept);
    if (part == 3) {
        // The whole number decides the sign, so a term never reads "- 0".
        const double whole = std::nearbyint(intercept);
        return (whole < 0 ? QStringLiteral("\u2212 ") : QStringLiteral("+ ")) + Whole(std::fabs(whole));
    }
    return Decimals(x, 3);
}

QString TwoCityVariableText(const TTwoCityReportData& data, const TVariable& v, const QString& baseText)
{
    const TTwoCityValues& values = *data.values;
    const TTwoCityGraph& graph = *data.graph;
    const int i1 = v.i[0], i2 = v.i[1], i3 = v.i[2];
    const int counter = v.loopIdx[0];
    switch (v.id) {
    // The salary level is checked against the name list before indexing, and an out-of-range level
    // gives an empty text.
    case 1:
        return values.SalLevel >= 0 && values.SalLevel < SalLevelNames.size() ? SalLevelNames[values.SalLevel].toUpper()
                                                                               : QString();
    // Without an abbreviate function, ids 2 and 3 give an empty text.
    case 2: return data.abbreviate ? data.abbreviate(values.BaseCity, v.info) : QString();
    case 3: return data.abbreviate ? data.abbreviate(values.DestCity, v.info) : QString();
    case 4: return data.baseCurrencyCaption;
    case 5: return data.destCurrencyCaption;
    case 6: return FigureCell(values, i1, i2, i3);
    case 10: return values.AverageString();
    case 400:
        // Stays true while the loop counter still reaches a member of either list, so the
        // template's loop runs as long as the longer list.
        return BoolToTF(counter <= values.BaseCityList.size() || counter <= values.DestCityList.size());
    case 401: return IntToText(0, false, true, counter);
    case 402: return MemberName(values.BaseCityList, counter);
    case 403: return MemberName(values.DestCityList, counter);
    case 1000: {
        const double* label = Entry(graph.GraphInfo.bgXaxis, i1);
        return label ? Decimals(*label, 1) : QString();
    }
    case 1006:
        // The y-axis value is shown in rounded thousands with a "K", and only for i from 1 to 7.
        return i1 >= 1 && i1 <= 7 ? Whole(std::nearbyint(GraphYAxisValue(graph, i1) / 1000)) + QLatin1Char('K') : QString();
    case 1010: {
        const double* pct = Entry(graph.GraphInfo.bgSals, i1);
        return pct ? Decimals(*pct, 1) + QLatin1Char('%') : QString();
    }
    case 1011: {
        const double* value = Entry(graph.SalGraphVals, i1);
        return value ? Whole(*value) : QString();
    }
    case 1012: {
        const double* value = Entry(graph.baseSalaries, i1);
        return value ? Whole(*value) : QString();
    }
    case 1013: {
        const double* value = Entry(graph.ColGraphVals, i1);
        return value ? Whole(*value) : QString();
    }
    case 1014: {
        const double* pct = Entry(graph.GraphInfo.bgCols, i1);
        return pct ? Decimals(*pct, 1) + QLatin1Char('%') : QString();
    }
    case 1015:
    case 1016: {
        // i1 selects the salary level, and i2 passes through as the equation part, so an
        // unexpected part gives x.
        if (i1 < 0 || i1 >= kSalLevelCount)
            return {};
        const TCityDataEqs& base = v.id == 1015 ? values.BaseCity.salEq : values.BaseCity.colEq;
        const TCityDataEqs& dest = v.id == 1015 ? values.DestCity.salEq : values.DestCity.colEq;
        return EquationText(base[size_t(i1)], dest[size_t(i1)], i2);
    }
    case 1017:
        // The base city's minimum-wage floor, in rounded thousands and without a suffix.
        return QString::number(
            qint64(std::nearbyint(MinimumWageFloor(values.BaseCity, data.baseCurrency, 0) / 1000)));
    default: return baseText;
    }
}

// Each word that is too wide is replaced wherever it occurs in the name, not only at its own
// position. A word whose only hyphen is its last character is left whole.
QString LabelBoxName(const TCityDataRec& city, int boxWidth, const std::function<int(const QString&)>& textWidth)
{
    QString name = MardoData->cities->FullAreaNamePtr(&city, false);
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma >= 0)
        name.truncate(comma);
    MardoData->cities->AddParentAreaStr(&city, true, name);
    name.remove(QStringLiteral(" Average"));

    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        const qsizetype hyphen = word.indexOf(QLatin1Char('-'));
        if (hyphen < 0 || hyphen == word.size() - 1 || textWidth(word) <= boxWidth)
            continue;
        QString broken = word;
        broken.insert(hyphen + 1, QLatin1Char(' '));
        name.replace(word, broken);
    }
    return name;
}

// Wraps greedily. A word too wide on its own loses characters until it fits with "..." appended,
// and it can shrink to "..." alone. A line always takes its first word, and a new line starts only
// when the next word would overflow a non-empty line. An empty name gives no lines.
QStringList LabelBoxLines(const QString& name, int width, const std::function<int(const QString&)>& textWidth)
{
    const QString ellipsis = QStringLiteral("...");
    QStringList lines;
    QString line;
    for (QString word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (textWidth(word) > width) {
            while (!word.isEmpty() && textWidth(word + ellipsis) > width)
                word.chop(1);
            word += ellipsis;
        }
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && textWidth(joined) > width) {
            lines << line;
            line = word;
        } else {
            line = joined;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// Only 1001 and 1002 have their own left edge. Every other id, 1003 included, gets 8.72 and a
// width of 1.03.
TLabelBox LabelBoxOf(int id)
{
    switch (id) {
    case 1001: return {7.65, 4.16, 1.05};
    case 1002: return {6.58, 4.16, 1.05};
    default: return {8.72, 4.16, 1.03};
    }
}

void DrawTwoCityLineChart(const TTwoCityGraph& graph, const QString& destName, TChartPainter& painter)
{
    painter.SetFont(10, true);
    painter.Text(destName + QStringLiteral(" Average"), 180, 1162, QLatin1Char('C'), 90);
    painter.SetFont(10, false);

    // For i = 2 and 3, GraphYAxisValue's maximum is at least 84000, so unit is that maximum / 7.
    // For example, 84000 gives a unit of 12000. yOf places 187.5 template units per unit up from
    // 1818, so a value of 24000 lands at 1818 − 375 = 1443.
    const double unit = GraphYAxisValue(graph, 3) - GraphYAxisValue(graph, 2);
    const auto yOf = [unit](double v) { return 1818 - int(std::nearbyint(v * 187.5 / unit)); };
    // Draws twenty star marks, for values from 15000 in steps of 3000, spaced about 46.88 units
    // apart from x = 534.
    for (int k = 0; k < 20; ++k) {
        const double v = 15000 + 3000.0 * k;
        painter.Text(QStringLiteral("*"), 534 + int(std::nearbyint(k * 46.88)), yOf(v) + 20, QLatin1Char('C'));
    }

    // Point 1 is at 534 and point 2 at 675, and later points are 187.5 apart, so point 6 sits at
    // 675 + 4 × 187.5 = 1425.
    const auto xOf = [](int i) { return i == 1 ? 534 : i == 2 ? 675 : 675 + int(std::nearbyint((i - 2) * 187.5)); };
    // Puts a mark at each of the six points and joins each point to the one before with a line of
    // pen width 3.
    const auto series = [&](const std::array<double, 6>& values, const QString& mark) {
        for (int i = 1; i <= 6; ++i) {
            const int x = xOf(i), y = yOf(values[size_t(i - 1)]);
            painter.Text(mark, x, y + 10, QLatin1Char('C'));
            if (i > 1)
                painter.Line(xOf(i - 1), yOf(values[size_t(i - 2)]), x, y, 3);
        }
    };
    series(graph.SalGraphVals, QStringLiteral("S"));
    series(graph.ColGraphVals, QStringLiteral("C"));
}

void DrawTwoCityBarChart(const TTwoCityGraph& graph, TChartPainter& painter)
{
    // Each base salary i gets a 75-unit band. The salary bar fills the top of the band at shade
    // 100 and the cost-of-living bar fills the bottom at shade 40, each starting and ending where
    // the graph's TBarVal puts it.
    for (int i = 1; i <= 6; ++i) {
        const TBarVal& sal = graph.GraphInfo.bgSalsBar[size_t(i - 1)];
        const TBarVal& col = graph.GraphInfo.bgColsBar[size_t(i - 1)];
        painter.Shade(sal.start, 445 + 75 * i, sal.start + sal.length, 473 + 75 * i, 100);
        painter.Shade(col.start, 478 + 75 * i, col.start + col.length, 506 + 75 * i, 40);
    }
    // The zero line of the percentage axis, over the bars that start on it.
    if (graph.GraphInfo.zeroPosition != 0) {
        // Uses the same 1640 offset as the bars' starts. A zeroPosition of 0 draws no line.
        const int zero = 1640 + graph.GraphInfo.zeroPosition;
        // The line runs from just above the first band's salary bar to just below the last band's
        // cost-of-living bar.
        painter.Line(zero, 445 + 75 - 5, zero, 506 + 75 * 6 + 4, 2);
    }
    // Legend swatches use the same two shades as the bars they name.
    painter.Shade(2085, 1025, 2160, 1065, 100);
    painter.Text(QStringLiteral("Salary"), 2175, 1055, QLatin1Char('L'));
    painter.Shade(2500, 1025, 2575, 1065, 40);
    painter.Text(QStringLiteral("Cost of Living"), 2590, 1055, QLatin1Char('L'));
}
