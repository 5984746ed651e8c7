/*
 * Exercises the area lookups over a small written fixture and over copied sample data: name
 * searches with their fallbacks, the visibility filters, display and type names, minimum wages and
 * codes, national averages, and the sorted insertion of user-defined averages. Each fixture test
 * writes the fixture files into a temporary folder, builds a TMardoData, calls SetVData so the
 * visible lists exist, and publishes the object through the global MardoData for code that reads
 * it there. Tests then switch filters with SetVDataFilter and check VData, MapToVData and the Find
 * methods against the fixture indexes named in fx.
 */
#include "areafixture.h"

#include "areas/cities.h"
#include "areas/counties.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/states.h"
#include "areas/useraves.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>
#include <set>

namespace {

class FixtureLookups : public testing::Test {
protected:
    // The order matters: the files must be on disk before TMardoData reads them, and SetVData must
    // run before any lookup, because the finds search only the visible records.
    FixtureLookups()
    {
        AreaFixture().WriteTo(folder);
        data = std::make_unique<TMardoData>();
        data->SetVData();
        // Published globally, without ownership, for code that reaches the data through MardoData
        // rather than through this fixture.
        MardoData = data.get();
    }
    // The destructor body runs before the members are destroyed, so the global is cleared while
    // data still exists and never points at freed memory.
    ~FixtureLookups() override { MardoData = nullptr; }

