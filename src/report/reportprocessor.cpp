/*
 * Drives report passes and gives the host's event handlers access to the running one. Each pass
 * builds a TPfReport and points run_ at it only while Run executes. Every handler helper reaches
 * the run through BodyFormat, which throws when no run exists. With CalcTotalPages, a counting
 * pass precedes the real one and hands it the page total. Report units become device pixels
 * through the body format, plus the format's and the global adjustments.
 */
#include "report/reportprocessor.h"

#include "report/pfcanvas.h"
#include "report/templatebuffer.h"

#include <QIODevice>
#include <cmath>
#include <stdexcept>

namespace {

// Rounds to nearest with ties to even under the default rounding mode, and clamps to ±1e9 first so
// the conversion to int cannot overflow.
int HalfEven(double v) { return int(std::clamp(std::nearbyint(v), -1e9, 1e9)); }

// Built from two corners: (10, 20, 50, 60) gives a rect at 10,20 of 40 x 40.
QRect GdiRect(int x1, int y1, int x2, int y2) { return QRect(x1, y1, x2 - x1, y2 - y1); }

// Sets the running pass for a scope.
struct RunScope {
    TPfReport*& slot;
    TPfReport* saved;
    RunScope(TPfReport*& s, TPfReport* run) : slot(s), saved(s) { slot = run; }
    // Puts the previous pointer back even when the run throws, so nested passes unwind in order.
    ~RunScope() { slot = saved; }
};

} // namespace

TReportProcessor::TReportProcessor() = default;
TReportProcessor::~TReportProcessor() = default;

// While a run exists, the adjustment is kept in pixels and converted at each get and set;
// otherwise the units are stored as given.
int TReportProcessor::GlobalXAdjust() const { return run_ ? Px2Units(globalXAdjust_) : globalXAdjust_; }
void TReportProcessor::SetGlobalXAdjust(int units) { globalXAdjust_ = run_ ? Units2PX(units) : units; }
int TReportProcessor::GlobalYAdjust() const { return run_ ? Py2Units(globalYAdjust_) : globalYAdjust_; }
void TReportProcessor::SetGlobalYAdjust(int units) { globalYAdjust_ = run_ ? Units2PY(units) : units; }

void TReportProcessor::InitProperties(const QString& pTitle, const QString& pTxtFileName, bool pEndPrintJob,
                                      bool pCalcTotalPages, QIODevice* pStream)
{
    Title = pTitle;
    TxtFileName = pTxtFileName;
    EndPrintJob = pEndPrintJob;
    CalcTotalPages = pCalcTotalPages;
    stream_ = pStream;
}

QString TReportProcessor::LookupVariable(const TVariable& v)
{
    QString retStr;
    if (OnVariable)
        OnVariable(*this, v, retStr);
    else
        retStr = DefaultVariableText(v);
    // The engine's own private-use characters never come from a host; only
    // the literal mark at the start keeps its meaning.
    const int from = IsLiteralText(retStr) ? 1 : 0;
    // Starts past the literal mark so the mark survives; any other reserved character becomes
    // U+FFFD.
    for (qsizetype i = from; i < retStr.size(); ++i)
        if (storedcmd::IsReserved(retStr[i]))
            retStr[i] = QChar(QChar::ReplacementCharacter);
    return retStr;
}

TReportProcessor::TPassEnd TReportProcessor::RunPass(const TPfReport::TFormatFactory& makeFormat, int totalPages,
                                                     const TPrintPageRange& range)
{
    TPfReport run(*this, makeFormat, range);
    // The multiplier goes to all three interpreters, the page total to the body only.
    for (auto role : {TPrintFormat::TRole::Body, TPrintFormat::TRole::Header, TPrintFormat::TRole::Footer})
        run.FormatOf(role)->PageWidthHeightMult = PageWidthHeightMult;
    run.Body().totPages = totalPages;
    RunScope scope(run_, &run);
    run.Run();
    // Read before run is destroyed; scope then restores the previous run_.
    return {run.Body().absPageNum, run.RunningPageOffset};
}

void TReportProcessor::SetZoomMapping(TReportCanvas& canvas) const { canvas.SetZoom(Zoom); }

