// Report runs on the printer, which prints into a PDF file here (no real
// printer exists on a test machine): the pages, the "Printing Status"
// window and its Cancel, the print range and orientation put back, a job
// left open on request and ended by every failure, page counting, the
// interpreter's printer page, and the print preview's wiring.
#include "report/print/pfprinter.h"
#include "report/print/printerjob.h"
#include "report/print/reportprinter.h"
#include "report/print/textdocumentprint.h"
#include "report/recordingcanvas.h"
#include "report/reportprocessor.h"
#include "report/widgets/printstatusform.h"
#include "report/widgets/reportwindows.h"
#include "report/widgets/rpcprevform.h"

#include "support/modaldriver.h"
#include "pagepixels.h"
#include "support/qtprinters.h"
#include "support/unwritablefolder.h"
#include "foundation/myexceptions.h"
#include "platform/exceptions.h"
#include "tablereport.h"

#include <QApplication>
#include <QScreen>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

const QString kTitle = QStringLiteral("Two City Comparison");
const QString kGraphTitle = QStringLiteral("Graph Comparison");
constexpr int kRows = 100;
// The printer's sheet is a letter page like the PDF's, so the rows fall alike.
constexpr int kRowsPerPage = 48;

TPrintStatusForm* StatusWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TPrintStatusForm*>(w); form && form->isVisible())
            return form;
    }
    return nullptr;
}

QPageLayout::Orientation PrinterOrientationNow() { return Printer().pageLayout().orientation(); }

// What the program's print files say of themselves.
const TPdfDocumentInfo kProgramInfo{QString(), QStringLiteral("Qel Brenmoor"), QStringLiteral("Qel's Zentrimo"),
                                    QStringLiteral("Qel's Zentrimo")};

// The sizes of a PDF file's pages in points, as pdfinfo gives them: "612 x 792", ...
QStringList PdfPageSizes(const QString& file)
{
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                               QStringLiteral("-l"), QStringLiteral("9999"), file});
    static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+(\\d+ x \\d+) pts"));
    QStringList sizes;
    for (auto match = size.globalMatch(info); match.hasNext();)
        sizes << match.next().captured(1);
    return sizes;
}

QByteArray FileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PrinterRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        output = dir.filePath(QStringLiteral("printed.pdf"));
        QPrinter& printer = Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        printer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12)));
        tableTpl = WriteTemplate(dir.path(), QStringLiteral("table.prt"), TableTemplate());
        tpl = tableTpl;
        AnswerTable(proc, kTitle, kRows);
    }

    void TearDown() override
    {
        if (PrinterPrinting())
            AbortPrinterDoc();
    }

    // Notes what the host sees of the status window while it answers.
    void WatchStatus()
    {
        const auto answer = proc.OnVariable;
        proc.OnVariable = [this, answer](TReportProcessor& sender, const TVariable& v, QString& retStr) {
            answer(sender, v, retStr);
            if (TPrintStatusForm* form = StatusWindow()) {
                titles << form->TitleLabel->text();
                if (pageLabels.isEmpty() || pageLabels.last() != form->PageLabel->text())
                    pageLabels << form->PageLabel->text();
            }
        };
        proc.OnPrePrint = [this](TReportProcessor&, TReportCanvas&) { windowAtStart << (StatusWindow() != nullptr); };
    }

    // The table across three portrait pages, a one-page report across a
    // landscape page and Text, as a two-city print has them.
    void PrintTableGraphAndText(const QTextDocument& text)
    {
        proc.Orientation = TPrinterOrientation::poPortrait;
        PrintInit(proc, kTitle, tpl, true, true);
        AnswerTable(proc, kGraphTitle, 10);
        proc.Orientation = TPrinterOrientation::poLandscape;
        PrintInit(proc, kGraphTitle, tpl, true, true);
        PrintTextDocument(text, QStringLiteral("Census Data"));
    }

    // What a printer in its starting state prints for the table report.
    void ExpectTheNextPrintWorks()
    {
        AnswerTable(proc, kTitle, kRows);
        proc.Orientation = TPrinterOrientation::poPortrait;
        PrintInit(proc, kTitle, tableTpl, true, true);
        EXPECT_EQ(PdfPagesText(output), PagesText(ExpectedTablePages(kTitle, kRows, kRowsPerPage)));
    }

    QTemporaryDir dir;
    QString output;
    QString tableTpl;
    QString tpl;
    TReportProcessor proc;
    QStringList titles;
    QStringList pageLabels;
    QList<bool> windowAtStart;
};

