#pragma once
// The report engine's settings (see platform/settingskeys.h).

#include "platform/settingskeys.h"

namespace Setting {
// The personal report header file in use.
inline constexpr TSetting<QString> PersonalFile{ProgramKey, "Personal File"};
// The PDF file the program's printer writes into when it prints to a file,
// kept from one run to the next.
inline constexpr TSetting<QString> PrintFile{ProgramKey, "Print File"};
} // namespace Setting
