#pragma once
// The screens' settings (see platform/settingskeys.h). The main window reads
// its update and library values from the subsystems that own them.

#include "foundation/settingskeys.h"
#include "platform/settingskeys.h"

namespace Setting {
// The two-city screen's cities (scrambled names), base salary in U.S.
// dollars and the currencies of its two columns.
inline constexpr TSetting<QString> BaseCity{ProgramKey, "Base City"};
inline constexpr TSetting<QString> DestCity{ProgramKey, "Dest City"};
inline constexpr TSetting<double> BaseSalary{ProgramKey, "Base Salary", 36000};
inline constexpr TSetting<int> Currency0{ProgramKey, "Currency0"};
inline constexpr TSetting<int> Currency1{ProgramKey, "Currency1"};

// The comparison list's table file, loaded when the list is first shown.
inline constexpr TSetting<QString> TableFileName{ProgramKey, "Table File Name"};

// The prevailing-wage data: the sibling salary program's folder as last
// found, and the title of the position last analysed.
inline constexpr TSetting<QString> PeltoDir{ProgramKey, "Pelto Dir"};
inline constexpr TSetting<QString> PeltoPos{ProgramKey, "Pelto Pos", "ACCOUNTANT"};
// The sibling program's folder as its installer records it for the maker's
// other programs is Setting::ZudodIdaDir of the foundation, beside the other
// programs' folders.
} // namespace Setting