TEST_F(PrinterRuns, EveryPageWithTheStatusWindow)
{
    struct Case {
        TPrinterOrientation orientation;
        int rowsPerPage;
        const char* pageSize;
    };
    const Case cases[] = {
        {TPrinterOrientation::poPortrait, kRowsPerPage, "612 x 792 pts"},
        {TPrinterOrientation::poLandscape, 33, "792 x 612 pts"},
    };
    for (const Case& c : cases) {
        titles.clear();
        pageLabels.clear();
        windowAtStart.clear();
        AnswerTable(proc, kTitle, kRows);
        WatchStatus();
        proc.Orientation = c.orientation;
        PrintInit(proc, kTitle, tpl, true, true);

        const QList<QStringList> expected = ExpectedTablePages(kTitle, kRows, c.rowsPerPage);
        EXPECT_EQ(PdfPagesText(output), PagesText(expected));
        const QString info = ToolOutput(QStringLiteral("pdfinfo"), {output});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(expected.size()))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+") + QLatin1String(c.pageSize))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Two City Comparison\\n"))))
            << info.toStdString();

        // The counting pass runs without the window, the real pass with it,
        // showing the title and each page as it starts.
        EXPECT_EQ(windowAtStart, (QList<bool>{false, true}));
        EXPECT_EQ(titles.size(), titles.count(kTitle));
        EXPECT_FALSE(titles.isEmpty());
        QStringList labels;
        for (qsizetype page = 1; page <= expected.size(); ++page)
            labels << QStringLiteral("Printing Page #%1").arg(page);
        EXPECT_EQ(pageLabels, labels);

        EXPECT_EQ(StatusWindow(), nullptr);
        EXPECT_FALSE(PrinterPrinting());
        EXPECT_EQ(PrinterOrientationNow(), QPageLayout::Portrait);
    }
}

TEST_F(PrinterRuns, CancelStopsAtTheNextWord)
{
    tpl = WriteTemplate(dir.path(), QStringLiteral("cancel.prt"),
                        "First line\r\n<2> <3>\r\n{CUSTOM(1,300,900,900,1000)}Last <4>\r\n");
    bool clicked = false;
    QList<int> askedAfterClick;
    int customs = 0;
    proc.OnVariable = [&](TReportProcessor&, const TVariable& v, QString& retStr) {
        if (clicked)
            askedAfterClick << v.id;
        retStr = QStringLiteral("Answer");
        TPrintStatusForm* form = StatusWindow();
        if (v.id == 2 && form) {
            QTest::mouseClick(form->CancelButton, Qt::LeftButton);
            clicked = true;
        }
    };
    proc.OnCustom = [&](TReportProcessor&, int, const QRect&, const QString&, TReportCanvas&) { ++customs; };
    proc.Orientation = TPrinterOrientation::poLandscape;
    proc.PrintPageRange = {1, 9};

    EXPECT_THROW(PrintInit(proc, kTitle, tpl, true, true), EPrintAborted);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(askedAfterClick.isEmpty()) << askedAfterClick.size();
    EXPECT_EQ(customs, 0);
    // The job is gone, the printer as it was, the range as the caller set it.
    EXPECT_FALSE(PrinterPrinting());
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_EQ(PrinterOrientationNow(), QPageLayout::Portrait);
    EXPECT_EQ(proc.PrintPageRange, (TPrintPageRange{1, 9}));
    EXPECT_EQ(StatusWindow(), nullptr);

    proc.PrintPageRange = {};
    ExpectTheNextPrintWorks();
}

