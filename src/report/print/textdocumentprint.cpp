#include "report/print/textdocumentprint.h"

#include "report/print/printerjob.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <memory>

namespace {

// The resolution a document's own sizes (margins, fonts in pixels) are
// meant for: the screen's.
QPointF ScreenDpi()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
    return {96, 96};
}

// Page Index (from 1) of Document, laid out in pages of Body, and the
// page's number with its right end and baseline at NumberAt.
void DrawTextPage(QPainter& painter, const QTextDocument& document, int index, const QSizeF& body,
                  const QPointF& numberAt)
{
    painter.save();
    const QRectF view(0, (index - 1) * body.height(), body.width(), body.height());
    painter.translate(0, -view.top());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    // Black on paper, whatever colour the desktop gives text.
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);

    painter.setClipping(false);
    painter.setFont(document.defaultFont());
    const QString number = QString::number(index);
    painter.drawText(qRound(numberAt.x() - painter.fontMetrics().horizontalAdvance(number)),
                     qRound(numberAt.y() + view.top()), number);
    painter.restore();
}

} // namespace

void PrintTextDocument(const QTextDocument& document, const QString& title)
{
    // Laid out before the document begins, to learn whether it has a page
    // in the print range.
    TMeasuringPage measuring;
    const TPageGeometry page = PrinterPageGeometry();
    const QSizeF body = page.printable.size();
    const QPointF screenDpi = ScreenDpi();

    // A copy laid out for the printer's page, leaving the one shown alone.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(&measuring.Device());
    const int horizontalMargin = int(2 / 2.54 * screenDpi.x());
    const int verticalMargin = int(2 / 2.54 * screenDpi.y());
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setLeftMargin(horizontalMargin);
    frame.setRightMargin(horizontalMargin);
    frame.setTopMargin(verticalMargin);
    frame.setBottomMargin(verticalMargin);
    copy->rootFrame()->setFrameFormat(frame);
    copy->setPageSize(body);
    if (!PrinterPageRange().HoldsAnyOf(copy->pageCount()))
        return;

    const QPointF numberAt(body.width() - horizontalMargin * page.dpiX / screenDpi.x(),
                           body.height() - verticalMargin * page.dpiY / screenDpi.y() +
                               QFontMetrics(copy->defaultFont(), &measuring.Device()).ascent() +
                               5.0 * page.dpiY / 72);
    BeginPrinterDoc(title);
    try {
        QPainter& painter = PrinterPainter();
        DrawPagesInRange(copy->pageCount(),
                         [&](int pageNum) { DrawTextPage(painter, *copy, pageNum, body, numberAt); });
    } catch (...) {
        AbortPrinterDoc();
        throw;
    }
    EndPrinterDoc();
}
