#include "counties.h"

#include "arearecordio.h"
#include "mardodata.h"
#include "states.h"

#include "foundation/datafiles.h"

const QString kCountiesFileName = QStringLiteral("MARDO.CTY");

TCounties::TCounties(TMardoData* pOwner) : TArea(int(sizeof(TCountyDataRec)), pOwner)
{
    FTypeName = QStringLiteral("County");
    FTypeNamePlural = QStringLiteral("Counties");

    const QByteArray body = ReadRecordFile(DataPath(kCountiesFileName), 0, kCountyDataRecSize, nullptr);
    ByteReader in(body);
    while (in.Remaining() > 0) {
        const TCountyDataRec rec = ReadCountyRec(in);
        data.AddRec(&rec);
    }
}

bool TCounties::HasArea(int id, const TArea& Area, int areaIdx) const
{
    return id == Area.GetCountyIdx(areaIdx);
}

QString TCounties::GetAreaName(int i) const
{
    return Rec(i)->name.Text();
}

QString TCounties::FullAreaName(int i, bool caps) const
{
    QString name = LocGetAreaName(i);
    if (!name.isEmpty()) {
        const QString state = owner->states->LocGetAreaName(GetDataRec(i).stateIdx);
        if (!state.isEmpty())
            name += QStringLiteral(", ") + state;
    }
    return caps ? UpperCaseAscii(name) : name;
}

int TCounties::GetCountryIdx(int i) const
{
    return GetDataRec(i).countryIdx;
}

int TCounties::GetStateIdx(int i) const
{
    return GetDataRec(i).stateIdx;
}

TCountyDataRec TCounties::GetDataRec(int i) const
{
    if (i >= 0 && i < Count())
        return *Rec(i);
    TCountyDataRec none;
    none.name.Assign(QStringLiteral("(no county)"));
    return none;
}
