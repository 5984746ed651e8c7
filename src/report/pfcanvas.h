#pragma once
// The interpreter on a given canvas (the preview's page image, a bitmap, a
// PDF page, a recording): the page is the rectangle it was given, nothing is
// unprintable, and a new page moves stacked pages down or, in a PDF
// document, goes on to the document's next page.

#include "report/printformat.h"

class TPfCanvas : public TPrintFormat {
public:
    // left and top are kept but not used: the page starts at the canvas origin.
    TPfCanvas(TPfReport& report, TRole role, TReportCanvas& canvas, int areaLeft, int areaTop, int areaWidth,
              int areaHeight);

    void DeviceNewPage() override;
    int PageWidth() const override;
    int PageHeight() const override;

    int left, top, width, height;
};
