/*
 * Tests cities against a great-circle radius around a centre city. The circle keeps the centre's
 * trigonometric terms and the cosine of the angular radius, so each candidate costs one dot
 * product of unit vectors compared with that threshold. The filter and title serve the browse
 * window's radius listing, and the conversions serve the radius dialog.
 */
#include "radiussearch.h"

#include "areas/cities.h"
#include "foundation/textformat.h"

#include <cmath>


namespace {


double Radians(uint16_t hundredths)
{
    return DegToRad(hundredths / 100.0);
}

} // namespace

double DegToRad(double x)
{
    return x * 3.14159 / 180;
}

TRadiusCircle::TRadiusCircle(uint16_t centreLatitude, uint16_t centreLongitude, double radiusMiles)
{
    const double lat = Radians(centreLatitude);
    const double lon = Radians(centreLongitude);
    latCosLonCos_ = std::cos(lat) * std::cos(lon);
    latCosLonSin_ = std::cos(lat) * std::sin(lon);
    latSin_ = std::sin(lat);
    // For example, 25 miles over 3959 is an angle of about 0.0063 radians, whose cosine is about
    // 0.99998.
    threshold_ = std::cos(radiusMiles / kEarthRadiusMiles);
}

bool TRadiusCircle::Contains(uint16_t latitude, uint16_t longitude) const
{
    const double lat = Radians(latitude);
    const double lon = Radians(longitude);
    const double d = std::cos(lat) * latCosLonCos_ * std::cos(lon) + std::cos(lat) * latCosLonSin_ * std::sin(lon) +
                     std::sin(lat) * latSin_;
    return d >= threshold_;
}

bool WithinRadius(uint16_t centreLatitude, uint16_t centreLongitude, uint16_t latitude, uint16_t longitude,
                  double radiusMiles)
{
    return TRadiusCircle(centreLatitude, centreLongitude, radiusMiles).Contains(latitude, longitude);
}

int RoundHalfEven(double value)
{
    // The default rounding mode rounds halves to even.
    return int(std::nearbyint(value));
}

int MilesToKilometres(double miles)
{
    // The float cast rounds the typed value as the dialog holds it. For example, 25 miles gives
    // 40.2325, so 40.
    return RoundHalfEven(double(float(miles)) * 1.6093);
}

int KilometresToMiles(double kilometres)
{
    return RoundHalfEven(double(float(kilometres)) * 0.62137);
}

bool HasLocation(const TCityDataRec& city)
{
    return city.latitude != 0 || city.longitude != 0;
}

QString RadiusTitle(int radiusMiles, const QString& centreName)
{
    return QStringLiteral("Listing Of Cities Within ") + IntToText(0, false, true, radiusMiles) +
           QStringLiteral(" Miles Of ") + centreName;
}

TRadiusCircle RadiusSearch(const TCityDataRec& centre, int radiusMiles)
{
    return TRadiusCircle(centre.latitude, centre.longitude, radiusMiles);
}

bool RadiusFilter(const TCities& cities, const TRadiusCircle& search, int dataIndex)
{
    // An index outside the list is admitted by no search.
    if (dataIndex < 0 || dataIndex >= cities.Count())
        return false;
    const TCityDataRec* city = cities.Rec(dataIndex);
    return !city->userDef && search.Contains(city->latitude, city->longitude);
}
