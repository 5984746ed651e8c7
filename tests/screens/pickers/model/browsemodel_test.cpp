// Browsing areas level by level on the small fixture: the menu's buttons,
// the cells and titles of each level, the search and the selection limit.

#include "areafixture.h"

#include "areas/cities.h"
#include "areas/counties.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "areas/useraves.h"
#include "screens/pickers/model/browsemodel.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the browse tests. Each test gets its own folder holding the small area fixture, and
// the area database is started on it. The destructor body runs before the folder member is
// destroyed, so the database is closed while its files still exist.
class Browse : public testing::Test {
protected:
    Browse()
    {
        // The fixture files are written before the data unit is initialized and the database
        // started. The cases below index areas by their fx constants, and they expect the cells
        // and titles of this fixture.
        AreaFixture().WriteTo(folder);
        InitializeMardoDataUnit();
        StartAreaDatabase();
    }
    // Closing here, rather than leaving it to member destruction, puts the close before the folder
    // goes away.
    ~Browse() override { CloseAreaDatabase(); }

    // Builds a selection from data indexes of one level, each named by FullAreaName(i, false). The
    // order of the initializer list is kept, and a repeated index gives a repeated entry.
    static TChosenAreas Chosen(const TArea& list, std::initializer_list<int> indexes)
    {
        TChosenAreas chosen;
        for (int i : indexes)
            chosen << TChosenArea{list.FullAreaName(i, false), i};
        return chosen;
    }
    // Reduces cells to their names in order, so a case compares the whole ordered list at once.
    static QStringList Names(const TBrowseCells& cells)
    {
        QStringList names;
        for (const TBrowseCell& cell : cells)
            names << cell.name;
        return names;
    }

    // A fresh folder for each test. It outlives the database, as the destructor above needs.
    TestFolder folder;
};

