#pragma once
// The boxes the prevailing-wage and two-city print dialogs remember from
// one print to the next within a run (also after Cancel), by position in
// the dialog's group; not kept between runs. The program's units own them
// (a test makes a fresh one).

#include "foundation/runstate.h"

#include <array>

struct TRememberedPrintChecks {
    std::array<bool, 8> PrevailingWage{};   // all unticked at start
    std::array<bool, 4> TwoCity{true, true, false, false};   // table and graph comparison ticked at start
};
// The run's remembered boxes.
inline TRememberedPrintChecks& RememberedPrintChecks()
{
    return TRunState<TRememberedPrintChecks>::Current();
}
