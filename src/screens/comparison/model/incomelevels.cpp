/*
 * Derives the income-levels dialog's limits and defaults from the city table. Both bounds are
 * converted to the table's pay period by PayPeriodAdj. The maximum is then raised by kHair and the
 * minimum rounded, so the converted values themselves stay inside, and a default level is clamped
 * into that range. The message prints both bounds with the same decimals.
 */
#include "incomelevels.h"

#include "citytable.h"

#include "areas/calculate.h"
#include "foundation/textformat.h"

#include <cmath>

namespace {

// Keeps a bound from excluding the value it was made from.
constexpr double kHair = 0.0000001;

} // namespace

TIncomeLevelBounds IncomeLevelBounds(const TCityTable& table)
{
    double minimumWage = MinimumWageFloor(table.BaseCity, table.CurrencyIdx, 0);
    double maximum = MaximumSalary(table.CurrencyIdx);
    table.PayPeriodAdj(maximum, false, table.BaseCity);
    table.PayPeriodAdj(minimumWage, false, table.BaseCity);
    TIncomeLevelBounds bounds;
    bounds.max = maximum + kHair;
    if (table.ValueType == vtHourly) {
        // Rounds to the cent before taking off the hair, so a converted wage of 7.254 gives 7.25
        // less kHair.
        bounds.min = std::nearbyint(minimumWage * 100) / 100 - kHair;
        bounds.decimals = 2;
    } else {
        bounds.min = std::trunc(minimumWage);
        bounds.decimals = 0;
    }
    return bounds;
}

double DefaultIncomeLevel(const TCityTable& table, int tag, const TIncomeLevelBounds& bounds)
{
    double value = LevelSalaries[size_t(tag == 1 ? 0 : tag)] * CountryRate(table.CurrencyIdx);
    table.PayPeriodAdj(value, false, table.BaseCity);
    if (value < bounds.min)
        value = table.ValueType == vtHourly ? bounds.min + kHair : bounds.min;
    else if (value > bounds.max)
        value = bounds.max;
    return value;
}

QString IncomeLevelRangeMessage(const TIncomeLevelBounds& bounds)
{
    const auto text = [&](double value) { return RealToText(0, uint8_t(bounds.decimals), false, value, true); };
    return QStringLiteral("All values must be within ") + text(bounds.min) + QStringLiteral(" and ") + text(bounds.max);
}
