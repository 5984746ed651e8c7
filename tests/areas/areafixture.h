#pragma once
// A small area data set written with the sample generator's own writers, with
// the places the lookup rules need: Saint-names, a suburb, an accented name,
// a rename, a hidden country, state-level and national records; a state
// working 35 hours a week whose two cities' equations cross the axis away
// from 0, and a country whose data rate is not today's rate.

#include "layoutwriters.h"
#include "support/testfolder.h"

#include <memory>

// Positions in the fixture's lists.
namespace fx {
enum Country { Canada, France, HiddenLand, UnitedKingdom, UnitedStates, Uruguay, CountryCount };
enum State { AllCanada, AllUS, Massachusetts, Missouri, Ontario, Quebec, Texas, UKEntry, StateCount };
enum County { Middlesex, SaintLouisCity, SaintLouisCounty, CountyCount };
enum City {
    Boston,
    Cambridge,
    CanadaAverage,
    FranceAverage,
    HiddenTown,
    London,
    MassachusettsStatewide,
    Montreal,
    Paris,
    SaintLouis,
    SpringfieldChicopee,
    Toronto,
    UnitedKingdomAverage,
    UnitedStatesAverage,
    Victoria,
    Waco,
    Young,
    CityCount
};
} // namespace fx

struct AreaFixture {
    std::vector<mkdata::Country> countries;
    std::vector<mkdata::State> states;
    std::vector<mkdata::County> counties;
    std::vector<mkdata::City> cities;
    QStringList minimumWageLines;
    QStringList nameUpdateLines;

    AreaFixture(); // the data set above
    void WriteTo(const TestFolder& folder) const;
};
