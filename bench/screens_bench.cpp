// The two-city screen's work per user action, over the sample data: one
// keystroke in the type-ahead city picker, and one recomputation of the
// figures. And the census page's work on the GUI thread to show what the
// service sent, laid out whole, for each page of the hostile corpus
// (tests/support/hostilepages.h), beside the bounding on its worker thread;
// the page shown painted again at a new width (a step of the window's
// resize; a visit to the page paints it the same way), and printed into a
// PDF file.
// Goals: under 200 ms each on the GUI thread, so that no event waits longer;
// under 100 ms for the bounding on the worker thread, so that a page no
// longer wanted ends soon; under 1 s for the print.

#include "sampledatabase.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "screens/pickers/inputarea.h"
#include "screens/twocity/model/twocitysettings.h"
#include "screens/twocity/model/twocityvalues.h"
#include "screens/prevwage/model/webpages.h"
#include "screens/prevwage/prevwagewebpages.h"
#include "screens/shell/reportlink.h"
#include "report/print/reportprinter.h"
#include "support/hostilepages.h"

#include <QApplication>
#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QLineEdit>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

void BM_PickerKeystroke(benchmark::State& state)
{
    OpenSampleDatabase();
    TInpCityForm form;
    form.SetAreaList(MardoData->cities.get());
    const QStringList typed = {QStringLiteral("s"), QStringLiteral("sa"), QStringLiteral("san"), QStringLiteral("san "),
                               QStringLiteral("san f"), QStringLiteral("san fr")};
    int i = 0;
    for (auto _ : state)
        form.SearchEdit->setText(typed[i++ % typed.size()]);
}
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMicrosecond);

void BM_TwoCityRecompute(benchmark::State& state)
{
    OpenSampleDatabase();
    const TRunState<TTwoCityState> twoCityState;
    TTwoCityValues values;
    values.SetBaseCity(BaseCityRec, 75000);
    values.SetDestCity(DestCityRec);
    for (auto _ : state) {
        values.CalculateVals(75000);
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < values.RowCount(); ++row)
                benchmark::DoNotOptimize(values.Cell(column, row));
    }
}
BENCHMARK(BM_TwoCityRecompute)->Unit(benchmark::kMicrosecond);

// What the census service may send: every page of the hostile corpus.
const QList<THostilePage>& Corpus()
{
    static const QList<THostilePage> corpus = HostilePageCorpus();
    return corpus;
}

THttpAnswer CensusAnswer(const THostilePage& page)
{
    THttpAnswer answer;
    answer.contentType = "text/html; charset=utf-8";
    answer.body = page.body;
    answer.url = QUrl(QStringLiteral("http://127.0.0.1/census"));
    return answer;
}

void ForEachPage(benchmark::internal::Benchmark* bench)
{
    for (int i = 0; i < Corpus().size(); ++i)
        bench->Arg(i);
}

// The GUI thread's part, from the answer's arrival to the page shown: the
// view takes the page, lays it out whole (not only the part in sight) and
// paints what is in sight.
void BM_CensusPageShown(benchmark::State& state)
{
    const THostilePage& page = Corpus()[state.range(0)];
    state.SetLabel(page.name);
    const TWebPageView view = CensusPageView(CensusAnswer(page));
    TWebPageBrowser browser;
    browser.resize(620, 300);
    browser.show();
    QImage sight(browser.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        browser.Show(view);
        QTextDocument* document = browser.document();
        benchmark::DoNotOptimize(document->documentLayout()->blockBoundingRect(document->lastBlock()));
        browser.viewport()->render(&sight);
    }
}
BENCHMARK(BM_CensusPageShown)->Apply(ForEachPage)->Unit(benchmark::kMillisecond);

// The page's worker thread: the text of the answer read and bounded.
void BM_CensusPageBounded(benchmark::State& state)
{
    const THostilePage& page = Corpus()[state.range(0)];
    state.SetLabel(page.name);
    const THttpAnswer answer = CensusAnswer(page);
    for (auto _ : state)
        benchmark::DoNotOptimize(CensusPageView(answer));
}
BENCHMARK(BM_CensusPageBounded)->Apply(ForEachPage)->Unit(benchmark::kMillisecond);

// The page shown, laid out again at another width and painted: one step of
// the window's resize.
void BM_CensusPageRepainted(benchmark::State& state)
{
    const THostilePage& page = Corpus()[state.range(0)];
    state.SetLabel(page.name);
    TWebPageBrowser browser;
    browser.resize(620, 300);
    browser.show();
    browser.Show(CensusPageView(CensusAnswer(page)));
    QTextDocument* document = browser.document();
    document->documentLayout()->blockBoundingRect(document->lastBlock());
    QImage sight(browser.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        browser.resize(++step % 2 == 0 ? 620 : 600, 300);
        benchmark::DoNotOptimize(document->documentLayout()->blockBoundingRect(document->lastBlock()));
        browser.viewport()->render(&sight);
    }
}
BENCHMARK(BM_CensusPageRepainted)->Apply(ForEachPage)->Unit(benchmark::kMillisecond);

// The page shown, printed into a PDF file as "Print Census Data" prints it.
void BM_CensusPagePrinted(benchmark::State& state)
{
    const THostilePage& page = Corpus()[state.range(0)];
    state.SetLabel(page.name);
    TWebPageBrowser browser;
    browser.resize(620, 300);
    browser.Show(CensusPageView(CensusAnswer(page)));
    const QTemporaryDir folder;
    QPrinter& printer = Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("census.pdf")));
    for (auto _ : state)
        RunPrintCommand([&] { PrintRichTextDocument(*browser.document(), QStringLiteral("Census Data")); });
    state.counters["bytes"] = double(QFileInfo(printer.outputFileName()).size());
}
BENCHMARK(BM_CensusPagePrinted)->Apply(ForEachPage)->Unit(benchmark::kMillisecond);

} // namespace
