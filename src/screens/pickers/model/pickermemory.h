#pragma once
// What the area pickers remember for the run, offered when they open again:
// the city dialog's role and the radius dialog's centre and radius at their
// last OK. The program's units own it (a test makes a fresh one).

#include "radiussearch.h"

#include "foundation/runstate.h"

#include <QString>

struct TAreaPickerMemory {
    // The city dialog's role: the base city (true) or the destination.
    bool RememberedCityRole = true;
    // The radius search's centre, by its full name, and its radius in miles.
    QString LastRadiusCity;
    int LastRadius = kDefaultRadiusMiles;
};
// The run's picker memory.
inline TAreaPickerMemory& AreaPickerMemory()
{
    return TRunState<TAreaPickerMemory>::Current();
}
