/*
 * Adapts the interpreter to the printer. The constructor copies the geometry's unprintable margins
 * into the base fields and puts the pen at the printable origin. Page sizes add those margins back
 * to the printable area and scale it by PageWidthHeightMult. New pages go to PrinterNewPage, and
 * the word and page hooks let pending events run, so Cancel and the status window work.
 */
#include "report/print/pfprinter.h"

#include "report/pfreport.h"
#include "report/reportprocessor.h"

#include <QCoreApplication>
#include <cmath>

TPfPrinter::TPfPrinter(TPfReport& report, TRole role, TReportCanvas& canvas, const TPageGeometry& geometry,
                       TPrintStatus* status)
    : TPrintFormat(report, role, canvas, geometry.dpiX, geometry.dpiY), geometry_(geometry), status_(status)
{
    unprintLeft = geometry.unprintableLeft;
    unprintTop = geometry.unprintableTop;
    unprintRight = geometry.unprintableRight;
    unprintBottom = geometry.unprintableBottom;
    canvas.MoveTo(0, 0);
}

void TPfPrinter::DeviceNewPage() { PrinterNewPage(); }

int TPfPrinter::PageWidth() const
{
    // Example: a printable width of 768 with margins of 24 and 24, at a multiplier of 1, gives
    // 816.
    return int(std::nearbyint((geometry_.printable.width() + unprintLeft + unprintRight) * PageWidthHeightMult));
}

int TPfPrinter::PageHeight() const
{
    return int(std::nearbyint((geometry_.printable.height() + unprintTop + unprintBottom) * PageWidthHeightMult));
}

void TPfPrinter::AfterWord()
{
    QCoreApplication::processEvents();
    if (Report().abortPrintout)
        throw EPrintAborted();
}

void TPfPrinter::PageChanged()
{
    if (status_)
        status_->ShowPage(pageNum);
    QCoreApplication::processEvents();
}
