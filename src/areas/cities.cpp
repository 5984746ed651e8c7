/*
 * Loads city records from the city data file and answers questions about their names, parent
 * areas, national averages and minimum wages. The file's bytes go through ScrambleCityBytes before
 * records are parsed. Each record's list indexes are checked, and side lists are built: suburbs
 * from hyphenated names, sorted by compare key for prefix search; national-average records, sorted
 * by country for binary search; and copies of four national averages. Members that insert or
 * delete records rebuild the visible list and the national indexes afterwards.
 */
#include "cities.h"

#include "areatextfiles.h"
#include "arearecordio.h"
#include "cityfile.h"
#include "counties.h"
#include "countries.h"
#include "mardodata.h"
#include "states.h"

#include "foundation/datafiles.h"
#include "foundation/myfilestream.h"
#include "foundation/textformat.h"

#include <algorithm>

const QString kCitiesFileName = QStringLiteral("MARDO.DAT");
const QString kCityMinimumWageFileName = QStringLiteral("CityMinimumWage.txt");

namespace {

// Keeps only the part before the first comma: "A, B" gives "A".
QString CutBeforeComma(const QString& name)
{
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    return comma < 0 ? name : name.left(comma);
}

// A city whose country, state or county lies outside the loaded lists would
// be shown with another area's name or with none. Which file is at fault
// cannot be told: the city record may be damaged, or a list file cut short
// at a record's end (the lists passed their own checks), so the database as
// a whole is reported damaged. A state or
// county of -1 and the county marks above the highest county index point to
// no record.
void CheckListIndexes(const TCityDataRec& rec, const TMardoData& owner)
{
    // County indexes above kHighestCountyIndex are marks, not list positions, so only indexes up
    // to it are checked against the county count.
    const bool countryOutside = rec.cntryIdx >= owner.countries->Count();
    const bool stateOutside = rec.stateIdx < -1 || rec.stateIdx >= owner.states->Count();
    const bool countyOutside =
        rec.countyIdx < -1 || (rec.countyIdx <= kHighestCountyIndex && rec.countyIdx >= owner.counties->Count());
    if (countryOutside || stateOutside || countyOutside)
        throw ELoadMardoError(kDatabaseDamagedMessage);
}

} // namespace

TCities::TCities(TMardoData* pOwner, bool readCityFile) : TArea(int(sizeof(TCityDataRec)), pOwner)
{
    FTypeName = QStringLiteral("City");
    FTypeNamePlural = QStringLiteral("Cities");
    // The minimum-wage table is loaded even when the city file is not read, and a damaged line in
    // it raises ELoadMardoError.
    if (readCityFile)
        ReadingFile(DataPath(kCitiesFileName), [this] { ReadCityFile(); });
    const QString minimumWages = DataPath(kCityMinimumWageFileName);
    CityMinWages = ReadingFile(minimumWages, [&] { return MinimumWageTable(LoadTextLines(minimumWages), minimumWages); });
}

