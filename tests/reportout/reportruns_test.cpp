// Whole report runs into PDF documents and image files, checked with
// poppler's tools and Qt's image readers: pages in order with their header
// and "Page n of m" footer, page sizes, stacked image pages, a shade over
// text, and a host whose loop never ends.
#include "report/recordingcanvas.h"
#include "report/reportprocessor.h"

#include "pagepixels.h"
#include "support/qtprinters.h"
#include "platform/exceptions.h"
#include "tablereport.h"

#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kTitle = QStringLiteral("Salary Survey 2017");
// 10-point lines 50 units apart between 500 and 400 units from the edges.
constexpr int kRowsPerPortraitPage = 48;
constexpr int kRowsPerLandscapePage = 33;
constexpr int kRows = 120;

class ReportRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        proc.TxtFileName = WriteTemplate(dir.path(), QStringLiteral("table.prt"), TableTemplate());
        proc.Title = kTitle;
        AnswerTable(proc, kTitle, kRows);
    }

    QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    TReportProcessor proc;
};

TEST_F(ReportRuns, PdfPagesHoldTheReportInOrder)
{
    struct Case {
        TPrinterOrientation orientation;
        int rowsPerPage;
        const char* pageSize;
    };
    const Case cases[] = {
        {TPrinterOrientation::poPortrait, kRowsPerPortraitPage, "612 x 792 pts \\(letter\\)"},
        {TPrinterOrientation::poLandscape, kRowsPerLandscapePage, "792 x 612 pts \\(letter\\)"},
    };
    for (const Case& c : cases) {
        proc.Orientation = c.orientation;
        proc.CalcTotalPages = false;
        const QString file = File("table.pdf");
        proc.PrintToPDF(file, QStringLiteral("Qel Brenmoor"), QStringLiteral("Qel's Zentrimo"), 0, 8.5, 11);
        EXPECT_EQ(proc.PDF, nullptr);
        // Pages are counted first, and from now on in every run.
        EXPECT_TRUE(proc.CalcTotalPages);

        const QList<QStringList> expected = ExpectedTablePages(kTitle, kRows, c.rowsPerPage);
        EXPECT_EQ(PdfPagesText(file), PagesText(expected)) << int(c.orientation);

        const QString info = ToolOutput(QStringLiteral("pdfinfo"), {file});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(expected.size()))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+") + QLatin1String(c.pageSize))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Salary Survey 2017\\n"))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Qel's Zentrimo\\n"))))
            << info.toStdString();
        const QString meta = ToolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), file});
        EXPECT_TRUE(meta.contains(QStringLiteral("<rdf:li>Qel Brenmoor</rdf:li>"))) << meta.toStdString();
        EXPECT_TRUE(meta.contains(QStringLiteral("<pdf:Producer>Qel's Zentrimo</pdf:Producer>")))
            << meta.toStdString();

        // Every page renders, with ink at the top (the header) and at the
        // bottom (the footer) of the sheet.
        for (int page = 1; page <= int(expected.size()); ++page) {
            const QImage image = RenderPdfPage(file, page, 48);
            ASSERT_FALSE(image.isNull()) << page;
            const QRect ink = DarkBounds(image, 128);
            EXPECT_LT(ink.top(), 80) << page;
            EXPECT_GT(ink.bottom(), image.height() - 80) << page;
        }
    }
}

TEST_F(ReportRuns, PdfRotationIsKeptButPagesStayUpright)
{
    const QString file = File("rotated.pdf");
    proc.PrintToPDF(file, QString(), QString(), 90, 8.5, 11);
    EXPECT_EQ(proc.PDFRotation, 90);
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page rot:\\s+0\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792")))) << info.toStdString();
}

TEST_F(ReportRuns, AFailedPdfLeavesNoDocumentBehind)
{
    const QString file = File("no/such/folder/table.pdf");
    EXPECT_THROW(proc.PrintToPDF(file, QString(), QString(), 0, 8.5, 11), EFCreateError);
    EXPECT_EQ(proc.PDF, nullptr);

    proc.TxtFileName = File("missing.prt");
    EXPECT_THROW(proc.PrintToPDF(File("table.pdf"), QString(), QString(), 0, 8.5, 11), EFOpenError);
    EXPECT_EQ(proc.PDF, nullptr);
    EXPECT_FALSE(QFile::exists(File("table.pdf")));
}

