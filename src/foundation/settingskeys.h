#pragma once
// The foundation's settings (see platform/settingskeys.h).

#include "platform/settingskeys.h"

namespace Setting {
// The maker's web address: home page, support pages, update page.
inline constexpr TSetting<QString> WebSiteURL{PlatformKey, "WebSiteURL", "https://www.qel.example"};
// The shared data library's folder, as the user's own choice and as the
// installer left it for every user.
inline constexpr TSetting<QString> Location{PlatformKey, "Location"};
inline constexpr TSetting<QString> MachineLocation{MachinePlatformKey, "Location"};
// The program folder, recorded for the maker's other programs.
inline constexpr TSetting<QString> VeridUriDir{PlatformKey, "VeridUriDir"};
// The folders of the maker's other programs, as each records its own.
inline constexpr TSetting<QString> KwilDir{PlatformKey, "KwilDir"};
inline constexpr TSetting<QString> NubelaDir{PlatformKey, "NubelaDir"};
inline constexpr TSetting<QString> RavizAziDir{PlatformKey, "RavizAziDir"};
inline constexpr TSetting<QString> ZudodIdaDir{PlatformKey, "ZudodIdaDir"};
inline constexpr TSetting<QString> DurodAveDir{PlatformKey, "DurodAveDir"};
} // namespace Setting
