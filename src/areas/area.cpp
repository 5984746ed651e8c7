/*
 * Gives the area lists their shared behaviour: records kept in a record list, a rising list of the
 * data indexes the country filter lets through, and name lookup among those visible entries. A
 * lookup runs in steps: the visible names by halving, then the name with one word swapped between
 * its short and long form, then the rename table read from the name-change file, which calls back
 * into the lookup once. Names meet only through the upper-case keys built here, so the visible
 * order and the search keys must agree.
 */
#include "area.h"

#include "areatextfiles.h"
#include "countries.h"
#include "mardodata.h"
#include "states.h"

#include "platform/exceptions.h"

namespace {

// 30, 193 and 192 are the ids arearecords.h gives Canada, the United States and the United
// Kingdom; every filter below works within this set.
constexpr int kRegionIds[] = {30, 193, 11, 16, 45, 58, 67, 89, 107, 130, 149, 150, 192};

// Word substitutions tried when a name is not found, each first from the
// short form to the long one and then back.
const std::pair<const char*, const char*> kWordPairs[] = {
    {"ST", "SAINT"},     {"STE", "SAINTE"},    {"NW", "NORTHWEST"}, {"NE", "NORTHEAST"},
    {"SE", "SOUTHEAST"}, {"SW", "SOUTHWEST"},  {"HTS", "HEIGHTS"},  {"PK", "PARK"},
};

} // namespace

// With from "ST" and to "SAINT", "ST LOUIS" finds "ST " at 0 and becomes "SAINT LOUIS". A word
// that ends the name, with no blank or comma after it, is replaced only when it is the whole name.
QString SubstituteWord(const QString& name, const QString& from, const QString& to)
{
    if (name == from)
        return to;
    qsizetype at = name.indexOf(from + QLatin1Char(' '));
    if (at < 0)
        at = name.indexOf(from + QLatin1Char(','));
    if (at < 0)
        return name;
    // Keeps the match to a whole word: the "ST " inside "WEST " follows a letter, so the name
    // comes back unchanged.
    if (at > 0 && name[at - 1] != QLatin1Char(' ') && name[at - 1] != QLatin1Char('-'))
        return name;
    return name.left(at) + to + name.mid(at + from.size());
}

QString CompareKey(const QString& name)
{
    return UpperCaseAscii(FoldAccents(name));
}

QString LooseCompareKey(const QString& name)
{
    // The accent table first: it also folds letters that decompose into no
    // plain letter and mark (ø, æ).
    const QString decomposed = FoldAccents(name).normalized(QString::NormalizationForm_D);
    QString loose;
    loose.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == QLatin1Char('-'))
            c = QLatin1Char(' ');
        else if (c == QChar(0x02BB) || c == QChar(0x2018) || c == QChar(0x2019))
            c = QLatin1Char('\'');
        loose += c;
    }
    return UpperCaseAscii(loose);
}

bool InAreaRegions(int countryId)
{
    for (int id : kRegionIds)
        if (id == countryId)
            return true;
    return false;
}

bool FilterShows(TVDataFilter filter, int countryId)
{
    switch (filter) {
    case vdfAll: return true;
    case vdfUS: return countryId == 193;
    case vdfCan: return countryId == 30;
    case vdfUS_Can: return countryId == 30 || countryId == 193;
    // The EU choices take every region country but Canada and the United States; vdfEU also leaves
    // out the United Kingdom, and vdfEU_UK keeps it.
    case vdfEU: return countryId != 30 && countryId != 192 && countryId != 193;
    case vdfUK: return countryId == 192;
    case vdfEU_UK: return countryId != 30 && countryId != 193;
    }
    return false;
}

TArea::TArea(int pDataRecSize, TMardoData* pOwner) : data(pDataRecSize), owner(pOwner) {}

TArea::~TArea() = default;

QString TArea::FullAreaName(int i, bool caps) const
{
    const QString name = LocGetAreaName(i);
    return caps ? UpperCaseAscii(name) : name;
}

int TArea::GetCountryIdx(int i) const
{
    return i;
}

int TArea::GetStateIdx(int i) const
{
    return i;
}

int TArea::GetCountyIdx(int) const
{
    throw EAbstractError();
}