TEST_F(ReportRuns, ImagePagesAreStackedOnePageBelowTheOther)
{
    proc.CalcTotalPages = true;
    const int pages = int(ExpectedTablePages(kTitle, kRows, kRowsPerPortraitPage).size());
    struct Case {
        void (TReportProcessor::*print)(const QString&, int, int);
        const char* file;
        const char* format;
    };
    const Case cases[] = {
        {&TReportProcessor::PrintToPngFile, "table.png", "png"},
        {&TReportProcessor::PrintToJpegFile, "table.jpg", "jpeg"},
        {&TReportProcessor::PrintToGifFile, "table.gif", "gif"},
        {&TReportProcessor::PrintToBitmapFile, "table.bmp", "bmp"},
    };
    for (const Case& c : cases) {
        (proc.*c.print)(File(c.file), 0, 0);
        QImageReader reader(File(c.file));
        EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.file;
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << c.file << " " << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(816, pages * 1056)) << c.file;
        // Each page has its header near its own top and its footer near its
        // own bottom; the white space between them is the page's.
        for (int page = 0; page < pages; ++page) {
            const QRect sheet(0, page * 1056, 816, 1056);
            const QRect ink = DarkBounds(image, 100, sheet);
            EXPECT_LT(ink.top() - sheet.top(), 110) << c.file << " page " << page;
            EXPECT_GT(ink.bottom() - sheet.top(), 1056 - 110) << c.file << " page " << page;
        }
    }
}

TEST_F(ReportRuns, ABitmapOfAGivenPageSize)
{
    QImage image;
    proc.PrintToBitmap(image, 600, 500);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 600);
    // 500 pixels hold (500 - 96 * 9 / 6) / 16 rows a page: more pages.
    EXPECT_EQ(image.height() % 500, 0);
    EXPECT_GT(image.height(), 3 * 1056);
    EXPECT_EQ(image.pixelColor(599, image.height() - 1), QColor(Qt::white));
}

TEST_F(ReportRuns, AShadeLeavesTheTextUnderItReadable)
{
    // The shade comes after the text in the line, so it is drawn over it.
    proc.TxtFileName = WriteTemplate(dir.path(), QStringLiteral("shade.prt"),
                                     "{FONTNAME(Arial)}{FONT(36B)}IIII{SHADE(250,250,1500,500,50)}\r\n");
    proc.OnVariable = nullptr;
    const QString pdf = File("shade.pdf");
    const QString png = File("shade.png");
    proc.PrintToPDF(pdf, QString(), QString(), 0, 8.5, 11);
    proc.PrintToPngFile(png, 0, 0);
    const QImage pages[] = {RenderPdfPage(pdf, 1, 96), QImage(png).convertToFormat(QImage::Format_RGB32)};
    for (const QImage& page : pages) {
        ASSERT_FALSE(page.isNull());
        // The shade covers 80..480 x 80..160 pixels: gray where nothing is
        // under it, white outside, and the letters inside stay black.
        const int shade = qGray(page.pixel(400, 100));
        EXPECT_GT(shade, 60);
        EXPECT_LT(shade, 200);
        EXPECT_EQ(qGray(page.pixel(600, 100)), 255);
        EXPECT_GT(DarkPixels(page, QRect(90, 85, 100, 70), 40), 200);
    }
}

TEST_F(ReportRuns, AHostThatNeverEndsItsLoopStillEndsTheRun)
{
    // A new page on every pass and a loop the host never stops: the page
    // counter stops the run once it passes the last page number a run can
    // have, instead of wrapping round and going on for ever.
    proc.TxtFileName = WriteTemplate(dir.path(), QStringLiteral("endless.prt"), "{LOOP(1)}Again\f{ENDLOOP}");
    proc.OnVariable = [](TReportProcessor&, const TVariable& v, QString& retStr) {
        if (v.id == 1)
            retStr = BoolToTF(true);
    };
    TTextRecordingCanvas canvas;
    EXPECT_EQ(proc.TotalPagesFuncCanvas(canvas, TPrintDestination::pdOther), 65536);
    EXPECT_EQ(proc.PrintPageRange, TPrintPageRange()) << "a count leaves the pages to draw alone";
}

} // namespace
