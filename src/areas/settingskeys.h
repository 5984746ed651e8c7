#pragma once
// The area subsystem's settings (see platform/settingskeys.h).

#include "platform/settingskeys.h"

namespace Setting {
// The user's default home area, scrambled, under a program's own key.
inline constexpr const char* AreaInitName = "AreaInit";
} // namespace Setting