    // Declared before data, so it is destroyed after it: the data is released while its files
    // still exist.
    TestFolder folder;
    std::unique_ptr<TMardoData> data;
};

TEST_F(FixtureLookups, FindsByNameWithFallbacks)
{
    // FindAlt goes through Find_Alt with its fallbacks (case, word substitutions, accents,
    // suburbs, renames); PlainFind calls Find, which in the rows below matches capitals with
    // substitutions but finds neither lower-case substitutions nor suburbs.
    enum Method { FindAlt, PlainFind };
    // exact demands the whole "Name, Parent" text, while false is a type-ahead prefix; closest
    // turns a miss into the nearest position; expected is a fixture index, or -1 for a miss.
    struct Case {
        const char* name;
        Method method;
        bool exact, closest;
        int expected;
    };
    // Rows expecting -1 also check that the call returns false; "BOSTON" alone misses because an
    // exact search needs the parent part too.
    const Case cases[] = {
        {"BOSTON, MASSACHUSETTS", FindAlt, true, false, fx::Boston},
        {"boston, massachusetts", FindAlt, true, false, fx::Boston},
        {"boston, massachusetts", PlainFind, true, false, fx::Boston}, // the basic step ignores case
        {"BOS", FindAlt, false, false, fx::Boston},                     // type-ahead
        {"C", FindAlt, false, false, fx::Cambridge},                    // the first name beginning with C
        {"BOSTON", FindAlt, true, false, -1},
        // Word substitutions apply to capitals only.
        {"ST LOUIS, MISSOURI", FindAlt, true, false, fx::SaintLouis},
        {"ST LOUIS, MISSOURI", PlainFind, true, false, fx::SaintLouis},
        {"st louis, missouri", PlainFind, true, false, -1},
        {"st louis, missouri", FindAlt, true, false, fx::SaintLouis},
        {"ST LO", FindAlt, false, false, fx::SaintLouis},
        // Accents are folded on both sides.
        {"MONTRÉAL, QUEBEC", FindAlt, true, false, fx::Montreal},
        {"montréal, québec", FindAlt, true, false, fx::Montreal},
        {"MONTREAL", FindAlt, false, false, fx::Montreal},
        // A suburb leads to its city.
        {"CHICOPEE, MASSACHUSETTS", FindAlt, true, false, fx::SpringfieldChicopee},
        {"chicop", FindAlt, false, false, fx::SpringfieldChicopee},
        {"CHICOPEE, MASSACHUSETTS", PlainFind, true, false, -1},
        // Renamed areas are found under their old names.
        {"OLD TOWN, MASSACHUSETTS", FindAlt, true, false, fx::Boston},
        {"Old Town, Massachusetts", FindAlt, true, false, fx::Boston},
        {"ROUND TRIP, MISSOURI", FindAlt, true, false, -1}, // a rename that leads back ends
        {"IGNORED, MASSACHUSETTS", FindAlt, true, false, -1}, // lines of another section
        // Records of countries outside the regions are never visible.
        {"HIDDEN TOWN, HIDDEN LAND", FindAlt, true, false, -1},
        {"UNITED STATES AVERAGE", FindAlt, true, false, fx::UnitedStatesAverage},
        {"MASSACHUSETTS STATEWIDE, UNITED STATES", FindAlt, true, false, fx::MassachusettsStatewide},
        {"LONDON, UNITED KINGDOM", FindAlt, true, false, fx::London},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -2, which no row expects, so every row proves the call wrote found, including
        // the -1 of a miss.
        int found = -2;
        const QString name = QString::fromUtf8(c.name);
        const bool result = c.method == FindAlt ? data->cities->Find_Alt(name, c.exact, c.closest, found)
                                                : data->cities->Find(name, c.exact, c.closest, found);
        EXPECT_EQ(found, c.expected);
        // The returned flag must be true exactly when a city was found.
        EXPECT_EQ(result, c.expected != -1);
    }
    // With closest match a miss gives the last probed position.
    int found = -1;
    // No visible name begins with "ZZZ", yet with closest the call succeeds and leaves the last
    // position probed; Waco, last of the fifteen visible cities in name order, is that position.
    EXPECT_TRUE(data->cities->Find_Alt(QStringLiteral("ZZZ"), false, true, found));
    EXPECT_EQ(found, fx::Waco);

    // Counties resolve a renamed name even through plain Find.
    EXPECT_TRUE(data->counties->Find(QStringLiteral("OLD MIDDLESEX, MASSACHUSETTS"), true, false, found));
    EXPECT_EQ(found, fx::Middlesex);
    // States take a lower-case type-ahead prefix as well.
    EXPECT_TRUE(data->states->Find_Alt(QStringLiteral("que"), false, false, found));
    EXPECT_EQ(found, fx::Quebec);
    EXPECT_TRUE(data->countries->Find(QStringLiteral("United Kingdom"), true, false, found));
    EXPECT_EQ(found, fx::UnitedKingdom);
}

// From the rows: only the first whole-word occurrence is replaced, a word being preceded by the
// start, a blank or a hyphen and followed by the end, a blank or a comma; matching is
// case-sensitive, so "St Louis" and "AST JOHN" stay as they are.
TEST(SubstituteWord, ReplacesOneWholeWord)
{
    // Each tuple holds the name, the word to replace, its replacement and the expected result.
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"ST LOUIS, MISSOURI", "ST", "SAINT", "SAINT LOUIS, MISSOURI"},
        {"MOUNT ST HELENS", "ST", "SAINT", "MOUNT SAINT HELENS"},
        {"EAST-ST JOHN", "ST", "SAINT", "EAST-SAINT JOHN"},
        {"AST JOHN", "ST", "SAINT", "AST JOHN"},
        {"ST", "ST", "SAINT", "SAINT"},
        {"PORT ST, X", "ST", "SAINT", "PORT SAINT, X"}, // followed by ","
        {"PORT ST,X", "ST", "SAINT", "PORT SAINT,X"},
        {"ST ST JOHN", "ST", "SAINT", "SAINT ST JOHN"},
        {"St Louis", "ST", "SAINT", "St Louis"},
        {"SAINT PAUL", "SAINT", "ST", "ST PAUL"},
    };
    for (const auto& [name, from, to, expected] : cases)
        EXPECT_EQ(SubstituteWord(QString::fromLatin1(name), QString::fromLatin1(from), QString::fromLatin1(to)),
                  QString::fromLatin1(expected))
            << name;
}

