#include "report/print/printerjob.h"

#include "foundation/myexceptions.h"
#include "report/print/printfile.h"
#include "report/print/reportprinter.h"
#include "report/qpaintercanvas.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

struct PrinterDoc {
    // A document on paper draws with this painter on the printer.
    QPainter painter;
    // Into a PDF file: the command's file, or the document's own outside a
    // command.
    std::unique_ptr<TPrintFile> file;
    std::unique_ptr<TQPainterCanvas> canvas;
    bool open = false;
    // The print command under way, and what its file says of itself.
    const TPrintCommand* command = nullptr;
    TPdfDocumentInfo info;
    // A document of the command was abandoned: its file is not written.
    bool abandoned = false;
    // Documents of the command begun, that is with a page to print.
    int begun = 0;
};

PrinterDoc& Doc()
{
    // Lives as long as the printer it draws on, which is never destroyed.
    static PrinterDoc* doc = new PrinterDoc;
    return *doc;
}

// Without a printer and without a file to print into, say what to do.
EMyException NoPrinterChosen(const QString& title)
{
    return EMyException(QStringLiteral("No printer is chosen for \"%1\". Choose a printer or a PDF file "
                                       "with \"Printer Setup\" in the print dialog.")
                            .arg(title));
}

QPainter& BeginPaperDoc(QPrinter& printer, const QString& title)
{
    PrinterDoc& doc = Doc();
    if (!doc.painter.begin(&printer)) {
        const QString name = printer.printerName();
        RenewPrinter();
        if (name.isEmpty())
            throw NoPrinterChosen(title);
        throw EMyException(QStringLiteral("The printer \"%1\" could not start the document \"%2\".")
                            .arg(name, title));
    }
    return doc.painter;
}

QPainter& BeginFileDoc(const QPrinter& printer, const QString& title)
{
    PrinterDoc& doc = Doc();
    if (!doc.file && printer.outputFileName().isEmpty())
        throw NoPrinterChosen(title);
    if (!doc.file)
        doc.file = std::make_unique<TPrintFile>(printer.outputFileName(), printer.resolution(),
                                                doc.command ? doc.info : TPdfDocumentInfo());
    return doc.file->StartDocument(title, printer.pageLayout());
}

// Ends the document under way; a file that was only the document's own is
// handed back for the caller to write or drop.
std::unique_ptr<TPrintFile> CloseDoc()
{
    PrinterDoc& doc = Doc();
    doc.canvas.reset();
    doc.open = false;
    if (!doc.file)
        return nullptr;
    doc.file->EndDocument();
    return doc.command ? nullptr : std::move(doc.file);
}

// The pages chosen in the printer's dialog; every page when it chose none.
TPrintPageRange ChosenPageRange(const QPrinter& printer)
{
    if (printer.printRange() != QPrinter::PageRange || printer.fromPage() < 1)
        return {};
    constexpr int kLast = TPrintPageRange().To;
    const int from = std::min(printer.fromPage(), kLast);
    return {uint16_t(from), uint16_t(std::clamp(printer.toPage(), from, kLast))};
}

} // namespace

TMeasuringPage::TMeasuringPage() : writer_(&nowhere_)
{
    const QPrinter& printer = Printer();
    nowhere_.open(QIODevice::WriteOnly);
    writer_.setResolution(printer.resolution());
    writer_.setPageLayout(printer.pageLayout());
    painter_.begin(&writer_);
    canvas_ = std::make_unique<TQPainterCanvas>(painter_);
}

TMeasuringPage::~TMeasuringPage()
{
    canvas_.reset();
    painter_.end();
}

TReportCanvas& TMeasuringPage::Canvas()
{
    return *canvas_;
}

TPrintCommand::TPrintCommand(const TPdfDocumentInfo& info) : chosen_(ChosenPageRange(Printer()))
{
    PrinterDoc& doc = Doc();
    if (doc.command)
        throw std::logic_error("print commands do not nest");
    doc.command = this;
    doc.info = info;
    doc.abandoned = false;
    doc.begun = 0;
}

TPrintCommand::~TPrintCommand()
{
    // The pages and copies chosen are for this print only: the next print,
    // perhaps of another screen, starts again from every page, once.
    QPrinter& printer = Printer();
    printer.setPrintRange(QPrinter::AllPages);
    printer.setCopyCount(1);
    if (finished_)
        return;
    if (PrinterPrinting())
        AbortPrinterDoc();
    PrinterDoc& doc = Doc();
    doc.file.reset();
    doc.command = nullptr;
}

int TPrintCommand::Repeats() const
{
    const QPrinter& printer = Printer();
    return printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
}