void TCities::ReadCityFile()
{
    QByteArray bytes;
    {
        // The stream is scoped so the file closes before the bytes are parsed.
        TMyFileStream stream(DataPath(kCitiesFileName), fmOpenRead | fmShareDenyNone);
        bytes.resize(stream.Size());
        stream.ReadBuffer(bytes.data(), bytes.size());
    }
    ScrambleCityBytes(bytes);

    const TCountries& countries = *owner->countries;
    // A national average is recognised by its exact stored name together with the country index.
    // Each of the four must turn up, or the whole database is reported damaged after the loop.
    const struct {
        const char* name;
        int countryIdx;
        TCityDataRec* copy;
    } nationals[] = {
        {"Canada Average", countries.CanIdx, &CanNatCity},
        {"United States Average", countries.USIdx, &UsNatCity},
        {"United Kingdom Average", countries.UKIdx, &UKNatCity},
        {"France Average", countries.FranceIdx, &FranceNatCity},
    };
    // Each record is built where it stays; every stored record takes at
    // least this many bytes.
    constexpr int kSmallestStoredRecord = 86;
    // Worked: 8600 bytes hold at most 100 records, so 101 slots are reserved; SuburbData and
    // NationalData keep pointers to these records.
    data.Reserve(int(bytes.size() / kSmallestStoredRecord) + 1);
    ForEachCityRecord(bytes, [&](const TCityFileRecord& stored) {
        auto* added = static_cast<TCityDataRec*>(data.AppendNew());
        CityDataFromFileRecord(stored, *added);
        CheckListIndexes(*added, *owner);
        for (const auto& national : nationals)
            if (stored.name == national.name && added->cntryIdx == national.countryIdx)
                *national.copy = *added;
        // Hyphenated names give their second part as a suburb.
        if (stored.name.contains('-')) {
            // The suburb is the text after the city name's first hyphen, with the full parent name
            // appended: "Alpha-Beta" in a state gives "Beta, " followed by the state's name.
            const QString name = added->city.Text();
            QString suburb = name.mid(name.indexOf(QLatin1Char('-')) + 1).left(60);
            AddParentAreaStr(added, false, suburb);
            TSuburbRec entry;
            entry.name.Assign(suburb.left(60));
            entry.city = added;
            SuburbData.Add(entry);
        }
        if (added->countyIdx == kNationalAverageCounty)
            NationalData.push_back(added);
    });
    for (const auto& national : nationals)
        if (national.copy->city.IsEmpty())
            throw ELoadMardoError(kDatabaseDamagedMessage);

    // Sorted by the same compare key that PrefixSearch applies in Find_Alt, so the search and the
    // order agree.
    SuburbData.Sort([](const void* a, const void* b) {
        return CompareKey(static_cast<const TSuburbRec*>(a)->name.Text())
            .compare(CompareKey(static_cast<const TSuburbRec*>(b)->name.Text()));
    });
    // Ordered by country index to match NatAveIdx's comparison; the sort is stable, so file order
    // holds within a country.
    std::stable_sort(NationalData.begin(), NationalData.end(),
                     [](const TCityDataRec* a, const TCityDataRec* b) { return a->cntryIdx < b->cntryIdx; });
}

bool TCities::HasArea(int id, const TArea&, int areaIdx) const
{
    // A city holds only itself, because the id is an index into this list.
    return id == areaIdx;
}

QString TCities::GetAreaName(int i) const
{
    return Rec(i)->city.Text();
}

QString TCities::FullAreaName(int i, bool caps) const
{
    return FullAreaNamePtr(Rec(i), caps);
}

int TCities::GetCountryIdx(int i) const
{
    return Rec(i)->cntryIdx;
}

int TCities::GetStateIdx(int i) const
{
    return Rec(i)->stateIdx;
}

int TCities::GetCountyIdx(int i) const
{
    return Rec(i)->countyIdx;
}

bool TCities::Find_Alt(const QString& name, bool exactMatch, bool closestMatch, int& areaFound)
{
    // The city list is searched first. A miss tries suburbs, and a suburb hit becomes its city's
    // upper-case full name, searched exactly, so areaFound ends as a city index or -1.
    const QString key = CompareKey(name);
    if (Find(key, exactMatch, closestMatch, areaFound))
        return true;
    const int suburb = PrefixSearch(key, 0, SuburbData.Count() - 1,
                                    [this](int i) { return CompareKey(SuburbData.Rec(i)->name.Text()); }, exactMatch,
                                    closestMatch);
    if (suburb >= 0)
        return Find(FullAreaNamePtr(SuburbData.Rec(suburb)->city, true), true, false, areaFound);
    areaFound = -1;
    return false;
}

void TCities::GetDataRec(int i, TCityDataRec& rec) const
{
    // An index out of range leaves rec as it was.
    if (i >= 0 && i < Count())
        rec = *Rec(i);
}

QString TCities::FullAreaNamePtr(const TCityDataRec* p, bool caps) const
{
    // Text after a comma is dropped and the parent area is appended in its place; an empty name
    // gets no parent.
    QString name = CutBeforeComma(p->city.Text());
    if (!name.isEmpty())
        AddParentAreaStr(p, false, name);
    return caps ? UpperCaseAscii(name) : name;
}

