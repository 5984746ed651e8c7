#pragma once
// The settings of e-mail, online services and support (see
// platform/settingskeys.h).

#include "platform/settingskeys.h"

namespace Setting {
// The proxy server the program's internet requests go through.
inline constexpr TSetting<QString> ProxyAddr{PlatformKey, "ProxyAddr"};
inline constexpr TSetting<QString> ProxyPort{PlatformKey, "ProxyPort"};
inline constexpr TSetting<bool> UseProxy{PlatformKey, "UseProxy"};
inline constexpr TSetting<QString> ProxyUser{PlatformKey, "ProxyUser"};
inline constexpr TSetting<QString> ProxyPassword{PlatformKey, "ProxyPassword"};

// The update check: the date of the last check and "true"/"false".
inline constexpr TSetting<QString> OmbrantUpdate{PlatformKey, "OmbrantUpdate"};
inline constexpr TSetting<QString> DisableUpdates{PlatformKey, "DisableUpdates", "false"};

// The account identity; absent means not set.
inline constexpr TSetting<QString> ProgramCode{PlatformKey, "ProgramCode"};
inline constexpr TSetting<QString> CustomerCode{PlatformKey, "CustomerCode"};
inline constexpr TSetting<QString> AccountNumber{PlatformKey, "AccountNumber"};
// The account's name as the support report shows it; empty when absent.
inline constexpr TSetting<QString> AccountName{PlatformKey, "AccountName"};

// The maker's usage-activity service: its base address (empty or absent:
// nothing is posted) and the access key every call carries.
inline constexpr TSetting<QString> ActivityServiceURL{PlatformKey, "ActivityServiceURL"};
inline constexpr TSetting<QString> ActivityServiceKey{PlatformKey, "ActivityServiceKey",
                                                      "7a9f4e21-c58b-4f07-9e3d-a2c4f8b06e19"};

// The maker's two support addresses that the e-mail forms offer as
// recipients ("QEL Data Manager", "QEL Programming Manager"); when a value
// is absent, the address is under the maker's web address
// (manageraddresses.h). An empty value hides its box.
inline constexpr TSetting<QString> DataManagerEmail{PlatformKey, "DataManagerEmail"};
inline constexpr TSetting<QString> ProgrammingManagerEmail{PlatformKey, "ProgrammingManagerEmail"};
// The maker's support mailbox that the installation information is
// e-mailed to; when absent, "support@" at the maker's web address's domain.
inline constexpr TSetting<QString> SupportEmail{PlatformKey, "SupportEmail"};

// The maker's census report and salary-survey pages of the prevailing-wage
// screen: the base addresses of the two services (absent: the maker's web
// address) and the product code every census request carries.
inline constexpr TSetting<QString> CensusServiceURL{PlatformKey, "CensusServiceURL"};
inline constexpr TSetting<QString> SurveyServiceURL{PlatformKey, "SurveyServiceURL"};
inline constexpr TSetting<QString> CensusSubscriptionCode{PlatformKey, "CensusSubscriptionCode", "ZENTRIMO-PW"};
} // namespace Setting