QString TArea::GetTypeName(int) const
{
    return FTypeName;
}

QString TArea::GetTypeNamePlural(int) const
{
    return FTypeNamePlural;
}

bool TArea::Find_Alt(const QString& name, bool exactMatch, bool closestMatch, int& areaFound)
{
    return Find(name, exactMatch, closestMatch, areaFound);
}

// Rebuilds the visible list from scratch. Indexes are appended in rising order, and MapToVData's
// halving search depends on that order. A record shows when its country is in the regions, its
// list does not hide it, and the owner's current filter shows that country.
void TArea::SetVData()
{
    VData.clear();
    const TCountries& countries = *owner->countries;
    const TVDataFilter filter = owner->VDataFilter();
    for (int i = 0; i < Count(); ++i) {
        const int id = countries.IdOf(GetCountryIdx(i));
        if (InAreaRegions(id) && !HiddenByList(i) && FilterShows(filter, id))
            VData.push_back(i);
    }
}

int TArea::MapToVData(int i) const
{
    // The key at position p is VData[p] - i: negative below i, zero on it, positive above it. This
    // holds only while VData is ascending.
    return BinarySearchByIndex(0, VCount() - 1, [&](int p) { return VData[size_t(p)] - i; }, false);
}

QString TArea::LocGetAreaName(int i) const
{
    if (i < 0 || i >= Count())
        return {};
    return GetAreaName(i);
}

QString TArea::VFullAreaName(int i, bool caps) const
{
    if (i < 0 || i >= VCount())
        return {};
    return FullAreaName(VData[size_t(i)], caps);
}

int TArea::BasicFind(const QString& name, bool exactMatch, bool closestMatch) const
{
    // Both searches halve over the visible positions 0 to VCount()-1 using the upper-cased full
    // names, so the visible list must be in CompareKey order. A found position is turned back into
    // a data index.
    const auto nameAt = [this](int p) { return CompareKey(VFullAreaName(p, true)); };
    // Typing a whole name picks that area, not a longer name that sorts first.
    const int position = exactMatch ? PrefixSearch(CompareKey(name), 0, VCount() - 1, nameAt, true, closestMatch)
                                    : TypeAheadSearch(CompareKey(name), 0, VCount() - 1, nameAt, closestMatch);
    return position < 0 ? -1 : VData[size_t(position)];
}

bool TArea::Find(const QString& name, bool exactMatch, bool closestMatch, int& areaFound)
{
    areaFound = BasicFind(name, exactMatch, closestMatch);
    // Each word pair is tried short to long, then long to short, only while nothing is found. A
    // substitution that leaves the name as it was costs no search, and the first hit ends both
    // loops.
    for (const auto& [shortForm, longForm] : kWordPairs) {
        if (areaFound != -1)
            break;
        const QString a = QLatin1String(shortForm);
        const QString b = QLatin1String(longForm);
        for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            const QString changed = SubstituteWord(name, from, to);
            if (changed != name)
                areaFound = BasicFind(changed, exactMatch, closestMatch);
            if (areaFound != -1)
                break;
        }
    }
    // The rename table is searched last, with the name as given rather than a substituted one.
    if (areaFound == -1)
        FindAreaNameUpdate(name, areaFound);
    return areaFound != -1;
}

void TArea::LoadAreaNameUpdates(const QStringList& fileLines, const QString& AreaType)
{
    const TStates& states = *owner->states;
    AreaNameUpdates = NameUpdateTable(NameUpdateSection(fileLines, AreaType),
                                      [&states](const QString& abbrev) { return states.ExpandAbbrev(abbrev); });
}

bool TArea::FindAreaNameUpdate(const QString& str, int& areaFound)
{
    areaFound = -1;
    if (InFindAreaNameUpdate || AreaNameUpdates.isEmpty())
        return false;
    // A rename that leads back to an old name ends after one step.
    InFindAreaNameUpdate = true;
    // The guard clears the flag however the function is left, including when the nested Find
    // throws, so later lookups can reach the table again.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{InFindAreaNameUpdate};
    QString newName;
    if (FindNameUpdate(AreaNameUpdates, CompareKey(str), newName))
        Find(newName, true, false, areaFound);
    return areaFound != -1;
}