TEST_F(PrinterRuns, AnyFailureEndsTheJobAndPutsThePrinterBack)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a template that does not exist", [&] { tpl = dir.filePath(QStringLiteral("missing.prt")); }},
        {"a printer that cannot start the document",
         [&] { Printer().setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/printed.pdf"))); }},
        {"a host that fails half way through printing", [&] {
             const auto answer = proc.OnVariable;
             proc.OnVariable = [answer](TReportProcessor& sender, const TVariable& v, QString& retStr) {
                 if (v.id == 11 && v.loopIdx[0] == 60 && StatusWindow())
                     throw Exception(QStringLiteral("The data file went away."));
                 answer(sender, v, retStr);
             };
         }},
    };
    for (const Case& c : cases) {
        QFile::remove(output);
        c.arrange();
        proc.Orientation = TPrinterOrientation::poLandscape;
        proc.PrintPageRange = {2, 7};
        EXPECT_THROW(PrintInit(proc, kTitle, tpl, true, true), Exception) << c.what;
        EXPECT_FALSE(PrinterPrinting()) << c.what;
        EXPECT_FALSE(QFile::exists(output)) << c.what;
        EXPECT_EQ(PrinterOrientationNow(), QPageLayout::Portrait) << c.what;
        EXPECT_EQ(proc.PrintPageRange, (TPrintPageRange{2, 7})) << c.what;
        EXPECT_EQ(StatusWindow(), nullptr) << c.what;

        proc.PrintPageRange = {};
        Printer().setOutputFileName(output);
        tpl = tableTpl;
        ExpectTheNextPrintWorks();
    }
}

// A table of three pages, a landscape report and rich text, printed by one
// command into a PDF file: one file, their pages in print order.
TEST_F(PrinterRuns, OneCommandPrintsItsDocumentsIntoOneFile)
{
    QTextDocument census;
    census.setHtml(QStringLiteral("<h1>Census Report</h1><p>Median household income: 79,018</p>"));
    {
        TPrintCommand command(kProgramInfo);
        PrintTableGraphAndText(census);
        EXPECT_FALSE(QFile::exists(output)) << "written when the command ends";
        command.Finish();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("printed.pdf"), QStringLiteral("table.prt")}));

    const QList<QStringList> table = ExpectedTablePages(kTitle, kRows, kRowsPerPage);
    ASSERT_EQ(table.size(), 3);
    const QList<QStringList> graph = ExpectedTablePages(kGraphTitle, 10, 33);
    ASSERT_EQ(graph.size(), 1);
    EXPECT_EQ(PdfPagesText(output),
              PagesText(table + graph + QList<QStringList>{{QStringLiteral("Census Report"),
                                                            QStringLiteral("Median household income: 79,018"),
                                                            QStringLiteral("1")}}));
    EXPECT_EQ(PdfPageSizes(output), (QStringList{QStringLiteral("612 x 792"), QStringLiteral("612 x 792"),
                                                 QStringLiteral("612 x 792"), QStringLiteral("792 x 612"),
                                                 QStringLiteral("612 x 792")}));
    EXPECT_EQ(PrinterOrientationNow(), QPageLayout::Portrait);

    // The document information of an exported report, titled as the first document.
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {output});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Two City Comparison\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Qel's Zentrimo\\n")))) << info.toStdString();
    const QString meta = ToolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), output});
    EXPECT_TRUE(meta.contains(QStringLiteral("<dc:creator><rdf:Seq><rdf:li>Qel Brenmoor</rdf:li>"))) << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral("<pdf:Producer>Qel's Zentrimo</pdf:Producer>"))) << meta.toStdString();
}

