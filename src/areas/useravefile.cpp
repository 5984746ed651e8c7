/*
 * Reads and writes one user-average record field by field: name, a 16-bit count, the fixed array
 * of area strings, then the city record. Writing always includes the city, so records are written
 * in the current layout.
 */
#include "useravefile.h"

#include "arearecordio.h"

TUserAveFileRecord ReadUserAveRecord(ByteReader& in, bool currentLayout)
{
    TUserAveFileRecord record;
    record.name.Read(in);
    record.count = in.U16();
    for (TAreaString& area : record.areas)
        area.Read(in);
    if (currentLayout)
        record.city = ReadCityDataRec(in);
    else
        in.Skip(kOldUserAveRecordSize - kUserAveCityOffset);
    return record;
}

QByteArray UserAveAreasBytes(const TUserAveDiskData& areas)
{
    ByteWriter out;
    for (const TAreaString& area : areas)
        area.Write(out);
    return out.Bytes();
}

QByteArray UserAveRecordBytes(const TUserAveFileRecord& record)
{
    ByteWriter out;
    record.name.Write(out);
    out.U16(record.count);
    const QByteArray areas = UserAveAreasBytes(record.areas);
    // The area bytes are appended raw, right after the count.
    out.Raw(areas.constData(), areas.size());
    WriteCityDataRec(out, record.city);
    return out.Bytes();
}
