/*
 * Loads the states and provinces from their record file and answers lookups on them. The
 * constructor reads the records in order, keeping the first Canada and United States whole-country
 * entries and the last entry abbreviated "UK". It raises ELoadMardoError when any of the three is
 * missing. Lookups go through GetDataRec, which yields a zero-filled record for an index out of
 * range. The wage and hours queries fall back to the country's first state when the state's own
 * value is zero.
 */
#include "states.h"

#include "arearecordio.h"

#include "foundation/datafiles.h"
#include "foundation/myfilestream.h"

const QString kStatesFileName = QStringLiteral("VeridUri.sts");

namespace {

double AnnualWage(const TStateDataRec& state)
{
    // With minWage 725 and hpw 40: 725 × 40 × 52 / 100 = 15080.
    return double(state.minWage) * state.hpw * 52 / 100;
}

} // namespace

TStates::TStates(TMardoData* pOwner) : TArea(int(sizeof(TStateDataRec)), pOwner)
{
    FTypeNamePlural = QStringLiteral("States/Provinces");

    const QString path = DataPath(kStatesFileName);
    ReadingFile(path, [&] {
        const QByteArray body = ReadRecordFile(path, 0, kStateDataRecSize, nullptr);
        ByteReader in(body);
        while (in.Remaining() > 0) {
            const TStateDataRec rec = ReadStateRec(in);
            const int position = data.AddRec(&rec);
            // The -1 tests keep the first Canada and US matches. UkStateIdx has no such test, so a
            // later "UK" entry replaces an earlier one.
            if (rec.code == kCanadaStateCode && CanStateIdx == -1)
                CanStateIdx = position;
            if (rec.code == kUSStateCode && USStateIdx == -1)
                USStateIdx = position;
            if (rec.abrev.Text() == QLatin1String("UK"))
                UkStateIdx = position;
        }
    });
    // The three indexes must all be set, or the load aborts.
    if (CanStateIdx == -1 || USStateIdx == -1 || UkStateIdx == -1)
        throw ELoadMardoError(QStringLiteral("There are errors in the VeridUri.sts file. Program must abort."));
}

bool TStates::HasArea(int id, const TArea& Area, int areaIdx) const
{
    return id == Area.GetStateIdx(areaIdx);
}

QString TStates::GetAreaName(int i) const
{
    return Rec(i)->name.Text();
}

int TStates::GetCountryIdx(int i) const
{
    return GetDataRec(i).countryIdx;
}

QString TStates::GetTypeName(int i) const
{
    return GetDataRec(i).canada ? QStringLiteral("Province") : QStringLiteral("State");
}

QString TStates::GetTypeNamePlural(int i) const
{
    if (i == -1)
        return FTypeNamePlural;
    // Here i is not a record index: -1 gives the combined plural, 1 gives "Provinces" and any
    // other value gives "States".
    return i == 1 ? QStringLiteral("Provinces") : QStringLiteral("States");
}

TStateDataRec TStates::GetDataRec(int i) const
{
    // Callers may pass -1 safely: they get canada false and hpw 0.
    if (i < 0 || i >= Count())
        return TStateDataRec{};
    return *Rec(i);
}

QString TStates::ExpandAbbrev(const QString& Area) const
{
    const qsizetype comma = Area.indexOf(QLatin1Char(','));
    // The part after the first comma is upper-cased and trimmed, then compared exactly, so
    // "Springfield, il" matches "IL" and yields "Springfield, Illinois".
    const QString abbreviation = UpperCaseAscii(comma < 0 ? Area : Area.mid(comma + 1)).trimmed();
    for (int i = 0; i < Count(); ++i) {
        if (Rec(i)->abrev.Text() != abbreviation)
            continue;
        const QString name = Rec(i)->name.Text();
        return comma < 0 ? name : Area.left(comma + 1) + QLatin1Char(' ') + name;
    }
    return Area;
}

TStateDataRec TStates::FirstStateOf(int CountryIdx) const
{
    for (int i = 0; i < Count(); ++i)
        if (Rec(i)->countryIdx == CountryIdx)
            return *Rec(i);
    return TStateDataRec{};
}

double TStates::MinimumWage(int StateIdx, int CountryIdx) const
{
    const double own = AnnualWage(GetDataRec(StateIdx));
    // An out-of-range StateIdx also gives 0 here, so the country's first state answers instead.
    return own != 0 ? own : AnnualWage(FirstStateOf(CountryIdx));
}

int TStates::HoursPerWeek(int StateIdx, int CountryIdx) const
{
    const int own = GetDataRec(StateIdx).hpw;
    return own != 0 ? own : FirstStateOf(CountryIdx).hpw;
}
