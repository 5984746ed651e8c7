#pragma once
// What the two-city screen keeps for the whole run and between runs: the
// base salary in U.S. dollars, the currencies of its two columns, and the
// calculation's level choice; with the settings procedures that read and
// write them, and the default home area search it supplies.

#include "areas/defaultarea.h"

extern double BaseSalaryUS;
// The countries whose currencies the base (0) and destination (1) columns use.
extern int CurrencyIdx[2];
// The user chose that column's currency: a new base city leaves it alone.
extern bool CurrencyChosen[2];
// The calculation's DefaultLevel while the screen is closed.
extern bool DefaultLevelSaved;

// The home area search over the area database: a name is an area when the
// city list finds it exactly.
class TDefaultAreaZD : public TDefaultArea {
public:
    bool AreaOk(const QString& Area) override;
    QString ExpandState(const QString& State) override;
};

// Run with the program's settings key open (the settings hub).
void LoadTwoCitySettings();
bool SaveTwoCitySettings();

// The unit's start: resets its state (the start-up wiring registers the
// two procedures in the program's order).
void InitializeTwoCityUnit();
