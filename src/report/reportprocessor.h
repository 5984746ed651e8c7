#pragma once
// The component every report screen prints through: which template to run,
// its options, and the events through which the host supplies variable
// values and draws boxes of its own. It also offers the host's event
// handlers unit conversions and drawing on the running report's canvas.

#include "report/pfreport.h"
#include "report/reportcanvas.h"
#include "report/reportvariable.h"

#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QImage;
class TPdfOutput;
enum class TImageFileFormat;

// What a printer pass shows while it runs: its status window. The window
// (with the program's other windows) shows the title it was made with, and
// its Cancel sets the run's abortPrintout.
class TPrintStatus {
public:
    virtual ~TPrintStatus() = default;
    // "Printing Page #<page>".
    virtual void ShowPage(int page) = 0;
};
using TPrintStatusFactory = std::function<std::unique_ptr<TPrintStatus>(TPfReport& run, const QString& title)>;

enum class TPrinterOrientation { poPortrait, poLandscape };

class TReportProcessor {
public:
    using TVariableEvent = std::function<void(TReportProcessor& sender, const TVariable& v, QString& retStr)>;
    using TCustomEvent = std::function<void(TReportProcessor& sender, int id, const QRect& bounds,
                                            const QString& customText, TReportCanvas& canvas)>;
    using TNewLineEvent = std::function<void(TReportProcessor& sender, int& yPos, int& indent1, int& indent2,
                                             TMargins& margins)>;
    using TPrintEvent = std::function<void(TReportProcessor& sender)>;
    using TPrintEventCanvas = std::function<void(TReportProcessor& sender, TReportCanvas& printCanvas)>;

    TReportProcessor();
    ~TReportProcessor();
    TReportProcessor(const TReportProcessor&) = delete;
    TReportProcessor& operator=(const TReportProcessor&) = delete;

    // Published properties.
    bool EndPrintJob = true;
    bool CalcTotalPages = false;
    TVariableEvent OnVariable;
    TCustomEvent OnCustom;
    TNewLineEvent OnNewLine;
    TPrintEvent OnNewPage;
    TPrintEventCanvas OnPrePrint;
    TPrintEventCanvas OnPostPrint;
    bool ResetStream = true;
    QString TxtFileName;
    QString Title;
    TPrinterOrientation Orientation = TPrinterOrientation::poPortrait;
    bool Encrypted = false;

    // The PDF document while PrintToPDF runs, otherwise none.
    TPdfOutput* PDF = nullptr;
    int PDFRotation = 0;
    int Zoom = 100;
    double PageWidthHeightMult = 1.0;
    // How many passes through loop bodies one run may make before it stops
    // with ETemplateError: a template whose loop never ends must not hang
    // the program.
    qint64 MaxLoopPasses = 1000000;
    // The pages its runs draw, as the report numbers them: every page
    // unless the caller narrows it (the preview to the page it shows). On
    // the printer a run draws those of them that the print command under
    // way chose.
    TPrintPageRange PrintPageRange;
    // Pages numbered ahead of the report's own in one print: the pages a
    // print command chose count the printed numbers.
    int PagesPrintedBefore = 0;

    // Report units, kept in device pixels of the running report.
    int GlobalXAdjust() const;
    void SetGlobalXAdjust(int units);
    int GlobalYAdjust() const;
    void SetGlobalYAdjust(int units);
    int GlobalXAdjustPx() const { return globalXAdjust_; }
    int GlobalYAdjustPx() const { return globalYAdjust_; }

    // Setting up. With a stream the template is read from it (always plain)
    // and the file name is not used. The caller keeps owning the stream.
    void InitProperties(const QString& pTitle, const QString& pTxtFileName, bool pEndPrintJob, bool pCalcTotalPages,
                        QIODevice* pStream);
    QIODevice* TemplateStream() const { return stream_; }

    // Runs on a canvas whose page is width x height device pixels: a counting
    // pass first when CalcTotalPages is set, then the real pass. left and top
    // are accepted and not used.
    void PreviewReport(TReportCanvas& canvas, int left, int top, int width, int height,
                       TPrintDestination destination);
    // The page size of a letter page at the canvas's resolution, a blank at
    // (page width, 1), then PreviewReport.
    void PrintToCanvas(TReportCanvas& canvas, TPrintDestination destination);
    int TotalPagesFuncCanvas(TReportCanvas& canvas, TPrintDestination destination);
    // The page of a destination other than the printer: a letter page (5100 x
    // 6600 at 600 dots per inch, turned for landscape) at the canvas's
    // resolution. The printer's page comes from the printer side.
    void GetCanvasWidthHeight(const TReportCanvas& canvas, int& w, int& h, TPrintDestination destination) const;

