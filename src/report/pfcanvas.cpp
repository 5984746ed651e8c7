#include "report/pfcanvas.h"

#include "report/pfreport.h"
#include "report/reportprocessor.h"

#include <cmath>

TPfCanvas::TPfCanvas(TPfReport& report, TRole role, TReportCanvas& canvas, int areaLeft, int areaTop, int areaWidth,
                     int areaHeight)
    : TPrintFormat(report, role, canvas, canvas.DpiX(), canvas.DpiY()), left(areaLeft), top(areaTop),
      width(areaWidth), height(areaHeight)
{
}

void TPfCanvas::DeviceNewPage()
{
    // Pages of a plain canvas are stacked below each other; a PDF document
    // goes on to its next page.
    if (PrintDestination == TPrintDestination::pdOther)
        Report().RunningPageOffset += PageHeight();
    else if (PrintDestination == TPrintDestination::pdPDF)
        Report().Owner().ChangePDFPage();
}

int TPfCanvas::PageWidth() const { return int(std::nearbyint(width * PageWidthHeightMult)); }

int TPfCanvas::PageHeight() const { return int(std::nearbyint(height * PageWidthHeightMult)); }
