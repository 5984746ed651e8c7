#pragma once
// The area subsystem's settings (see platform/settingskeys.h).

#include "platform/settingskeys.h"

namespace Setting {
// The shared data library's folder, as the user's own choice and as the
// installer left it for every user.
inline constexpr TSetting<QString> Location{PlatformKey, "Location"};
inline constexpr TSetting<QString> MachineLocation{MachinePlatformKey, "Location"};
// The user's default home area, scrambled, under a program's own key.
inline constexpr const char* AreaInitName = "AreaInit";
} // namespace Setting