    // What a pass ends with: the number of pages the body started, and how
    // far down its last page began on a canvas that stacks its pages.
    struct TPassEnd {
        int pages = 0;
        int runningPageOffset = 0;
    };
    // One pass on any device: creates the run with interpreters from the
    // factory, gives them PageWidthHeightMult, the total page count and the
    // pages to draw, runs it and frees it. The printer and PDF outputs build
    // their passes on this.
    TPassEnd RunPass(const TPfReport::TFormatFactory& makeFormat, int totalPages, const TPrintPageRange& range);
    void SetZoomMapping(TReportCanvas& canvas) const;

    // PDF and image outputs (reportoutputs.cpp).
    // A PDF document of pages AWidth x AHeight inches (turned in landscape),
    // built in memory and written to FileName whole: CalcTotalPages becomes
    // true (and stays so), a counting pass, then the real pass with a new
    // letter page at every page break. The title and Producer are the
    // document's title and creator; Author and Producer go into its
    // metadata. Rotation is kept in PDFRotation only: Qt's writer turns no
    // pages, a landscape page is simply wider than high.
    void PrintToPDF(const QString& FileName, const QString& Author, const QString& Producer, int Rotation,
                    double AWidth, double AHeight);
    // Starts the next page of PDF: AWidth x AHeight inches at 96 pixels per
    // inch, turned in landscape. A Rotation other than 0 becomes PDFRotation.
    TReportCanvas& StartPDFPage(int Rotation, double AWidth, double AHeight);
    // A page break of a PDF pass: the page ends, the next letter page starts,
    // and the interpreters go on drawing on it with their font. Nothing
    // without PDF.
    void ChangePDFPage();
    // All pages stacked from the first at the top on one white image, as
    // wide as a page: a letter page at 96 pixels per inch, or Width x Height
    // when Width is not 0. A first pass finds the height.
    void PrintToBitmap(QImage& bmp, int Width, int Height);
    void PrintToBitmapFile(const QString& FileName, int Width, int Height);
    void PrintToPngFile(const QString& FileName, int Width, int Height);
    void PrintToJpegFile(const QString& FileName, int Width, int Height);
    void PrintToGifFile(const QString& FileName, int Width, int Height);

    // The printer runs are in the printer library (report/print/
    // reportprinter.h), those with windows (the status window, the preview)
    // in the report's widgets library (report/widgets/reportwindows.h).

    // For event handlers, while a run exists.
    TPfReport* Running() const { return run_; }
    int Units2PX(int u) const;
    int Units2PY(int u) const;
    int Px2Units(int px) const;
    int Py2Units(int py) const;
    int ActualX(int u) const;
    int ActualY(int u) const;
    void RPCMoveTo(int x, int y);
    void RPCLine(int x1, int y1, int x2, int y2, int pw);
    void PrintShade(int x1, int y1, int x2, int y2, int shade);
    void SetTheBrush(const TReportBrush& brush);
    void WriteText(const QString& txt, int x, int y, QChar just);
    void WriteTextAngle(const QString& txt, int x, int y, QChar just, int angle);
    int RpcTextHeight() const;
    int RpcPageHeight() const;
    int RpcPageWidth() const;
    int RpcBottomPage() const;
    TReportCanvas& GetCanvas() const;
    QString GetLineBuf(TGetLineBufType& type) const;
    void GetXYPos(int& x, int& y, TGetLineBufType& type) const;

    // The value of a template variable: the host's answer, or the default
    // text when no host answers. A value the host marked with LiteralText
    // comes back with its mark.
    QString LookupVariable(const TVariable& v);

private:
    TPrintFormat& BodyFormat() const;
    const TPrintFormat& ActiveFormat(TGetLineBufType& type) const;
    TPassEnd CanvasPass(TReportCanvas& canvas, int left, int top, int width, int height,
                        TPrintDestination destination, int totalPages, const TPrintPageRange& range);
    // PreviewReport's passes; the real pass's end.
    TPassEnd PreviewPasses(TReportCanvas& canvas, int left, int top, int width, int height,
                           TPrintDestination destination);

    void PrintToImageFile(const QString& fileName, int width, int height, TImageFileFormat format);

    QIODevice* stream_ = nullptr;
    TPfReport* run_ = nullptr;
    int globalXAdjust_ = 0;
    int globalYAdjust_ = 0;
};
