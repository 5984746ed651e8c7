/*
 * Logic behind the browse screens that uses no widgets: which kinds of area the browse menu offers
 * and its header, the cells and title of the browse window for a list limited to chosen parent
 * areas, the type-ahead search over those cells, and the sorted, capped selection they feed. Each
 * free function works only from its arguments and returns a value; TBrowseSelection alone keeps
 * items between calls. Kinds of area are ranked by AreaLevel (1 to 4), and the menu offers a kind
 * by comparing that rank with the tags of its buttons.
 */
#include "browsemodel.h"

#include "areas/cities.h"
#include "areas/counties.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/states.h"
#include "areas/useraves.h"
#include "foundation/reclist.h"
#include "foundation/textformat.h"

#include <algorithm>

namespace {

// The tags of the menu's kinds of area; the radius counts as 0.
enum TBrowseTag { tagRadius = 0, tagCountries = 1, tagStates = 2, tagCounties = 3, tagCities = 4, tagUserAverages = 5 };

bool IsStateList(const TArea* area)
{
    return dynamic_cast<const TStates*>(area) != nullptr;
}

bool IsCountryList(const TArea* area)
{
    return dynamic_cast<const TCountries*>(area) != nullptr;
}

int CountryIdOf(const TArea& list, int index)
{
    // The country id of the area at index, looked up through the owner's country list.
    return list.owner->countries->GetDataRec(list.GetCountryIdx(index)).id;
}

// Counties exist only for the United States and Canada.
bool CountiesOffered(const TBrowseMenuContext& context)
{
    // At the first level, with no parents, counties are always offered.
    if (!context.parents || !context.parentArea)
        return true;
    const TArea& parentList = *context.parentArea;
    // Under states every chosen state must be in the United States; under countries one country
    // named United States or Canada is enough; any other parent list offers counties.
    if (IsStateList(&parentList))
        return std::none_of(context.parents->begin(), context.parents->end(),
                            [&](const TChosenArea& p) { return CountryIdOf(parentList, p.index) != kUnitedStatesId; });
    if (IsCountryList(&parentList))
        return std::any_of(context.parents->begin(), context.parents->end(), [&](const TChosenArea& p) {
            const QString name = parentList.LocGetAreaName(p.index);
            return name == QLatin1String("United States") || name == QLatin1String("Canada");
        });
    return true;
}

bool SkippedCell(const TArea& area, int index)
{
    // States with code 0 and cities whose county marks a national average or a state level never
    // become cells.
    if (const auto* states = dynamic_cast<const TStates*>(&area))
        return states->Rec(index)->code == 0;
    if (IsCityList(&area)) {
        const int county = static_cast<const TCities&>(area).Rec(index)->countyIdx;
        return county == kNationalAverageCounty || county == kStateLevelCounty;
    }
    return false;
}

} // namespace

int AreaLevel(const TArea* area)
{
    // Null or any list not matched here counts as level 1, since dynamic_cast of null yields null.
    if (dynamic_cast<const TCities*>(area))
        return 4;
    if (dynamic_cast<const TCounties*>(area))
        return 3;
    if (IsStateList(area))
        return 2;
    return 1;
}

bool IsUserAveList(const TArea* area)
{
    return dynamic_cast<const TUserAves*>(area) != nullptr;
}

bool IsCityList(const TArea* area)
{
    // User averages are excluded even though they pass the cast to TCities.
    return dynamic_cast<const TCities*>(area) && !IsUserAveList(area);
}

TBrowseMenuButtons BrowseMenuButtons(const TBrowseMenuContext& context)
{
    TBrowseMenuButtons b;
    if (context.firstLevel || context.editAve)
        b.createAverage = b.addToTable = false;
    if (IsUserAveList(context.parentArea))
        b.createAverage = false;

    const int parentLevel = AreaLevel(context.parentArea);
    const int finalLevel = AreaLevel(context.finalArea);
    // Deeper levels offer only deeper kinds, and none deeper than the caller wants.
    const auto offered = [&](int tag) { return (context.firstLevel || parentLevel < tag) && finalLevel >= tag; };
    b.countries = offered(tagCountries);
    b.states = offered(tagStates);
    b.counties = offered(tagCounties) && CountiesOffered(context);
    b.cities = offered(tagCities);
    b.radius = offered(tagRadius);
    b.userAverages = context.firstLevel && IsCityList(context.finalArea) && !context.editAve;

    // These switches run after the level checks, so each can only remove a button; the prevailing
    // wage tab is applied last and overrides the rest.
    if (context.radiusBrowsing || !IsCityList(context.finalArea))
        b.radius = false;
    if (context.radiusBrowsing) {
        b.userAverages = false;
        if (!context.radiusCityChosen)
            b.addToTable = b.createAverage = false;
    }
    if (!context.hasCallerList)
        b.addToTable = false;
    if (context.prevailingWageTab)
        b.userAverages = b.createAverage = b.radius = false;
    return b;
}

