// Where the graph chart puts what it draws, measured in the fonts the
// chart uses: the bottom axis title beside the currency note, the width
// of bars whose levels lie close together, and where a dot's hint goes
// near the edges of the screen.

#include "screens/graphs/model/graphpainter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The longest name an average of the user's can have.
const QString kSixtyCharacters = QStringLiteral("Bonadelle Ranchos-Madera Ranchos and the Valley Town Average");

TGraphPicture LinePicture(const QString& bottomTitle, const QString& currency)
{
    TGraphPicture picture;
    picture.x = {18850, 30000, 45000, 60000, 90000, 135000};
    picture.y = {picture.x, picture.x, picture.x};
    picture.xMinimum = 9425;
    picture.xMaximum = 141250;
    picture.yMaximum = 141250;
    picture.xLabels = picture.x;
    picture.yLabels = picture.x;
    picture.bottomAxisTitle = bottomTitle;
    picture.currencyCaption = currency;
    return picture;
}

TEST(GraphLayout, TheBottomTitleKeepsClearOfTheCurrencyNote)
{
    ASSERT_EQ(kSixtyCharacters.size(), 60);
    struct Case {
        QString title;
        double width;
        bool shortened; // the title does not fit beside the note
    };
    const QString longTitle = kSixtyCharacters + QStringLiteral(" Salary Levels");
    const Case cases[] = {
        {QStringLiteral("Toronto Salary Levels"), 632, false},
        // Centred it would reach the note: it moves left instead.
        {QStringLiteral("Bonadelle Ranchos-Madera Ranchos Salary Levels"), 632, false},
        {QStringLiteral("Bonadelle Ranchos-Madera Ranchos Salary Levels"), 400, true},
        {longTitle, 1366, false},
        {longTitle, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title.toStdString() << " in " << c.width);
        const TGraphPicture picture = LinePicture(c.title, QStringLiteral("Canadian Dollars"));
        const QRectF target(0, 0, c.width, 400);
        const TGraphLayout screen(picture, target, TGraphStyle::Screen(), 1);
        EXPECT_EQ(screen.CurrencyNote(), QStringLiteral("All values in Canadian Dollars"));
        EXPECT_FALSE(screen.BottomTitleRect().intersects(screen.CurrencyNoteRect()));
        EXPECT_TRUE(target.contains(screen.BottomTitleRect()));
        EXPECT_TRUE(target.contains(screen.CurrencyNoteRect()));
        if (c.shortened) {
            EXPECT_TRUE(screen.BottomTitle().endsWith(QStringLiteral("...")));
            EXPECT_TRUE(c.title.startsWith(screen.BottomTitle().chopped(3)));
        } else {
            EXPECT_EQ(screen.BottomTitle(), c.title);
        }
    }

    // Nor does it slide under the dots button at the bottom left.
    TGraphStyle withButton = TGraphStyle::Screen();
    withButton.coveredBottomLeft = QSizeF(95, 26);
    const TGraphPicture bonadelle = LinePicture(
        QStringLiteral("Bonadelle Ranchos Madera Ranchos, California Salary Levels"), QStringLiteral("Canadian Dollars"));
    const TGraphLayout narrow(bonadelle, QRectF(0, 0, 540, 400), withButton, 1);
    EXPECT_GE(narrow.BottomTitleRect().left(), 95);
    EXPECT_FALSE(narrow.BottomTitleRect().intersects(narrow.CurrencyNoteRect()));

    // Where it fits, the title stands centred under the plot.
    const TGraphPicture toronto = LinePicture(QStringLiteral("Toronto Salary Levels"), QStringLiteral("U.S. Dollars"));
    const TGraphLayout centred(toronto, QRectF(0, 0, 632, 400), TGraphStyle::Screen(), 1);
    EXPECT_NEAR(centred.BottomTitleRect().center().x(), centred.PlotArea().center().x(), 0.01);

    // On paper there is no note: the whole title, centred under the plot.
    const TGraphPicture printed = LinePicture(longTitle, QStringLiteral("Canadian Dollars"));
    const TGraphLayout paper(printed, QRectF(300, 560, 1950, 1500), TGraphStyle::Output(), 300 / 96.0);
    EXPECT_TRUE(paper.CurrencyNote().isEmpty());
    EXPECT_EQ(paper.BottomTitle(), longTitle);
    EXPECT_NEAR(paper.BottomTitleRect().center().x(), paper.PlotArea().center().x(), 0.01);
}

