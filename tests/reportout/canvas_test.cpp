// The QPainter canvas on a page image: fonts, text placement, pens, brushes,
// the shade's mask mode and the zoom.
#include "report/imageoutput.h"
#include "report/qpaintercanvas.h"
#include "report/styles.h"

#include "pagepixels.h"

#include <QFontInfo>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Draws on a fresh page image of the given size and returns the result, so each test sees only its
// own drawing.
QImage Drawn(const std::function<void(TReportCanvas&)>& draw, int width = 400, int height = 200)
{
    TImageOutput output(width, height);
    draw(output.Canvas());
    return output.Image();
}

// A font named Arial at the given size in points, every other field left at its default.
TReportFont ArialOf(int size)
{
    TReportFont font;
    font.name = QStringLiteral("Arial");
    font.size = size;
    return font;
}

TReportPen PenOf(TPenKind kind, QColor color, int width = 1)
{
    TReportPen pen;
    pen.style = kind;
    pen.color = color;
    pen.width = width;
    return pen;
}

TReportBrush BrushOf(TBrushKind kind, QColor color)
{
    TReportBrush brush;
    brush.style = kind;
    brush.color = color;
    return brush;
}

// The shade of the drawing commands: black pen without outline in mask
// mode, a solid brush of the shade's gray.
void Shade(TReportCanvas& canvas, const QRect& r, int percent)
{
    // The clear pen gives no outline. maskMode makes the fill combine with what is already on the
    // page instead of covering it, which the shade test checks as a per-channel AND.
    TReportPen pen = PenOf(TPenKind::Clear, Qt::black);
    pen.maskMode = true;
    canvas.SetPen(pen);
    // ShadeGrayLevel maps a percentage to one gray channel value. For 50 it is 128, as the last
    // check of the shade test shows.
    const int g = ShadeGrayLevel(percent);
    canvas.SetBrush(BrushOf(TBrushKind::Solid, QColor(g, g, g)));
    canvas.FillRect(r);
}

TEST(QPainterCanvasTest, TemplateFontsAreDrawnWithTheirMetricTwins)
{
    // The lookup ignores case, as ARIAL shows, and a name without a twin, such as Verdana, comes
    // back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"Arial", "Liberation Sans"},       {"ARIAL", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"}, {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"}, {"Verdana", "Verdana"},
    };
    for (const auto& [name, twin] : cases)
        EXPECT_EQ(TwinFontFamily(QString::fromLatin1(name)), QString::fromLatin1(twin)) << name;

    // The twins are installed and really used.
    for (const char* name : {"Arial", "Arial Narrow", "Times New Roman", "Courier New"}) {
        TReportFont font = ArialOf(10);
        font.name = QString::fromLatin1(name);
        // QFontInfo reports the family actually matched, so this fails when a twin is missing and
        // another font is substituted.
        EXPECT_EQ(QFontInfo(QFontOf(font, 96)).family(), TwinFontFamily(font.name)) << name;
    }
}

