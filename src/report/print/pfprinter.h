#pragma once
// The interpreter on the printer: the page is the printer's physical sheet,
// the canvas starts at the printable corner, a new page is the printer's,
// and between words the program's windows get their turn, so that the
// Cancel of the status window reaches the run.

#include "foundation/busyguard.h"
#include "report/print/printerjob.h"
#include "report/printformat.h"

class TPrintStatus;

class TPfPrinter : public TPrintFormat {
public:
    // Canvas is the printer document's canvas, Geometry the printer's page.
    // Status (or none) shows the pages as they start.
    TPfPrinter(TPfReport& report, TRole role, TReportCanvas& canvas, const TPageGeometry& geometry,
               TPrintStatus* status);

    void DeviceNewPage() override;
    // The physical sheet times PageWidthHeightMult.
    int PageWidth() const override;
    int PageHeight() const override;

protected:
    // Lets pending window messages run; EPrintAborted once the run's
    // abortPrintout is set.
    void AfterWord() override;
    void PageChanged() override;

private:
    // The run lets events through: nothing may replace the screen that
    // prints, nor free it, while it runs.
    TBusyGuard busy_;
    TPageGeometry geometry_;
    TPrintStatus* status_;
};
