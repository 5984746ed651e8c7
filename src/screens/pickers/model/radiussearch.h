#pragma once
// The cities within a radius of a centre city. Distances are great circles
// on a sphere of 3959 miles between city centres, with the coordinates as
// the city records hold them: hundredths of a degree, latitudes north and
// longitudes east of Greenwich taken modulo 360, so that a distance across
// Greenwich comes out right.

#include <QString>
#include <cstdint>

class TCities;
struct TCityDataRec;

constexpr double kEarthRadiusMiles = 3959;
constexpr int kDefaultRadiusMiles = 25;

// Degrees to radians with pi taken as 3.14159.
double DegToRad(double x);

// The circle of a search: its centre's sines and cosines and the cosine of
// its angular radius are worked out once for all candidates.
class TRadiusCircle {
public:
    TRadiusCircle(uint16_t centreLatitude, uint16_t centreLongitude, double radiusMiles);
    // The cosine of the central angle to the point is at least the cosine
    // of the angular radius; the centre itself is always inside.
    bool Contains(uint16_t latitude, uint16_t longitude) const;

private:
    double latCosLonCos_ = 0;
    double latCosLonSin_ = 0;
    double latSin_ = 0;
    double threshold_ = 1;
};

bool WithinRadius(uint16_t centreLatitude, uint16_t centreLongitude, uint16_t latitude, uint16_t longitude,
                  double radiusMiles);

// Rounded to the nearest integer, halves to even.
int RoundHalfEven(double value);
// The radius dialog's conversions of a typed value (held as a single
// precision number): miles to kilometres and back.
int MilesToKilometres(double miles);
int KilometresToMiles(double kilometres);

// A city whose coordinates are both zero has no known location: a search
// around it would list the cities around a point in the sea.
bool HasLocation(const TCityDataRec& city);

// The title of the browse window: "Listing Of Cities Within 1,500 Miles Of ...".
QString RadiusTitle(int radiusMiles, const QString& centreName);

// The search of RadiusMiles around Centre.
TRadiusCircle RadiusSearch(const TCityDataRec& centre, int radiusMiles);
// An ordinary city (not a user-defined average) within Search.
bool RadiusFilter(const TCities& cities, const TRadiusCircle& search, int dataIndex);