// The pages chosen in the printer's dialog print from each document of a
// command, counted within it as its page numbers count: pages 2 and 3 of a
// three-page table, nothing at all of a one-page report, the second and
// third page of a rich text. The range holds for the command only.
TEST_F(PrinterRuns, ACommandPrintsTheChosenPagesOfEachDocument)
{
    QString html = QStringLiteral("<h1>Census Report</h1>");
    for (int line = 1; line <= 200; ++line)
        html += QStringLiteral("<p>Census line %1</p>").arg(line);
    QTextDocument census;
    census.setHtml(html);
    Printer().setPrintRange(QPrinter::PageRange);
    Printer().setFromTo(2, 3);
    {
        TPrintCommand command(kProgramInfo);
        EXPECT_EQ(PrinterPageRange(), (TPrintPageRange{2, 3}));
        PrintTableGraphAndText(census);
        command.Finish();
    }
    Printer().setPrintRange(QPrinter::AllPages);
    EXPECT_EQ(PrinterPageRange(), TPrintPageRange());

    const QList<QStringList> table = ExpectedTablePages(kTitle, kRows, kRowsPerPage);
    ASSERT_EQ(table.size(), 3);
    const QStringList pages = PdfPagesText(output).split(QStringLiteral("\f\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 4) << PdfPagesText(output).toStdString();
    EXPECT_EQ(pages.mid(0, 2).join(QStringLiteral("\f\n")) + QStringLiteral("\f\n"), PagesText({table[1], table[2]}));
    for (const int page : {2, 3}) {
        const QString text = pages[page];
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.startsWith(QStringLiteral("Census line "))) << "the heading is on page 1";
        EXPECT_TRUE(text.endsWith(QStringLiteral("\n%1\n").arg(page))) << "its number at its foot";
    }
    EXPECT_EQ(PdfPageSizes(output), QStringList(4, QStringLiteral("612 x 792"))) << "no page of the graph";
}

// A command that fails or is cancelled leaves the file it would have
// replaced as it was, and nothing of its own beside it.
TEST_F(PrinterRuns, AFailedCommandLeavesTheOlderFileAlone)
{
    const auto cancelOnPage2 = [this] {
        const auto answer = proc.OnVariable;
        proc.OnVariable = [answer](TReportProcessor& sender, const TVariable& v, QString& retStr) {
            answer(sender, v, retStr);
            TPrintStatusForm* form = StatusWindow();
            if (form && form->PageLabel->text() == QStringLiteral("Printing Page #2"))
                QTest::mouseClick(form->CancelButton, Qt::LeftButton);
        };
    };
    const struct {
        const char* what;
        std::function<void()> print;
    } cases[] = {
        {"a folder that cannot be written",
         [&] {
             UnwritableFolder locked(dir.path());
             PrintInit(proc, kTitle, tpl, true, true);
         }},
        {"cancelled half way through the second document",
         [&] {
             PrintInit(proc, kTitle, tpl, true, true);
             cancelOnPage2();
             PrintInit(proc, kTitle, tpl, true, true);
         }},
    };
    const QByteArray older = "an older report";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTemplate(dir.path(), QStringLiteral("printed.pdf"), older);
        AnswerTable(proc, kTitle, kRows);
        {
            TPrintCommand command(kProgramInfo);
            EXPECT_ANY_THROW(c.print());
        }
        const QByteArray kept = FileBytes(output);
        EXPECT_TRUE(kept == older) << "replaced by " << kept.left(8).constData();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
                  (QStringList{QStringLiteral("printed.pdf"), QStringLiteral("table.prt")}));
        EXPECT_FALSE(PrinterPrinting());
        EXPECT_EQ(StatusWindow(), nullptr);
    }
    ExpectTheNextPrintWorks();
}