void TPrintCommand::Finish()
{
    // A document left open ends with its command.
    EndPrinterDoc();
    PrinterDoc& doc = Doc();
    finished_ = true;
    doc.command = nullptr;
    const std::unique_ptr<TPrintFile> file = std::move(doc.file);
    if (file && !doc.abandoned)
        file->Finish();
    // Each document leaves out by itself what lies outside the pages
    // chosen; that none had a page there is said once, for the command.
    const TPrintPageRange every;
    if (doc.begun == 0 && (chosen_.From != every.From || chosen_.To != every.To))
        throw EMyException(QStringLiteral("Nothing was printed: no page of the reports chosen lies in the pages %1 "
                                          "to %2.")
                               .arg(chosen_.From)
                               .arg(chosen_.To));
}

TPageGeometry PageGeometryOf(const QPageLayout& layout, int resolution)
{
    QPageLayout standard = layout;
    standard.setMode(QPageLayout::StandardMode);
    const QRect full = standard.fullRectPixels(resolution);
    const QRect paint = standard.paintRectPixels(resolution);
    TPageGeometry g;
    g.dpiX = g.dpiY = resolution;
    g.physicalWidth = full.width();
    g.physicalHeight = full.height();
    g.printable = paint;
    g.unprintableLeft = paint.left() - full.left();
    g.unprintableTop = paint.top() - full.top();
    g.unprintableRight = g.physicalWidth - paint.width() - g.unprintableLeft;
    g.unprintableBottom = g.physicalHeight - paint.height() - g.unprintableTop;
    return g;
}

TPageGeometry PrinterPageGeometry()
{
    QPrinter& printer = Printer();
    TPageGeometry g = PageGeometryOf(printer.pageLayout(), printer.resolution());
    g.dpiX = printer.logicalDpiX();
    g.dpiY = printer.logicalDpiY();
    return g;
}

QPageLayout::Orientation ApplyPrinterOrientation(QPageLayout::Orientation orientation)
{
    QPrinter& printer = Printer();
    const QPageLayout::Orientation previous = printer.pageLayout().orientation();
    printer.setPageOrientation(orientation);
    return previous;
}

void RefuseWhilePrinting(const QString& title)
{
    if (PrinterPrinting())
        throw Exception(QStringLiteral("The printer is still printing \"%1\"; \"%2\" can print once it has ended.")
                            .arg(Printer().docName(), title));
}

TReportCanvas& BeginPrinterDoc(const QString& title)
{
    RefuseWhilePrinting(title);
    QPrinter& printer = Printer();
    PrinterDoc& doc = Doc();
    printer.setDocName(title);
    // The canvas starts at the printable corner; the layout subtracts the
    // unprintable strips itself.
    printer.setFullPage(false);
    QPainter& painter = PrintsToFile(printer) ? BeginFileDoc(printer, title) : BeginPaperDoc(printer, title);
    doc.canvas = std::make_unique<TQPainterCanvas>(painter);
    doc.open = true;
    ++doc.begun;
    return *doc.canvas;
}

bool PrinterPrinting()
{
    return Doc().open;
}

TReportCanvas& PrinterCanvas()
{
    return *Doc().canvas;
}

QPainter& PrinterPainter()
{
    PrinterDoc& doc = Doc();
    return doc.file ? doc.file->Painter() : doc.painter;
}

void PrinterNewPage()
{
    PrinterDoc& doc = Doc();
    if (doc.file)
        doc.file->NewPage();
    else
        Printer().newPage();
}

bool PrinterTakesPdfPages()
{
    return Doc().file != nullptr;
}

void PrinterPlaceStoredPage(const QString& file, int page)
{
    Doc().file->PlaceStoredPage(file, page);
}

TPrintPageRange PrinterPageRange()
{
    const PrinterDoc& doc = Doc();
    return doc.command ? doc.command->PageRange() : TPrintPageRange();
}

void DrawPagesInRange(int pageCount, const std::function<void(int pageNum)>& drawPage)
{
    const TPrintPageRange range = PrinterPageRange();
    bool first = true;
    for (int pageNum = 1; pageNum <= pageCount; ++pageNum) {
        if (!range.Holds(pageNum))
            continue;
        if (!first)
            PrinterNewPage();
        first = false;
        drawPage(pageNum);
    }
}

void EndPrinterDoc()
{
    PrinterDoc& doc = Doc();
    if (!doc.open)
        return;
    if (doc.painter.isActive())
        doc.painter.end();
    if (const std::unique_ptr<TPrintFile> own = CloseDoc())
        own->Finish();
}

void AbortPrinterDoc()
{
    PrinterDoc& doc = Doc();
    if (!doc.open)
        return;
    if (doc.painter.isActive()) {
        Printer().abort();
        doc.painter.end();
    }
    if (doc.command)
        doc.abandoned = true;
    CloseDoc(); // a file of the document's own goes unwritten
}
