#include "report/print/printerjob.h"

#include "foundation/myexceptions.h"
#include "report/print/reportprinter.h"
#include "report/qpaintercanvas.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>

#include <memory>

namespace {

struct PrinterDoc {
    QPainter painter;
    std::unique_ptr<TQPainterCanvas> canvas;
};

PrinterDoc& Doc()
{
    // Lives as long as the printer it draws on, which is never destroyed.
    static PrinterDoc* doc = new PrinterDoc;
    return *doc;
}

struct PrintSeriesState {
    int depth = 0;
    int documents = 0;
    QString chosenFile;
};

PrintSeriesState& Series()
{
    static PrintSeriesState state;
    return state;
}

} // namespace

TPrintSeries::TPrintSeries()
{
    PrintSeriesState& series = Series();
    if (series.depth++ == 0) {
        series.documents = 0;
        series.chosenFile = Printer().outputFileName();
    }
}

TPrintSeries::~TPrintSeries()
{
    PrintSeriesState& series = Series();
    if (--series.depth == 0 && !series.chosenFile.isEmpty() && !PrinterPrinting() &&
        Printer().outputFileName() != series.chosenFile)
        Printer().setOutputFileName(series.chosenFile);
}

QString SeriesFileName(const QString& fileName, int n)
{
    if (n <= 1)
        return fileName;
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype cut = dot > slash + 1 ? dot : fileName.size();
    return fileName.left(cut) + QStringLiteral(" (%1)").arg(n) + fileName.mid(cut);
}

void PrepareNextSeriesDocument(QPrinter& printer)
{
    PrintSeriesState& series = Series();
    if (series.depth == 0 || series.chosenFile.isEmpty())
        return;
    const QString file = SeriesFileName(series.chosenFile, ++series.documents);
    if (printer.outputFileName() != file)
        printer.setOutputFileName(file);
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
    PrepareNextSeriesDocument(printer);
    // The canvas starts at the printable corner; the layout subtracts the
    // unprintable strips itself.
    printer.setFullPage(false);
    if (!doc.painter.begin(&printer)) {
        const bool nowhere = printer.printerName().isEmpty() && printer.outputFileName().isEmpty();
        const QString name = printer.printerName();
        RenewPrinter();
        // Without a printer and without a file to print into, say what to do.
        if (nowhere)
            throw EMyException(QStringLiteral("No printer is chosen for \"%1\". Choose a printer or a PDF file "
                                           "with \"Printer Setup\" in the print dialog.")
                                .arg(title));
        throw EMyException(QStringLiteral("The printer \"%1\" could not start the document \"%2\".")
                            .arg(name, title));
    }
    doc.canvas = std::make_unique<TQPainterCanvas>(doc.painter);
    return *doc.canvas;
}

bool PrinterPrinting()
{
    return Doc().painter.isActive();
}

TReportCanvas& PrinterCanvas()
{
    return *Doc().canvas;
}

void PrinterNewPage()
{
    Printer().newPage();
}

void EndPrinterDoc()
{
    PrinterDoc& doc = Doc();
    if (doc.painter.isActive())
        doc.painter.end();
    doc.canvas.reset();
}

void AbortPrinterDoc()
{
    QPrinter& printer = Printer();
    const bool aborted = printer.abort();
    EndPrinterDoc();
    // Qt's PDF-based print engines cannot abort: ending the painter writes
    // the document out whole. Where that is a file, the file goes again.
    // A job already handed to the print system cannot be called back.
    if (!aborted && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
}