TEST_F(Browse, LevelsListTheirAreasUnderTheirTitles)
{
    // MardoData is filled by the constructor's start-up. Every level list below is read from it.
    const TMardoData& d = *MardoData;
    const TChosenAreas massachusetts = Chosen(*d.states, {fx::Massachusetts});
    const TChosenAreas twoStates = Chosen(*d.states, {fx::Massachusetts, fx::Missouri});
    const TChosenAreas canada = Chosen(*d.countries, {fx::Canada});
    const TChosenAreas france = Chosen(*d.countries, {fx::France});
    const TChosenAreas us = Chosen(*d.countries, {fx::UnitedStates});
    const TChosenAreas twoCounties = Chosen(*d.counties, {fx::Middlesex, fx::SaintLouisCity});
    // A null parentArea and parents browse from the first level. Otherwise the cells are limited
    // to the areas under the chosen parents. Cells are compared as an ordered list of names.
    struct Case {
        const char* what;
        const TArea* area;
        const TArea* parentArea;
        const TChosenAreas* parents;
        QStringList cells;
        QString title;
    };
    // One chosen parent gives cities their own names ("Boston"). Two parents add the parent's name
    // to each ("Boston, Massachusetts"). A country parent keeps the full names. Under counties the
    // city names its county, not its state. The title follows the same split between one parent
    // and "Selected ...".
    const Case cases[] = {
        {"states from the first level: not the U.K. entry of code 0", d.states.get(), nullptr, nullptr,
         {"All Canadian Provinces", "All U.S. States", "Massachusetts", "Missouri", "Ontario", "Quebec", "Texas"},
         "All Qel States/Provinces in Database"},
        {"countries: the hidden one is not visible", d.countries.get(), nullptr, nullptr,
         {"Canada", "France", "United Kingdom", "United States"}, "All Qel Countries in Database"},
        {"cities: no national or state-level records", d.cities.get(), nullptr, nullptr,
         {"Boston, Massachusetts", "Cambridge, Massachusetts", "London, United Kingdom", "Montréal, Quebec",
          "Paris, France", "Saint Louis, Missouri", "Springfield-Chicopee, Massachusetts", "Toronto, Ontario",
          "Victoria, Texas", "Waco, Texas"},
         "All Qel Cities in Database"},
        {"the cities of one state by their own names", d.cities.get(), d.states.get(), &massachusetts,
         {"Boston", "Cambridge", "Springfield-Chicopee"}, "All Qel Cities in the State of Massachusetts"},
        {"two states: each city names its state", d.cities.get(), d.states.get(), &twoStates,
         {"Boston, Massachusetts", "Cambridge, Massachusetts", "Saint Louis, Missouri",
          "Springfield-Chicopee, Massachusetts"},
         "All Qel Cities in Selected States/Provinces"},
        {"the states of Canada are its provinces", d.states.get(), d.countries.get(), &canada,
         {"All Canadian Provinces", "Ontario", "Quebec"}, "All Qel Provinces in the Country of Canada"},
        {"the states of the United States", d.states.get(), d.countries.get(), &us,
         {"All U.S. States", "Massachusetts", "Missouri", "Texas"}, "All Qel States in the Country of United States"},
        {"cities under a country keep their full names", d.cities.get(), d.countries.get(), &france,
         {"Paris, France"}, "All Qel Cities in the Country of France"},
        {"counties under a country", d.counties.get(), d.countries.get(), &us,
         {"Middlesex County, Massachusetts", "Saint Louis city, Missouri", "SAINT LOUIS COUNTY, Missouri"},
         "All Qel Counties in the Country of United States"},
        {"cities of two counties", d.cities.get(), d.counties.get(), &twoCounties,
         {"Boston, Middlesex County", "Cambridge, Middlesex County", "Saint Louis, Saint Louis city",
          "Springfield-Chicopee, Middlesex County"},
         "All Qel Cities in Selected Counties"},
    };
    // SCOPED_TRACE labels each failure with the case's description. The empty braces in
    // BrowseCells pass no filter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(BrowseCells(*c.area, c.parentArea, c.parents, {})), c.cells);
        EXPECT_EQ(BrowseTitle(*c.area, c.parentArea, c.parents), c.title);
    }

    // An area inside two selected parents gets two cells; a filter admits
    // areas by data and visible index.
    const TChosenAreas twice = {{QStringLiteral("Massachusetts"), fx::Massachusetts},
                                {QStringLiteral("Massachusetts again"), fx::Massachusetts}};
    // Massachusetts is chosen twice under two names, so each of its three cities (Boston,
    // Cambridge, Springfield-Chicopee) appears once per entry: 3 × 2 = 6 cells.
    EXPECT_EQ(BrowseCells(*d.cities, d.states.get(), &twice, {}).size(), 6u);
    // The filter gets the data index and a second index. Only the first is tested here, and it
    // admits Toronto alone.
    const TBrowseCells filtered =
        BrowseCells(*d.cities, nullptr, nullptr, [](int dataIndex, int) { return dataIndex == fx::Toronto; });
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0].index, fx::Toronto);
    // These pairs agree with rounding a cell count divided by 3 up: 8 → 3, 9 → 3, 10 → 4.
    EXPECT_EQ(BrowseRowCount(8), 3);
    EXPECT_EQ(BrowseRowCount(9), 3);
    EXPECT_EQ(BrowseRowCount(10), 4);
}

