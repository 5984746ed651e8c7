// The prevailing-wage data over the sample data library: the raw bytes of
// the two index files, the same files read as the wage-area index and the
// occupation index, and the wages of one county in the largest metropolitan
// area (New York County, 700-odd occupations). Goal: one area's wages in
// under 100 microseconds.

#include "sampledatabase.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "screens/prevwage/model/prevwagedata.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const QString kLibrary = QStringLiteral(ZENTRIMO_LIBRARY_DIR "/");

void BM_ReadIndexFilesRaw(benchmark::State& state)
{
    for (auto _ : state)
        for (const char* name : {"PL/ZPOesAreas.dat", "PL/ZPSocDes.idx"}) {
            QFile file(kLibrary + QLatin1String(name));
            file.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(file.readAll());
        }
}
BENCHMARK(BM_ReadIndexFilesRaw)->Unit(benchmark::kMicrosecond);

void BM_LoadIndexes(benchmark::State& state)
{
    TOesAreaList areas;
    TSocDesList occupations;
    for (auto _ : state) {
        TFileSource areaFile(kLibrary + QStringLiteral("PL/ZPOesAreas.dat"));
        ReadOesAreaIndex(areaFile, areas, {});
        TFileSource socFile(kLibrary + QStringLiteral("PL/ZPSocDes.idx"));
        ReadSocDescriptionIndex(socFile, occupations, {});
    }
    state.counters["areas"] = areas.Count();
    state.counters["occupations"] = occupations.Count();
}
BENCHMARK(BM_LoadIndexes)->Unit(benchmark::kMicrosecond);

void BM_FindOesAreaOfACountyInNewYork(benchmark::State& state)
{
    OpenSampleDatabase();
    const TRunState<TPrevWageSession> session;
    PrevWageSession().LibraryFolder = kLibrary;
    TOesAreaList areas;
    TFileSource areaFile(kLibrary + QStringLiteral("PL/ZPOesAreas.dat"));
    ReadOesAreaIndex(areaFile, areas, {});
    int found = -1;
    MardoData->cities->Find(QStringLiteral("New York City, New York"), true, false, found);
    if (found < 0) {
        state.SkipWithError("no New York City in the sample");
        return;
    }
    const TCityDataRec city = *MardoData->cities->Rec(found);
    TOesDataList records;
    for (auto _ : state)
        if (!FindOesArea(city, records, areas, false))
            state.SkipWithError("no wage area");
    state.counters["wages"] = records.Count();
}
BENCHMARK(BM_FindOesAreaOfACountyInNewYork)->Unit(benchmark::kMicrosecond);

} // namespace