TEST(QPainterCanvasTest, SizeInPointsBecomesPixelsAtTheDeviceResolution)
{
    TReportFont font = ArialOf(12);
    // Pixels = points × dpi / 72: 12 × 96 / 72 = 16, 12 × 600 / 72 = 100, 12 × 300 / 72 = 50.
    EXPECT_EQ(QFontOf(font, 96).pixelSize(), 16);
    EXPECT_EQ(QFontOf(font, 600).pixelSize(), 100);
    EXPECT_EQ(QFontOf(font, 300).pixelSize(), 50);
    font.size = 0;
    // A size of 0 still gives a font one pixel high.
    EXPECT_EQ(QFontOf(font, 96).pixelSize(), 1);

    Drawn([](TReportCanvas& canvas) {
        EXPECT_EQ(canvas.DpiX(), 96);
        EXPECT_EQ(canvas.DpiY(), 96);
        canvas.SetFont(ArialOf(72)); // 96 pixels high
        const TReportFontMetrics m = canvas.Metrics();
        EXPECT_GT(m.ascent, 80);
        EXPECT_GT(m.descent, 15);
        // The em is the 96 pixels, so the internal leading is whatever cellHeight exceeds it by.
        EXPECT_EQ(m.internalLeading, m.cellHeight() - 96);
        EXPECT_GE(m.internalLeading, 0);
        EXPECT_EQ(canvas.Font(), ArialOf(72));

        // One character alone, and a run of them.
        EXPECT_LT(canvas.CharWidth(QLatin1Char('i')), canvas.CharWidth(QLatin1Char('W')));
        // Allowed 2 pixels, since a run may round differently from four separate character widths.
        EXPECT_NEAR(canvas.TextWidth(QStringLiteral("WWWW")), 4 * canvas.CharWidth(QLatin1Char('W')), 2);
        EXPECT_EQ(canvas.TextWidth(QString()), 0);
        const int wide = canvas.TextWidth(QStringLiteral("Salary"));
        TReportFont narrow = ArialOf(72);
        narrow.name = QStringLiteral("Arial Narrow");
        canvas.SetFont(narrow);
        // Same size in the narrow twin, so the same word must measure narrower.
        EXPECT_LT(canvas.TextWidth(QStringLiteral("Salary")), wide);
    });
}

TEST(QPainterCanvasTest, TextLandsWhereTheAlignmentPutsIt)
{
    struct Case {
        TTextAlign align;
        int escapement;
    };
    const QPoint at(200, 100);
    // Escapement 900 is a quarter turn. The other cases test each alignment unrotated.
    for (const Case c : {Case{TTextAlign::TopLeft, 0}, Case{TTextAlign::BaselineLeft, 0},
                         Case{TTextAlign::BaselineCenter, 0}, Case{TTextAlign::BaselineRight, 0},
                         Case{TTextAlign::BaselineLeft, 900}}) {
        int width = 0;
        const QImage image = Drawn([&](TReportCanvas& canvas) {
            TReportFont font = ArialOf(24);
            font.escapement = c.escapement;
            canvas.SetFont(font);
            canvas.SetTextAlign(c.align);
            EXPECT_EQ(canvas.TextAlign(), c.align);
            width = canvas.TextWidth(QStringLiteral("HHH"));
            canvas.TextOut(at.x(), at.y(), QStringLiteral("HHH"));
        });
        // The bounds of all pixels with gray below 128, that is, the ink of the glyphs.
        const QRect ink = DarkBounds(image, 128);
        ASSERT_FALSE(ink.isEmpty());
        // Failures are labelled with the alignment's number.
        SCOPED_TRACE(int(c.align));
        if (c.escapement == 900) {
            // Turned a quarter counter-clockwise: the text runs upward from
            // the point, its baseline on the point's right.
            EXPECT_GT(ink.height(), 2 * ink.width());
            EXPECT_NEAR(ink.bottom(), at.y(), 4);
            EXPECT_NEAR(ink.right(), at.x(), 2);
            continue;
        }
        // Unrotated, HHH is wider than it is tall.
        EXPECT_LT(ink.height(), ink.width());
        switch (c.align) {
        case TTextAlign::TopLeft:
            // TopLeft puts the point at the top of the text cell, so ink starts at or below y.
            EXPECT_GE(ink.top(), at.y());
            EXPECT_NEAR(ink.left(), at.x(), 4);
            break;
        case TTextAlign::BaselineLeft:
            // H has no descender, so with the baseline on y its lowest ink row is y - 1.
            EXPECT_NEAR(ink.bottom(), at.y() - 1, 1);
            EXPECT_NEAR(ink.left(), at.x(), 4);
            break;
        case TTextAlign::BaselineCenter:
            EXPECT_NEAR(ink.center().x(), at.x(), 3);
            EXPECT_NEAR(ink.bottom(), at.y() - 1, 1);
            break;
        case TTextAlign::BaselineRight:
            EXPECT_NEAR(ink.right(), at.x(), 4);
            // The right edge sits on the point, and the text extends TextWidth to its left.
            EXPECT_NEAR(ink.left(), at.x() - width, 4);
            break;
        }
    }
}

