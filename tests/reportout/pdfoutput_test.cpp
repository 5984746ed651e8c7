// PDF documents, checked with poppler's tools: page sizes and count, the
// text in reading order, the document information, the shade over text, and
// a file that cannot be written.
#include "report/imageoutput.h"
#include "report/pdfoutput.h"
#include "report/styles.h"

#include "pagepixels.h"
#include "platform/exceptions.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Only the name and size are set; every other field, bold included, keeps TReportFont's default,
// so tests that need bold set it afterwards.
TReportFont FontOf(const char* name, int size)
{
    TReportFont font;
    font.name = QString::fromLatin1(name);
    font.size = size;
    return font;
}

TEST(PdfOutputTest, PagePixelSizes)
{
    struct Case {
        bool landscape;
        double width, height;
        QSize pixels;
    };
    // Sizes are taken at 96 pixels per inch: 8.5 × 96 = 816, 11 × 96 = 1056 and 14 × 96 = 1344,
    // and landscape swaps the two.
    const Case cases[] = {
        {false, 8.5, 11, QSize(816, 1056)},
        {true, 8.5, 11, QSize(1056, 816)},
        {false, 8.5, 14, QSize(816, 1344)},
        {false, 1.0 / 64, 3.0 / 64, QSize(2, 4)}, // 1.5 and 4.5 pixels: ties go to even
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdfPagePixelSize(c.landscape, c.width, c.height), c.pixels) << c.width << " x " << c.height;
}

TEST(PdfOutputTest, LetterPagesHoldTheTextInOrder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    {
        TPdfOutput pdf;
        // At 96 dpi a canvas pixel is 0.75 point, so 816 × 1056 pixels give the 612 × 792 point
        // letter page that pdfinfo is expected to report.
        TReportCanvas& first = pdf.StartPage(PdfPagePixelSize(false, 8.5, 11));
        EXPECT_EQ(first.DpiX(), 96);
        EXPECT_EQ(first.DpiY(), 96);
        first.SetFont(FontOf("Times New Roman", 12));
        first.TextOut(96, 96, QStringLiteral("Cost of living comparison"));
        first.TextOut(96, 120, QStringLiteral("Base city"));
        first.TextOut(400, 120, QStringLiteral("Destination city"));
        pdf.EndPage();
        // The second StartPage hands back the very same canvas object, which is why the font set
        // on the first page is still in force.
        TReportCanvas& second = pdf.StartPage(816, 1056);
        EXPECT_EQ(&second, &first);
        // The font goes on to the next page.
        EXPECT_EQ(second.Font(), FontOf("Times New Roman", 12));
        second.TextOut(96, 96, QStringLiteral("Second page"));
        pdf.EndPage();
        EXPECT_EQ(pdf.PageCount(), 2);
        pdf.SaveToFile(file);
    }
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792 pts \\(letter\\)"))))
        << info.toStdString();

    // With -layout, pdftotext keeps horizontal positions, so the columns at x 96 and x 400 stay
    // separated by spaces; simplified() then collapses that gap to one space in words.
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList words;
    for (const QString& line : lines)
        words << line.simplified();
    ASSERT_GE(words.size(), 3) << text.toStdString();
    EXPECT_EQ(words[0], QStringLiteral("Cost of living comparison"));
    EXPECT_EQ(words[1], QStringLiteral("Base city Destination city"));
    // pdftotext puts a form feed between pages, and it sticks to the next page's first line, so it
    // is removed before comparing.
    EXPECT_EQ(words[2].remove(QLatin1Char('\f')), QStringLiteral("Second page"));
    // The first page's second line keeps its two columns apart.
    EXPECT_TRUE(lines[1].contains(QRegularExpression(QStringLiteral("Base city {5,}Destination city"))));
}

TEST(PdfOutputTest, LandscapeAndMixedPages)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wide.pdf"));
    {
        TPdfOutput pdf;
        // Landscape letter is 1056 × 816 pixels, or 792 × 612 points, and the rotation of 0
        // checked below shows the page itself is wide rather than a rotated portrait page.
        pdf.StartPage(PdfPagePixelSize(true, 8.5, 11)).TextOut(10, 10, QStringLiteral("wide"));
        pdf.EndPage();
        // This page is never closed with EndPage before SaveToFile, yet it is still expected in
        // the file at 612 × 1008 points (14 × 72).
        pdf.StartPage(PdfPagePixelSize(false, 8.5, 14)).TextOut(10, 10, QStringLiteral("legal"));
        pdf.SaveToFile(file);
    }
    // The -f and -l options make pdfinfo list the size and rotation of each page in the range.
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                               QStringLiteral("-l"), QStringLiteral("2"), file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +1 size:\\s+792 x 612 pts"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +1 rot:\\s+0")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +2 size:\\s+612 x 1008 pts"))))
        << info.toStdString();
}

