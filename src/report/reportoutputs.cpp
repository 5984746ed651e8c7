// The report processor's PDF and image outputs. Both run on canvases of
// their own at 96 pixels per inch: the PDF page by page, the image with all
// pages stacked below each other.
#include "report/reportprocessor.h"

#include "report/imageoutput.h"
#include "foundation/outputfile.h"
#include "report/pdfoutput.h"

#include <QImage>
#include <algorithm>
#include <stdexcept>

namespace {

// The next pages of a PDF are letter pages whatever size the first had.
constexpr double kLetterWidth = 8.5;
constexpr double kLetterHeight = 11;

} // namespace

TReportCanvas& TReportProcessor::StartPDFPage(int Rotation, double AWidth, double AHeight)
{
    if (!PDF)
        throw std::logic_error("a PDF page needs the document of PrintToPDF");
    if (Rotation != 0)
        PDFRotation = Rotation;
    // Qt's PDF writer sets no page rotation: the landscape page is laid out
    // wider than high instead, which viewers show the same way.
    const bool landscape = Orientation == TPrinterOrientation::poLandscape;
    return PDF->StartPage(PdfPagePixelSize(landscape, AWidth, AHeight));
}

void TReportProcessor::ChangePDFPage()
{
    if (!PDF)
        return;
    TReportCanvas* old = run_ ? &run_->Body().Canvas() : nullptr;
    const TReportFont font = old ? old->Font() : TReportFont();
    PDF->EndPage();
    TReportCanvas& canvas = StartPDFPage(0, kLetterWidth, kLetterHeight);
    SetZoomMapping(canvas);
    if (!run_)
        return;
    canvas.SetFont(font);
    for (auto role : {TPrintFormat::TRole::Body, TPrintFormat::TRole::Header, TPrintFormat::TRole::Footer})
        run_->FormatOf(role)->SetCanvas(canvas);
}

void TReportProcessor::PrintToPDF(const QString& FileName, const QString& Author, const QString& Producer,
                                  int Rotation, double AWidth, double AHeight)
{
    TPdfOutput pdf;
    pdf.SetTitle(Title);
    pdf.SetCreator(Producer);
    pdf.SetAuthor(Author);
    pdf.SetProducer(Producer);
    struct Document {
        TPdfOutput*& slot;
        ~Document() { slot = nullptr; }
    } document{PDF};
    PDF = &pdf;

    TReportCanvas& canvas = StartPDFPage(Rotation, AWidth, AHeight);
    // TOTPAGES must be right in a document that is sent on.
    CalcTotalPages = true;
    SetZoomMapping(canvas);
    PrintToCanvas(canvas, TPrintDestination::pdPDF);
    pdf.EndPage();
    pdf.SaveToFile(FileName);
}

void TReportProcessor::PrintToBitmap(QImage& bmp, int Width, int Height)
{
    int width = 0, height = 0;
    int stacked = 0;
    {
        // A pass on an image of one pixel at the same resolution lays out
        // the same pages and tells how far down the last one begins.
        TImageOutput probe(1, 1);
        GetCanvasWidthHeight(probe.Canvas(), width, height, TPrintDestination::pdOther);
        if (Width != 0) {
            width = Width;
            height = Height;
        }
        stacked = PreviewPasses(probe.Canvas(), 0, 0, width, height, TPrintDestination::pdOther).runningPageOffset;
    }
    TImageOutput image(width, int(std::min<qint64>(qint64(stacked) + height, INT32_MAX)));
    PreviewReport(image.Canvas(), 0, 0, width, height, TPrintDestination::pdOther);
    bmp = image.Image();
}

void TReportProcessor::PrintToImageFile(const QString& fileName, int width, int height, TImageFileFormat format)
{
    QImage image;
    PrintToBitmap(image, width, height);
    SaveOutputFile(fileName, EncodeImage(image, format));
}

void TReportProcessor::PrintToBitmapFile(const QString& FileName, int Width, int Height)
{
    PrintToImageFile(FileName, Width, Height, TImageFileFormat::Bmp);
}

void TReportProcessor::PrintToPngFile(const QString& FileName, int Width, int Height)
{
    PrintToImageFile(FileName, Width, Height, TImageFileFormat::Png);
}

void TReportProcessor::PrintToJpegFile(const QString& FileName, int Width, int Height)
{
    PrintToImageFile(FileName, Width, Height, TImageFileFormat::Jpeg);
}

void TReportProcessor::PrintToGifFile(const QString& FileName, int Width, int Height)
{
    PrintToImageFile(FileName, Width, Height, TImageFileFormat::Gif);
}
