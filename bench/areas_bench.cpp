// Loading the area database and looking areas up, over the sample data.

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "foundation/datafiles.h"
#include "platform/registry.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

const QStringList kAreaFiles = {QStringLiteral("Veriduri.cry"), QStringLiteral("VeridUri.sts"), QStringLiteral("MARDO.CTY"),
                                QStringLiteral("MARDO.DAT")};

// A copy of the sample data, so that freeing a database may write its
// countries file back without touching the build's program folder.
void UseSampleFolder()
{
    static QTemporaryDir copy;
    static const bool copied = [] {
        for (const QString& name : kAreaFiles + QStringList{QStringLiteral("CityMinimumWage.txt"), QStringLiteral("AreaNameUpdates.txt")})
            QFile::copy(QStringLiteral(ZENTRIMO_SAMPLE_DIR "/") + name, copy.filePath(name));
        return true;
    }();
    (void)copied;
    SetDataPathFolder(copy.path());
}

// The floor: reading the four files' bytes and nothing else.
void BM_ReadAreaFileBytes(benchmark::State& state)
{
    UseSampleFolder();
    for (auto _ : state) {
        int64_t total = 0;
        for (const QString& name : kAreaFiles) {
            QFile file(DataPath(name));
            file.open(QIODevice::ReadOnly);
            total += file.readAll().size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadAreaFileBytes)->Unit(benchmark::kMillisecond);

void BM_LoadAreaDatabase(benchmark::State& state)
{
    UseSampleFolder();
    for (auto _ : state) {
        auto data = std::make_unique<TMardoData>();
        data->SetVData();
        benchmark::DoNotOptimize(data->cities->Count());
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAreaDatabase)->Unit(benchmark::kMillisecond);

// The database's start as the program runs it: the lists, the user-defined
// averages, the visible lists, the national indexes and the settings (a
// first start: nothing stored yet). In this process, again and again.
void BM_StartAreaDatabase(benchmark::State& state)
{
    UseSampleFolder();
    static QTemporaryDir settings;
    Registry::SetFolder(settings.filePath(QStringLiteral("QEL")));
    InitializeMardoDataUnit();
    for (auto _ : state) {
        StartAreaDatabase();
        benchmark::DoNotOptimize(MardoData->cities->Count());
        state.PauseTiming();
        CloseAreaDatabase();
        state.ResumeTiming();
    }
    FinalizeMardoDataUnit();
}
BENCHMARK(BM_StartAreaDatabase)->Unit(benchmark::kMillisecond);

// The same, once per fresh process, as at the program's start: no memory
// of an earlier load to reuse. The time is what the process measured
// around the load (its own start is not counted).
void BM_StartAreaDatabaseInAFreshProcess(benchmark::State& state)
{
    UseSampleFolder();
    static QTemporaryDir settings;
    const QString helper = QStringLiteral(ZENTRIMO_AREALOAD_ONCE);
    for (auto _ : state) {
        QProcess process;
        process.start(helper, {DataPath(QString()), settings.filePath(QStringLiteral("QEL"))});
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            state.SkipWithError("the load did not finish");
            break;
        }
        const double ns = process.readAllStandardOutput().trimmed().toDouble();
        state.SetIterationTime(ns / 1e9);
    }
}
BENCHMARK(BM_StartAreaDatabaseInAFreshProcess)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_FindCity(benchmark::State& state)
{
    UseSampleFolder();
    static TMardoData* data = [] {
        auto* d = new TMardoData;
        d->SetVData();
        return d;
    }();
    const bool exact = state.range(0) != 0;
    std::mt19937 random(7);
    const int count = data->cities->VCount();
    for (auto _ : state) {
        const QString full = data->cities->VFullAreaName(int(random() % count), false);
        const QString key = exact ? full : full.left(4).toLower();
        int found = -1;
        benchmark::DoNotOptimize(data->cities->Find_Alt(key, exact, !exact, found));
    }
}
BENCHMARK(BM_FindCity)->Arg(1)->Arg(0)->ArgName("exact")->Unit(benchmark::kMicrosecond);

// Salary and cost of living of every city at all eight levels in one
// currency (a comparison list of the whole database); per city.
void BM_CalculateEveryCity(benchmark::State& state)
{
    UseSampleFolder();
    static TMardoData* data = [] {
        auto* d = new TMardoData;
        d->SetVData();
        return d;
    }();
    MardoData = data;
    const TCities& cities = *data->cities;
    const int currency = data->countries->USIdx;
    for (auto _ : state) {
        double sum = 0;
        for (int level = 0; level < kSalLevelCount; ++level) {
            Calculator->DefaultLevel = false;
            int l = level;
            Calculator->SetBaseCity(cities.UsNatCity, LevelSalaries[level] + 1000.0, currency, l);
            for (int i = 0; i < cities.Count(); ++i) {
                sum += Calculator->CitySalary(*cities.Rec(i), currency);
                sum += Calculator->CityCOL(*cities.Rec(i), currency, false);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * cities.Count());
    state.counters["cities"] = cities.Count();
}
BENCHMARK(BM_CalculateEveryCity)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