TEST(PdfOutputTest, PdfPagesMeasureTextAsPageImagesDo)
{
    // The same template breaks its lines and pages alike in a PDF document
    // and in an image file.
    TPdfOutput pdf;
    // Both canvases are 816 × 1056, so any difference in metrics or widths comes from measuring
    // the text, not from the page size.
    TReportCanvas& page = pdf.StartPage(816, 1056);
    TImageOutput image(816, 1056);
    const QString text = QStringLiteral("Cost of living index 104.3, housing 97.2; total compensation");
    for (const char* name : {"Arial", "Arial Narrow", "Times New Roman", "Courier New"}) {
        for (const int size : {8, 10, 12, 18}) {
            TReportFont font = FontOf(name, size);
            font.bold = size == 12;
            page.SetFont(font);
            image.Canvas().SetFont(font);
            EXPECT_EQ(page.Metrics().ascent, image.Canvas().Metrics().ascent) << name << size;
            EXPECT_EQ(page.Metrics().descent, image.Canvas().Metrics().descent) << name << size;
            EXPECT_EQ(page.Metrics().internalLeading, image.Canvas().Metrics().internalLeading) << name << size;
            EXPECT_EQ(page.TextWidth(text), image.Canvas().TextWidth(text)) << name << size;
            // Every character of the string is compared, including digits, punctuation and spaces.
            for (const QChar c : text)
                EXPECT_EQ(page.CharWidth(c), image.Canvas().CharWidth(c)) << name << size << c.toLatin1();
        }
    }
}

TEST(PdfOutputTest, TheCanvasKeepsItsStateOnTheNextPage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("state.pdf"));
    {
        TPdfOutput pdf;
        TReportCanvas& canvas = pdf.StartPage(816, 1056);
        // A zoom of 200 doubles coordinates, so the 50,50,50,50 rectangle drawn on page two is
        // expected to cover 100..199 at 96 dpi; zoom and brush are set on page one only.
        canvas.SetZoom(200);
        TReportBrush brush;
        brush.style = TBrushKind::Solid;
        brush.color = Qt::blue;
        canvas.SetBrush(brush);
        pdf.EndPage();
        pdf.StartPage(816, 1056).FillRect(QRect(50, 50, 50, 50));
        pdf.SaveToFile(file);
    }
    // Rendering at 96 dpi makes one image pixel one canvas pixel, so the rectangle can be compared
    // directly.
    const QImage page = RenderPdfPage(file, 2, 96);
    EXPECT_EQ(DarkBounds(page, 128), QRect(100, 100, 100, 100));
    EXPECT_EQ(page.pixelColor(150, 150), QColor(Qt::blue));
}

TEST(PdfOutputTest, DocumentInformation)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("info.pdf"));
    {
        TPdfOutput pdf;
        // The title and author hold <, > and &; pdfinfo shows them plainly, while the XMP metadata
        // checked below must carry them escaped.
        pdf.SetTitle(QStringLiteral("Two City <Report>"));
        pdf.SetCreator(QStringLiteral("Qel's Zentrimo"));
        pdf.SetAuthor(QStringLiteral("Qel Brenmoor & Co"));
        pdf.SetProducer(QStringLiteral("Qel's Zentrimo"));
        // One empty page is enough for the document information to be written.
        pdf.StartPage(816, 1056);
        pdf.SaveToFile(file);
    }
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Two City <Report>\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Qel's Zentrimo\\n")))) << info.toStdString();
    const QString meta = ToolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), file});
    EXPECT_TRUE(meta.contains(QStringLiteral("<dc:creator><rdf:Seq><rdf:li>Qel Brenmoor &amp; Co</rdf:li>")))
        << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral("<pdf:Producer>Qel's Zentrimo</pdf:Producer>"))) << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral("Two City &lt;Report&gt;"))) << meta.toStdString();
    // The packet header carries the byte order mark as UTF-8.
    EXPECT_TRUE(meta.startsWith(QStringLiteral("<?xpacket begin=\"\uFEFF\""))) << meta.toStdString();
}

