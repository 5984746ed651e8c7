#pragma once
// Windows settings that Linux lacks, derived from the system's own: the
// country code Windows keeps ("iCountry", the international dialling code
// of the user's country) comes from the system locale's territory.

#include <QLocale>

// 1 for the United States and Canada's 2 aside, the country's dialling
// code; 0 when the territory is not known.
int WindowsCountryCode();

// Where the user's country comes from: the system locale's territory, or
// one chosen in its place (tests choose one; the program never does).
class TTerritorySource {
public:
    virtual ~TTerritorySource() = default;
    virtual QLocale::Territory Territory() const = 0;
};
// The source WindowsCountryCode asks (not owned); nullptr puts the system
// locale back. Returns the source it replaced (nullptr: the locale).
const TTerritorySource* UseTerritorySource(const TTerritorySource* source);
