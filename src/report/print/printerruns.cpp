// The report processor on the printer: the printer document, its
// orientation, the counting pass and the real pass with the status window.
#include "report/print/pfprinter.h"
#include "report/print/printerjob.h"
#include "report/print/reportprinter.h"
#include "report/reportprocessor.h"

#include <QGuiApplication>
#include <optional>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

namespace {

// The orientation a run with EndPrintJob false found; FinishPrintJob puts it
// back. One printer prints one document at a time.
std::optional<TPrinterOrientation> openJobOrientation;

QPageLayout::Orientation PageOrientation(TPrinterOrientation orientation)
{
    return orientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

TPrinterOrientation PrinterOrientation(QPageLayout::Orientation orientation)
{
    return orientation == QPageLayout::Landscape ? TPrinterOrientation::poLandscape
                                                 : TPrinterOrientation::poPortrait;
}

// Selects the default printer and then the chosen one again, so that the
// print system hands over the chosen printer's current settings. A printer
// that writes a file has no settings to fetch.
void RefreshPrinterSelection()
{
    QPrinter& printer = Printer();
    const QString chosen = printer.printerName();
    const QString standard = QPrinterInfo::defaultPrinterName();
    if (printer.outputFormat() != QPrinter::NativeFormat || chosen.isEmpty() || standard.isEmpty() ||
        standard == chosen || PrinterPrinting())
        return;
    printer.setPrinterName(standard);
    printer.setPrinterName(chosen);
}

void BeginReportDoc(TReportProcessor& proc)
{
    proc.SetZoomMapping(BeginPrinterDoc(proc.Title));
}

// A pass on the printer's page, drawn on Canvas.
int PrinterPass(TReportProcessor& proc, TReportCanvas& canvas, int totalPages, const TPrintPageRange& range,
                const TPrintStatusFactory* makeStatus)
{
    // The window outlives the run that it reports on.
    std::unique_ptr<TPrintStatus> status;
    const TPageGeometry geometry = PrinterPageGeometry();
    return proc.RunPass(
        [&](TPfReport& run, TPrintFormat::TRole role) -> std::unique_ptr<TPrintFormat> {
            if (role == TPrintFormat::TRole::Body && makeStatus && *makeStatus)
                status = (*makeStatus)(run, proc.Title);
            auto format = std::make_unique<TPfPrinter>(run, role, canvas, geometry, status.get());
            format->PrintDestination = TPrintDestination::pdPrinter;
            return format;
        },
        totalPages, range)
        .pages;
}

// The pages the template starts, counted on Canvas without drawing.
int CountingPass(TReportProcessor& proc, TReportCanvas& canvas)
{
    return PrinterPass(proc, canvas, 0, kCountingPageRange, nullptr);
}

// The pages of the report the print command under way chose, by the
// numbers they print with, of those the processor draws.
TPrintPageRange PagesToPrint(const TReportProcessor& proc)
{
    return PrinterPageRange().After(proc.PagesPrintedBefore).Within(proc.PrintPageRange);
}

} // namespace

TPrinterOrientation ApplyReportOrientation(const TReportProcessor& proc)
{
    return PrinterOrientation(ApplyPrinterOrientation(PageOrientation(proc.Orientation)));
}

void RestorePrinterOrientation(TPrinterOrientation saved)
{
    ApplyPrinterOrientation(PageOrientation(saved));
}

void PrintTemplateOnPrinter(TReportProcessor& proc, const TPrintStatusFactory& makeStatus)
{
    // Before the printer is touched: turning it would turn the open job's
    // pages too.
    RefuseWhilePrinting(proc.Title);
    RefreshPrinterSelection();
    const TPrinterOrientation saved = ApplyReportOrientation(proc);
    const TPrintPageRange range = PagesToPrint(proc);
    std::optional<int> pages;
    try {
        // A print range that leaves out the first page may leave out every
        // page: such a report does not begin, so nothing of it is printed.
        if (!range.Holds(1)) {
            TMeasuringPage measuring;
            proc.SetZoomMapping(measuring.Canvas());
            pages = CountingPass(proc, measuring.Canvas());
            if (!range.HoldsAnyOf(*pages)) {
                RestorePrinterOrientation(saved);
                return;
            }
        }
        BeginReportDoc(proc);
    } catch (...) {
        // No document of ours was begun (one a caller left open stays so).
        RestorePrinterOrientation(saved);
        throw;
    }
    try {
        int totalPages = 0;
        if (proc.CalcTotalPages)
            totalPages = pages ? *pages : CountingPass(proc, PrinterCanvas());
        PrinterPass(proc, PrinterCanvas(), totalPages, range, &makeStatus);
    } catch (...) {
        // A cancel, and equally a template that cannot be read or a printer
        // that fails: the half printed document goes, and the printer is
        // left as it was found, ready for the next report.
        AbortPrinterDoc();
        RestorePrinterOrientation(saved);
        throw;
    }
    if (proc.EndPrintJob) {
        EndPrinterDoc();
        RestorePrinterOrientation(saved);
    } else {
        openJobOrientation = saved;
    }
}

void FinishPrintJob()
{
    if (!openJobOrientation)
        return;
    const TPrinterOrientation saved = *openJobOrientation;
    openJobOrientation.reset();
    EndPrinterDoc();
    RestorePrinterOrientation(saved);
}

int TotalPagesFunc(TReportProcessor& proc)
{
    BeginReportDoc(proc);
    int pages = 0;
    try {
        pages = CountingPass(proc, PrinterCanvas());
    } catch (...) {
        AbortPrinterDoc();
        throw;
    }
    AbortPrinterDoc();
    return pages;
}

bool IsColorPrinter(const TReportProcessor& proc)
{
    if (proc.Running() && proc.Running()->Body().PrintDestination != TPrintDestination::pdPrinter)
        return true;
    const QPrinter& printer = Printer();
    if (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty())
        return true;
    return QPrinterInfo::printerInfo(printer.printerName()).supportedColorModes().contains(QPrinter::Color);
}

bool Printing(const TReportProcessor&)
{
    return PrinterPrinting();
}

namespace {

// The printer's page over the screen, along one side; 1 unless printing.
double PrintScreenRatio(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!PrinterPrinting() || !screen)
        return 1.0;
    const TPageGeometry page = PrinterPageGeometry();
    const QRect desk = screen->geometry();
    const int screenSide = horizontal ? desk.width() : desk.height();
    return screenSide > 0 ? double(horizontal ? page.physicalWidth : page.physicalHeight) / screenSide : 1.0;
}

} // namespace

double HPrintScreenRatio(const TReportProcessor&)
{
    return PrintScreenRatio(true);
}

double VPrintScreenRatio(const TReportProcessor&)
{
    return PrintScreenRatio(false);
}
