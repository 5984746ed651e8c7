#include "cityfile.h"

#include "foundation/binaryrecord.h"

const QString kDatabaseDamagedMessage = QStringLiteral("Zentrimo database is incompatible or damaged.");

namespace {

constexpr uint32_t kScrambleSeed = 5160842;
constexpr uint32_t kScrambleMultiplier = 134775813;
constexpr int kFixedPartSize = 1 + 2 + 2 + 36 + 36 + 2 + 2 + 2;

[[noreturn]] void Damaged()
{
    throw ELoadMardoError(kDatabaseDamagedMessage);
}

} // namespace

void ScrambleCityBytes(QByteArray& bytes)
{
    uint32_t state = kScrambleSeed;
    char* p = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        state = state * kScrambleMultiplier + 1;
        const uint32_t k = uint32_t((uint64_t(state) * 255) >> 32);
        p[i] = char(uint8_t(p[i]) ^ uint8_t(k + 1));
    }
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
        eqs[i].coef = float((long double)sub32(high, low) / span);
        eqs[i].intr = float((long double)low - (long double)LevelSalaries[i] * (long double)eqs[i].coef);
    }
    return eqs;
}

std::vector<TCityFileRecord> ParseCityRecords(const QByteArray& plain)
{
    if (plain.isEmpty())
        Damaged();
    std::vector<TCityFileRecord> records;
    records.reserve(10000);
    ByteReader in(plain);
    while (in.Remaining() > 0) {
        const uint8_t nameLength = in.U8();
        if (nameLength < 2 || in.Remaining() < nameLength + kFixedPartSize)
            Damaged();
        TCityFileRecord rec;
        QByteArray name(nameLength, Qt::Uninitialized);
        in.Bytes(name.data(), nameLength);
        rec.name = name.left(60);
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
        records.push_back(std::move(rec));
    }
    return records;
}

TCityDataRec CityDataFromFileRecord(const TCityFileRecord& stored)
{
    TCityDataRec rec;
    rec.city.len = uint8_t(stored.name.size());
    std::memcpy(rec.city.chars, stored.name.constData(), size_t(stored.name.size()));
    rec.cntryIdx = stored.cntryIdx;
    rec.stateIdx = stored.stateIdx;
    rec.countyIdx = stored.countyIdx;
    rec.salEq = EquationsFromDifferentials(stored.salDiff);
    rec.colEq = EquationsFromDifferentials(stored.colDiff);
    rec.latitude = stored.latitude;
    rec.longitude = stored.longitude;
    rec.cityCode = stored.cityCode;
    rec.userDef = false;
    return rec;
}