TReportProcessor::TPassEnd TReportProcessor::CanvasPass(TReportCanvas& canvas, int left, int top, int width,
                                                        int height, TPrintDestination destination, int totalPages,
                                                        const TPrintPageRange& range)
{
    // The zoom is set before every pass, so the counting pass and the real one draw at the same
    // scale.
    SetZoomMapping(canvas);
    return RunPass(
        [&](TPfReport& run, TPrintFormat::TRole role) -> std::unique_ptr<TPrintFormat> {
            auto format = std::make_unique<TPfCanvas>(run, role, canvas, left, top, width, height);
            format->PrintDestination = destination;
            return format;
        },
        totalPages, range);
}

TReportProcessor::TPassEnd TReportProcessor::PreviewPasses(TReportCanvas& canvas, int left, int top, int width,
                                                           int height, TPrintDestination destination)
{
    int totalPages = 0;
    // The counting pass draws with kCountingPageRange and a total of 0; without CalcTotalPages the
    // real pass also gets a total of 0.
    if (CalcTotalPages)
        totalPages = CanvasPass(canvas, left, top, width, height, destination, 0, kCountingPageRange).pages;
    return CanvasPass(canvas, left, top, width, height, destination, totalPages, PrintPageRange);
}

void TReportProcessor::PreviewReport(TReportCanvas& canvas, int left, int top, int width, int height,
                                     TPrintDestination destination)
{
    PreviewPasses(canvas, left, top, width, height, destination);
}

void TReportProcessor::GetCanvasWidthHeight(const TReportCanvas& canvas, int& w, int& h,
                                            TPrintDestination destination) const
{
    if (destination == TPrintDestination::pdPrinter)
        throw std::logic_error("the printer's page size comes from the printer output");
    const bool landscape = Orientation == TPrinterOrientation::poLandscape;
    // A letter page at 600 dots per inch: at 96 dpi portrait this gives 96 x 5100 / 600 = 816 by
    // 1056, at 300 dpi 2550 by 3300.
    const int width = landscape ? 6600 : 5100;
    const int height = landscape ? 5100 : 6600;
    w = HalfEven(double(canvas.DpiX()) * width / 600.0);
    h = HalfEven(double(canvas.DpiY()) * height / 600.0);
}

void TReportProcessor::PrintToCanvas(TReportCanvas& canvas, TPrintDestination destination)
{
    int w = 0, h = 0;
    GetCanvasWidthHeight(canvas, w, h, destination);
    canvas.TextOut(w, 1, QStringLiteral(" "));
    PreviewReport(canvas, 0, 0, w, h, destination);
}

int TReportProcessor::TotalPagesFuncCanvas(TReportCanvas& canvas, TPrintDestination destination)
{
    int w = 0, h = 0;
    GetCanvasWidthHeight(canvas, w, h, destination);
    canvas.TextOut(w, 1, QStringLiteral(" "));
    // Only the counting pass runs, and its page count is the result.
    return CanvasPass(canvas, 0, 0, w, h, destination, 0, kCountingPageRange).pages;
}

// ---------------------------------------------------------------- for event handlers

TPrintFormat& TReportProcessor::BodyFormat() const
{
    // Every handler helper goes through here, so each one throws when called outside a run.
    if (!run_)
        throw std::logic_error("report operations are only valid while a report runs");
    return run_->Body();
}

int TReportProcessor::Units2PX(int u) const { return BodyFormat().UnitsToPixelsX(u); }
int TReportProcessor::Units2PY(int u) const { return BodyFormat().UnitsToPixelsY(u); }
int TReportProcessor::Px2Units(int px) const { return BodyFormat().PixelsToUnitsX(px); }
int TReportProcessor::Py2Units(int py) const { return BodyFormat().PixelsToUnitsY(py); }

int TReportProcessor::ActualX(int u) const
{
    const TPrintFormat& f = BodyFormat();
    // 100 px with xAdjust 5, a global adjustment of 0 and unprintLeft 20 gives 85.
    return Units2PX(u) + f.xAdjust + globalXAdjust_ - f.unprintLeft;
}

int TReportProcessor::ActualY(int u) const
{
    const TPrintFormat& f = BodyFormat();
    // RunningPageOffset moves y to where the current page starts on a canvas that stacks its
    // pages: 100 px on a page starting at 1056 gives 1156 when the other terms are 0.
    return Units2PY(u) + f.yAdjust + globalYAdjust_ + run_->RunningPageOffset - f.unprintTop;
}

void TReportProcessor::RPCMoveTo(int x, int y) { GetCanvas().MoveTo(ActualX(x), ActualY(y)); }

