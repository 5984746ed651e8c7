#pragma once
// The last chosen cities, shared with the maker's other programs through
// "qelcd.dat" in the user's temporary folder: "ZD", then the base and the
// destination city as 51-byte fields (a length byte and up to 50 upper-case
// characters).

#include <QString>

// Writes the header and one role's field, leaving the other field as it
// is. Input and output errors are ignored.
void WriteLastCities(bool IsBase, const QString& Name);

QString LastCitiesFileName();
