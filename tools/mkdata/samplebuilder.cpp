/*
 * Builds the sample area data from the CSV tables in one folder and writes it as the library's
 * country, state, county, city, minimum-wage, name-update and survey files. BuildSample reads each
 * table through ReadCsv, turns the rows into records, and sorts countries, states, counties and
 * cities by SortKey. Every stored index refers to a position after sorting, so each map from a
 * code to an index is built only once its list is sorted. City salary and cost-of-living figures
 * come from deterministic variation keyed by the city code, so reruns give the same bytes.
 * National averages and state-wide entries are added after the real cities and may not share a
 * full name with any of them.
 */
#include "samplebuilder.h"

#include "surveysample.h"

#include "foundation/reclist.h"
#include "platform/cp1252.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace mkdata {

namespace {

// Reports on standard error and exits with status 2; every bad input in this file ends here
// instead of producing partial data.
[[noreturn]] void Die(const QString& message)
{
    std::fprintf(stderr, "mkdata: %s\n", qPrintable(message));
    std::exit(2);
}

} // namespace

// RFC 4180: quoted fields may hold commas, quotes (doubled) and line breaks.
std::vector<Row> ReadCsv(const QString& path)
{
    // Decodes the whole file as UTF-8 and splits it into records with a small quoting state
    // machine; the first record is taken as the header naming each column.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Die(QStringLiteral("cannot read ") + path);
    const QString text = QString::fromUtf8(file.readAll());
    std::vector<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote stands for one quote and both characters are
            // consumed. A single quote ends the quoting but not the field, so any text after it
            // joins the same field.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote opens quoting wherever it falls, not only at the start of a field.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            fields << field;
            records.push_back(fields);
            fields.clear();
            field.clear();
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    // Flushes a last record that has no trailing newline; a file that ends in a newline adds
    // nothing here.
    if (!field.isEmpty() || !fields.isEmpty()) {
        fields << field;
        records.push_back(fields);
    }
    // Only a file with no record at all stops the tool; a header alone gives zero rows.
    if (records.empty())
        Die(QStringLiteral("empty ") + path);
    std::vector<Row> rows;
    const QStringList header = records.front();
    for (size_t r = 1; r < records.size(); ++r) {
        Row row;
        // Fields are paired with header names by position. A short record leaves its missing
        // columns out of the row, and fields beyond the header are ignored.
        for (int k = 0; k < header.size() && k < records[r].size(); ++k)
            row.insert(header[k], records[r][k]);
        rows.push_back(row);
    }
    return rows;
}