TEST(PdfOutputTest, ShadeKeepsTheTextUnderItReadable)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shade.pdf"));
    {
        TPdfOutput pdf;
        TReportCanvas& canvas = pdf.StartPage(816, 1056);
        TReportFont font = FontOf("Arial", 36);
        font.bold = true;
        canvas.SetFont(font);
        // The text is drawn before the shade, so the shade must not hide it.
        canvas.TextOut(100, 100, QStringLiteral("IIII"));
        TReportPen pen;
        pen.style = TPenKind::Clear;
        pen.maskMode = true;
        canvas.SetPen(pen);
        TReportBrush brush;
        brush.style = TBrushKind::Solid;
        // ShadeGrayLevel(50) is expected to render near gray 128 at (450, 170), inside the
        // rectangle but off the letters, while (600, 300) outside the rectangle stays white.
        const int g = ShadeGrayLevel(50);
        brush.color = QColor(g, g, g);
        canvas.SetBrush(brush);
        canvas.FillRect(QRect(80, 80, 400, 100));
        pdf.SaveToFile(file);
    }
    const QImage page = RenderPdfPage(file, 1, 96);
    ASSERT_EQ(page.size(), QSize(816, 1056));
    // The shade is the gray of 50 percent, the letters stay black in it.
    EXPECT_NEAR(qGray(page.pixel(450, 170)), 128, 2);
    // Over 300 pixels darker than 40 inside the shaded area means the letters still show black
    // through the gray.
    EXPECT_GT(DarkPixels(page, QRect(80, 80, 400, 100), 40), 300);
    EXPECT_EQ(qGray(page.pixel(600, 300)), 255);
    // pdftotext still finds the letters, so they remain text after the shade is drawn over them.
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("IIII")));
}

TEST(PdfOutputTest, AFileThatCannotBeWrittenRaisesAndLeavesNothing)
{
    QTemporaryDir dir;
    // An ordinary file named plain.txt is then used as a folder in the path, so creating
    // report.pdf under it has to fail.
    QFile blocker(dir.filePath(QStringLiteral("plain.txt")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unwritable = dir.filePath(QStringLiteral("plain.txt/report.pdf"));
    TPdfOutput pdf;
    pdf.StartPage(816, 1056);
    try {
        pdf.SaveToFile(unwritable);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        // Only the start of the message is checked, as the text after the path may vary.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error creating file: ") + unwritable))
            << e.Message().toStdString();
    }
    // The same document still saves elsewhere; no temporary file is left.
    const QString good = dir.filePath(QStringLiteral("report.pdf"));
    pdf.SaveToFile(good);
    // entryList returns names sorted; only the blocker and the good file mean the failed save left
    // nothing behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("plain.txt"), QStringLiteral("report.pdf")}));
    EXPECT_TRUE(ToolOutput(QStringLiteral("pdfinfo"), {good}).contains(QStringLiteral("Pages:")));
}

// A report written for an e-mail or an export goes to its file the way a
// print into a file does: a disk that fills at the first write or at the
// file's end leaves the older file as it was, nothing beside it, and says
// why in the system's words.
TEST(PdfOutputTest, AFullDiskLeavesTheOlderFileAndSaysWhy)
{
    QTemporaryDir dir;
    TPdfOutput pdf;
    TReportCanvas& canvas = pdf.StartPage(816, 1056);
    canvas.SetFont(FontOf("Arial", 12));
    for (int line = 0; line < 40; ++line)
        canvas.TextOut(96, 96 + line * 20, QStringLiteral("Line %1 of the comparison list").arg(line + 1));
    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    pdf.SaveToFile(whole);
    // The size of a complete save is the yardstick for how much room to leave on the small disk.
    const qint64 size = QFileInfo(whole).size();

    const QString folder = dir.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(folder));
    SmallDisk disk(folder);
    const QString target = QDir(folder).filePath(QStringLiteral("ZDComparisonList.pdf"));
    const QByteArray older = "an older export";
    // A room of 0 fails at the first write, and size − 1 fails one byte short, at the file's end.
    for (const qint64 room : {qint64(0), size - 1}) {
        SCOPED_TRACE(room);
        // Space is freed before the older file is written, so that writing it cannot fail, and the
        // room is limited only afterwards.
        disk.Free();
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(older);
        }
        disk.LeaveRoom(room);
        QString message;
        try {
            pdf.SaveToFile(target);
        } catch (const EFCreateError& e) {
            message = e.Message();
        }
        // Space is freed again before reading back; the expected message is the path, a full stop,
        // two spaces and the system's reason.
        disk.Free();
        EXPECT_EQ(message.toStdString(),
                  QStringLiteral("Error creating file: %1.  %2").arg(target, disk.Reason()).toStdString());
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == older);
        // Only the target is listed, so the failed save left no temporary file in the folder.
        EXPECT_EQ(disk.Files(), QStringList{QStringLiteral("ZDComparisonList.pdf")});
    }
}

} // namespace