QString TCities::ParentAreaStr(const TCityDataRec* p, bool abrev) const
{
    // The tests run in order: user-defined first, then the national-average county (no parent),
    // then country-level cities, which show their country. All other cities show their state.
    if (p->userDef)
        return abrev ? QStringLiteral("USER DEF") : QStringLiteral("User-Defined");
    if (p->countyIdx == kNationalAverageCounty)
        return {};
    if (p->countyIdx > kHighestCountyIndex || p->stateIdx == -1 || ForeignCity(*p)) {
        if (abrev && CountryId(*p) == kUnitedStatesId)
            return QStringLiteral("U.S.");
        return owner->countries->GetDataRec(p->cntryIdx).name.Text();
    }
    const TStateDataRec state = owner->states->GetDataRec(p->stateIdx);
    return abrev ? state.abrev.Text() : state.name.Text();
}

void TCities::AddParentAreaStr(const TCityDataRec* p, bool abrev, QString& result) const
{
    const QString parent = ParentAreaStr(p, abrev);
    if (!parent.isEmpty())
        result += QStringLiteral(", ") + parent;
}

int TCities::CountryId(const TCityDataRec& city) const
{
    return owner->countries->GetDataRec(city.cntryIdx).id;
}

bool TCities::ForeignCity(const TCityDataRec& city) const
{
    const int id = CountryId(city);
    return id != kUnitedStatesId && id != kCanadaId;
}

bool TCities::CanadianCity(const TCityDataRec& city) const
{
    return CountryId(city) == kCanadaId;
}

bool TCities::HasCities(const TArea& Area, int AreaId) const
{
    for (int i : VData)
        if (Area.HasArea(AreaId, *this, i))
            return true;
    return false;
}

bool TCities::HiddenByList(int i) const
{
    // Compared on the upper-cased name, so "United States Average" is hidden too.
    return FIgnoreAverages && UpperCaseAscii(Rec(i)->city.Text()).contains(QLatin1String("AVERAGE"));
}

void TCities::IgnoreAverages(bool TrueOrFalse)
{
    FIgnoreAverages = TrueOrFalse;
    // The visible list is rebuilt at once, so hidden names stop matching.
    SetVData();
}

void TCities::SetNatIdxs()
{
    // The closest match of a hidden name is some other city: only the
    // national average itself counts.
    const auto natIdx = [this](const QString& name) {
        // A closest match is accepted only when its full name has the same compare key as the
        // searched name; otherwise the index stays -1.
        int found = -1;
        Find(name, false, true, found);
        if (found >= 0 && CompareKey(FullAreaName(found, true)) != CompareKey(name))
            found = -1;
        return found;
    };
    UsNatCityIdx = natIdx(QStringLiteral("United States Average"));
    CanNatCityIdx = natIdx(QStringLiteral("Canada Average"));
}

int TCities::NatAveIdx(const TCityDataRec& city) const
{
    // Compares country indexes. On a miss NatAveRec gives an empty record, which SetBaseCity
    // replaces with the U.S. average.
    return BinarySearchByIndex(0, int(NationalData.size()) - 1,
                               [&](int i) { return int(NationalData[size_t(i)]->cntryIdx) - int(city.cntryIdx); }, false);
}

TCityDataRec TCities::NatAveRec(const TCityDataRec& city) const
{
    const int i = NatAveIdx(city);
    return i < 0 ? TCityDataRec{} : *NationalData[size_t(i)];
}

TCityDataRec TCities::GetDefaultDestCity(int CntryIdx, int CountyIdx) const
{
    // The country's national average is preferred unless the caller's county is already the
    // national-average mark. Otherwise the country's first city is used, renamed to its full name
    // cut to 60 characters; a country with no city gives the U.S. average.
    if (CountyIdx != kNationalAverageCounty)
        for (int i = 0; i < Count(); ++i)
            if (Rec(i)->cntryIdx == CntryIdx && Rec(i)->countyIdx == kNationalAverageCounty)
                return *Rec(i);
    for (int i = 0; i < Count(); ++i) {
        if (Rec(i)->cntryIdx != CntryIdx)
            continue;
        TCityDataRec first = *Rec(i);
        first.city.Assign(FullAreaName(i, false).left(60));
        return first;
    }
    return UsNatCity;
}