namespace {

// Deterministic variation: a number in [0, 1) for a city and a purpose.
double Unit(uint32_t cityCode, uint32_t purpose)
{
    // The city code moves up 8 bits and the purpose fills the low bits, so purposes below 256
    // (here 1 to 4) give each city separate values; the mixing steps then spread the bits.
    uint64_t z = (uint64_t(cityCode) << 8 | purpose) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits divided by 2^53 give a double in [0, 1) that represents the value exactly.
    return double(z >> 11) / double(1ull << 53);
}

// The nine reference salaries at which each city stores its figures, lowest first; SetFigures
// requires the adjusted salaries to rise along them.
constexpr std::array<int32_t, 9> kLevelSalaries = {15080, 24000, 36000, 48000, 72000, 108000, 144000, 192000, 999999};

// Salary and cost-of-living indexes at the nine reference salaries, where 1.0 is the U.S. national
// average.
struct Indexes {
    std::array<double, 9> sal{};
    std::array<double, 9> col{};
};

// A city's salary and cost-of-living indexes against the U.S. national
// average, at each reference salary. Bigger places pay and cost more; cost of
// living varies more than pay and weighs less on the highest salaries.
Indexes CityIndexes(uint32_t code, double population, double salaryLevel, double priceLevel)
{
    // size turns population into a scale. 20,000 gives about 0, and 1,000,000 gives (6 - 4.3) /
    // 2.5 = 0.68. Anything under 1,000 counts as 1,000, which gives -0.52, clamped to -0.5.
    const double size = std::clamp((std::log10(std::max(population, 1000.0)) - 4.3) / 2.5, -0.5, 1.2);
    // Pay rises 0.09 per unit of size, plus up to 0.10 either way, so a size of 0.68 with Unit 0.5
    // gives 1.061. Cost rises 0.30 per unit, plus up to 0.25, within wider bounds.
    const double pay = std::clamp(1.0 + 0.09 * size + 0.10 * (2 * Unit(code, 1) - 1), 0.85, 1.35);
    const double cost = std::clamp(1.0 + 0.30 * size + 0.25 * (2 * Unit(code, 2) - 1), 0.75, 2.0);
    // paySlope tilts the salary index across the nine salaries; at ±0.08, the lowest and highest
    // salaries differ from the middle one by up to 4% each way.
    const double paySlope = 0.08 * (2 * Unit(code, 3) - 1);
    // costFade is the share of the cost premium lost at the highest salary, from 0.25 to 0.45. At
    // t = 1, a cost of 1.4 with costFade 0.3 gives 1 + 0.4 × 0.7 = 1.28, times the price level.
    const double costFade = 0.25 + 0.2 * Unit(code, 4);
    Indexes ix;
    for (int j = 0; j < 9; ++j) {
        const double t = j / 8.0;
        ix.sal[j] = salaryLevel * pay * (1 + paySlope * (t - 0.5));
        ix.col[j] = priceLevel * (1 + (cost - 1) * (1 - costFade * t));
    }
    return ix;
}

// The same index at all nine salaries, used for national averages and for states with no city.
Indexes FlatIndexes(double salaryLevel, double priceLevel)
{
    Indexes ix;
    ix.sal.fill(salaryLevel);
    ix.col.fill(priceLevel);
    return ix;
}

void SetFigures(City& city, const Indexes& ix)
{
    for (int j = 0; j < 9; ++j) {
        // Figures are stored as offsets from the reference salary: an index of 1.1 at 48,000
        // stores 4,800, and an index of 0.9 stores -4,800.
        city.sal[j] = int32_t(std::lround(kLevelSalaries[j] * (ix.sal[j] - 1)));
        city.col[j] = int32_t(std::lround(kLevelSalaries[j] * (ix.col[j] - 1)));
    }
    // Each adjusted salary and cost must exceed the one below it. A steep enough offset at one
    // level would break that order, so the tool stops instead.
    for (int j = 1; j < 9; ++j)
        if (kLevelSalaries[j] + city.sal[j] <= kLevelSalaries[j - 1] + city.sal[j - 1] ||
            kLevelSalaries[j] + city.col[j] <= kLevelSalaries[j - 1] + city.col[j - 1])
            Die(QStringLiteral("figures do not rise for ") + city.name);
}

// Drops the sign, so 71.29058 and -71.29058 both store 7129.
uint16_t Hundredths(double degrees)
{
    return uint16_t(std::lround(std::fabs(degrees) * 100));
}

uint16_t LongitudeHundredths(double degrees)
{
    // Taken modulo 360 so that distances across Greenwich stay right.
    double east = std::fmod(degrees, 360.0);
    // -156.78872 becomes 203.21128 degrees east and stores 20321.
    if (east < 0)
        east += 360.0;
    // The modulo turns a value that rounds to 360.00 degrees into 0.
    return uint16_t(std::lround(east * 100) % 36000);
}

// Place names as the lookups expect them: abbreviated words spelled out,
// hyphens as blanks except in a few names that carry a suburb.
QString AreaName(const QString& name)
{
    // These names keep their hyphens. The check uses the name as given, so their abbreviations are
    // still spelled out.
    static const QStringList keepHyphen = {
        QStringLiteral("Winston-Salem"), QStringLiteral("Wilkes-Barre"), QStringLiteral("Kailua-Kona"),
        QStringLiteral("Sedro-Woolley"), QStringLiteral("Grand Falls-Windsor"),
    };
    QString out = name;
    const std::pair<const char*, const char*> words[] = {
        {"St. ", "Saint "}, {"Ste. ", "Sainte "}, {"Mt. ", "Mount "}, {"Ft. ", "Fort "}};
    // "Ft. Worth" becomes "Fort Worth"; each pattern includes its trailing blank, so "St." at the
    // very end of a name stays as it is.
    for (const auto& [from, to] : words)
        out.replace(QLatin1String(from), QLatin1String(to));
    if (!keepHyphen.contains(name)) {
        // Hyphens become blanks, and simplified() collapses the runs of blanks left by " - ", so
        // "A - B" becomes "A B".
        out.replace(QLatin1Char('-'), QLatin1Char(' '));
        out = out.simplified();
    }
    return out;
}

// A city plus what it still needs before it is final: its sort key, its population as a weight,
// and the indexes used for the state-wide means.
struct CityDraft {
    City city;
    QString key;
    double population = 0;
    Indexes ix;
};

const QHash<QString, int> kStatCanCodes = {
    {QStringLiteral("NL"), 10}, {QStringLiteral("PE"), 11}, {QStringLiteral("NS"), 12}, {QStringLiteral("NB"), 13},
    {QStringLiteral("QC"), 24}, {QStringLiteral("ON"), 35}, {QStringLiteral("MB"), 46}, {QStringLiteral("SK"), 47},
    {QStringLiteral("AB"), 48}, {QStringLiteral("BC"), 59}, {QStringLiteral("YT"), 60}, {QStringLiteral("NT"), 61},
    {QStringLiteral("NU"), 62},
};

// Decimal money to cents: "7.25" gives 725, and the result is held in 16 bits.
uint16_t Cents(const QString& text)
{
    return uint16_t(std::lround(text.toDouble() * 100));
}

// Takes the vector by value and returns it sorted; stable_sort keeps items with equal keys in
// input order.
template <typename T, typename Key>
std::vector<T> SortedBy(std::vector<T> items, Key key)
{
    std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return key(a) < key(b); });
    return items;
}

} // namespace

