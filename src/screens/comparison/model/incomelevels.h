#pragma once
// The limits and defaults of the income-levels dialog: what a level may be
// in the table's currency and pay period, from the base city's minimum wage
// up to 999,999 U.S. dollars a year.

#include <QString>

class TCityTable;

struct TIncomeLevelBounds {
    double min = 0;
    double max = 0;
    int decimals = 0; // 2 for hourly tables
};

// Min: the base city's minimum wage per pay period (to the cent, less a
// hair, for hourly tables; else its whole units); Max: 999,999 U.S. dollars
// a year at today's rate per pay period, plus a hair.
TIncomeLevelBounds IncomeLevelBounds(const TCityTable& table);
// The default of the level edited by Tag (1 to 6) within the bounds.
double DefaultIncomeLevel(const TCityTable& table, int tag, const TIncomeLevelBounds& bounds);
// "All values must be within " + min + " and " + max.
QString IncomeLevelRangeMessage(const TIncomeLevelBounds& bounds);
