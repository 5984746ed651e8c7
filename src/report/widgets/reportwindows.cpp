#include "report/widgets/reportwindows.h"

#include "foundation/textformat.h"
#include "report/print/printerjob.h"
#include "report/print/reportprinter.h"
#include "report/qpaintercanvas.h"
#include "report/reportprocessor.h"
#include "report/widgets/printstatusform.h"
#include "report/widgets/rpcprevform.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <cmath>

namespace {

// The status window of one printer pass: its Cancel asks the run to stop.
// The run lets pending events through after every word, which paints the
// window and takes the press of Cancel.
class TStatusWindow : public TPrintStatus {
public:
    TStatusWindow(TPfReport& run, const QString& title)
    {
        form_.TitleLabel->setText(title);
        QObject::connect(&form_, &TPrintStatusForm::CancelClick, &form_, [&run] { run.abortPrintout = true; });
        form_.show();
    }

    void ShowPage(int page) override
    {
        form_.PageLabel->setText(QStringLiteral("Printing Page #") + IntToText(0, false, true, page));
    }

private:
    TPrintStatusForm form_;
};

} // namespace

void PrintReport(TReportProcessor& proc)
{
    PrintTemplateOnPrinter(
        proc, [](TPfReport& run, const QString& title) { return std::make_unique<TStatusWindow>(run, title); });
}

void PrintInit(TReportProcessor& proc, const QString& pTitle, const QString& pTxtFileName, bool pEndPrintJob,
               bool pCalcTotalPages)
{
    proc.InitProperties(pTitle, pTxtFileName, pEndPrintJob, pCalcTotalPages, nullptr);
    PrintReport(proc);
}

void PrintInitStream(TReportProcessor& proc, const QString& pTitle, QIODevice* pStream, bool pEndPrintJob,
                     bool pCalcTotalPages)
{
    proc.InitProperties(pTitle, QString(), pEndPrintJob, pCalcTotalPages, pStream);
    PrintReport(proc);
}

void PrintPreview(TReportProcessor& proc)
{
    // The preview narrows the processor's pages to the page it shows; a
    // later print must not be cut to the page last previewed.
    struct Restore {
        TPrinterOrientation saved;
        TReportProcessor& proc;
        TPrintPageRange pages;
        ~Restore()
        {
            proc.PrintPageRange = pages;
            RestorePrinterOrientation(saved);
        }
    } restore{ApplyReportOrientation(proc), proc, proc.PrintPageRange};

    // The preview shows the printer's sheet in the orientation just set.
    const TPageGeometry sheet = PrinterPageGeometry();
    const QSizeF inches(double(sheet.physicalWidth) / sheet.dpiX, double(sheet.physicalHeight) / sheet.dpiY);
    auto drawPage = [&proc](QImage& image, int zoom, int page) {
        QPainter painter(&image);
        TQPainterCanvas canvas(painter);
        // The image holds the page at Zoom percent: the report is laid out
        // on the page at 100 percent and drawn scaled.
        struct ZoomScope {
            int& zoom;
            int saved;
            ~ZoomScope() { zoom = saved; }
        } scope{proc.Zoom, proc.Zoom};
        proc.Zoom = zoom;
        proc.PrintPageRange = {uint16_t(page), uint16_t(page)};
        const int width = int(std::nearbyint(image.width() * 100.0 / zoom));
        const int height = int(std::nearbyint(image.height() * 100.0 / zoom));
        proc.PreviewReport(canvas, 0, 0, width, height, TPrintDestination::pdOther);
    };
    // "Print Page": the page shown.
    ShowPrintPreview(proc.Title, inches, proc.PageWidthHeightMult, drawPage, [&proc](int page) {
        proc.PrintPageRange = {uint16_t(page), uint16_t(page)};
        PrintReport(proc);
    });
}

void PrintPreviewInit(TReportProcessor& proc, const QString& pTitle, const QString& pTxtFileName, bool pEndPrintJob,
                      bool pCalcTotalPages, QIODevice* pStream)
{
    proc.InitProperties(pTitle, pTxtFileName, pEndPrintJob, pCalcTotalPages, pStream);
    PrintPreview(proc);
}