// For each filter VData must list exactly its cities in name order, and MapToVData must be its
// inverse for every loaded city.
TEST_F(FixtureLookups, EveryFilterShowsItsRegions)
{
    struct Case {
        TVDataFilter filter;
        std::vector<int> visible;
    };
    // E.g. under vdfCan VData is {CanadaAverage, Montreal, Toronto}, so Montreal maps to position
    // 1 and Boston to -1.
    const Case cases[] = {
        {vdfUS, {fx::Boston, fx::Cambridge, fx::MassachusettsStatewide, fx::SaintLouis, fx::SpringfieldChicopee,
                 fx::UnitedStatesAverage, fx::Victoria, fx::Waco}},
        {vdfCan, {fx::CanadaAverage, fx::Montreal, fx::Toronto}},
        {vdfUS_Can, {fx::Boston, fx::Cambridge, fx::CanadaAverage, fx::MassachusettsStatewide, fx::Montreal,
                     fx::SaintLouis, fx::SpringfieldChicopee, fx::Toronto, fx::UnitedStatesAverage, fx::Victoria,
                     fx::Waco}},
        {vdfEU, {fx::FranceAverage, fx::Paris}},
        {vdfUK, {fx::London, fx::UnitedKingdomAverage}},
        {vdfEU_UK, {fx::FranceAverage, fx::London, fx::Paris, fx::UnitedKingdomAverage}},
        {vdfAll, {fx::Boston, fx::Cambridge, fx::CanadaAverage, fx::FranceAverage, fx::London, fx::MassachusettsStatewide,
                  fx::Montreal, fx::Paris, fx::SaintLouis, fx::SpringfieldChicopee, fx::Toronto,
                  fx::UnitedKingdomAverage, fx::UnitedStatesAverage, fx::Victoria, fx::Waco}},
    };
    for (const Case& c : cases) {
        // The filter is printed as a number so a failure names it.
        SCOPED_TRACE(int(c.filter));
        data->SetVDataFilter(c.filter);
        EXPECT_EQ(data->cities->VData, c.visible);
        // Every loaded index is checked, hidden ones included: their position is -1, the others
        // give their offset in the expected list.
        for (int i = 0; i < fx::CityCount; ++i) {
            const auto at = std::find(c.visible.begin(), c.visible.end(), i);
            EXPECT_EQ(data->cities->MapToVData(i), at == c.visible.end() ? -1 : int(at - c.visible.begin()));
        }
    }
    // A hidden city is not found although it is loaded.
    data->SetVDataFilter(vdfUK);
    int found = 0;
    // Boston is loaded but hidden by vdfUK, so even an exact full name misses.
    EXPECT_FALSE(data->cities->Find_Alt(QStringLiteral("BOSTON, MASSACHUSETTS"), true, false, found));
    EXPECT_TRUE(data->cities->Find_Alt(QStringLiteral("LON"), false, false, found));
    EXPECT_EQ(found, fx::London);
    // VFullAreaName takes a visible position; under vdfUK only London and the UK average are
    // visible, so position 2 lies past the end and yields an empty string.
    EXPECT_EQ(data->cities->VFullAreaName(2, false), QString());
    // The states and counties tables follow the same filter: only the UK entry remains, and no
    // county at all.
    EXPECT_EQ(data->states->VData, std::vector<int>({fx::UKEntry}));
    EXPECT_TRUE(data->counties->VData.empty());
}

