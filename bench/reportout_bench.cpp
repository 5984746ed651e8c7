// Drawing report pages: 50 letter pages of text lines into a PDF document
// through the QPainter canvas, against the same lines given to a canvas
// that draws nothing (the cost of the driving loop alone). Then a whole
// report of 50 pages (header, rows the host answers, "Page n of m" footer)
// run by the report processor into a PDF file, against the same template
// laid out on the canvas that draws nothing (the page model alone). Both
// count the pages first, as a PDF run always does.
#include "report/pdfoutput.h"
#include "report/reportprocessor.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 50;
constexpr int kLinesPerPage = 60;

// Accepts everything and draws nothing; text is measured at a fixed width.
class TNullCanvas : public TReportCanvas {
public:
    int DpiX() const override { return 96; }
    int DpiY() const override { return 96; }
    void SetFont(const TReportFont& font) override { font_ = font; }
    TReportFont Font() const override { return font_; }
    TReportFontMetrics Metrics() const override { return {12, 3, 1}; }
    int CharWidth(QChar) const override { return 7; }
    int TextWidth(const QString& text) const override { return 7 * int(text.size()); }
    void SetPen(const TReportPen& pen) override { pen_ = pen; }
    TReportPen Pen() const override { return pen_; }
    void SetBrush(const TReportBrush& brush) override { brush_ = brush; }
    TReportBrush Brush() const override { return brush_; }
    void SetTextAlign(TTextAlign align) override { align_ = align; }
    TTextAlign TextAlign() const override { return align_; }
    void TextOut(int, int y, const QString&) override { benchmark::DoNotOptimize(y); }
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Rectangle(const QRect&) override {}
    void FillRect(const QRect&) override {}
    void SetZoom(int) override {}

private:
    TReportFont font_;
    TReportPen pen_;
    TReportBrush brush_;
    TTextAlign align_ = TTextAlign::TopLeft;
};

// One page as the interpreter draws it: a font, then measured lines.
void DrawPage(TReportCanvas& canvas, int page)
{
    TReportFont font;
    font.name = QStringLiteral("Times New Roman");
    font.size = 10;
    canvas.SetFont(font);
    canvas.SetTextAlign(TTextAlign::BaselineLeft);
    const int step = canvas.Metrics().cellHeight() + 2;
    for (int line = 0; line < kLinesPerPage; ++line) {
        const QString text = QStringLiteral("Page %1 line %2: base salary 52,300 compares with 61,875 in the destination city")
                                 .arg(page)
                                 .arg(line);
        int x = 96;
        for (const QString& word : text.split(QLatin1Char(' '))) {
            canvas.TextOut(x, 96 + line * step, word);
            x += canvas.TextWidth(word) + canvas.CharWidth(QLatin1Char(' '));
        }
    }
}

void BM_PdfPages(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.pdf"));
    for (auto _ : state) {
        TPdfOutput pdf;
        for (int page = 1; page <= kPages; ++page) {
            DrawPage(pdf.StartPage(816, 1056), page);
            pdf.EndPage();
        }
        pdf.SaveToFile(file);
    }
    state.counters["pages/s"] = benchmark::Counter(double(kPages) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PdfPages)->Unit(benchmark::kMillisecond);

void BM_NullCanvasPages(benchmark::State& state)
{
    TNullCanvas canvas;
    for (auto _ : state) {
        for (int page = 1; page <= kPages; ++page)
            DrawPage(canvas, page);
    }
    state.counters["pages/s"] = benchmark::Counter(double(kPages) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NullCanvasPages)->Unit(benchmark::kMillisecond);

// 48 rows fit a page between the margins: 2398 rows and the closing line
// fill 50 pages, the last but for one line (a last line at the very bottom
// would start one more page).
constexpr int kReportRows = kPages * 48 - 2;

const QByteArray kReportTemplate =
    "{HEADER}{FONTNAME(Arial)}{FONT(14B)}{MARGINS(300,300,300,0)}{ALIGN(C)}<1>\r\n"
    "{ENDHEADER}{FOOTER}{FONTNAME(Arial)}{FONT(9)}{MARGINS(300,3100,300,0)}{ALIGN(C)}"
    "Page {PAGENUM} of {TOTPAGES}\r\n"
    "{ENDFOOTER}{FONTNAME(Times New Roman)}{FONT(10)}{MARGINS(300,500,300,400)}{TABS(L600,R1500,R2100)}{|}\r\n"
    "{LOOP(10)}Row <11>\tBase salary\t<12>\t<13>\r\n"
    "{ENDLOOP} End of report\r\n";

// Whether the report fills kPages pages on Canvas.
bool FillsThePages(TReportProcessor& proc, TReportCanvas& canvas)
{
    return proc.TotalPagesFuncCanvas(canvas, TPrintDestination::pdOther) == kPages;
}

// A processor that reads the template from Stream and answers its rows.
void SetUpReport(TReportProcessor& proc, QBuffer& stream)
{
    stream.setData(kReportTemplate);
    stream.open(QIODevice::ReadOnly);
    proc.InitProperties(QStringLiteral("Salary Survey"), QString(), true, true, &stream);
    proc.OnVariable = [](TReportProcessor&, const TVariable& v, QString& retStr) {
        const int row = v.loopLevel > 0 ? v.loopIdx[size_t(v.loopLevel - 1)] : 0;
        switch (v.id) {
        case 1: retStr = QStringLiteral("Salary Survey"); break;
        case 10: retStr = BoolToTF(row <= kReportRows); break;
        case 11: retStr = QString::number(row); break;
        case 12: retStr = QStringLiteral("52,%1").arg(row % 1000, 3, 10, QLatin1Char('0')); break;
        case 13: retStr = QStringLiteral("61,%1").arg((row * 7) % 1000, 3, 10, QLatin1Char('0')); break;
        default: break;
        }
    };
}

void BM_ReportToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    QBuffer stream;
    TReportProcessor proc;
    SetUpReport(proc, stream);
    TPdfOutput probe;
    if (!FillsThePages(proc, probe.StartPage(816, 1056)))
        state.SkipWithError("the template does not fill 50 pages");
    for (auto _ : state)
        proc.PrintToPDF(file, QStringLiteral("Qel Brenmoor"), QStringLiteral("Qel's Zentrimo"), 0, 8.5, 11);
    state.counters["pages/s"] = benchmark::Counter(double(kPages) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond);

void BM_ReportPageModel(benchmark::State& state)
{
    QBuffer stream;
    TReportProcessor proc;
    SetUpReport(proc, stream);
    TNullCanvas canvas;
    if (!FillsThePages(proc, canvas))
        state.SkipWithError("the template does not fill 50 pages");
    for (auto _ : state)
        proc.PreviewReport(canvas, 0, 0, 816, 1056, TPrintDestination::pdOther);
    state.counters["pages/s"] = benchmark::Counter(double(kPages) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReportPageModel)->Unit(benchmark::kMillisecond);

} // namespace