// At every size the screen lets the chart have, down to the smallest: the
// legend and the "Graph Type" box whole inside the chart, the axis labels
// inside it and apart, none under the legend or the dots button.
TEST(GraphLayout, TheLegendAndTheLabelsFitEveryChartTheScreenAllows)
{
    const QSizeF typeBox(95, 56); // the screen's "Graph Type" box
    const QSizeF dotsButton(103, 26);
    const QSizeF sizes[] = {QSizeF(kGraphMinimumSize), {374, 200}, {374, 260}, {450, 300}, {622, 354}, {900, 500}};
    for (const bool bars : {false, true}) {
        for (const QSizeF& size : sizes) {
            for (const bool button : {false, true}) {
                SCOPED_TRACE(testing::Message() << (bars ? "bars " : "lines ") << size.width() << "x" << size.height()
                                                << (button ? " with the dots button" : ""));
                TGraphPicture picture = LinePicture(QStringLiteral("United States Average Salary Levels"),
                                                    QStringLiteral("U.S. Dollars"));
                picture.bars = bars;
                TGraphStyle style = TGraphStyle::Screen();
                if (button)
                    style.coveredBottomLeft = dotsButton;
                const QRectF chart(QPointF(0, 0), size);
                const QRectF covered(QPointF(0, size.height() - dotsButton.height()), button ? dotsButton : QSizeF());
                const TGraphLayout layout(picture, chart, style, 1);
                EXPECT_TRUE(chart.contains(layout.Legend()));
                EXPECT_TRUE(layout.Legend().contains(QRectF(layout.GraphTypeBoxPosition(), typeBox)));
                EXPECT_FALSE(layout.Legend().intersects(covered));
                EXPECT_GE(layout.XLabels().size(), 3u);
                EXPECT_EQ(layout.XLabels().front().value, picture.xLabels.front()) << "the first label shows";
                EXPECT_GE(layout.YLabels().size(), 3u);
                std::vector<QRectF> labels;
                for (const auto* axis : {&layout.XLabels(), &layout.YLabels()})
                    for (const TAxisLabel& label : *axis)
                        labels.push_back(label.rect);
                for (size_t i = 0; i < labels.size(); ++i) {
                    EXPECT_TRUE(chart.contains(labels[i]));
                    EXPECT_FALSE(labels[i].intersects(layout.Legend()));
                    EXPECT_FALSE(labels[i].intersects(covered));
                    for (size_t j = i + 1; j < labels.size(); ++j)
                        EXPECT_FALSE(labels[i].intersects(labels[j])) << i << " and " << j;
                }
                EXPECT_FALSE(layout.BottomTitleRect().intersects(covered));
            }
        }
    }

    // Where there is room, every label shows, and the legend stands where
    // the screen's design puts it: from 500 to 609 pixels across a chart of
    // the designed width for lines, at 82, 38 for bars.
    TGraphPicture picture = LinePicture(QStringLiteral("Toronto Salary Levels"), QStringLiteral("U.S. Dollars"));
    const TGraphLayout lines(picture, QRectF(0, 0, 622, 354), TGraphStyle::Screen(), 1);
    EXPECT_EQ(lines.XLabels().size(), picture.xLabels.size());
    EXPECT_EQ(lines.YLabels().size(), picture.yLabels.size());
    EXPECT_EQ(lines.Legend(), QRectF(500, 354 - 203, 109, 149));
    EXPECT_EQ(lines.GraphTypeBoxPosition(), QPointF(507, 354 - 113));
    picture.bars = true;
    const TGraphLayout bars(picture, QRectF(0, 0, 622, 354), TGraphStyle::Screen(), 1);
    EXPECT_EQ(bars.Legend(), QRectF(82, 38, 109, 149));
    EXPECT_EQ(bars.GraphTypeBoxPosition(), QPointF(89, 128));
    EXPECT_EQ(bars.LegendClickArea(), QRectF(82, 38, 109, 84));
}

