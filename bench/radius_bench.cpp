// The radius search over every city of the sample data: the browse window's
// filling for "Cities Within a Radius of Another" (100 miles around Chicago),
// and the distance test alone.

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "screens/pickers/model/browsemodel.h"
#include "screens/pickers/model/radiussearch.h"
#include "sampledatabase.h"

#include <benchmark/benchmark.h>

namespace {

// Chicago's data index.
int Centre()
{
    OpenSampleDatabase();
    int centre = -1;
    MardoData->cities->Find(QStringLiteral("Chicago, Illinois"), true, false, centre);
    return centre;
}

void BM_RadiusBrowseCells100Miles(benchmark::State& state)
{
    const int centre = Centre();
    const TCities& cities = *MardoData->cities;
    const TRadiusCircle search = RadiusSearch(*cities.Rec(centre), 100);
    size_t found = 0;
    for (auto _ : state) {
        const TBrowseCells cells = BrowseCells(cities, nullptr, nullptr, [&](int dataIndex, int) {
            return RadiusFilter(cities, search, dataIndex);
        });
        found = cells.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["cities"] = double(cities.VCount());
    state.counters["found"] = double(found);
}
BENCHMARK(BM_RadiusBrowseCells100Miles)->Unit(benchmark::kMicrosecond);

void BM_RadiusFilterOnly100Miles(benchmark::State& state)
{
    const int centre = Centre();
    const TCities& cities = *MardoData->cities;
    const TRadiusCircle search = RadiusSearch(*cities.Rec(centre), 100);
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < cities.Count(); ++i)
            found += RadiusFilter(cities, search, i) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_RadiusFilterOnly100Miles)->Unit(benchmark::kMicrosecond);

} // namespace