// Pages chosen past the end of every document of a print: nothing is
// printed, an older file stays as it was, and the print says so once,
// however many documents and copies it has. Where one document has a page
// among them, that page prints and nothing is said.
TEST_F(PrinterRuns, PagesPastTheEndOfEveryDocumentAreSaidOnce)
{
    QTextDocument census;
    census.setHtml(QStringLiteral("<h1>Census Report</h1><p>One page</p>"));
    const QByteArray older = "an older report";
    const struct {
        int from, to;
        QStringList messages;
        int pagesPrinted; // 0: the older file stays
    } cases[] = {
        {9, 12, {QStringLiteral("Nothing was printed: no page of the reports chosen lies in the pages 9 to 12.")}, 0},
        {3, 12, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("pages %1 to %2").arg(c.from).arg(c.to).toStdString());
        WriteTemplate(dir.path(), QStringLiteral("printed.pdf"), older);
        Printer().setPrintRange(QPrinter::PageRange);
        Printer().setFromTo(c.from, c.to);
        Printer().setCopyCount(2);
        QStringList messages;
        try {
            TPrintCommand command(kProgramInfo);
            ASSERT_EQ(command.Repeats(), 2);
            for (int copy = 0; copy < command.Repeats(); ++copy) {
                AnswerTable(proc, kTitle, kRows);
                PrintTableGraphAndText(census);
            }
            command.Finish();
        } catch (const EMyException& e) {
            messages << e.Message();
        }
        EXPECT_EQ(messages, c.messages);
        if (c.pagesPrinted == 0) {
            EXPECT_TRUE(FileBytes(output) == older);
        } else {
            EXPECT_EQ(PdfPageSizes(output).size(), c.pagesPrinted) << "page 3 of the table, once for each copy";
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
                  (QStringList{QStringLiteral("printed.pdf"), QStringLiteral("table.prt")}));
        EXPECT_EQ(Printer().copyCount(), 1) << "for this print only";
    }
    ExpectTheNextPrintWorks();
}

TEST_F(PrinterRuns, WithoutEndPrintJobTheJobStaysOpen)
{
    proc.Orientation = TPrinterOrientation::poLandscape;
    PrintInit(proc, kTitle, tpl, false, true);
    EXPECT_TRUE(PrinterPrinting());
    EXPECT_EQ(PrinterOrientationNow(), QPageLayout::Landscape);

    // The caller ends the job, and the orientation the run found returns.
    FinishPrintJob();
    EXPECT_FALSE(PrinterPrinting());
    EXPECT_EQ(PrinterOrientationNow(), QPageLayout::Portrait);
    EXPECT_EQ(PdfPagesText(output), PagesText(ExpectedTablePages(kTitle, kRows, 33)));
    FinishPrintJob(); // nothing is open any more
    ExpectTheNextPrintWorks();
}

// A print, and a page count, while a job left open is still printing are
// refused: they leave that job, its printer and its orientation alone.
TEST_F(PrinterRuns, ASecondPrintWhileAJobIsOpenIsRefused)
{
    proc.Orientation = TPrinterOrientation::poLandscape;
    PrintInit(proc, kTitle, tpl, false, true);
    QPrinter* const printer = &Printer();

    TReportProcessor second;
    AnswerTable(second, QStringLiteral("Second"), 3);
    second.Orientation = TPrinterOrientation::poPortrait;
    const QString refused = QStringLiteral("The printer is still printing \"%1\"; \"Second\" can print once it has "
                                           "ended.").arg(kTitle);
    for (const bool counting : {false, true}) {
        SCOPED_TRACE(counting ? "counting pages" : "printing");
        try {
            if (counting) {
                second.Title = QStringLiteral("Second");
                TotalPagesFunc(second);
            } else {
                PrintInit(second, QStringLiteral("Second"), tpl, true, true);
            }
            ADD_FAILURE() << "not refused";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), refused);
        }
        EXPECT_EQ(&Printer(), printer) << "the printer under the open job stays";
        EXPECT_TRUE(PrinterPrinting());
        EXPECT_EQ(PrinterOrientationNow(), QPageLayout::Landscape);
    }

    FinishPrintJob();
    EXPECT_EQ(PrinterOrientationNow(), QPageLayout::Portrait);
    EXPECT_EQ(PdfPagesText(output), PagesText(ExpectedTablePages(kTitle, kRows, 33)));
    ExpectTheNextPrintWorks();
}

