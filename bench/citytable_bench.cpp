// The comparison list at its full size, over the sample data: recomputing
// every row of a 9,999-row table (goal: under 10 ms), saving and loading
// its table file, and importing a city list of 9,999 lines (goal: under
// 200 ms), also one whose every name is found only as the names fold.

#include "sampledatabase.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/states.h"
#include "foundation/messagedialog.h"
#include "screens/comparison/model/citylistimport.h"
#include "screens/comparison/model/citytable.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Every box answered by its default, silently.
class SilentPresenter : public MessagePresenter {
public:
    int Present(const MessageBoxRequest& request) override { return request.defaultResult; }
};

QTemporaryDir& WorkFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// The sample database, the boxes answered silently and the backup copies of
// saved tables in the work folder.
void Prepare()
{
    static SilentPresenter presenter;
    static bool prepared = false;
    if (prepared)
        return;
    qputenv("XDG_DATA_HOME", QFile::encodeName(WorkFolder().path()));
    SetMessagePresenter(&presenter);
    OpenSampleDatabase();
    prepared = true;
}

// The sample's cities in a state of the United States or Canada, the
// national and state-wide records left out.
std::vector<int> CitiesInStates()
{
    std::vector<int> found;
    const TCities& cities = *MardoData->cities;
    for (int i = 0; i < cities.Count(); ++i)
        if (cities.Rec(i)->stateIdx >= 0 && cities.Rec(i)->countyIdx <= kHighestCountyIndex && !cities.Rec(i)->userDef)
            found.push_back(i);
    return found;
}

// A table of 9,999 rows, the cities in turn.
TCityTable& FullTable()
{
    Prepare();
    static TCityTable* table = nullptr;
    if (!table) {
        table = new TCityTable;
        const std::vector<int> cities = CitiesInStates();
        TCityTable::TBatch batch(*table);
        for (int row = 0; row < kCityTableCapacity; ++row) {
            const int city = cities[size_t(row) % cities.size()];
            TCityDataRec rec = *MardoData->cities->Rec(city);
            rec.city.Assign(MardoData->cities->FullAreaName(city, false).left(60));
            table->SetCityRow(row, rec);
        }
    }
    return *table;
}

void BM_CalcAllRows9999(benchmark::State& state)
{
    TCityTable& table = FullTable();
    for (auto _ : state)
        table.CalcAllRows();
    benchmark::DoNotOptimize(table.TableValue(kCityTableCapacity - 1, 6));
}
BENCHMARK(BM_CalcAllRows9999)->Unit(benchmark::kMillisecond);

void BM_SaveTable9999(benchmark::State& state)
{
    TCityTable& table = FullTable();
    const QString file = WorkFolder().filePath(QStringLiteral("full.tbl"));
    for (auto _ : state)
        table.SaveToDisk(file);
}
BENCHMARK(BM_SaveTable9999)->Unit(benchmark::kMillisecond);

void BM_LoadTable9999(benchmark::State& state)
{
    const QString file = WorkFolder().filePath(QStringLiteral("full.tbl"));
    FullTable().SaveToDisk(file);
    TCityTable loaded;
    for (auto _ : state)
        loaded.LoadFromDisk(file, true);
    state.counters["rows"] = loaded.LastRow() + 1;
}
BENCHMARK(BM_LoadTable9999)->Unit(benchmark::kMillisecond);

// A city list of 9,999 lines, the cities in turn; with Hyphens every blank
// of a city's name written as a hyphen, so that no line is found as it is
// written and every one goes on to the folded names.
QString WriteCityList(const QString& name, bool hyphens)
{
    Prepare();
    const std::vector<int> cities = CitiesInStates();
    QByteArray csv = "City,State\r\n";
    for (int line = 0; line < kCityTableCapacity; ++line) {
        const TCityDataRec& rec = *MardoData->cities->Rec(cities[size_t(line) % cities.size()]);
        QString city = rec.city.Text();
        if (hyphens)
            city.replace(QLatin1Char(' '), QLatin1Char('-'));
        csv += "\"" + city.toUtf8() + "\"," + MardoData->states->GetDataRec(rec.stateIdx).name.Text().toUtf8() + "\r\n";
    }
    const QString file = WorkFolder().filePath(name);
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(csv);
    out.close();
    return file;
}

void ImportCityListRepeatedly(benchmark::State& state, const QString& file)
{
    TCityTable table;
    for (auto _ : state) {
        state.PauseTiming();
        table.Clear(true);
        state.ResumeTiming();
        ImportCityList(table, file, {});
    }
    state.counters["rows"] = table.LastRow() + 1;
}

void BM_ImportCityList9999(benchmark::State& state)
{
    ImportCityListRepeatedly(state, WriteCityList(QStringLiteral("cities.csv"), false));
}
BENCHMARK(BM_ImportCityList9999)->Unit(benchmark::kMillisecond);

void BM_ImportHyphenatedCityList9999(benchmark::State& state)
{
    ImportCityListRepeatedly(state, WriteCityList(QStringLiteral("hyphenated.csv"), true));
}
BENCHMARK(BM_ImportHyphenatedCityList9999)->Unit(benchmark::kMillisecond);

} // namespace
