/*
 * Loads a PDF, opens a painter on the printer, renders each page as an image at no more than 300
 * dpi and draws it from the paper's top-left corner, scaled by one factor so the whole page fits
 * the paper.
 */
#include "pdfprint.h"

#include "platform/exceptions.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <algorithm>

namespace {

// Enough for print quality; a 1200 dpi printer would otherwise need
// half a gigabyte per page.
constexpr int kMaxRenderDpi = 300;

} // namespace

void PrintPdfDocument(const QString& fileName, QPrinter& printer)
{
    QPdfDocument document;
    // A document with no pages counts as unreadable.
    if (document.load(fileName) != QPdfDocument::Error::None || document.pageCount() <= 0)
        throw EFOpenError(QStringLiteral("Error opening file: ") + fileName);

    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(QStringLiteral("Unable to print on ") + printer.printerName());
    const QRectF paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const int renderDpi = std::min(printer.resolution(), kMaxRenderDpi);
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0)
            printer.newPage();
        const QSizeF points = document.pagePointSize(page);
        // A page without a size is skipped, but a new printer page was already started for it.
        if (points.isEmpty())
            continue;
        const QImage image = document.render(page, (points * renderDpi / 72.0).toSize());
        // The smaller of the two ratios keeps the whole page on the paper. Example: a 612 × 792
        // point page on 5,100 × 6,600 pixel paper gives 8.33 for both ratios.
        const double scale = std::min(paper.width() / points.width(), paper.height() / points.height());
        painter.drawImage(QRectF(paper.topLeft(), points * scale), image);
    }
    painter.end();
}
