// Drawing report pages: 50 letter pages of text lines into a PDF document
// through the QPainter canvas, against the same lines given to a canvas
// that draws nothing (the cost of the driving loop alone).
#include "report/pdfoutput.h"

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
