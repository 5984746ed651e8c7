#pragma once
// The city file: its scrambling, its variable-length records and the
// salary and cost-of-living equations derived from the stored figures.

#include "arearecords.h"

#include <QByteArray>
#include <vector>

// Scrambles or unscrambles (the same operation) bytes that begin at the
// start of the file.
void ScrambleCityBytes(QByteArray& bytes);

// The equations of the eight levels from nine differentials against
// LevelSalaries: each level's line runs through (r[i], r[i]+d[i]) and
// (r[i+1], r[i+1]+d[i+1]).
TCityDataEqs EquationsFromDifferentials(const std::array<int32_t, 9>& d);

// One record of the file as stored.
struct TCityFileRecord {
    QByteArray name; // Windows-1252, at most 60 bytes kept
    uint8_t cntryIdx = 0;
    int16_t stateIdx = 0;
    int16_t countyIdx = 0;
    std::array<int32_t, 9> salDiff{};
    std::array<int32_t, 9> colDiff{};
    uint16_t latitude = 0;
    uint16_t longitude = 0;
    uint16_t cityCode = 0;
};

// Parses the unscrambled bytes; an empty file, a name shorter than two
// characters or a record cut short raises ELoadMardoError.
std::vector<TCityFileRecord> ParseCityRecords(const QByteArray& plain);

// The in-memory record of a stored one, with its equations.
TCityDataRec CityDataFromFileRecord(const TCityFileRecord& stored);

extern const QString kDatabaseDamagedMessage;
