#pragma once
// Windows settings that Linux lacks, derived from the system's own: the
// country code Windows keeps ("iCountry", the international dialling code
// of the user's country) comes from the system locale's territory.

#include <optional>

// 1 for the United States and Canada's 2 aside, the country's dialling
// code; 0 when the territory is not known.
int WindowsCountryCode();

// Tests choose the country instead of the locale (nullopt: the locale again).
void SetWindowsCountryCodeForTesting(std::optional<int> code);