// Seattle's levels: its minimum wage of 15.00 an hour (31,200 a year)
// lifts the first level to 4,800 below the second.
TGraphPicture SeattleBars()
{
    TGraphPicture picture = LinePicture(QStringLiteral("United States Average Salary Levels"),
                                        QStringLiteral("U.S. Dollars"));
    picture.bars = true;
    picture.x = {31200, 36000, 48000, 72000, 108000};
    picture.y = {picture.x, picture.x, picture.x};
    picture.xMinimum = 15600;
    picture.xMaximum = 113000;
    picture.xLabels = {31200, 48000, 72000, 108000};
    return picture;
}

TEST(GraphLayout, BarsOfCloseLevelsCanBeSeen)
{
    const TGraphPicture seattle = SeattleBars();
    struct Case {
        const char* what;
        QRectF target;
        double scale;
    };
    const Case cases[] = {
        {"on screen", QRectF(0, 0, 632, 400), 1},
        {"a small window", QRectF(0, 0, 300, 200), 1},
        {"on paper at 300 dots an inch", QRectF(300, 560, 1950, 1500), 300 / 96.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TGraphLayout layout(seattle, c.target, TGraphStyle::Screen(), c.scale);
        EXPECT_GE(layout.BarWidth(), 8 * c.scale);
    }

    // Levels far apart keep bars of 55 % of the room between them.
    TGraphPicture wide = seattle;
    wide.x = {40000, 70000, 100000};
    wide.xMinimum = 20000;
    const TGraphLayout layout(wide, QRectF(0, 0, 632, 400), TGraphStyle::Screen(), 1);
    const double room = layout.Map(70000, 0).x() - layout.Map(40000, 0).x();
    EXPECT_NEAR(layout.BarWidth(), room * 0.55 / 3, 1e-9);

    // As drawn: the gray bar of the first level shows its whole width in
    // front of the red one beside it.
    QImage image(632, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintGraph(painter, QRectF(image.rect()), seattle, TGraphStyle::Output(), 1);
    painter.end();
    const TGraphLayout drawn(seattle, QRectF(image.rect()), TGraphStyle::Output(), 1);
    const int row = int(drawn.PlotArea().bottom()) - 3;
    const int centre = int(drawn.Map(31200, 0).x());
    int gray = 0;
    for (int x = centre - 30; x < centre + 30; ++x)
        gray += image.pixelColor(x, row) == kSeriesColors[0];
    EXPECT_GE(gray, 7);
}

TEST(GraphLayout, DotHintsStayOnTheScreen)
{
    const QRect screen(0, 0, 1366, 768);
    const QSize hint(200, 80);
    struct Case {
        const char* what;
        QPoint cursor;
        QRect available;
        QPoint at;
    };
    const Case cases[] = {
        {"right of the mouse", {600, 300}, screen, {610, 300}},
        {"just fits on the right", {1156, 300}, screen, {1166, 300}},
        {"at the right edge: left of the mouse", {1300, 300}, screen, {1090, 300}},
        {"at the bottom: above the mouse", {600, 740}, screen, {610, 660}},
        {"in the bottom right corner", {1360, 760}, screen, {1150, 680}},
        {"a second screen to the right", {2700, 300}, QRect(1366, 0, 1366, 768), {2490, 300}},
        {"a hint wider than the room on either side", {100, 300}, QRect(0, 0, 250, 768), {0, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = DotHintPosition(c.cursor, hint, c.available);
        EXPECT_EQ(at, c.at);
        EXPECT_TRUE(c.available.contains(QRect(at, hint)));
    }
}

} // namespace
