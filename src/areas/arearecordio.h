#pragma once
// Field-by-field reading and writing of the area records in their file
// layouts.

#include "arearecords.h"

#include <QDate>

// The bytes after the header of a file of fixed-size records, opened
// read-only and shared. A missing file raises "Error opening file: ", a
// header or record cut short "Error reading from the file: " with the name.
// Memory running out is left to the callers: they name the file for it
// (ReadingFile) around the reading and the records they build from it.
QByteArray ReadRecordFile(const QString& fileName, int headerSize, int recordSize, QByteArray* header);

TStateDataRec ReadStateRec(ByteReader& in);
TCountyDataRec ReadCountyRec(ByteReader& in);

// The countries file stores the rate dates as "m/d/yyyy" texts; a text that
// is no date raises EConvertError.
TCountriesDataRec ReadCountryRec(ByteReader& in);
void WriteCountryRec(ByteWriter& out, const TCountriesDataRec& rec);

TCityDataRec ReadCityDataRec(ByteReader& in);
void WriteCityDataRec(ByteWriter& out, const TCityDataRec& rec);

// A date text of the countries file: month/day/year, the separator being the
// third character, or the second when the third is a digit.
QDate ParseCountryFileDate(const QString& text);
QString FormatCountryFileDate(double dateTimeValue);