TEST_F(FixtureLookups, NamesAndTypeNames)
{
    const TCities& cities = *data->cities;
    // Each row holds a city index, its display name and its parent text with abbreviation on: US
    // states and Canadian provinces shorten, other countries are spelled out, the national average
    // has none, and a statewide record gives "U.S.".
    const std::tuple<int, const char*, const char*> names[] = {
        {fx::Boston, "Boston, Massachusetts", "MA"},
        {fx::Toronto, "Toronto, Ontario", "ON"},
        {fx::London, "London, United Kingdom", "United Kingdom"},
        {fx::Paris, "Paris, France", "France"},
        {fx::UnitedStatesAverage, "United States Average", ""},
        {fx::MassachusettsStatewide, "Massachusetts Statewide, United States", "U.S."},
    };
    for (const auto& [i, full, parent] : names) {
        EXPECT_EQ(cities.FullAreaName(i, false), QString::fromUtf8(full));
        EXPECT_EQ(cities.ParentAreaStr(cities.Rec(i), true), QString::fromUtf8(parent));
    }
    // The upper-case form raises plain letters only, leaving é as it is.
    EXPECT_EQ(cities.FullAreaName(fx::Montreal, true), QStringLiteral("MONTRéAL, QUEBEC"));
    // A copy of Boston made user-defined: its display keeps the text before the first comma and
    // appends "User-Defined", so "My Mix, with comma" becomes "My Mix, User-Defined".
    TCityDataRec average = *cities.Rec(fx::Boston);
    average.userDef = true;
    average.city.Assign(QStringLiteral("My Mix, with comma"));
    EXPECT_EQ(cities.FullAreaNamePtr(&average, false), QStringLiteral("My Mix, User-Defined"));
    EXPECT_EQ(cities.ParentAreaStr(&average, true), QStringLiteral("USER DEF"));

    EXPECT_EQ(data->counties->FullAreaName(fx::Middlesex, false), QStringLiteral("Middlesex County, Massachusetts"));
    EXPECT_EQ(data->counties->FullAreaName(fx::Middlesex, true), QStringLiteral("MIDDLESEX COUNTY, MASSACHUSETTS"));
    // The argument chooses the plural: 1 gives provinces, 0 states, -1 both.
    EXPECT_EQ(data->states->GetTypeName(fx::Ontario), QStringLiteral("Province"));
    EXPECT_EQ(data->states->GetTypeName(fx::Massachusetts), QStringLiteral("State"));
    EXPECT_EQ(data->states->GetTypeNamePlural(1), QStringLiteral("Provinces"));
    EXPECT_EQ(data->states->GetTypeNamePlural(-1), QStringLiteral("States/Provinces"));
    EXPECT_EQ(data->states->GetTypeNamePlural(0), QStringLiteral("States"));
    EXPECT_EQ(data->counties->GetTypeName(0), QStringLiteral("County"));
    EXPECT_EQ(data->countries->GetTypeNamePlural(0), QStringLiteral("Countries"));
    EXPECT_EQ(cities.GetTypeName(0), QStringLiteral("City"));
    // GetCountyIdx is not usable on the counties table and throws EAbstractError.
    EXPECT_THROW(data->counties->GetCountyIdx(0), EAbstractError);
    // ExpandAbbrev replaces a known two-letter abbreviation after the comma, ignoring case and
    // trimming blanks; an unknown one such as "FR" leaves the text unchanged.
    EXPECT_EQ(data->states->ExpandAbbrev(QStringLiteral("Springfield, ma")), QStringLiteral("Springfield, Massachusetts"));
    EXPECT_EQ(data->states->ExpandAbbrev(QStringLiteral(" MO ")), QStringLiteral("Missouri"));
    EXPECT_EQ(data->states->ExpandAbbrev(QStringLiteral("Paris, FR")), QStringLiteral("Paris, FR"));
    EXPECT_TRUE(data->IsCanada(fx::Ontario));
    EXPECT_FALSE(data->IsCanada(fx::Massachusetts));
    // An index of -1 is no area and therefore not Canada.
    EXPECT_FALSE(data->IsCanada(-1));
}