TEST(QPainterCanvasTest, TextTakesTheFontColour)
{
    const QImage image = Drawn([](TReportCanvas& canvas) {
        TReportFont font = ArialOf(48);
        font.bold = true;
        font.color = Qt::red;
        canvas.SetFont(font);
        canvas.TextOut(10, 10, QStringLiteral("I"));
    });
    const QRect ink = DarkBounds(image, 200);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_EQ(image.pixelColor(ink.center()), QColor(Qt::red));
}

TEST(QPainterCanvasTest, PensBrushesAndFills)
{
    const QImage image = Drawn([](TReportCanvas& canvas) {
        canvas.SetPen(PenOf(TPenKind::Solid, Qt::red, 2));
        canvas.SetBrush(BrushOf(TBrushKind::Solid, Qt::blue));
        EXPECT_EQ(canvas.Pen(), PenOf(TPenKind::Solid, Qt::red, 2));
        EXPECT_EQ(canvas.Brush(), BrushOf(TBrushKind::Solid, Qt::blue));
        canvas.Rectangle(QRect(10, 10, 40, 40));
        // A clear brush leaves the inside alone.
        canvas.SetBrush(BrushOf(TBrushKind::Clear, Qt::blue));
        canvas.Rectangle(QRect(70, 10, 40, 40));
        canvas.FillRect(QRect(130, 10, 40, 40));
        // Fills have no outline.
        canvas.SetBrush(BrushOf(TBrushKind::Solid, Qt::green));
        canvas.FillRect(QRect(190, 10, 40, 40));
        // Lines go from the pen position; a clear pen draws nothing.
        canvas.SetPen(PenOf(TPenKind::Solid, Qt::magenta, 1));
        canvas.MoveTo(10, 100);
        canvas.LineTo(390, 100);
        canvas.LineTo(390, 150);
        canvas.SetPen(PenOf(TPenKind::Clear, Qt::black));
        canvas.MoveTo(10, 180);
        canvas.LineTo(390, 180);
        // Hatching marks some pixels of the inside and leaves the others.
        canvas.SetBrush(BrushOf(TBrushKind::Horizontal, Qt::black));
        canvas.FillRect(QRect(250, 10, 40, 40));
    });
    // 30,30 is inside the blue fill and 10,30 on the 2-pixel red border. The clear-brush rectangle
    // at 70 keeps its border but stays white inside, and FillRect with a clear brush at 130 leaves
    // white.
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(10, 30), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(90, 30), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(70, 30), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(150, 30), QColor(Qt::white));
    // The green fill covers 190 to 229 exactly, corners included, and nothing at 230, so no
    // outline is added.
    EXPECT_EQ(image.pixelColor(190, 10), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(229, 49), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(230, 30), QColor(Qt::white));
    // 200,100 lies on the first line and 390,125 on the second, which starts where the first
    // ended.
    EXPECT_EQ(image.pixelColor(200, 100), QColor(Qt::magenta));
    EXPECT_EQ(image.pixelColor(390, 125), QColor(Qt::magenta));
    // Threshold 250 counts even faint antialiased pixels, so the clear-pen line must leave none at
    // all.
    EXPECT_EQ(DarkPixels(image, QRect(0, 170, 400, 20), 250), 0);
    const int hatched = DarkPixels(image, QRect(250, 10, 40, 40), 128);
    // More than one row's worth, 40, and fewer than half of the 1600 inside pixels.
    EXPECT_GT(hatched, 40);
    EXPECT_LT(hatched, 40 * 40 / 2);
}

