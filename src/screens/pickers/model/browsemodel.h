#pragma once
// The rules of browsing areas level by level: which kinds of area the
// browse menu offers, which areas the browse window lists and under what
// title, the search over its cells, and the "Selected Areas" list with its
// limit. A browse ends with an area list, the data index of one area and,
// when the caller asked for it, the whole selection (TChosenAreas): the
// comparison list takes several areas or whole groups this way.

#include <QList>
#include <QString>
#include <functional>
#include <vector>

class TArea;

// An area of a selection: its name as shown and its data index in the
// area list the selection belongs to.
struct TChosenArea {
    QString name;
    int index = -1;
    bool operator==(const TChosenArea&) const = default;
};
using TChosenAreas = QList<TChosenArea>;

// 4 for the city list and the user-defined averages, 3 counties, 2 states
// and provinces, 1 countries or no list.
int AreaLevel(const TArea* area);
// The main city list (the user-defined averages are a city list too, but
// not this one).
bool IsCityList(const TArea* area);
bool IsUserAveList(const TArea* area);

// What the browse menu knows when it sets up its buttons.
struct TBrowseMenuContext {
    bool firstLevel = true;
    const TArea* parentArea = nullptr;
    const TChosenAreas* parents = nullptr; // the areas selected on the previous level
    const TArea* finalArea = nullptr;      // the list the caller wants an area of
    bool editAve = false;                  // picking a member of a user-defined average
    bool radiusBrowsing = false;   // TRadiusBrowse other than None
    bool radiusCityChosen = false; // TRadiusBrowse::AroundCentre
    bool hasCallerList = false; // the caller takes the whole selection
    bool prevailingWageTab = false;
};

struct TBrowseMenuButtons {
    bool countries = true;
    bool states = true;
    bool counties = true;
    bool cities = true;
    bool radius = true;
    bool userAverages = true;
    bool addToTable = true;
    bool createAverage = true;
};

TBrowseMenuButtons BrowseMenuButtons(const TBrowseMenuContext& context);
// "From The Entire Database:" or "From Selected " + the parent list's plural.
QString BrowseMenuHeader(const TBrowseMenuContext& context);

// A cell of the browse window: the name shown and the area's data index.
struct TBrowseCell {
    QString name;
    int index = -1;
};
using TBrowseCells = std::vector<TBrowseCell>;
// Admits an area by its data index and visible index.
using TBrowseFilter = std::function<bool(int dataIndex, int visibleIndex)>;

// The cells of Area: with parents, every visible area inside each selected
// parent (an area inside two gets two cells); without, every visible area
// the filter admits. States of code 0 and, in the city list, the national
// and state-level records get none.
TBrowseCells BrowseCells(const TArea& area, const TArea* parentArea, const TChosenAreas* parents,
                         const TBrowseFilter& filter);
// "All Qel Cities in the State of Texas", "All Qel Countries in Database", ...
QString BrowseTitle(const TArea& area, const TArea* parentArea, const TChosenAreas* parents);
// A longer title is set in a smaller font.
constexpr int kLongBrowseTitle = 80;
// Cells are filled left to right, then row by row.
constexpr int kBrowseColumns = 3;
inline int BrowseRowCount(int cells)
{
    return (cells + kBrowseColumns - 1) / kBrowseColumns;
}
// The first cell whose own name is the whole Text, else the first whose name
// begins with it; 0 for an empty text; -1 when no name begins with it.
int BrowseSearch(const TBrowseCells& cells, const QString& text);
// The top row that shows a found cell's row with context above it.
int BrowseSearchTopRow(int row);

// "Selected Areas": sorted by name without regard to letter case, each name
// once, at most Limit entries.
class TBrowseSelection {
public:
    static constexpr int kLimit = 9999;
    explicit TBrowseSelection(int limit = kLimit) : limit_(limit) {}

    enum class TOffer { Added, Duplicate, Refused };
    TOffer Offer(const TChosenArea& area);
    // Removes the entries at these rows.
    void Remove(QList<int> rows);
    void Clear() { items_.clear(); }
    const TChosenAreas& Items() const { return items_; }
    int Count() const { return int(items_.size()); }
    int Limit() const { return limit_; }
    // "A maximum of 9,999 areas have been selected."
    QString LimitMessage() const;

private:
    int limit_;
    TChosenAreas items_;
};

// Whether a browse runs for the radius search: while its centre city is
// picked, or among the cities around it. Its menus offer neither another
// radius search nor the user-defined averages, and while the centre is
// picked they neither add to the table nor make an average.
enum class TRadiusBrowse { None, PickingCentre, AroundCentre };

// How a browse window or menu ended: mrOk, mrCancel, or 0 after Back. On
// OK, what the window (or a deeper level it opened) chose: an area list and
// the data index of one area in it, and, when the caller takes it, the
// whole selection (empty after "Create User-Defined Average").
struct TBrowseResult {
    int modalResult = 0;
    TArea* list = nullptr;
    int index = -1;
    TChosenAreas areas;
};
