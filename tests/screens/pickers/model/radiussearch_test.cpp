// The radius rule of the radius search: pairs of real cities with their
// coordinates stored as the sample data stores them (hundredths of a degree,
// longitudes east of Greenwich modulo 360), and the distance between them
// worked out by hand with the haversine formula on a sphere of 3959 miles.

#include "areafixture.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "screens/pickers/model/radiussearch.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A city's place as the sample data stores it. Latitude is in hundredths of a degree north.
// Longitude is in hundredths east, modulo 360, so it always lies in 0..35999 and fits uint16_t.
// For example, Boston at 71.06 W is 360 − 71.06 = 288.94, stored as 28894.
struct Place {
    const char* name;
    uint16_t latitude;
    uint16_t longitude;
};

// Longitudes west of Greenwich are 360 minus the degrees west.
constexpr Place kBoston{"Boston", 4236, 28894};           // 42.358 N, 71.060 W
constexpr Place kCambridgeMA{"Cambridge MA", 4238, 28889}; // 42.375 N, 71.106 W
constexpr Place kWorcester{"Worcester MA", 4226, 28820};   // 42.263 N, 71.802 W
constexpr Place kProvidence{"Providence", 4182, 28859};    // 41.824 N, 71.413 W
constexpr Place kPhiladelphia{"Philadelphia", 3995, 28484};
constexpr Place kDallas{"Dallas", 3278, 26319};
constexpr Place kHouston{"Houston", 2976, 26464};
constexpr Place kSeattle{"Seattle", 4761, 23767};
constexpr Place kLosAngeles{"Los Angeles", 3405, 24176};
// 35987 is 359.87 degrees east, which is 0.13 W.
constexpr Place kLondon{"London", 5151, 35987};        // 0.126 W: just below 360
constexpr Place kParis{"Paris", 4885, 235};            // 2.349 E
constexpr Place kCambridgeUK{"Cambridge UK", 5220, 12}; // 0.117 E: just above 0
// Caen (359.64, so 0.36 W) and Le Havre (0.11 E) lie on either side of Greenwich, 0.47 degrees of
// longitude apart.
constexpr Place kCaen{"Caen", 4919, 35964};
constexpr Place kLeHavre{"Le Havre", 4949, 11};
// London (359.87) and Basildon (0.46) differ by 359.41 in stored degrees but are 0.59 apart, so
// the rule must measure across the meridian.
constexpr Place kBasildon{"Basildon", 5157, 46};

TEST(RadiusRule, KnownCityPairs)
{
    struct Case {
        Place a, b;
        // If a hand-worked distance were a whole number, its ceiling and floor below would
        // coincide, and the two expectations would contradict each other.
        double miles; // haversine, by hand
    };
    const Case cases[] = {
        {kBoston, kCambridgeMA, 2.90},   {kBoston, kWorcester, 38.44},  {kBoston, kProvidence, 41.40},
        {kBoston, kPhiladelphia, 270.55}, {kDallas, kHouston, 225.56},   {kSeattle, kLosAngeles, 960.69},
        // Across Greenwich: one longitude just below 360, the other just above 0.
        {kLondon, kParis, 214.04},       {kLondon, kCambridgeUK, 48.86}, {kCaen, kLeHavre, 29.62},
        {kLondon, kBasildon, 25.69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a.name) + " - " + c.b.name);
        // Ceiling and floor bracket the distance. Boston–Cambridge MA at 2.90 miles must be inside
        // a radius of 3 and outside a radius of 2.
        const double inside = std::ceil(c.miles);
        const double outside = std::floor(c.miles);
        // Both orders are tried, so the rule must give the same answer whichever city is the
        // centre.
        for (const auto& [centre, other] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
            EXPECT_TRUE(WithinRadius(centre.latitude, centre.longitude, other.latitude, other.longitude, inside));
            EXPECT_FALSE(WithinRadius(centre.latitude, centre.longitude, other.latitude, other.longitude, outside));
            // A city against itself is at distance zero, so even a radius of 1 holds it.
            EXPECT_TRUE(WithinRadius(centre.latitude, centre.longitude, centre.latitude, centre.longitude, 1))
                << "the centre is always inside";
        }
    }
}