double TCities::MinimumWage(int CityCode, int StateIdx, int CountryIdx) const
{
    // The city code takes the high 32 bits, and state and country take 16 bits each. A state of -1
    // becomes 0xFFFF and so keeps a key of its own.
    const uint64_t key = (uint64_t(uint32_t(CityCode)) << 32) | (uint64_t(uint16_t(StateIdx)) << 16) | uint16_t(CountryIdx);
    if (const auto known = minimumWageCache_.find(key); known != minimumWageCache_.end())
        return known->second;
    QString wage;
    // 2080 is 40 hours times 52 weeks, so an hourly 7.25 gives 15080 a year. A city with no line
    // falls back to its state's annual minimum, and both kinds of result are cached.
    const double annual = FindMinimumWage(CityMinWages, QString::number(CityCode), wage)
                              ? LenientStrToFloat(wage) * 2080
                              : owner->states->MinimumWage(StateIdx, CountryIdx);
    minimumWageCache_.emplace(key, annual);
    return annual;
}

QString TCities::StateCountyCode(int i) const
{
    const TCityDataRec* city = Rec(i);
    const int stateCode = owner->states->GetDataRec(city->stateIdx).code;
    const int countyCode = owner->counties->GetDataRec(city->countyIdx).code;
    return IntToText(2, true, false, stateCode) + IntToText(4, true, false, countyCode);
}

std::vector<std::pair<QString, TCityDataRec*>> TCities::FillQelNumList() const
{
    std::vector<std::pair<QString, TCityDataRec*>> list;
    list.reserve(size_t(Count()));
    for (int i = 0; i < Count(); ++i)
        list.emplace_back(QString::number(Rec(i)->cityCode), Rec(i));
    // Codes are compared as text, so "100" sorts before "99"; equal codes keep list order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return list;
}

int TCities::FindQelNum(int QelNum) const
{
    // Only visible cities are searched, and the first match wins.
    for (int i : VData)
        if (Rec(i)->cityCode == QelNum)
            return i;
    return -1;
}

int TCities::AddNewAverage(const TCityDataRec& rec)
{
    // The closest match is only a starting point. The walks below move to the first position whose
    // full name's compare key is not below the new key, which keeps the list sorted.
    int p = -1;
    Find(rec.city.Text(), false, true, p);
    if (p < 0)
        p = 0;
    // The key the list is sorted and searched by: folded and upper case.
    const QString key = CompareKey(rec.city.Text() + QStringLiteral(", User-Defined"));
    const auto compareAt = [&](int i) { return CompareKey(FullAreaName(i, true)).compare(key); };
    while (p > 0 && compareAt(p) > 0)
        --p;
    while (p < Count() && compareAt(p) < 0)
        ++p;
    // Inserting shifts later indexes, so the visible list and the national indexes are rebuilt.
    data.InsertRec(&rec, p);
    SetVData();
    SetNatIdxs();
    return p;
}

void TCities::Delete(const QString& name)
{
    int found = -1;
    // A name that is not found leaves the data alone, but the lists are still rebuilt.
    if (Find(name, true, false, found))
        data.DeleteRec(found);
    SetVData();
    SetNatIdxs();
}

void TCities::Update(const QString& name, const TCityDataRec& rec)
{
    int found = -1;
    // The record is replaced in place; the visible list and national indexes are not rebuilt.
    if (Find(name, true, false, found))
        data.PutRec(&rec, found);
}

double CanadaDefaultMinimumWage()
{
    return MardoData->states->MinimumWage(MardoData->states->CanStateIdx, MardoData->countries->CanIdx);
}

double USDefaultMinimumWage()
{
    return MardoData->states->MinimumWage(MardoData->states->USStateIdx, MardoData->countries->USIdx);
}
