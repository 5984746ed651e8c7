// The two-city screen's work per user action, over the sample data: one
// keystroke in the type-ahead city picker, and one recomputation of the
// figures. And the census page's work on the GUI thread to show what the
// service sent, laid out whole: tables nested 40 deep, 3.9 MB of
// paragraphs, and 3.9 MB of one table's rows. Goal: under 200 ms each, so
// that no event waits longer.

#include "sampledatabase.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "screens/inputarea.h"
#include "screens/model/twocitysettings.h"
#include "screens/model/twocityvalues.h"
#include "screens/model/webpages.h"
#include "screens/prevwagewebpages.h"

#include <QApplication>
#include <QAbstractTextDocumentLayout>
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

// What the census service may send: 0 tables nested 40 deep, 1 a page of
// paragraphs, 2 a page of one table's rows; the last two of 3.9 MB.
QByteArray CensusPage(int64_t kind)
{
    QByteArray html = "<html><body>";
    if (kind == 0) {
        for (int level = 1; level <= 40; ++level)
            html += "<table border=\"1\"><tr><td>level " + QByteArray::number(level) + " ";
        for (int level = 40; level >= 1; --level)
            html += "</td><td>beside</td></tr></table>";
    } else {
        if (kind == 2)
            html += "<table border=\"1\">";
        for (int row = 0; html.size() < 3'900'000; ++row)
            html += kind == 1 ? "<p>Row " + QByteArray::number(row) + ": population 4,628,910</p>\n"
                              : "<tr><td>Row " + QByteArray::number(row) + "</td><td>4,628,910</td></tr>\n";
        if (kind == 2)
            html += "</table>";
    }
    return html + "</body></html>";
}

void BM_CensusPageShown(benchmark::State& state)
{
    THttpAnswer answer;
    answer.contentType = "text/html; charset=utf-8";
    answer.body = CensusPage(state.range(0));
    answer.url = QUrl(QStringLiteral("http://127.0.0.1/census"));
    TWebPageBrowser browser;
    browser.resize(620, 300);
    browser.show();
    for (auto _ : state) {
        browser.Show(CensusPageView(answer));
        benchmark::DoNotOptimize(browser.document()->documentLayout()->documentSize());
    }
}
BENCHMARK(BM_CensusPageShown)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
