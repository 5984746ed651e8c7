#include "pdfprint.h"

#include "platform/exceptions.h"
#include "report/print/printerjob.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <algorithm>

namespace {

// Enough for print quality; a 1200 dpi printer would otherwise need
// half a gigabyte per page.
constexpr int kMaxRenderDpi = 300;

} // namespace

void PrintPdfDocument(const QString& fileName, const QString& title)
{
    QPdfDocument document;
    if (document.load(fileName) != QPdfDocument::Error::None || document.pageCount() <= 0)
        throw EFOpenError(QStringLiteral("Error opening file: ") + fileName);

    if (!PrinterPageRange().HoldsAnyOf(document.pageCount()))
        return;

    BeginPrinterDoc(title);
    try {
        QPainter& painter = PrinterPainter();
        // The whole sheet, whose printable corner is the painter's origin.
        const TPageGeometry page = PrinterPageGeometry();
        const QRectF paper(-page.unprintableLeft, -page.unprintableTop, page.physicalWidth, page.physicalHeight);
        const int renderDpi = std::min(page.dpiY, kMaxRenderDpi);
        DrawPagesInRange(document.pageCount(), [&](int pageNum) {
            const int index = pageNum - 1;
            // A PDF file takes the page itself, its text as text.
            if (PrinterTakesPdfPages()) {
                PrinterPlaceStoredPage(fileName, index);
                return;
            }
            const QSizeF points = document.pagePointSize(index);
            if (points.isEmpty())
                return;
            const QImage image = document.render(index, (points * renderDpi / 72.0).toSize());
            const double scale = std::min(paper.width() / points.width(), paper.height() / points.height());
            painter.drawImage(QRectF(paper.topLeft(), points * scale), image);
        });
    } catch (...) {
        AbortPrinterDoc();
        throw;
    }
    EndPrinterDoc();
}
