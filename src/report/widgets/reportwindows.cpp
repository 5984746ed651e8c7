// The report processor's runs that show windows: printing with the
// "Printing Status" window, and the print preview.
#include "foundation/textformat.h"
#include "report/print/printerjob.h"
#include "report/qpaintercanvas.h"
#include "report/reportprocessor.h"
#include "report/widgets/printstatusform.h"
#include "report/widgets/rpcprevform.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <cmath>

namespace {

// The status window of one printer pass: its Cancel asks the run to stop.
class TStatusWindow : public TPrintStatus {
public:
    TStatusWindow(TPfReport& run, const QString& title)
    {
        form_.TitleLabel->setText(title);
        QObject::connect(&form_, &TPrintStatusForm::CancelClick, &form_, [&run] { run.abortPrintout = true; });
        form_.show();
        QCoreApplication::processEvents();
    }

    void ShowPage(int page) override
    {
        form_.PageLabel->setText(QStringLiteral("Printing Page #") + IntToText(0, false, true, page));
    }

private:
    TPrintStatusForm form_;
};

} // namespace

void TReportProcessor::PrintReport()
{
    PrintReport([](TPfReport& run, const QString& title) { return std::make_unique<TStatusWindow>(run, title); });
}

void TReportProcessor::PrintInit(const QString& pTitle, const QString& pTxtFileName, bool pEndPrintJob,
                                 bool pCalcTotalPages)
{
    InitProperties(pTitle, pTxtFileName, pEndPrintJob, pCalcTotalPages, nullptr);
    PrintReport();
}

void TReportProcessor::PrintInitStream(const QString& pTitle, QIODevice* pStream, bool pEndPrintJob,
                                       bool pCalcTotalPages)
{
    InitProperties(pTitle, QString(), pEndPrintJob, pCalcTotalPages, pStream);
    PrintReport();
}

void TReportProcessor::PrintPreview()
{
    struct Restore {
        TReportProcessor& proc;
        TPrinterOrientation saved;
        ~Restore() { proc.RestoreOrientation(saved); }
    } restore{*this, ApplyOrientation()};

    // The preview shows the printer's sheet in the orientation just set.
    const TPageGeometry sheet = PrinterPageGeometry();
    const QSizeF inches(double(sheet.physicalWidth) / sheet.dpiX, double(sheet.physicalHeight) / sheet.dpiY);
    auto drawPage = [this](QImage& image, int zoom) {
        QPainter painter(&image);
        TQPainterCanvas canvas(painter);
        // The image holds the page at Zoom percent: the report is laid out
        // on the page at 100 percent and drawn scaled.
        struct ZoomScope {
            int& zoom;
            int saved;
            ~ZoomScope() { zoom = saved; }
        } scope{Zoom, Zoom};
        Zoom = zoom;
        const int width = int(std::nearbyint(image.width() * 100.0 / zoom));
        const int height = int(std::nearbyint(image.height() * 100.0 / zoom));
        PreviewReport(canvas, 0, 0, width, height, TPrintDestination::pdOther);
    };
    // "Print Page": the print range holds the page shown.
    ShowPrintPreview(Title, inches, PageWidthHeightMult, drawPage, [this] { PrintReport(); });
}

void TReportProcessor::PrintPreviewInit(const QString& pTitle, const QString& pTxtFileName, bool pEndPrintJob,
                                        bool pCalcTotalPages, QIODevice* pStream)
{
    InitProperties(pTitle, pTxtFileName, pEndPrintJob, pCalcTotalPages, pStream);
    PrintPreview();
}