TEST(QPainterCanvasTest, DashedPensLeaveGaps)
{
    for (const TPenKind kind : {TPenKind::Dash, TPenKind::Dot, TPenKind::DashDot, TPenKind::DashDotDot}) {
        const QImage image = Drawn([&](TReportCanvas& canvas) {
            canvas.SetPen(PenOf(kind, Qt::black, 1));
            canvas.MoveTo(0, 50);
            canvas.LineTo(399, 50);
        });
        // One row of 400 pixels. More than 100 inked shows that the line is drawn, and fewer than
        // 360 shows that gaps are left.
        const int ink = DarkPixels(image, QRect(0, 50, 400, 1), 128);
        EXPECT_GT(ink, 100) << int(kind);
        EXPECT_LT(ink, 360) << int(kind);
    }
}

TEST(QPainterCanvasTest, ShadeKeepsTheTextUnderItReadable)
{
    const auto text = [](TReportCanvas& canvas) {
        canvas.SetFont(ArialOf(36));
        canvas.TextOut(20, 20, QStringLiteral("Salary"));
    };
    const QRect shaded(10, 10, 300, 80);
    const QImage before = Drawn(text);
    // Every pixel of the page is compared with the expected AND, so any blend or outline counts as
    // a mismatch.
    for (const int percent : {0, 25, 50, 100}) {
        const QImage after = Drawn([&](TReportCanvas& canvas) {
            text(canvas);
            Shade(canvas, shaded, percent);
        });
        // Every pixel becomes the AND of the shade's gray and the page.
        const int g = ShadeGrayLevel(percent);
        int mismatches = 0;
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                const QRgb was = before.pixel(x, y);
                // Pixels outside the rectangle must be unchanged. Inside, white 255 ANDed with 128
                // gives 128.
                const QRgb expected = shaded.contains(x, y) ? qRgb(qRed(was) & g, qGreen(was) & g, qBlue(was) & g) : was;
                if (after.pixel(x, y) != expected)
                    ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0) << percent;
    }
    // The text is still darker than the shade around it.
    const QImage half = Drawn([&](TReportCanvas& canvas) {
        text(canvas);
        Shade(canvas, shaded, 50);
    });
    // More than 200 pixels below gray 100 inside the shade. Only text can be that dark, since the
    // shade alone is 128.
    EXPECT_GT(DarkPixels(half, shaded, 100), 200);
    // A shaded pixel with no text under it: white ANDed with 128.
    EXPECT_EQ(half.pixelColor(300, 85), QColor(128, 128, 128));
}

TEST(QPainterCanvasTest, ZoomScalesEverythingDrawnAfterIt)
{
    const QImage image = Drawn([](TReportCanvas& canvas) {
        canvas.SetBrush(BrushOf(TBrushKind::Solid, Qt::black));
        // Zoom is a percentage applied to coordinates drawn afterwards. At 200, the 20-pixel
        // square at 10,10 lands at 20,20 with size 40.
        canvas.SetZoom(200);
        canvas.FillRect(QRect(10, 10, 20, 20));
        canvas.SetZoom(50);
        // At 50, a rectangle given beyond the page at 400,200 lands at 200,100 with size 20.
        canvas.FillRect(QRect(400, 200, 40, 40));
        canvas.SetZoom(100);
        canvas.FillRect(QRect(300, 10, 10, 10));
    });
    // Each search region holds one square, so the three bounds never merge.
    EXPECT_EQ(DarkBounds(image, 128, QRect(0, 0, 150, 150)), QRect(20, 20, 40, 40));
    EXPECT_EQ(DarkBounds(image, 128, QRect(150, 80, 100, 100)), QRect(200, 100, 20, 20));
    EXPECT_EQ(DarkBounds(image, 128, QRect(250, 0, 150, 50)), QRect(300, 10, 10, 10));
}

} // namespace