QString BrowseMenuHeader(const TBrowseMenuContext& context)
{
    if (context.firstLevel || !context.parentArea)
        return QStringLiteral("From The Entire Database:");
    return QStringLiteral("From Selected ") + context.parentArea->GetTypeNamePlural(-1);
}

TBrowseCells BrowseCells(const TArea& area, const TArea* parentArea, const TChosenAreas* parents,
                         const TBrowseFilter& filter)
{
    TBrowseCells cells;
    const bool withParents = parents && parentArea;
    // Full names at the top level, or under countries for anything but states; otherwise local
    // names.
    const bool fullNames = !withParents || (IsCountryList(parentArea) && !IsStateList(&area));
    const bool nameParent = withParents && parents->size() > 1;
    for (int v = 0; v < area.VCount(); ++v) {
        const int index = area.VData[size_t(v)];
        if (SkippedCell(area, index))
            continue;
        if (!withParents) {
            // An empty filter admits every area; the filter gets the data index and the visible
            // row. With parents the filter is not used.
            if (!filter || filter(index, v))
                cells.push_back({area.FullAreaName(index, false), index});
            continue;
        }
        // An area inside two chosen parents gets one cell per parent, so it appears twice.
        for (const TChosenArea& parent : *parents) {
            if (!parentArea->HasArea(parent.index, area, index))
                continue;
            QString name = fullNames ? area.FullAreaName(index, false) : area.LocGetAreaName(index);
            // With more than one parent a local name gets its parent, as for counties under two
            // states: "Name, StateName".
            if (nameParent && !fullNames)
                name += QStringLiteral(", ") + parentArea->LocGetAreaName(parent.index);
            cells.push_back({name, index});
        }
    }
    return cells;
}

QString BrowseTitle(const TArea& area, const TArea* parentArea, const TChosenAreas* parents)
{
    const QString all = QStringLiteral("All Qel ");
    if (!parentArea)
        return all + area.GetTypeNamePlural(-1) + QStringLiteral(" in Database");
    // Three title forms: the whole database, one named parent, or several selected parents.
    if (parents && parents->size() == 1) {
        const int parent = parents->front().index;
        QString plural = area.GetTypeNamePlural(-1);
        // The states of one country are its provinces when it is Canada.
        if (IsStateList(&area) && IsCountryList(parentArea))
            plural = area.GetTypeNamePlural(CountryIdOf(*parentArea, parent) == kCanadaId ? 1 : 0);
        return all + plural + QStringLiteral(" in the ") + parentArea->GetTypeName(parent) + QStringLiteral(" of ") +
               parentArea->LocGetAreaName(parent);
    }
    return all + area.GetTypeNamePlural(-1) + QStringLiteral(" in Selected ") + parentArea->GetTypeNamePlural(-1);
}

int BrowseSearch(const TBrowseCells& cells, const QString& text)
{
    if (text.isEmpty())
        return cells.empty() ? -1 : 0;
    return TypeAheadSearch(CompareKey(text), 0, int(cells.size()) - 1,
                           [&cells](int i) { return CompareKey(cells[size_t(i)].name); }, false);
}

int BrowseSearchTopRow(int row)
{
    // Keeps seven rows above the match: row 10 gives top row 3, and rows below 8 give 0.
    return row < 8 ? 0 : row - 7;
}

TBrowseSelection::TOffer TBrowseSelection::Offer(const TChosenArea& area)
{
    const auto before = [](const TChosenArea& a, const QString& name) {
        return QString::compare(a.name, name, Qt::CaseInsensitive) < 0;
    };
    // Items stay sorted case-insensitively; the new one goes before any names equal to it ignoring
    // case.
    const auto at = std::lower_bound(items_.begin(), items_.end(), area.name, before);
    for (auto it = at; it != items_.end() && QString::compare(it->name, area.name, Qt::CaseInsensitive) == 0; ++it)
        if (it->name == area.name)
            return TOffer::Duplicate;
    if (Count() >= limit_)
        return TOffer::Refused;
    items_.insert(at, area);
    return TOffer::Added;
}

void TBrowseSelection::Remove(QList<int> rows)
{
    // Sorting descending and dropping repeats lets each removal leave the rows still to remove in
    // place; rows out of range are ignored.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows)
        if (row >= 0 && row < Count())
            items_.removeAt(row);
}

QString TBrowseSelection::LimitMessage() const
{
    return QStringLiteral("A maximum of ") + IntToText(0, false, true, limit_) +
           QStringLiteral(" areas have been selected.");
}
