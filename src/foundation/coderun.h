#pragma once
// The one rule for every file the program runs or loads from outside its own
// folder (the updater, the sibling program's position library, the data
// library's program): the file must pass the ownership check of
// TCheckedCode, and nothing runs by itself from a removable or network
// drive, where anyone who brings a stick or serves the share chooses what
// the file holds.

#include "platform/trustedcode.h"

enum class TCodeStart {
    Automatic, // the program's own decision (the start-up update run)
    Asked,     // the user's command (Check for Updates, Load, the wage tab)
};

// Opens and checks File (TCheckedCode). On a removable or network drive an
// automatic start always refuses it; an asked-for one asks first, naming
// the folder and the kind of drive, once per folder and run of the program
// (a "No" leaves it declined, and is asked again the next time).
TCheckedCode CheckCodeToRun(const QString& file, TCodeStart start);
