// The printer side: page geometry, orientation, and a printer document
// (the printer prints into a PDF file here, as no real printer exists).
#include "report/print/printerjob.h"
#include "report/print/reportprinter.h"
#include "platform/exceptions.h"

#include "pagepixels.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TPageGeometry Geometry(int dpi, int width, int height, QRect printable, int left, int top, int right, int bottom)
{
    TPageGeometry g;
    g.dpiX = g.dpiY = dpi;
    g.physicalWidth = width;
    g.physicalHeight = height;
    g.printable = printable;
    g.unprintableLeft = left;
    g.unprintableTop = top;
    g.unprintableRight = right;
    g.unprintableBottom = bottom;
    return g;
}

TEST(PrinterJobTest, PageGeometryOfALayout)
{
    const QPageSize letter(QPageSize::Letter);
    struct Case {
        QPageLayout layout;
        int dpi;
        TPageGeometry expected;
    };
    const Case cases[] = {
        // 300 dpi with offsets of 50 pixels (12 points) on every side.
        {QPageLayout(letter, QPageLayout::Portrait, QMarginsF(12, 12, 12, 12)), 300,
         Geometry(300, 2550, 3300, QRect(50, 50, 2450, 3200), 50, 50, 50, 50)},
        {QPageLayout(letter, QPageLayout::Portrait, QMarginsF(12, 24, 36, 6)), 300,
         Geometry(300, 2550, 3300, QRect(50, 100, 2350, 3175), 50, 100, 150, 25)},
        {QPageLayout(letter, QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)), 96,
         Geometry(96, 1056, 816, QRect(0, 0, 1056, 816), 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        const TPageGeometry g = PageGeometryOf(c.layout, c.dpi);
        EXPECT_EQ(g, c.expected) << g.physicalWidth << "x" << g.physicalHeight << " left " << g.unprintableLeft
                                 << " top " << g.unprintableTop << " right " << g.unprintableRight << " bottom "
                                 << g.unprintableBottom;
    }
}

class PrinterDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file_ = dir_.filePath(QStringLiteral("printed.pdf"));
        QPrinter& printer = Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file_);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12)));
    }

    QTemporaryDir dir_;
    QString file_;
};

TEST_F(PrinterDocTest, GeometryAndOrientationOfThePrinter)
{
    const int dpi = Printer().resolution();
    const int px = dpi / 6; // 12 points
    EXPECT_EQ(PrinterPageGeometry(), Geometry(dpi, dpi * 17 / 2, dpi * 11, QRect(px, px, dpi * 17 / 2 - 2 * px, dpi * 11 - 2 * px),
                                              px, px, px, px));

    EXPECT_EQ(ApplyPrinterOrientation(QPageLayout::Landscape), QPageLayout::Portrait);
    EXPECT_EQ(PrinterPageGeometry().physicalWidth, dpi * 11);
    EXPECT_EQ(PrinterPageGeometry().physicalHeight, dpi * 17 / 2);
    EXPECT_EQ(ApplyPrinterOrientation(QPageLayout::Portrait), QPageLayout::Landscape);
    EXPECT_EQ(PrinterPageGeometry().physicalWidth, dpi * 17 / 2);
}

TEST_F(PrinterDocTest, ADocumentWithTitleAndPages)
{
    EXPECT_FALSE(PrinterPrinting());
    TReportCanvas& canvas = BeginPrinterDoc(QStringLiteral("Two City Report"));
    EXPECT_TRUE(PrinterPrinting());
    EXPECT_EQ(&PrinterCanvas(), &canvas);
    EXPECT_EQ(canvas.DpiY(), Printer().resolution());
    TReportFont font;
    font.name = QStringLiteral("Arial");
    font.size = 12;
    canvas.SetFont(font);
    canvas.TextOut(0, 0, QStringLiteral("First page"));
    PrinterNewPage();
    canvas.TextOut(0, 0, QStringLiteral("Second page"));
    EndPrinterDoc();
    EXPECT_FALSE(PrinterPrinting());

    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {file_});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Two City Report\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {file_, QStringLiteral("-")});
    EXPECT_LT(text.indexOf(QStringLiteral("First page")), text.indexOf(QStringLiteral("Second page")));
    EXPECT_GE(text.indexOf(QStringLiteral("First page")), 0);

    // The canvas origin is the printable corner: the first text's top left
    // lies near the 12-point margin, not at the sheet's edge.
    const QImage page = RenderPdfPage(file_, 1, 72);
    const QRect ink = DarkBounds(page, 128);
    EXPECT_NEAR(ink.left(), 12, 2);
    EXPECT_GE(ink.top(), 12);
    EXPECT_LT(ink.top(), 30);
}

TEST_F(PrinterDocTest, AnAbortedDocumentIsNotPrinted)
{
    // The file it would have replaced stays as it was, and nothing of the
    // document is left beside it.
    const QByteArray older = "an older report";
    {
        QFile file(file_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(older);
    }
    TReportCanvas& canvas = BeginPrinterDoc(QStringLiteral("Cancelled"));
    canvas.TextOut(0, 0, QStringLiteral("Never printed"));
    AbortPrinterDoc();
    EXPECT_FALSE(PrinterPrinting());
    QFile file(file_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), older);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("printed.pdf")});

    // The printer is ready for the next document.
    BeginPrinterDoc(QStringLiteral("Next")).TextOut(0, 0, QStringLiteral("Printed"));
    EndPrinterDoc();
    EXPECT_TRUE(ToolOutput(QStringLiteral("pdftotext"), {file_, QStringLiteral("-")}).contains(QStringLiteral("Printed")));
}

// The printer put in place after a failed start keeps what the user chose
// in the printer's dialog.
TEST_F(PrinterDocTest, ARenewedPrinterKeepsTheUsersChoices)
{
    QPrinter& before = Printer();
    before.setPageOrientation(QPageLayout::Landscape);
    before.setCopyCount(3);
    before.setCollateCopies(false);
    before.setPageOrder(QPrinter::LastPageFirst);
    before.setPrintRange(QPrinter::PageRange);
    before.setFromTo(2, 5);
    before.setColorMode(QPrinter::GrayScale);
    RenewPrinter();
    const QPrinter& after = Printer();
    EXPECT_NE(&after, &before);
    EXPECT_EQ(after.outputFileName(), file_);
    EXPECT_EQ(after.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(after.copyCount(), 3);
    EXPECT_FALSE(after.collateCopies());
    EXPECT_EQ(after.pageOrder(), QPrinter::LastPageFirst);
    EXPECT_EQ(after.printRange(), QPrinter::PageRange);
    EXPECT_EQ(after.fromPage(), 2);
    EXPECT_EQ(after.toPage(), 5);
    EXPECT_EQ(after.colorMode(), QPrinter::GrayScale);
}

TEST_F(PrinterDocTest, AFailedStartLeavesThePrinterChangeable)
{
    // Nowhere to print: no printer and no file.
    Printer().setOutputFileName(QString());
    EXPECT_THROW(BeginPrinterDoc(QStringLiteral("Nowhere")), Exception);
    EXPECT_FALSE(PrinterPrinting());

    // The user then chooses a file in the printer dialog, and printing works.
    Printer().setOutputFileName(file_);
    EXPECT_EQ(Printer().outputFileName(), file_);
    BeginPrinterDoc(QStringLiteral("Second try")).TextOut(0, 0, QStringLiteral("Printed"));
    EndPrinterDoc();
    EXPECT_TRUE(ToolOutput(QStringLiteral("pdftotext"), {file_, QStringLiteral("-")}).contains(QStringLiteral("Printed")));
}

} // namespace