TEST(RadiusRule, DialogConversionsAndTitle)
{
    struct Case {
        double typed;
        bool miles; // typed into the miles field
        // The value the dialog is expected to show in the other field, as a whole number.
        int other;
    };
    const Case cases[] = {
        {25, true, 40},    // 40.23
        {100, false, 62},  // 62.137
        {62, true, 100},   // 99.78
        {1000, true, 1609}, {1, false, 1}, {0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each result is compared with an int. 25 miles is 40.23 km, shown as 40. 100 km is 62.137
        // miles, shown as 62. 62 miles is 99.78 km, shown as 100. Zero stays zero.
        EXPECT_EQ(c.miles ? MilesToKilometres(c.typed) : KilometresToMiles(c.typed), c.other);
    }
    // Ties go to the even neighbour: 2.5 → 2, 3.5 → 4.
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    // The radius is written with a thousands separator (1,500), and the centre's name is used as
    // given.
    EXPECT_EQ(RadiusTitle(1500, QStringLiteral("Boston, Massachusetts")),
              QStringLiteral("Listing Of Cities Within 1,500 Miles Of Boston, Massachusetts"));
    EXPECT_EQ(RadiusTitle(25, QStringLiteral("London, United Kingdom")),
              QStringLiteral("Listing Of Cities Within 25 Miles Of London, United Kingdom"));
}

// Fixture for the radius filter. It moves some of the fixture's cities to real coordinates before
// the files are written, so distances between them are known.
class RadiusFilterTest : public testing::Test {
protected:
    RadiusFilterTest()
    {
        AreaFixture fixture;
        // Writes into the fixture's city records by index. This must run before WriteTo, or the
        // database would read the old coordinates.
        const auto place = [&](int city, const Place& p) {
            fixture.cities[size_t(city)].latitude = p.latitude;
            fixture.cities[size_t(city)].longitude = p.longitude;
        };
        place(fx::Boston, kBoston);
        place(fx::Cambridge, kCambridgeMA);
        // Springfield-Chicopee is 80.3 miles from Boston, so it is listed at a radius of 81 and
        // not at 80.
        place(fx::SpringfieldChicopee, {"Springfield", 4210, 28741}); // 80.3 miles from Boston
        place(fx::London, kLondon);
        place(fx::Paris, kParis);
        // Zero latitude and longitude are read as "no location", as ACentreWithoutALocationIsKnown
        // checks.
        fixture.cities[fx::MassachusettsStatewide].latitude = 0;
        fixture.cities[fx::MassachusettsStatewide].longitude = 0;
        fixture.WriteTo(folder);
        InitializeMardoDataUnit();
        StartAreaDatabase();
    }
    ~RadiusFilterTest() override { CloseAreaDatabase(); }

    // Builds the circle from the centre's record and the radius, then walks every city in data
    // order. It returns the city names alone (not their states) of the cities the filter admits.
    QStringList Inside(int centre, int radius) const
    {
        const TCities& cities = *MardoData->cities;
        const TRadiusCircle search = RadiusSearch(*cities.Rec(centre), radius);
        QStringList names;
        for (int i = 0; i < cities.Count(); ++i)
            if (RadiusFilter(cities, search, i))
                names << cities.Rec(i)->city.Text();
        return names;
    }

    TestFolder folder;
};

TEST_F(RadiusFilterTest, ListsOrdinaryCitiesWithinTheRadius)
{
    // 25 and 80 miles give the same two cities. Springfield-Chicopee joins only at 81, and Paris
    // (214.04 miles from London) only at 215.
    EXPECT_EQ(Inside(fx::Boston, 25), QStringList({QStringLiteral("Boston"), QStringLiteral("Cambridge")}));
    EXPECT_EQ(Inside(fx::Boston, 80), QStringList({QStringLiteral("Boston"), QStringLiteral("Cambridge")}));
    EXPECT_EQ(Inside(fx::Boston, 81),
              QStringList({QStringLiteral("Boston"), QStringLiteral("Cambridge"), QStringLiteral("Springfield-Chicopee")}));
    EXPECT_EQ(Inside(fx::London, 215), QStringList({QStringLiteral("London"), QStringLiteral("Paris")}));

    // A user-defined average at Boston's place is never listed.
    TCityDataRec average = *MardoData->cities->Rec(fx::Boston);
    average.userDef = true;
    average.city.Assign(QStringLiteral("Bay"));
    MardoData->cities->AddNewAverage(average);
    // Boston's index is looked up again by its full name instead of reusing fx::Boston, so the
    // centre is Boston's record at whatever position it holds after the average was added.
    int boston = -1;
    ASSERT_TRUE(MardoData->cities->Find(QStringLiteral("Boston, Massachusetts"), true, false, boston));
    EXPECT_EQ(Inside(boston, 25), QStringList({QStringLiteral("Boston"), QStringLiteral("Cambridge")}));
}

TEST_F(RadiusFilterTest, ACentreWithoutALocationIsKnown)
{
    EXPECT_TRUE(HasLocation(*MardoData->cities->Rec(fx::Boston)));
    EXPECT_FALSE(HasLocation(*MardoData->cities->Rec(fx::MassachusettsStatewide)));
    // Value-initialized, so every field but the latitude set next is zero. A zero longitude alone
    // still counts as a location.
    TCityDataRec onMeridian{};
    onMeridian.latitude = 5148; // Greenwich itself: longitude 0, latitude known
    EXPECT_TRUE(HasLocation(onMeridian));
}

} // namespace