TEST_F(Browse, MenuOffersTheKindsTheLevelAndTheCallerAllow)
{
    // Each context below reads its level lists from the database the fixture started.
    const TMardoData& d = *MardoData;
    const TChosenAreas twoEuropean = Chosen(*d.countries, {fx::France, fx::UnitedKingdom});
    const TChosenAreas withCanada = Chosen(*d.countries, {fx::France, fx::Canada});
    const TChosenAreas ontario = Chosen(*d.states, {fx::Ontario});
    const TChosenAreas missouri = Chosen(*d.states, {fx::Missouri});
    const TChosenAreas cities = Chosen(*d.cities, {fx::Boston, fx::Cambridge});

    using B = TBrowseMenuButtons;
    // countries, states, counties, cities, radius, averages, add to table, create average
    const auto buttons = [](bool c, bool s, bool co, bool ci, bool r, bool u, bool a, bool cr) {
        return B{c, s, co, ci, r, u, a, cr};
    };
    // A context is written as nine positional values. The first two are firstLevel and parentArea,
    // the third the chosen parents and the fourth the level being browsed for. By the case
    // descriptions, the fifth marks a member of an average, the sixth a radius browse, the seventh
    // a browse below a radius centre, the eighth a caller list and the ninth the prevailing-wage
    // screen.
    struct Case {
        const char* what;
        TBrowseMenuContext context;
        B expected;
    };
    // On the first level, countries and states are offered in every case. Counties and cities are
    // offered only when the target is cities. Add to table appears only below the first level and
    // only when a caller list is given, except under the prevailing-wage screen, where it appears
    // without one. Counties below countries need a country that has them (Canada, not France or
    // the U.K.), and a province has none.
    const Case cases[] = {
        {"first level for a city", {true, nullptr, nullptr, d.cities.get(), false, false, false, true, false},
         buttons(true, true, true, true, true, true, false, false)},
        {"first level for a state", {true, nullptr, nullptr, d.states.get(), false, false, false, true, false},
         buttons(true, true, false, false, false, false, false, false)},
        {"first level for a member of an average", {true, nullptr, nullptr, d.cities.get(), true, false, false, true, false},
         buttons(true, true, true, true, true, false, false, false)},
        {"below two European countries: no counties",
         {false, d.countries.get(), &twoEuropean, d.cities.get(), false, false, false, true, false},
         buttons(false, true, false, true, false, false, true, true)},
        {"below countries with Canada", {false, d.countries.get(), &withCanada, d.cities.get(), false, false, false, true, false},
         buttons(false, true, true, true, false, false, true, true)},
        {"below a province: no counties", {false, d.states.get(), &ontario, d.cities.get(), false, false, false, true, false},
         buttons(false, false, false, true, false, false, true, true)},
        {"below a U.S. state, no caller list", {false, d.states.get(), &missouri, d.cities.get(), false, false, false, false, false},
         buttons(false, false, true, true, false, false, false, true)},
        {"below cities", {false, d.cities.get(), &cities, d.cities.get(), false, false, false, true, false},
         buttons(false, false, false, false, false, false, true, true)},
        {"below averages: no new average", {false, d.userAves.get(), &cities, d.cities.get(), false, false, false, true, false},
         buttons(false, false, false, false, false, false, true, false)},
        {"below cities for an average member", {false, d.cities.get(), &cities, d.cities.get(), true, false, false, true, false},
         buttons(false, false, false, false, false, false, false, false)},
        {"radius browse before its centre", {true, nullptr, nullptr, d.cities.get(), false, true, false, true, false},
         buttons(true, true, true, true, false, false, false, false)},
        {"below a radius browse", {false, d.cities.get(), &cities, d.cities.get(), false, true, true, true, false},
         buttons(false, false, false, false, false, false, true, true)},
        {"prevailing-wage screen", {true, nullptr, nullptr, d.cities.get(), false, false, false, true, true},
         buttons(true, true, true, true, false, false, false, false)},
        {"prevailing-wage screen, second level",
         {false, d.states.get(), &missouri, d.cities.get(), false, false, false, true, true},
         buttons(false, false, true, true, false, false, true, false)},
    };
    // Each flag is compared on its own, so a failure names the wrong button.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const B b = BrowseMenuButtons(c.context);
        EXPECT_EQ(b.countries, c.expected.countries);
        EXPECT_EQ(b.states, c.expected.states);
        EXPECT_EQ(b.counties, c.expected.counties);
        EXPECT_EQ(b.cities, c.expected.cities);
        EXPECT_EQ(b.radius, c.expected.radius);
        EXPECT_EQ(b.userAverages, c.expected.userAverages);
        EXPECT_EQ(b.addToTable, c.expected.addToTable);
        EXPECT_EQ(b.createAverage, c.expected.createAverage);
    }
    // An empty context gets the whole-database header. Once firstLevel is false and a parent level
    // is given, the header names that level instead.
    EXPECT_EQ(BrowseMenuHeader({}), QStringLiteral("From The Entire Database:"));
    TBrowseMenuContext deeper;
    deeper.firstLevel = false;
    deeper.parentArea = d.states.get();
    EXPECT_EQ(BrowseMenuHeader(deeper), QStringLiteral("From Selected States/Provinces"));
    // The user averages list counts as level 4, and a null parent as level 1.
    EXPECT_EQ(AreaLevel(d.userAves.get()), 4);
    EXPECT_EQ(AreaLevel(nullptr), 1);
}