void TReportProcessor::RPCLine(int x1, int y1, int x2, int y2, int pw)
{
    TReportCanvas& canvas = GetCanvas();
    // pw is converted along x, and the new width stays on the canvas after the line.
    TReportPen pen = canvas.Pen();
    pen.width = Units2PX(pw);
    canvas.SetPen(pen);
    canvas.MoveTo(ActualX(x1), ActualY(y1));
    canvas.LineTo(ActualX(x2), ActualY(y2));
}

void TReportProcessor::PrintShade(int x1, int y1, int x2, int y2, int shade)
{
    // The width and height of the shaded rect are differences of the converted corner positions.
    BodyFormat().ShadeRect(GdiRect(ActualX(x1), ActualY(y1), ActualX(x2), ActualY(y2)), shade);
}

// Sets the body interpreter's FBrush; the canvas brush is not changed.
void TReportProcessor::SetTheBrush(const TReportBrush& brush) { BodyFormat().FBrush = brush; }

void TReportProcessor::WriteText(const QString& txt, int x, int y, QChar just)
{
    TReportCanvas& canvas = GetCanvas();
    int cx = ActualX(x);
    // Lower case is accepted; any letter other than C or R leaves the text left-aligned at x.
    const QChar j = just.toUpper();
    if (j == QLatin1Char('C'))
        cx -= canvas.TextWidth(txt) / 2;
    else if (j == QLatin1Char('R'))
        cx -= canvas.TextWidth(txt);
    canvas.TextOut(cx, ActualY(y), txt);
}

void TReportProcessor::WriteTextAngle(const QString& txt, int x, int y, QChar just, int angle)
{
    TReportCanvas& canvas = GetCanvas();
    TReportFont font = canvas.Font();
    // The angle is in degrees and the escapement in tenths, so 90 becomes 900.
    font.escapement = angle * 10;
    canvas.SetFont(font);
    const TTextAlign saved = canvas.TextAlign();
    const QChar j = just.toUpper();
    canvas.SetTextAlign(j == QLatin1Char('C')   ? TTextAlign::BaselineCenter
                        : j == QLatin1Char('R') ? TTextAlign::BaselineRight
                                                : TTextAlign::BaselineLeft);
    canvas.TextOut(ActualX(x), ActualY(y), txt);
    // The alignment is restored, but the escapement is set to 0, not to its earlier value.
    canvas.SetTextAlign(saved);
    font.escapement = 0;
    canvas.SetFont(font);
}

int TReportProcessor::RpcTextHeight() const
{
    const TReportFontMetrics m = GetCanvas().Metrics();
    // cellHeight minus descent is the ascent, divided by pixels per unit: an ascent of 37 at 300
    // pixels per 100 units gives 37 / 3 = 12.33, rounded to 12.
    return HalfEven((m.cellHeight() - m.descent) / (Units2PY(100) / 100.0));
}

int TReportProcessor::RpcPageHeight() const { return HalfEven(BodyFormat().PageHeight() / (Units2PY(100) / 100.0)); }

int TReportProcessor::RpcPageWidth() const { return HalfEven(BodyFormat().PageWidth() / (Units2PX(100) / 100.0)); }

int TReportProcessor::RpcBottomPage() const
{
    const TPrintFormat& f = BodyFormat();
    // The bottom of the printable area, converted with Py2Units rather than the pixels-per-unit
    // ratio above.
    return Py2Units(f.PageHeight() - f.unprintBottom);
}

TReportCanvas& TReportProcessor::GetCanvas() const { return BodyFormat().Canvas(); }

const TPrintFormat& TReportProcessor::ActiveFormat(TGetLineBufType& type) const
{
    // Called only for its check that a run exists. The header is tested before the footer, so the
    // header wins when both flags are set.
    BodyFormat();
    if (run_->headerPrinting) {
        type = TGetLineBufType::glbHeader;
        return run_->Header();
    }
    if (run_->footerPrinting) {
        type = TGetLineBufType::glbFooter;
        return run_->Footer();
    }
    type = TGetLineBufType::glbBody;
    return run_->Body();
}

QString TReportProcessor::GetLineBuf(TGetLineBufType& type) const { return ActiveFormat(type).lineBuf; }

void TReportProcessor::GetXYPos(int& x, int& y, TGetLineBufType& type) const
{
    const TPrintFormat& f = ActiveFormat(type);
    x = f.xPos;
    y = f.yPos;
}
