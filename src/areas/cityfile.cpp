/*
 * Turns the scrambled city file into in-memory city records. ScrambleCityBytes unscrambles the
 * whole buffer first. ForEachCityRecord then walks the plain bytes and hands each record to a
 * callback. Within that callback, CityDataFromFileRecord must copy the record, because its name
 * still points into the plain buffer. Any bad layout throws ELoadMardoError with one fixed
 * message.
 */
#include "cityfile.h"

#include "foundation/binaryrecord.h"

#include <algorithm>
#include <cstring>

const QString kDatabaseDamagedMessage = QStringLiteral("Zentrimo database is incompatible or damaged.");

namespace {

constexpr uint32_t kScrambleSeed = 5160842;
constexpr uint32_t kScrambleMultiplier = 134775813;
// Bytes after the name: country 1, state and county 2 each, two sets of nine 32-bit differentials
// at 36 each, then latitude, longitude and city code at 2 each, 83 in all.
constexpr int kFixedPartSize = 1 + 2 + 2 + 36 + 36 + 2 + 2 + 2;

[[noreturn]] void Damaged()
{
    throw ELoadMardoError(kDatabaseDamagedMessage);
}

} // namespace

void ScrambleCityBytes(QByteArray& bytes)
{
    ScrambleCityBytes(bytes.data(), bytes.size());
}

void ScrambleCityBytes(char* data, qsizetype size)
{
    // Byte i is combined with the key of the generator's state i + 1
    // (state := state * M + 1, key := (state * 255 >> 32) + 1). Eight copies
    // of the generator run side by side, each eight states ahead of where it
    // was, so eight bytes are done per round with the same keys as one by one.
    constexpr int kLanes = 8;
    uint32_t lane[kLanes];
    uint32_t state = kScrambleSeed;
    // stepMul ends as M^8 and stepAdd as 1 + M + ... + M^7 (mod 2^32), so lane * stepMul + stepAdd
    // moves a lane eight states ahead in one step.
    uint32_t stepMul = 1;
    uint32_t stepAdd = 0;
    for (int j = 0; j < kLanes; ++j) {
        state = state * kScrambleMultiplier + 1;
        lane[j] = state;
        stepMul *= kScrambleMultiplier;
        stepAdd = stepAdd * kScrambleMultiplier + 1;
    }
    // Maps the state's top bits onto 1..255, so the key is never zero and every byte changes.
    const auto key = [](uint32_t s) { return uint8_t(uint32_t((uint64_t(s) * 255) >> 32) + 1); };
    auto* p = reinterpret_cast<unsigned char*>(data);
    qsizetype i = 0;
    for (; i + kLanes <= size; i += kLanes)
        for (int j = 0; j < kLanes; ++j) {
            p[i + j] ^= key(lane[j]);
            lane[j] = lane[j] * stepMul + stepAdd;
        }
    // Under eight bytes remain and lane[j] already holds the state for byte i + j, so the tail
    // uses the lanes without advancing them.
    for (int j = 0; i < size; ++i, ++j)
        p[i] ^= key(lane[j]);
}

TCityDataEqs EquationsFromDifferentials(const std::array<int32_t, 9>& d)
{
    // The sums and their difference are 32-bit integers (wrapping, as the
    // stored figures were made); the division is in extended precision.
    const auto add32 = [](int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); };
    const auto sub32 = [](int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); };
    TCityDataEqs eqs{};
    for (int i = 0; i < kSalLevelCount; ++i) {
        const int32_t low = add32(d[i], LevelSalaries[i]);
        const int32_t high = add32(d[i + 1], LevelSalaries[i + 1]);
        const long double span = (long double)(LevelSalaries[i + 1] - LevelSalaries[i]);
        // With levels 20000 and 30000 and differentials 1000 and 3000: low 21000, high 33000, coef
        // 12000 / 10000 = 1.2, intr 21000 - 20000 * 1.2 = -3000.
        eqs[i].coef = float((long double)sub32(high, low) / span);
        eqs[i].intr = float((long double)low - (long double)LevelSalaries[i] * (long double)eqs[i].coef);
    }
    return eqs;
}

void ForEachCityRecord(const QByteArray& plain, const std::function<void(const TCityFileRecord&)>& take)
{
    if (plain.isEmpty())
        Damaged();
    ByteReader in(plain);
    TCityFileRecord rec;
    while (in.Remaining() > 0) {
        const uint8_t nameLength = in.U8();
        // Checking the whole record length here lets the reads below run without their own bounds
        // checks.
        if (nameLength < 2 || in.Remaining() < nameLength + kFixedPartSize)
            Damaged();
        // Only 60 name bytes are kept, but Skip passes all of them so the next record starts in
        // the right place.
        rec.name = QByteArrayView(plain.constData() + in.Position(), std::min<int>(nameLength, 60));
        in.Skip(nameLength);
        rec.cntryIdx = in.U8();
        rec.stateIdx = in.I16();
        rec.countyIdx = in.I16();
        for (int32_t& v : rec.salDiff)
            v = in.I32();
        for (int32_t& v : rec.colDiff)
            v = in.I32();
        rec.latitude = in.U16();
        rec.longitude = in.U16();
        rec.cityCode = in.U16();
        take(rec);
    }
}

void CityDataFromFileRecord(const TCityFileRecord& stored, TCityDataRec& rec)
{
    rec.city.len = uint8_t(stored.name.size());
    std::memcpy(rec.city.chars, stored.name.data(), size_t(stored.name.size()));
    rec.cntryIdx = stored.cntryIdx;
    rec.stateIdx = stored.stateIdx;
    rec.countyIdx = stored.countyIdx;
    rec.salEq = EquationsFromDifferentials(stored.salDiff);
    rec.colEq = EquationsFromDifferentials(stored.colDiff);
    rec.latitude = stored.latitude;
    rec.longitude = stored.longitude;
    rec.cityCode = stored.cityCode;
    rec.userDef = false;
}