TEST(BrowseSearchAndSelection, SearchFindsTheFirstCellBeginningWithTheText)
{
    // Each cell's index equals its position here, so these results don't tell a position from an
    // index.
    const TBrowseCells cells = {{QStringLiteral("Boston"), 0},        {QStringLiteral("Cambridge"), 1},
                                {QStringLiteral("Montréal"), 2},      {QStringLiteral("Montrose"), 3},
                                {QStringLiteral("Paris Hill"), 4},    {QStringLiteral("Paris, France"), 5}};
    // Empty text returns the first cell, and text that no name begins with returns -1. Upper-case
    // text finds mixed-case names, so case is ignored.
    EXPECT_EQ(BrowseSearch(cells, QString()), 0);
    // "Paris, France" (5) wins over "Paris Hill" (4), although "Paris Hill" comes first.
    EXPECT_EQ(BrowseSearch(cells, QStringLiteral("PARIS")), 5) << "a whole own name before a longer name";
    EXPECT_EQ(BrowseSearch(cells, QStringLiteral("PARIS H")), 4);
    EXPECT_EQ(BrowseSearch(cells, QStringLiteral("CAM")), 1);
    EXPECT_EQ(BrowseSearch(cells, QStringLiteral("MONTRE")), 2) << "accents fold";
    EXPECT_EQ(BrowseSearch(cells, QStringLiteral("MONTRO")), 3);
    EXPECT_EQ(BrowseSearch(cells, QStringLiteral("X")), -1);
    // These pairs agree with subtracting 7 with a floor of zero: 7 → 0, 8 → 1, 30 → 23.
    EXPECT_EQ(BrowseSearchTopRow(7), 0);
    EXPECT_EQ(BrowseSearchTopRow(8), 1);
    EXPECT_EQ(BrowseSearchTopRow(30), 23);
}

TEST(BrowseSearchAndSelection, SelectedAreasAreSortedUniqueAndLimited)
{
    // The limit is 3, so the fourth distinct area is refused.
    TBrowseSelection selection(3);
    using O = TBrowseSelection::TOffer;
    EXPECT_EQ(selection.Offer({QStringLiteral("paris, France"), 9}), O::Added);
    EXPECT_EQ(selection.Offer({QStringLiteral("Boston"), 1}), O::Added);
    // The same name and index offered again is reported as Duplicate and adds nothing.
    EXPECT_EQ(selection.Offer({QStringLiteral("Boston"), 1}), O::Duplicate);
    EXPECT_EQ(selection.Offer({QStringLiteral("Cambridge"), 2}), O::Added);
    EXPECT_EQ(selection.Offer({QStringLiteral("Toronto"), 12}), O::Refused);
    // Cambridge comes again once the limit is reached and is still reported as Duplicate, not
    // Refused, so duplicates are checked before the limit.
    EXPECT_EQ(selection.Offer({QStringLiteral("Cambridge"), 2}), O::Duplicate) << "a duplicate is not refused";
    // Boston (1), Cambridge (2) and "paris, France" (9) are in name order and in index order
    // alike, so this test doesn't tell which of the two rules the order.
    EXPECT_EQ(selection.Items(), TChosenAreas({{QStringLiteral("Boston"), 1}, {QStringLiteral("Cambridge"), 2},
                                               {QStringLiteral("paris, France"), 9}}));
    EXPECT_EQ(selection.LimitMessage(), QStringLiteral("A maximum of 3 areas have been selected."));
    // These are positions in Items: 0 is Boston and 2 is "paris, France", and position 2 given
    // twice removes nothing more. If they were data indexes, Cambridge (index 2) would have gone
    // instead.
    selection.Remove({2, 0, 2});
    EXPECT_EQ(selection.Items(), TChosenAreas({{QStringLiteral("Cambridge"), 2}}));
    // A default selection allows 9999 areas, and the message writes the number with a thousands
    // separator.
    EXPECT_EQ(TBrowseSelection().LimitMessage(), QStringLiteral("A maximum of 9,999 areas have been selected."));
}

} // namespace
