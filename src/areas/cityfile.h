#pragma once
// The city file: its scrambling, its variable-length records and the
// salary and cost-of-living equations derived from the stored figures.

#include "arearecords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

// Scrambles or unscrambles (the same operation) bytes that begin at the
// start of the file.
void ScrambleCityBytes(QByteArray& bytes);
// The same over Size bytes at Data.
void ScrambleCityBytes(char* data, qsizetype size);

// The equations of the eight levels from nine differentials against
// LevelSalaries: each level's line runs through (r[i], r[i]+d[i]) and
// (r[i+1], r[i+1]+d[i+1]).
TCityDataEqs EquationsFromDifferentials(const std::array<int32_t, 9>& d);

// One record of the file as stored, read in place.
struct TCityFileRecord {
    QByteArrayView name; // Windows-1252, at most 60 bytes kept; into the file's bytes
    uint8_t cntryIdx = 0;
    int16_t stateIdx = 0;
    int16_t countyIdx = 0;
    std::array<int32_t, 9> salDiff{};
    std::array<int32_t, 9> colDiff{};
    uint16_t latitude = 0;
    uint16_t longitude = 0;
    uint16_t cityCode = 0;
};

// Reads the unscrambled bytes record by record, giving each to Take while
// its name still points into Plain; an empty file, a name shorter than two
// characters or a record cut short raises ELoadMardoError.
void ForEachCityRecord(const QByteArray& plain, const std::function<void(const TCityFileRecord&)>& take);

// Fills Rec, zero-filled before, as the in-memory record of a stored one,
// with its equations.
void CityDataFromFileRecord(const TCityFileRecord& stored, TCityDataRec& rec);

extern const QString kDatabaseDamagedMessage;
