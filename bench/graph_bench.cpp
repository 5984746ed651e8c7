// The graph comparison screen over the sample data and wage library, for a
// large pair of metropolitan areas (New York City against Los Angeles, 700-
// odd occupations each): making the line graph with its balanced salary
// dots (three wage lists read from the library), then drawing it with
// every dot at the screen's size and at 300 dots per inch for paper.
// Goal: a whole redraw (figures, dots and painting) well under the 100 ms a
// user notices.

#include "sampledatabase.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "platform/volumes.h"
#include "screens/graphs/model/graphmodel.h"
#include "screens/prevwage/model/prevwagedata.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

TCityDataRec CityNamed(const QString& name)
{
    int index = -1;
    MardoData->cities->Find(name, true, false, index);
    TCityDataRec rec{};
    MardoData->cities->GetDataRec(index, rec);
    return rec;
}

// The sample database, the library's index and the pair, once.
bool OpenPair()
{
    static bool opened = false;
    if (opened)
        return true;
    OpenSampleDatabase();
    // No drives: the library is looked for in its folder only.
    static const TVolumeList noDrives({});
    UseVolumeSource(&noDrives);
    static TRunState<TGraphState> graphState;
    static TRunState<TPrevWageSession> session;
    session->LibraryFolder = QStringLiteral(ZENTRIMO_LIBRARY_DIR "/");
    BaseCityRec = CityNamed(QStringLiteral("New York City, New York"));
    DestCityRec = CityNamed(QStringLiteral("Los Angeles, California"));
    opened = !BaseCityRec.city.IsEmpty() && !DestCityRec.city.IsEmpty() && LoadOesAreaIndex();
    return opened;
}

// The model of graph state.range(0) for the pair; false (the benchmark
// skipped) when the sample is missing.
bool PrepareModel(benchmark::State& state, TGraphModel& model)
{
    if (!OpenPair()) {
        state.SkipWithError("the sample pair or library is missing");
        return false;
    }
    GraphState().GraphKind = int(state.range(0));
    model.ComputeBaseLevels();
    return true;
}

void BM_MakeLineGraphWithDots(benchmark::State& state)
{
    TGraphModel model;
    if (!PrepareModel(state, model))
        return;
    for (auto _ : state)
        model.DrawGraph(false);
    state.counters["dots"] = model.DotCount();
}
BENCHMARK(BM_MakeLineGraphWithDots)->Arg(gkSalary)->Arg(gkBaseVsDest)->Unit(benchmark::kMicrosecond);

// Draws the graph into an image of Width x Height pixels at Scale; with
// Remake the figures and dots are made again for each drawing.
void PaintInto(benchmark::State& state, int width, int height, double scale, const TGraphStyle& style, bool remake)
{
    TGraphModel model;
    if (!PrepareModel(state, model))
        return;
    model.DrawGraph(false);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (remake)
            model.DrawGraph(false);
        QPainter painter(&image);
        PaintGraph(painter, QRectF(0, 0, width, height), model.picture, style, scale);
    }
    state.counters["dots"] = model.DotCount();
}

void BM_PaintLineGraphOnScreen(benchmark::State& state)
{
    PaintInto(state, 620, 380, 1.0, TGraphStyle::Screen(), false);
}
BENCHMARK(BM_PaintLineGraphOnScreen)->Arg(gkSalary)->Arg(gkBaseVsDest)->Unit(benchmark::kMicrosecond);

void BM_PaintLineGraphForPaper(benchmark::State& state)
{
    // The report's chart box, 6.5 by 5 inches, at 300 dots per inch.
    PaintInto(state, 1950, 1500, 300 / 96.0, TGraphStyle::Output(), false);
}
BENCHMARK(BM_PaintLineGraphForPaper)->Arg(gkBaseVsDest)->Unit(benchmark::kMicrosecond);

// A whole redraw as the screen does it: the figures, the dots, the chart.
void BM_RedrawLineGraph(benchmark::State& state)
{
    PaintInto(state, 620, 380, 1.0, TGraphStyle::Screen(), true);
}
BENCHMARK(BM_RedrawLineGraph)->Arg(gkSalary)->Arg(gkBaseVsDest)->Unit(benchmark::kMicrosecond);

} // namespace
