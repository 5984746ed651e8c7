// The radius search over every city of the sample data: the browse window's
// filling for "Cities Within a Radius of Another" (100 miles around Chicago),
// and the distance test alone.

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "foundation/datafiles.h"
#include "platform/registry.h"
#include "screens/model/browsemodel.h"
#include "screens/model/radiussearch.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

int OpenSampleDatabase()
{
    static QTemporaryDir copy;
    static int centre = -1;
    if (centre >= 0)
        return centre;
    for (const char* name : {"Veriduri.cry", "VeridUri.sts", "MARDO.CTY", "MARDO.DAT", "CityMinimumWage.txt", "AreaNameUpdates.txt"})
        QFile::copy(QStringLiteral(ZENTRIMO_SAMPLE_DIR "/") + QLatin1String(name), copy.filePath(QLatin1String(name)));
    SetDataPathFolder(copy.path());
    Registry::SetFolder(copy.filePath(QStringLiteral("QEL")));
    InitializeMardoDataUnit();
    StartAreaDatabase();
    MardoData->cities->Find(QStringLiteral("Chicago, Illinois"), true, false, centre);
    return centre;
}

void BM_RadiusBrowseCells100Miles(benchmark::State& state)
{
    const int centre = OpenSampleDatabase();
    const TCities& cities = *MardoData->cities;
    SetRadiusSearch(*cities.Rec(centre), 100);
    size_t found = 0;
    for (auto _ : state) {
        const TBrowseCells cells =
            BrowseCells(cities, nullptr, nullptr, [&cities](int dataIndex, int) { return RadiusFilter(cities, dataIndex); });
        found = cells.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["cities"] = double(cities.VCount());
    state.counters["found"] = double(found);
}
BENCHMARK(BM_RadiusBrowseCells100Miles)->Unit(benchmark::kMicrosecond);

void BM_RadiusFilterOnly100Miles(benchmark::State& state)
{
    const int centre = OpenSampleDatabase();
    const TCities& cities = *MardoData->cities;
    SetRadiusSearch(*cities.Rec(centre), 100);
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < cities.Count(); ++i)
            found += RadiusFilter(cities, i) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_RadiusFilterOnly100Miles)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