// Page numbers in the status window carry thousands separators.
TEST_F(PrinterRuns, TheStatusWindowShowsLargePageNumbersWithSeparators)
{
    // 1,001 pages of which only the last two are printed.
    tpl = WriteTemplate(dir.path(), QStringLiteral("pages.prt"), "{LOOP(7)}Page {PAGENUM}\f{ENDLOOP}");
    proc.OnVariable = [](TReportProcessor&, const TVariable& v, QString& retStr) {
        if (v.id == 7)
            retStr = BoolToTF(v.loopIdx[0] <= 1001);
    };
    WatchStatus();
    proc.PrintPageRange = {1000, 1001};
    PrintInit(proc, kTitle, tpl, true, false);
    EXPECT_EQ(pageLabels, (QStringList{QStringLiteral("Printing Page #1"), QStringLiteral("Printing Page #1,001")}));
    EXPECT_EQ(PdfPagesText(output), PagesText({{QStringLiteral("Page 1,000")}, {QStringLiteral("Page 1,001")}}));
}

TEST_F(PrinterRuns, ThePrintRangeLimitsThePagesAndStays)
{
    proc.PrintPageRange = {2, 2};
    PrintInit(proc, kTitle, tpl, true, true);
    const QList<QStringList> all = ExpectedTablePages(kTitle, kRows, kRowsPerPage);
    ASSERT_GE(all.size(), 3);
    EXPECT_EQ(PdfPagesText(output), PagesText({all[1]}));
    EXPECT_EQ(proc.PrintPageRange, (TPrintPageRange{2, 2}));
}

TEST_F(PrinterRuns, AStreamPrintedAfterAPdfCountsItsPages)
{
    // A template stream is plain even for an enciphering component; after
    // a PDF the component counts pages before every print.
    QBuffer stream;
    stream.setData(TableTemplate());
    stream.open(QIODevice::ReadOnly);
    proc.Encrypted = true;
    proc.InitProperties(kTitle, QString(), true, false, &stream);
    const QString pdf = dir.filePath(QStringLiteral("exported.pdf"));
    proc.PrintToPDF(pdf, QString(), QString(), 0, 8.5, 11);
    PrintReport(proc);

    const QString expected = PagesText(ExpectedTablePages(kTitle, kRows, kRowsPerPage));
    EXPECT_EQ(PdfPagesText(pdf), expected);
    EXPECT_EQ(PdfPagesText(output), expected);

    // PrintInitStream gives the stream and prints it as told: without
    // counting, the total is 0.
    PrintInitStream(proc, kTitle, &stream, true, false);
    EXPECT_TRUE(PdfPagesText(output).contains(QStringLiteral("\nPage 1 of 0\n"))) << PdfPagesText(output).toStdString();
}

TEST_F(PrinterRuns, TotalPagesFuncCountsWithoutPrinting)
{
    proc.InitProperties(kTitle, tpl, true, false, nullptr);
    EXPECT_EQ(TotalPagesFunc(proc), int(ExpectedTablePages(kTitle, kRows, kRowsPerPage).size()));
    EXPECT_FALSE(PrinterPrinting());
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_EQ(proc.PrintPageRange, TPrintPageRange()) << "a count leaves the pages to draw alone";
}

TEST_F(PrinterRuns, TheInterpreterOnThePrinterPage)
{
    // A 300 dots-per-inch letter sheet with 50 pixels unprintable on every
    // side, drawn on a recording in place of the printer's canvas.
    TPageGeometry sheet;
    sheet.dpiX = sheet.dpiY = 300;
    sheet.physicalWidth = 2550;
    sheet.physicalHeight = 3300;
    sheet.printable = QRect(50, 50, 2450, 3200);
    sheet.unprintableLeft = sheet.unprintableTop = sheet.unprintableRight = sheet.unprintableBottom = 50;
    QBuffer stream;
    stream.setData("{XPOS(300)}x\r\n");
    stream.open(QIODevice::ReadOnly);
    proc.OnVariable = nullptr;
    proc.InitProperties(kTitle, QString(), true, false, &stream);

    for (const double mult : {1.0, 1.5}) {
        TTextRecordingCanvas canvas;
        proc.PageWidthHeightMult = mult;
        int bottom = 0, width = 0, height = 0;
        proc.OnPostPrint = [&](TReportProcessor& sender, TReportCanvas&) {
            bottom = sender.RpcBottomPage();
            width = sender.Running()->Body().PageWidth();
            height = sender.Running()->Body().PageHeight();
        };
        proc.RunPass([&](TPfReport& run, TPrintFormat::TRole role) {
            return std::make_unique<TPfPrinter>(run, role, canvas, sheet, nullptr);
        }, 0, TPrintPageRange());
        ASSERT_EQ(canvas.Texts().size(), 1);
        EXPECT_TRUE(canvas.Texts()[0].startsWith(QStringLiteral("250,"))) << canvas.Texts()[0].toStdString();
        EXPECT_EQ(width, qRound(2550 * mult));
        EXPECT_EQ(height, qRound(3300 * mult));
        EXPECT_EQ(bottom, qRound(3300 * mult) - 50);
    }

    // The run's abort flag stops it at the next word: nothing is drawn.
    TTextRecordingCanvas canvas;
    proc.OnPostPrint = nullptr;
    proc.OnPrePrint = [](TReportProcessor& sender, TReportCanvas&) { sender.Running()->abortPrintout = true; };
    EXPECT_THROW(proc.RunPass([&](TPfReport& run, TPrintFormat::TRole role) {
        return std::make_unique<TPfPrinter>(run, role, canvas, sheet, nullptr);
    }, 0, TPrintPageRange()), EPrintAborted);
    EXPECT_TRUE(canvas.Texts().isEmpty());
}