TEST_F(FixtureLookups, MinimumWagesAndCodes)
{
    const TCities& cities = *data->cities;
    // Each row gives a city code, its state and country indexes, and the expected annual wage.
    struct Case {
        int cityCode, state, country;
        double annual;
    };
    // Hourly wages become annual by 40 hours over 52 weeks (2080); cent values are divided by 100,
    // e.g. 1100 gives 1100 × 2080 / 100 = 22880. Quebec has no wage of its own and takes 1085
    // cents from Canada's first state: 22568.
    const Case cases[] = {
        {1, fx::Massachusetts, fx::UnitedStates, 11.00 * 2080},
        {123, fx::Missouri, fx::UnitedStates, 9.99 * 2080}, // quotes and blanks removed
        {12, fx::Ontario, fx::Canada, 0},                   // an empty wage counts as 0
        {2, fx::Massachusetts, fx::UnitedStates, 1100.0 * 40 * 52 / 100},
        {8, fx::Quebec, fx::Canada, 1085.0 * 40 * 52 / 100}, // no wage of its own: the country's first state
        {9, -1, fx::France, 0},                              // a country without states
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(cities.MinimumWage(c.cityCode, c.state, c.country), c.annual) << c.cityCode;
    EXPECT_DOUBLE_EQ(USDefaultMinimumWage(), 15080);
    EXPECT_DOUBLE_EQ(CanadaDefaultMinimumWage(), 22568);

    // Six digits per city; London, outside the US, gives all zeros.
    EXPECT_EQ(cities.StateCountyCode(fx::Boston), QStringLiteral("250017"));
    EXPECT_EQ(cities.StateCountyCode(fx::SaintLouis), QStringLiteral("290510"));
    EXPECT_EQ(cities.StateCountyCode(fx::London), QStringLiteral("000000"));

    // FindQelNum looks a city up by number; number 5 belongs to a hidden city and gives -1.
    EXPECT_EQ(cities.FindQelNum(10), fx::SaintLouis);
    EXPECT_EQ(cities.FindQelNum(5), -1) << "hidden";
    // One pair per loaded city, hidden ones included, ordered as text, so "10" follows "1"
    // directly.
    const auto list = cities.FillQelNumList();
    ASSERT_EQ(list.size(), size_t(fx::CityCount));
    EXPECT_EQ(list[0].first, QStringLiteral("1"));
    EXPECT_EQ(list[1].first, QStringLiteral("10"));
    EXPECT_EQ(list[1].second, cities.Rec(fx::SaintLouis));
}

TEST_F(FixtureLookups, NationalAveragesAndDefaults)
{
    TCities& cities = *data->cities;
    // NatAveRec returns the average record of the city's country; Hidden Land has none, so an
    // empty record comes back and NatAveIdx gives -1.
    EXPECT_EQ(cities.NatAveRec(*cities.Rec(fx::Paris)).city.Text(), QStringLiteral("France Average"));
    EXPECT_EQ(cities.NatAveRec(*cities.Rec(fx::Toronto)).city.Text(), QStringLiteral("Canada Average"));
    EXPECT_TRUE(cities.NatAveRec(*cities.Rec(fx::HiddenTown)).city.IsEmpty());
    EXPECT_EQ(cities.NatAveIdx(*cities.Rec(fx::HiddenTown)), -1);

    // With the US the second argument changes the pick: Middlesex gives the national average, 9999
    // gives Boston; Hidden Land gives its one city.
    EXPECT_EQ(cities.GetDefaultDestCity(fx::UnitedStates, fx::Middlesex).city.Text(), QStringLiteral("United States Average"));
    EXPECT_EQ(cities.GetDefaultDestCity(fx::UnitedStates, 9999).city.Text(), QStringLiteral("Boston, Massachusetts"));
    EXPECT_EQ(cities.GetDefaultDestCity(fx::HiddenLand, -1).city.Text(), QStringLiteral("Hidden Town, Hidden Land"));
    TCities& aves = *data->userAves;
    // The user averages table is empty, so the national copy it returns is empty too.
    EXPECT_EQ(aves.GetDefaultDestCity(fx::UnitedStates, -1).city.Text(), QString()) << "no record: the empty national copy";

    // SetNatIdxs reads the indexes from the visible list, so it must run again after each filter
    // change.
    cities.SetNatIdxs();
    EXPECT_EQ(cities.UsNatCityIdx, fx::UnitedStatesAverage);
    EXPECT_EQ(cities.CanNatCityIdx, fx::CanadaAverage);
    // Hidden by the filter: no unrelated city stands in for them.
    data->SetVDataFilter(vdfUK);
    cities.SetNatIdxs();
    EXPECT_EQ(cities.UsNatCityIdx, -1);
    EXPECT_EQ(cities.CanNatCityIdx, -1);

    data->SetVDataFilter(vdfAll);
    // Hiding the averages drops the four national averages (US, Canada, France, UK) from the
    // fifteen visible cities, leaving 11, and makes them unfindable; the statewide record stays.
    cities.IgnoreAverages(true);
    EXPECT_EQ(cities.VCount(), 11);
    int found = 0;
    EXPECT_FALSE(cities.Find_Alt(QStringLiteral("UNITED STATES AVERAGE"), true, false, found));
    cities.IgnoreAverages(false);
    EXPECT_EQ(cities.VCount(), 15);

    // HasCities asks whether any city lies in the given area of the given table: Saint Louis City
    // has one, Saint Louis County none, and Hidden Land answers false although Hidden Town is
    // loaded there.
    EXPECT_TRUE(cities.HasCities(*data->states, fx::Massachusetts));
    EXPECT_TRUE(cities.HasCities(*data->countries, fx::France));
    EXPECT_FALSE(cities.HasCities(*data->countries, fx::HiddenLand));
    EXPECT_FALSE(cities.HasCities(*data->counties, fx::SaintLouisCounty));
    EXPECT_TRUE(cities.HasCities(*data->counties, fx::SaintLouisCity));
}

TEST_F(FixtureLookups, AveragesInsertAtTheirNamesPlace)
{
    TCities& aves = *data->userAves;
    // Builds a user-defined copy of Boston under a new name and without a county.
    const auto average = [&](const char* name) {
        TCityDataRec rec = *data->cities->Rec(fx::Boston);
        rec.city.Assign(QString::fromLatin1(name));
        rec.userDef = true;
        rec.countyIdx = -1;
        return rec;
    };
    // AddNewAverage returns the index where the record lands, keeping names sorted: Mid 0, Zeta 1,
    // Alpha 0, then Mice 1, since "Mice" sorts before "Mid".
    EXPECT_EQ(aves.AddNewAverage(average("Mid")), 0);
    EXPECT_EQ(aves.AddNewAverage(average("Zeta")), 1);
    EXPECT_EQ(aves.AddNewAverage(average("Alpha")), 0);
    EXPECT_EQ(aves.AddNewAverage(average("Mice")), 1);
    QStringList names;
    for (int i = 0; i < aves.Count(); ++i)
        names << aves.FullAreaName(i, false);
    EXPECT_EQ(names, QStringList({QStringLiteral("Alpha, User-Defined"), QStringLiteral("Mice, User-Defined"),
                                  QStringLiteral("Mid, User-Defined"), QStringLiteral("Zeta, User-Defined")}));
    // The visible count follows the insertions without another SetVData.
    EXPECT_EQ(aves.VCount(), 4);

    // Update finds the record by its full name; after the four insertions Mid sits at index 2.
    TCityDataRec changed = average("Mid");
    changed.cityCode = 4242;
    aves.Update(QStringLiteral("Mid, User-Defined"), changed);
    EXPECT_EQ(aves.Rec(2)->cityCode, 4242);
    // Delete matches the name ignoring case; an unknown name leaves the table unchanged.
    aves.Delete(QStringLiteral("MID, USER-DEFINED"));
    EXPECT_EQ(aves.Count(), 3);
    EXPECT_EQ(aves.VCount(), 3);
    aves.Delete(QStringLiteral("No Such, User-Defined"));
    EXPECT_EQ(aves.Count(), 3);
}

// Copies the shipped sample data instead of writing the fixture, and does not publish the data
// through MardoData.
class SampleLookups : public testing::Test {
protected:
    SampleLookups()
    {
        folder.CopySampleData();
        data = std::make_unique<TMardoData>();
        data->SetVData();
    }
    TestFolder folder;
    std::unique_ptr<TMardoData> data;
};

// Exact searches over real names reach their display names through case folding, accent folding,
// word substitution and renames.
TEST_F(SampleLookups, FindsRealPlaces)
{
    const std::pair<const char*, const char*> exact[] = {
        {"NEW YORK CITY, NEW YORK", "New York City, New York"},
        {"ST LOUIS, MISSOURI", "Saint Louis, Missouri"},
        {"SAULT STE MARIE, ONTARIO", "Sault Sainte Marie, Ontario"},
        {"MONTRÉAL, QUEBEC", "Montréal, Quebec"},
        {"montreal, quebec", "Montréal, Quebec"},
        {"BARROW, ALASKA", "Utqiagvik, Alaska"},
        {"BARRE, PENNSYLVANIA", "Wilkes-Barre, Pennsylvania"},
        {"LONDON, UNITED KINGDOM", "London, United Kingdom"},
        {"KÖLN, GERMANY", "Köln, Germany"},      // Ö is in the folding table
        {"düsseldorf, germany", "Düsseldorf, Germany"},
        {"CALIFORNIA STATEWIDE, UNITED STATES", "California Statewide, United States"},
        {"ONTARIO PROVINCEWIDE, CANADA", "Ontario Provincewide, Canada"},
        {"FRANCE AVERAGE", "France Average"},
    };
    for (const auto& [name, expected] : exact) {
        int found = -1;
        ASSERT_TRUE(data->cities->Find_Alt(QString::fromUtf8(name), true, false, found)) << name;
        EXPECT_EQ(data->cities->FullAreaName(found, false), QString::fromUtf8(expected)) << name;
    }
    int found = -1;
    // Upper-case Ü is not in the folding table, lower-case ü is.
    EXPECT_FALSE(data->cities->Find_Alt(QStringLiteral("DÜSSELDORF, GERMANY"), true, false, found));
    ASSERT_TRUE(data->cities->Find_Alt(QStringLiteral("san fr"), false, false, found));
    EXPECT_EQ(data->cities->FullAreaName(found, false), QStringLiteral("San Francisco, California"));
    ASSERT_TRUE(data->counties->Find(QStringLiteral("SHANNON COUNTY, SOUTH DAKOTA"), true, false, found));
    EXPECT_EQ(data->counties->FullAreaName(found, false), QStringLiteral("Oglala Lakota County, South Dakota"));

    // Every filter shows exactly its countries.
    const std::pair<TVDataFilter, std::vector<int>> filters[] = {
        {vdfUS, {193}}, {vdfCan, {30}}, {vdfUS_Can, {30, 193}}, {vdfUK, {192}},
        {vdfEU, {11, 16, 45, 58, 67, 89, 107, 130, 149, 150}},
        {vdfEU_UK, {11, 16, 45, 58, 67, 89, 107, 130, 149, 150, 192}},
    };
    // Collects the countries' own id fields, not their indexes, for all cities each filter leaves
    // visible.
    for (const auto& [filter, ids] : filters) {
        data->SetVDataFilter(filter);
        std::set<int> seen;
        for (int i : data->cities->VData)
            seen.insert(data->countries->GetDataRec(data->cities->Rec(i)->cntryIdx).id);
        EXPECT_EQ(seen, std::set<int>(ids.begin(), ids.end())) << int(filter);
    }
}

// The first city in list order whose own name (before ", ") is the typed
// text, found by walking the list: what the type-ahead must give.
int FirstWithOwnName(const TCities& cities, const QString& typed)
{
    for (int v = 0; v < cities.VCount(); ++v) {
        // CompareKey is applied to both sides, so the walk compares names folded the way the
        // lookup folds them.
        const QString name = CompareKey(cities.VFullAreaName(v, true));
        // The part before the first ", "; a name without a comma, such as a national average, is
        // taken whole.
        if (name.section(QStringLiteral(", "), 0, 0) == CompareKey(typed))
            return cities.VData[size_t(v)];
    }
    return -1;
}

TEST_F(SampleLookups, TypingAWholeNamePicksThatCityBeforeLongerNames)
{
    // picked is the expected display name, or null when FirstWithOwnName serves as the oracle.
    const struct {
        const char* typed;
        const char* picked;
    } cases[] = {
        // "Chicago Heights, ..." sorts before "Chicago, ...": a blank before the comma.
        {"Chicago", "Chicago, Illinois"},
        {"miami", "Miami, Florida"},
        {"San Diego", "San Diego, California"},
        {"Washington", nullptr}, // several: the first in list order
        // Beginnings that are no whole name take the first name beginning so.
        {"Chicago He", "Chicago Heights, Illinois"},
        {"san fr", "San Francisco, California"},
        {"Chicago, Illinois", "Chicago, Illinois"},
        // The national average's whole name is its own name.
        {"United States Average", "United States Average"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        int found = -1;
        // A type-ahead search must always succeed for these rows.
        ASSERT_TRUE(data->cities->Find_Alt(typed, false, false, found));
        if (c.picked) {
            EXPECT_EQ(data->cities->FullAreaName(found, false), QString::fromUtf8(c.picked));
        } else {
            EXPECT_EQ(found, FirstWithOwnName(*data->cities, typed));
            // The pick's own name must be exactly the typed text, not merely begin with it.
            EXPECT_TRUE(data->cities->FullAreaName(found, false).startsWith(typed + QStringLiteral(", ")));
        }
    }
}

} // namespace
