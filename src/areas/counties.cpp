#include "counties.h"

#include "arearecordio.h"
#include "countries.h"
#include "mardodata.h"
#include "states.h"

#include "foundation/datafiles.h"
#include "foundation/myfilestream.h"
#include "foundation/textformat.h"
#include "platform/cp1252.h"
#include "platform/regularfile.h"

#include <algorithm>

const QString kCountiesFileName = QStringLiteral("MARDO.CTY");

namespace {

// What makes county record Number (from 1) unusable, empty when nothing
// does: a name that is no text (none, longer than its field as its stored
// length byte says, or holding control characters), or a state or country
// beyond the lists read before it. Zeros, random bytes or text in the file
// fail here, so no screen shows a county with another's state or a name of
// garbage.
QString CountyDamage(int number, uint8_t storedNameLength, const TCountyDataRec& rec, const TMardoData& owner)
{
    const auto county = [number] { return QStringLiteral("county record %1").arg(number); };
    if (storedNameLength == 0)
        return county() + QStringLiteral(" has no name");
    if (storedNameLength > sizeof(rec.name.chars))
        return county() + QStringLiteral(" gives its name %1 characters, more than its field holds").arg(storedNameLength);
    // Bytes below 0x80 stand for themselves; only the rest need the code page.
    const auto* name = reinterpret_cast<const unsigned char*>(rec.name.chars);
    const auto isControl = [](unsigned char byte) {
        return byte < 0x80 ? IsControlCharacter(QChar(byte)) : IsControlCharacter(Cp1252ToChar(byte));
    };
    if (std::any_of(name, name + rec.name.len, isControl))
        return county() + QStringLiteral(" has a name with control characters");
    if (rec.stateIdx < -1 || rec.stateIdx >= owner.states->Count())
        return county() + QStringLiteral(" names the state %1, outside the %2 states").arg(rec.stateIdx).arg(owner.states->Count());
    if (rec.countryIdx >= owner.countries->Count())
        return county() +
               QStringLiteral(" names the country %1, outside the %2 countries").arg(rec.countryIdx).arg(owner.countries->Count());
    return {};
}

} // namespace

TCounties::TCounties(TMardoData* pOwner) : TArea(int(sizeof(TCountyDataRec)), pOwner)
{
    FTypeName = QStringLiteral("County");
    FTypeNamePlural = QStringLiteral("Counties");

    const QString path = DataPath(kCountiesFileName);
    ReadingFile(path, [&] {
        const QByteArray body = ReadRecordFile(path, 0, kCountyDataRecSize, nullptr);
        ByteReader in(body);
        for (int number = 1; in.Remaining() > 0; ++number) {
            const uint8_t storedNameLength = uint8_t(body[qsizetype(in.Position())]);
            const TCountyDataRec rec = ReadCountyRec(in);
            if (const QString damage = CountyDamage(number, storedNameLength, rec, *owner); !damage.isEmpty())
                throw ELoadMardoError(DamagedFileMessage(path, damage));
            data.AddRec(&rec);
        }
    });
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