TEST_F(PrinterRuns, ThePreviewShowsPagesAndPrintsTheOneShown)
{
    proc.Orientation = TPrinterOrientation::poLandscape;
    bool checked = false;
    WhenModal<TRpcprevForm>([&](TRpcprevForm* form) {
        checked = true;
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Print Preview: ") + kTitle);
        EXPECT_EQ(PrinterOrientationNow(), QPageLayout::Landscape);
        // Page 1 at 40 percent, on a landscape sheet, with the report on it.
        const QImage first = form->PageImage();
        EXPECT_GT(first.width(), first.height());
        EXPECT_GT(DarkPixels(first, first.rect(), 128), 100);
        form->PageField->setValue(2);
        EXPECT_NE(form->PageImage(), first);
        form->oxButton1->click();
        form->oxButton2->click();
    });
    PrintPreviewInit(proc, kTitle, tpl, true, true, nullptr);
    EXPECT_TRUE(checked);
    EXPECT_EQ(PrinterOrientationNow(), QPageLayout::Portrait);
    const QList<QStringList> all = ExpectedTablePages(kTitle, kRows, 33);
    ASSERT_GE(all.size(), 2);
    EXPECT_EQ(PdfPagesText(output), PagesText({all[1]}));
    // A later print is not cut to the page last shown.
    EXPECT_EQ(proc.PrintPageRange, TPrintPageRange());
}

TEST_F(PrinterRuns, WhatHandlersLearnOfThePrinter)
{
    // Outside a document: not printing, the ratios are 1.
    EXPECT_FALSE(Printing(proc));
    EXPECT_EQ(HPrintScreenRatio(proc), 1.0);
    EXPECT_EQ(VPrintScreenRatio(proc), 1.0);
    EXPECT_TRUE(IsColorPrinter(proc)) << "a print file shows colour";

    struct Seen {
        bool printing = false;
        double h = 0, v = 0;
        bool color = false;
    } seen;
    const auto answer = proc.OnVariable;
    proc.OnVariable = [&seen, answer](TReportProcessor& sender, const TVariable& v, QString& retStr) {
        answer(sender, v, retStr);
        seen = {Printing(sender), HPrintScreenRatio(sender), VPrintScreenRatio(sender), IsColorPrinter(sender)};
    };
    PrintInit(proc, kTitle, tpl, true, false);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const TPageGeometry page = PageGeometryOf(Printer().pageLayout(), Printer().resolution());
    EXPECT_TRUE(seen.printing);
    EXPECT_DOUBLE_EQ(seen.h, double(page.physicalWidth) / screen.width());
    EXPECT_DOUBLE_EQ(seen.v, double(page.physicalHeight) / screen.height());
    EXPECT_TRUE(seen.color);
    EXPECT_FALSE(Printing(proc)) << "the job has ended";
}

}  // namespace