// Folds accents, then upper-cases only the letters a to z: "Paris, France" gives "PARIS, FRANCE".
QString SortKey(const QString& fullName)
{
    QString out = FoldAccents(fullName);
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(char16_t(c.unicode() - 32));
    return out;
}

SampleData BuildSample(const QString& csvFolder)
{
    // One fixed data date, used as the library date and as every country's exchange and inflation
    // date.
    const QString dataDate = QStringLiteral("10/01/2017");
    SampleData data;
    data.dataDate = dataDate;

    // Countries: the thirteen the program can show.
    struct CountryInfo {
        Country country;
        QString iso2;
        double salaryLevel = 1;
        double priceLevel = 1;
    };
    std::vector<CountryInfo> countryInfos;
    for (const Row& row : ReadCsv(csvFolder + QStringLiteral("/countries.csv"))) {
        // Only rows with a suggested identifier become countries.
        if (row.value(QStringLiteral("suggested_id")).isEmpty())
            continue;
        CountryInfo info;
        Country& c = info.country;
        c.name = row.value(QStringLiteral("name"));
        const bool euro = row.value(QStringLiteral("currency_iso4217")) == QLatin1String("EUR");
        c.curncy = euro ? QStringLiteral("EURO") : row.value(QStringLiteral("currency_singular"));
        c.curncys = row.value(QStringLiteral("currency_plural"));
        const QString symbol = row.value(QStringLiteral("symbol_1char_cp1252"));
        // A currency without a one-character symbol shows a letter of its own.
        c.curSymbol = uint8_t(ToCp1252(symbol.isEmpty() ? row.value(QStringLiteral("currency_symbol")).left(1).toUpper() : symbol)[0]);
        c.exchgDate = dataDate;
        c.exchgRate = row.value(QStringLiteral("rate_per_usd_2017_approx")).toDouble();
        c.inflatDate = dataDate;
        c.inflatRate = row.value(QStringLiteral("inflation_2017_approx")).toDouble();
        // The base rate starts equal to the current rate.
        c.baseExchg = c.exchgRate;
        c.id = uint8_t(row.value(QStringLiteral("suggested_id")).toInt());
        info.iso2 = row.value(QStringLiteral("iso2"));
        info.salaryLevel = row.value(QStringLiteral("salary_level_2017_approx")).toDouble();
        info.priceLevel = row.value(QStringLiteral("price_level_2017_approx")).toDouble();
        countryInfos.push_back(info);
    }
    // Countries are sorted by name. countryOf then maps each ISO code to its sorted position,
    // which is the index every later record stores.
    countryInfos = SortedBy(countryInfos, [](const CountryInfo& c) { return SortKey(c.country.name); });
    QHash<QString, int> countryOf;
    for (size_t i = 0; i < countryInfos.size(); ++i) {
        countryOf.insert(countryInfos[i].iso2, int(i));
        data.countries.push_back(countryInfos[i].country);
    }
    // These four must exist; us, ca and gb are then read from countryOf.
    for (const char* iso : {"US", "CA", "GB", "FR"})
        if (!countryOf.contains(QLatin1String(iso)))
            Die(QStringLiteral("country missing: ") + QLatin1String(iso));
    const int us = countryOf.value(QStringLiteral("US"));
    const int ca = countryOf.value(QStringLiteral("CA"));
    const int gb = countryOf.value(QStringLiteral("GB"));

    // The minimum wages of the countries without states.
    struct CountryMinimumWage {
        uint16_t cents = 0;
        uint8_t hoursPerWeek = 40;
    };
    QHash<QString, CountryMinimumWage> countryMinimumWages;
    for (const Row& row : ReadCsv(csvFolder + QStringLiteral("/country_min_wages_2017_approx.csv")))
        countryMinimumWages.insert(row.value(QStringLiteral("iso2")),
                                   {Cents(row.value(QStringLiteral("hourly_min_wage"))),
                                    uint8_t(row.value(QStringLiteral("hours_per_week")).toInt())});

    // States and provinces, the two national entries and the country entries.
    std::vector<State> states;
    // Starts at the 16-bit maximum so that the first province lowers it; the result becomes the
    // minimum wage of the all-provinces entry.
    uint16_t lowestProvincialWage = 0xFFFF;
    for (const Row& row : ReadCsv(csvFolder + QStringLiteral("/states.csv"))) {
        State s;
        s.abrev = row.value(QStringLiteral("abbrev"));
        s.minWage = Cents(row.value(QStringLiteral("min_wage_2017_approx")));
        s.hpw = 40;
        if (row.value(QStringLiteral("country_iso2")) == QLatin1String("CA")) {
            s.name = row.value(QStringLiteral("name_23"));
            s.canada = true;
            // Statistics Canada codes + 100, so that none equals a U.S. code.
            s.code = uint16_t(kStatCanCodes.value(s.abrev) + 100);
            s.countryIdx = uint8_t(ca);
            lowestProvincialWage = std::min(lowestProvincialWage, s.minWage);
        } else {
            s.name = row.value(QStringLiteral("name"));
            s.code = uint16_t(row.value(QStringLiteral("state_fips")).toInt());
            s.countryIdx = uint8_t(us);
        }
        states.push_back(s);
    }
    // The two national entries; the loop after sorting finds them by the codes 70 and 69, and
    // finds the country entries by code 0.
    states.push_back(State{QStringLiteral("All U.S. States"), QStringLiteral("US"), false, 0, 0, 70, 40, 725, uint8_t(us), 0});
    states.push_back(State{QStringLiteral("All Canadian Provinces"), QStringLiteral("CN"), true, 0, 0, 69, 40,
                           lowestProvincialWage, uint8_t(ca), 0});
    // Every other country has one entry for the whole country, whose
    // minimum wage its cities and its average take (the first state of a
    // country stands for it); the United Kingdom's is the entry the program
    // looks for by its abbreviation "UK".
    for (size_t i = 0; i < countryInfos.size(); ++i) {
        // The United States and Canada get no country entry of this kind; their national entries
        // above stand for them.
        if (int(i) == us || int(i) == ca)
            continue;
        const QString iso = countryInfos[i].iso2;
        const auto wage = countryMinimumWages.find(iso);
        if (wage == countryMinimumWages.end())
            Die(QStringLiteral("no minimum wage for ") + iso);
        const QString abrev = int(i) == gb ? QStringLiteral("UK") : QString();
        states.push_back(State{countryInfos[i].country.name.left(23), abrev, false, 0, 0, 0, wage->hoursPerWeek,
                               wage->cents, uint8_t(i), 0});
    }
    // Sorting moves the entries, so the positions below and stateOf are taken only now.
    data.states = SortedBy(states, [](const State& s) { return SortKey(s.name); });
    QHash<QString, int> stateOf;
    int usStates = -1, caProvinces = -1, ukEntry = -1;
    QSet<int> countryEntries;
    // stateOf holds only ordinary states and provinces, keyed by abbreviation; the national and
    // country entries are found by code instead.
    for (size_t i = 0; i < data.states.size(); ++i) {
        const State& s = data.states[i];
        if (s.code == 70)
            usStates = int(i);
        else if (s.code == 69)
            caProvinces = int(i);
        else if (s.code == 0)
            countryEntries.insert(int(i));
        else
            stateOf.insert(s.abrev, int(i));
        if (s.abrev == QLatin1String("UK"))
            ukEntry = int(i);
    }

    // Counties, sorted by "NAME, STATE NAME".
    struct CountyDraft {
        County county;
        QString fips;
        QString key;
    };
    std::vector<CountyDraft> counties;
    for (const Row& row : ReadCsv(csvFolder + QStringLiteral("/counties.csv"))) {
        CountyDraft d;
        d.fips = row.value(QStringLiteral("fips"));
        d.county.name = row.value(QStringLiteral("name"));
        // The county code is the FIPS code without its two state digits: "02185" gives 185.
        d.county.code = uint16_t(d.fips.mid(2).toInt());
        d.county.stateIdx = int16_t(stateOf.value(row.value(QStringLiteral("state")), -1));
        if (d.county.stateIdx < 0)
            Die(QStringLiteral("county without state: ") + d.county.name);
        d.county.countryIdx = uint8_t(us);
        // Keying by county and state name lets counties with the same name sort apart, e.g.
        // "ORANGE, CALIFORNIA" before "ORANGE, FLORIDA".
        d.key = SortKey(d.county.name + QStringLiteral(", ") + data.states[size_t(d.county.stateIdx)].name);
        counties.push_back(d);
    }
    counties = SortedBy(counties, [](const CountyDraft& c) { return c.key; });
    QHash<QString, int> countyOf;
    for (size_t i = 0; i < counties.size(); ++i) {
        countyOf.insert(counties[i].fips, int(i));
        data.counties.push_back(counties[i].county);
    }

    // Cities of the thirteen countries, with a city added where a rename
    // in the name-change table needs one.
    std::vector<Row> cityRows = ReadCsv(csvFolder + QStringLiteral("/cities.csv"));
    // New codes start above the highest code in the table, first for the added city and then for
    // the average and state-wide entries.
    int nextCode = 0;
    for (const Row& row : cityRows)
        nextCode = std::max(nextCode, row.value(QStringLiteral("city_code")).toInt());
    ++nextCode;
    Row utqiagvik;
    utqiagvik.insert(QStringLiteral("city_code"), QString::number(nextCode++));
    utqiagvik.insert(QStringLiteral("name"), QStringLiteral("Utqiagvik"));
    utqiagvik.insert(QStringLiteral("name_cp1252_ok"), QStringLiteral("1"));
    utqiagvik.insert(QStringLiteral("country_iso2"), QStringLiteral("US"));
    utqiagvik.insert(QStringLiteral("state"), QStringLiteral("AK"));
    utqiagvik.insert(QStringLiteral("county_fips"), QStringLiteral("02185"));
    utqiagvik.insert(QStringLiteral("latitude"), QStringLiteral("71.29058"));
    utqiagvik.insert(QStringLiteral("longitude"), QStringLiteral("-156.78872"));
    utqiagvik.insert(QStringLiteral("population"), QStringLiteral("4429"));
    cityRows.push_back(utqiagvik);

    // The parent in a city's full name. National averages (countyIdx 9999) have none. State-wide
    // entries (countyIdx above 9996), cities with no state and cities outside the United States
    // and Canada take their country. All other cities take their state or province.
    const auto parentName = [&](const City& c) -> QString {
        if (c.countyIdx == 9999)
            return {};
        if (c.countyIdx > 9996 || c.stateIdx == -1 || (c.cntryIdx != us && c.cntryIdx != ca))
            return data.countries[c.cntryIdx].name;
        return data.states[size_t(c.stateIdx)].name;
    };
    // A state-wide entry is therefore keyed with its country's name after it, and a national
    // average by its own name alone.
    const auto keyOf = [&](const City& c) {
        const QString parent = parentName(c);
        return SortKey(parent.isEmpty() ? c.name : c.name + QStringLiteral(", ") + parent);
    };

    QMap<QString, CityDraft> byKey; // one city per full name: the most populous
    // Pointers into byKey's values, grouped by state index; they are read only in the state-wide
    // loop, which runs before any added entry goes into byKey.
    QHash<int, std::vector<const CityDraft*>> citiesOfState;
    for (const Row& row : cityRows) {
        const QString iso = row.value(QStringLiteral("country_iso2"));
        if (!countryOf.contains(iso))
            continue;
        const int country = countryOf.value(iso);
        CityDraft d;
        City& c = d.city;
        // Names that the table flags "0" take the ASCII spelling; a missing flag counts as usable.
        const bool cp1252 = row.value(QStringLiteral("name_cp1252_ok")) != QLatin1String("0");
        c.name = AreaName(cp1252 ? row.value(QStringLiteral("name")) : row.value(QStringLiteral("name_ascii")));
        c.cntryIdx = uint8_t(country);
        c.cityCode = uint16_t(row.value(QStringLiteral("city_code")).toInt());
        c.latitude = Hundredths(row.value(QStringLiteral("latitude")).toDouble());
        c.longitude = LongitudeHundredths(row.value(QStringLiteral("longitude")).toDouble());
        if (iso == QLatin1String("US")) {
            // A U.S. city must resolve to both a state and a county, or the tool stops.
            c.stateIdx = int16_t(stateOf.value(row.value(QStringLiteral("state")), -1));
            c.countyIdx = int16_t(countyOf.value(row.value(QStringLiteral("county_fips")), -1));
            if (c.stateIdx < 0 || c.countyIdx < 0)
                Die(QStringLiteral("U.S. city without state or county: ") + c.name);
        } else if (iso == QLatin1String("CA")) {
            // A Canadian city whose province is not found keeps -1 and is named with its country.
            c.stateIdx = int16_t(stateOf.value(row.value(QStringLiteral("state")), -1));
        } else if (iso == QLatin1String("GB")) {
            // Every British city hangs on the single UK entry.
            c.stateIdx = int16_t(ukEntry);
        }
        d.population = row.value(QStringLiteral("population")).toDouble();
        const CountryInfo& info = countryInfos[size_t(country)];
        // The indexes are kept in the draft, beside the figures SetFigures derives from them, for
        // the state-wide means.
        d.ix = CityIndexes(c.cityCode, d.population, info.salaryLevel, info.priceLevel);
        SetFigures(c, d.ix);
        d.key = keyOf(c);
        // Of cities that share a full name, the most populous wins; at equal population, the first
        // one read stays.
        auto existing = byKey.find(d.key);
        if (existing == byKey.end() || existing->population < d.population)
            byKey.insert(d.key, d);
    }
    // A city with no state index joins no state's mean.
    for (const CityDraft& d : byKey)
        if (d.city.stateIdx >= 0)
            citiesOfState[d.city.stateIdx].push_back(&d);

    std::vector<CityDraft> added;
    // National averages: the United States' equals the national values.
    for (size_t i = 0; i < countryInfos.size(); ++i) {
        CityDraft d;
        City& c = d.city;
        c.name = countryInfos[i].country.name + QStringLiteral(" Average");
        c.cntryIdx = uint8_t(i);
        c.countyIdx = 9999;
        // The United States, Canada and Britain attach to their national or UK entries; other
        // countries' averages have no state.
        c.stateIdx = int(i) == us ? int16_t(usStates) : int(i) == ca ? int16_t(caProvinces) : int(i) == gb ? int16_t(ukEntry) : int16_t(-1);
        c.cityCode = uint16_t(nextCode++);
        // Flat indexes give every salary the same relative offset: a level of 1.2 stores 3,016 at
        // 15,080 and 9,600 at 48,000.
        SetFigures(c, FlatIndexes(countryInfos[i].salaryLevel, countryInfos[i].priceLevel));
        d.key = keyOf(c);
        added.push_back(d);
    }
    // State-level records: the population-weighted mean of the state's cities.
    for (size_t s = 0; s < data.states.size(); ++s) {
        const State& state = data.states[s];
        // Only ordinary states and provinces get a state-wide record.
        if (int(s) == usStates || int(s) == caProvinces || countryEntries.contains(int(s)))
            continue;
        CityDraft d;
        City& c = d.city;
        c.name = state.name + (state.canada ? QStringLiteral(" Provincewide") : QStringLiteral(" Statewide"));
        c.cntryIdx = state.countryIdx;
        c.stateIdx = int16_t(s);
        // countyIdx 9998 marks a state-wide record, which parentName then names with its country.
        c.countyIdx = 9998;
        c.cityCode = uint16_t(nextCode++);
        Indexes mean;
        double weight = 0;
        for (const CityDraft* member : citiesOfState.value(int(s))) {
            // The weights are populations of at least 1: cities of 100,000 at 1.10 and 300,000 at
            // 1.02 average to (110,000 + 306,000) / 400,000 = 1.04.
            const double w = std::max(member->population, 1.0);
            for (int j = 0; j < 9; ++j) {
                mean.sal[j] += w * member->ix.sal[j];
                mean.col[j] += w * member->ix.col[j];
            }
            weight += w;
        }
        // A state with no city takes its country's flat levels.
        if (weight == 0)
            mean = FlatIndexes(countryInfos[c.cntryIdx].salaryLevel, countryInfos[c.cntryIdx].priceLevel);
        else
            for (int j = 0; j < 9; ++j) {
                mean.sal[j] /= weight;
                mean.col[j] /= weight;
            }
        SetFigures(c, mean);
        d.key = keyOf(c);
        added.push_back(d);
    }
    // An added entry whose key matches a city or another added entry stops the tool instead of
    // replacing it.
    for (const CityDraft& d : added) {
        if (byKey.contains(d.key))
            Die(QStringLiteral("duplicate area: ") + d.city.name);
        byKey.insert(d.key, d);
    }
    // QMap iterates in key order: ordinal UTF-16 order of the sort keys.
    for (const CityDraft& d : byKey)
        data.cities.push_back(d.city);
    // Checked after every code is assigned; the highest code used is nextCode - 1.
    if (nextCode > 0xFFFF)
        Die(QStringLiteral("too many city numbers"));

    // Copied as the table gives them, after a header line; the codes are not checked against the
    // cities.
    data.minimumWageLines << QStringLiteral("CityCode\tMinimumWage");
    for (const Row& row : ReadCsv(csvFolder + QStringLiteral("/city_min_wages_2017_approx.csv")))
        data.minimumWageLines << row.value(QStringLiteral("city_code")) + QLatin1Char('\t') +
                                     row.value(QStringLiteral("min_wage_approx"));

    QStringList citySection, countySection;
    // Rows marked "county" go to the county section and any others to the city section. The
    // written list is the city lines, a "(counties)" line, then the county lines.
    for (const Row& row : ReadCsv(csvFolder + QStringLiteral("/area_name_updates_sample.csv"))) {
        const QString line = row.value(QStringLiteral("old_name")) + QLatin1Char('\t') + row.value(QStringLiteral("new_name")) +
                             QLatin1Char('\t') + row.value(QStringLiteral("state"));
        (row.value(QStringLiteral("section")) == QLatin1String("county") ? countySection : citySection) << line;
    }
    data.nameUpdateLines = citySection;
    data.nameUpdateLines << QStringLiteral("(counties)");
    data.nameUpdateLines += countySection;
    // Takes the states in their sorted order.
    data.surveyFile = BuildSurveyFile(data.states, dataDate);
    return data;
}

// Creates the folder along with any missing parents, then writes each file from its builder.
void WriteSample(const SampleData& data, const QString& outFolder)
{
    QDir().mkpath(outFolder);
    const QString f = outFolder + QLatin1Char('/');
    WriteFileOrDie(f + QStringLiteral("Veriduri.cry"), CountriesFileBytes(data.dataDate, data.countries));
    WriteFileOrDie(f + QStringLiteral("VeridUri.sts"), StatesFileBytes(data.states));
    WriteFileOrDie(f + QStringLiteral("MARDO.CTY"), CountiesFileBytes(data.counties));
    WriteFileOrDie(f + QStringLiteral("MARDO.DAT"), CitiesFileBytes(data.cities));
    WriteFileOrDie(f + QStringLiteral("CityMinimumWage.txt"), TextFileBytes(data.minimumWageLines));
    WriteFileOrDie(f + QStringLiteral("AreaNameUpdates.txt"), TextFileBytes(data.nameUpdateLines));
    WriteFileOrDie(f + QStringLiteral("VeridUri.sva"), data.surveyFile);
}

} // namespace mkdata
