/*
 * Times the foundation helpers: formatting numbers as text, finding a record in a sorted record
 * list, and prefix search over sorted names. Each lookup benchmark builds its data once in a
 * function-local static and reuses it. Fixed seeds make every run draw the same keys.
 */
#include "foundation/reclist.h"
#include "foundation/textformat.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <random>

namespace {

void BM_RealToText(benchmark::State& state)
{
    double value = 1234567.891;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RealToText(12, 2, false, value, true));
        // The value moves each pass, so no two calls format the same number.
        value += 1.37;
    }
}
BENCHMARK(BM_RealToText);

void BM_IntToText(benchmark::State& state)
{
    int64_t value = 36000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(IntToText(10, false, true, value));
        value += 137;
    }
}
BENCHMARK(BM_IntToText);

struct CityLike {
    int key;
    char padding[200];
};

// A sorted list the size of the city list.
TTypedRecList<CityLike>& Cities()
{
    static TTypedRecList<CityLike> list;
    // Filled on the first call only. The keys are the even numbers 0 to 59998, in ascending order.
    if (list.Count() == 0)
        for (int i = 0; i < 30000; ++i)
            list.Add(CityLike{i * 2, {}});
    return list;
}

void BM_FindRec(benchmark::State& state)
{
    TTypedRecList<CityLike>& list = Cities();
    std::mt19937 random(1);
    const auto compare = [](const void* key, const void* rec) {
        // Key minus record key gives the order. Keys stay below 60000, so the subtraction cannot
        // overflow.
        return *static_cast<const int*>(key) - static_cast<const CityLike*>(rec)->key;
    };
    for (auto _ : state) {
        // Keys run 0 to 59999, so odd keys, about half, find no record.
        const int key = int(random() % 60000);
        benchmark::DoNotOptimize(list.FindRec(&key, compare, true));
    }
}
BENCHMARK(BM_FindRec);

const QStringList& SortedNames()
{
    static QStringList names;
    if (names.isEmpty()) {
        std::mt19937 random(2);
        for (int i = 0; i < 30000; ++i) {
            QString name;
            for (int k = 0; k < 12; ++k)
                name += QChar(u'A' + char16_t(random() % 26));
            names << name;
        }
        names.sort();
    }
    return names;
}

void BM_PrefixSearch(benchmark::State& state)
{
    const QStringList& names = SortedNames();
    const bool exact = state.range(0) != 0;
    std::mt19937 random(3);
    for (auto _ : state) {
        const QString& name = names[int(random() % names.size())];
        // The inexact case searches a three-letter lowercase prefix, so "KQZ..." becomes "kqz".
        const QString key = exact ? name : name.left(3).toLower();
        benchmark::DoNotOptimize(PrefixSearch(key, 0, int(names.size()) - 1, [&](int i) { return names[i]; }, exact, true));
    }
}
BENCHMARK(BM_PrefixSearch)->Arg(0)->Arg(1)->ArgName("exact");

} // namespace

BENCHMARK_MAIN();
