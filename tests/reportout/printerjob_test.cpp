// The printer side: page geometry, orientation, and a printer document
// (the printer prints into a PDF file here, as no real printer exists).
#include "report/print/printerjob.h"
#include "report/print/reportprinter.h"
#include "platform/exceptions.h"

#include "pagepixels.h"
#include "support/smalldisk.h"
#include "support/unwritablefolder.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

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

// A stored document of three pages, its words in a font of its own
// (Liberation Mono) that nothing else of a print uses, so that its part of
// a print file can be found in the file's bytes.
QString WriteStoredDocument(const QString& file)
{
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(300);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Liberation Mono"), 11));
    const char* const names[] = {"one", "two", "three"};
    for (int page = 0; page < 3; ++page) {
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < 40; ++line)
            painter.drawText(300, 300 + line * 60, QStringLiteral("Stored page %1, line %2 of the methodology.")
                                                        .arg(QString::fromLatin1(names[page]))
                                                        .arg(line + 1));
    }
    return file;
}

// One print command into File: a drawn report of two pages, then the
// stored document's pages as the PDF pages they are, each in its own
// printer document; Between runs after the report.
void PrintReportAndStoredDocument(const QString& stored, const std::function<void()>& between = {})
{
    TPrintCommand command(TPdfDocumentInfo{QString(), QStringLiteral("Qel Brenmoor"), QStringLiteral("Qel's Zentrimo"),
                                           QStringLiteral("Qel's Zentrimo")});
    TReportCanvas& canvas = BeginPrinterDoc(QStringLiteral("Two City Report"));
    canvas.TextOut(0, 0, QStringLiteral("Drawn page one"));
    PrinterNewPage();
    canvas.TextOut(0, 0, QStringLiteral("Drawn page two"));
    EndPrinterDoc();
    if (between)
        between();
    BeginPrinterDoc(QStringLiteral("method.pdf"));
    ASSERT_TRUE(PrinterTakesPdfPages());
    DrawPagesInRange(3, [&](int pageNum) { PrinterPlaceStoredPage(stored, pageNum - 1); });
    EndPrinterDoc();
    command.Finish();
}

// Every way a print into a PDF file can fail leaves the older file as it
// was, byte for byte, and nothing of its own beside it, and says why with
// the system's words: the disk full at the first write, in the middle of
// the stored document's pages and at the flush; a folder that cannot
// be written; a document abandoned on the way (a cancel), after which the
// command still finishes.
TEST_F(PrinterDocTest, AFailedPrintIntoAFileLeavesTheOlderFileAlone)
{
    const QString stored = WriteStoredDocument(dir_.filePath(QStringLiteral("method.pdf")));
    // What the print writes when it has room (the second time: the first
    // print of a run embeds its fonts differently).
    const QString whole = dir_.filePath(QStringLiteral("whole.pdf"));
    Printer().setOutputFileName(whole);
    PrintReportAndStoredDocument(stored);
    PrintReportAndStoredDocument(stored);
    QFile wholeFile(whole);
    ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
    const QByteArray printed = wholeFile.readAll();
    const qsizetype storedPart = printed.indexOf("LiberationMono");
    ASSERT_GT(storedPart, 0) << "the stored pages' font";

    const QString folder = dir_.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(folder));
    SmallDisk disk(folder);
    const QString target = QDir(folder).filePath(QStringLiteral("printed.pdf"));
    Printer().setOutputFileName(target);
    const QByteArray older = "an older report";
    const QString noRoom = QStringLiteral("Error creating file: %1.  %2").arg(target, disk.Reason());
    const struct {
        const char* what;
        qint64 room; // -1: enough
        bool locked;
        bool abandoned;
        QString message; // empty: printed
    } cases[] = {
        {"with room enough", -1, false, false, {}},
        {"the disk full at the first write", 0, false, false, noRoom},
        {"the disk full in the middle of the stored document's pages", storedPart + 4096, false, false, noRoom},
        {"the disk full at the flush, in the file's last bytes", printed.size() - 1, false, false, noRoom},
        {"a folder that cannot be written", -1, true, false, QStringLiteral("Error creating file: %1.  ").arg(target)},
        {"a document abandoned", -1, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        disk.Free();
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(older);
        }
        if (c.room >= 0)
            disk.LeaveRoom(c.room);
        QString message;
        try {
            std::optional<UnwritableFolder> locked;
            if (c.locked)
                locked.emplace(folder);
            PrintReportAndStoredDocument(stored, [&] {
                if (!c.abandoned)
                    return;
                BeginPrinterDoc(QStringLiteral("Cancelled")).TextOut(0, 0, QStringLiteral("Never printed"));
                AbortPrinterDoc();
            });
        } catch (const Exception& e) {
            message = e.Message();
        }
        disk.Free();
        EXPECT_FALSE(PrinterPrinting());
        EXPECT_EQ(disk.Files(), QStringList{QStringLiteral("printed.pdf")}) << "nothing left beside it";
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        if (c.message.isEmpty() && !c.abandoned) {
            EXPECT_EQ(message.toStdString(), "");
            EXPECT_EQ(after.size(), printed.size()) << "printed whole";
            EXPECT_TRUE(ToolOutput(QStringLiteral("pdftotext"), {target, QStringLiteral("-")})
                            .contains(QStringLiteral("Stored page three, line 40")));
            continue;
        }
        EXPECT_TRUE(after == older) << "replaced by " << after.size() << " bytes";
        if (c.locked)
            EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
        else
            EXPECT_EQ(message.toStdString(), c.message.toStdString());
    }
}

// Into a PDF file the stored document's pages go in as the PDF pages they
// are: their words stay text, in print order after the drawn pages.
TEST_F(PrinterDocTest, StoredPagesGoIntoAPrintFileAsText)
{
    const QString stored = WriteStoredDocument(dir_.filePath(QStringLiteral("method.pdf")));
    PrintReportAndStoredDocument(stored);
    const QStringList pages = ToolOutput(QStringLiteral("pdftotext"), {file_, QStringLiteral("-")})
                                  .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 5);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Drawn page one")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Drawn page two")));
    for (int page = 2; page < 5; ++page) {
        SCOPED_TRACE(page);
        const QString name = QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}[page - 2];
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Stored page %1, line 1 of the methodology.").arg(name)));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Stored page %1, line 40 of the methodology.").arg(name)));
    }
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {file_});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Two City Report\\n")))) << info.toStdString();
}

} // namespace
