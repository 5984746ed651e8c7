// The two-city screen's work per user action, over the sample data: one
// keystroke in the type-ahead city picker, and one recomputation of the
// figures.

#include "sampledatabase.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "screens/inputarea.h"
#include "screens/model/twocityvalues.h"

#include <QApplication>
#include <QLineEdit>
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

} // namespace
