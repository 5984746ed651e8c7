#pragma once
// What the two-city screen keeps for the whole run and between runs: the
// base salary in U.S. dollars, the currencies of its two columns, and the
// calculation's level choice; with the settings procedures that read and
// write them, and the default home area search it supplies.

#include "areas/defaultarea.h"
#include "foundation/runstate.h"

struct TTwoCityState {
    // 36000 once the settings are loaded.
    double BaseSalaryUS = 0;
    // The countries whose currencies the base (0) and destination (1) columns use.
    int CurrencyIdx[2] = {0, 0};
    // The user chose that column's currency: a new base city leaves it alone.
    bool CurrencyChosen[2] = {false, false};
    // The calculation's DefaultLevel while the screen is closed.
    bool DefaultLevelSaved = true;
};
// The run's state of the two-city screen (the program's units own it).
inline TTwoCityState& TwoCityState()
{
    return TRunState<TTwoCityState>::Current();
}

// The home area search over the area database: a name is an area when the
// city list finds it exactly.
class TDefaultAreaZD : public TDefaultArea {
public:
    bool AreaOk(const QString& Area) override;
    QString ExpandState(const QString& State) override;
};

// Run with the program's settings key open (the settings hub); the
// start-up wiring registers them in the program's order.
void LoadTwoCitySettings();
bool SaveTwoCitySettings();
