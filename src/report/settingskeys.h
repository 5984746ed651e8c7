#pragma once
// The report engine's settings (see platform/settingskeys.h).

#include "platform/settingskeys.h"

namespace Setting {
// The personal report header file in use.
inline constexpr TSetting<QString> PersonalFile{ProgramKey, "Personal File"};
} // namespace Setting
