#pragma once
// The layout of "VERIDURI.USR": an 8-byte date-time header and records of
// 6550 bytes (6502 in files from before April 2011).

#include "useraves.h"

#include <QByteArray>

constexpr int64_t kUserAveHeaderSize = 8;
constexpr int64_t kUserAveRecordSize = 6550;
constexpr int64_t kOldUserAveRecordSize = 6502;
constexpr int64_t kUserAveNameSize = 61;
constexpr int64_t kUserAveAreasSize = 61 * kUserAveAreaEntries;              // 6283
constexpr int64_t kUserAveCityOffset = kUserAveNameSize + 2 + kUserAveAreasSize; // 6346
// Files whose header date is before 1 April 2011 use the old record size.
constexpr double kCurrentLayoutDate = 40634.0;

inline int64_t UserAveRecordOffset(int64_t index)
{
    return kUserAveHeaderSize + index * kUserAveRecordSize;
}

// One record as the file holds it (the city record only in the current layout).
struct TUserAveFileRecord {
    TAreaString name;
    uint16_t count = 0;
    TUserAveDiskData areas{};
    TCityDataRec city{};
};

TUserAveFileRecord ReadUserAveRecord(ByteReader& in, bool currentLayout);
QByteArray UserAveAreasBytes(const TUserAveDiskData& areas);
QByteArray UserAveRecordBytes(const TUserAveFileRecord& record);
