// One record of each area file, written out byte by byte from the file
// layouts, held against both the sample generator's writers and the
// program's readers.

#include "areas/arearecordio.h"
#include "areas/cityfile.h"
#include "layoutwriters.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

QByteArray Zeros(int n)
{
    return QByteArray(n, '\0');
}

// "Ohio", "OH", not Canadian, survey at 0x01020304 for 16 bytes, code 39,
// 40 hours, $8.10, country 12.
const QByteArray kStateRecord = Hex("044f68696f") + Zeros(19) + Hex("024f48") + Hex("00") + Hex("04030201") +
                                Hex("10000000") + Hex("2700") + Hex("28") + Hex("2a03") + Hex("0c") + Hex("00");

// "Kings County", code 47, state 35, country 12.
const QByteArray kCountyRecord = Hex("0c") + QByteArray("Kings County") + Zeros(28) + Hex("2f00") + Hex("2300") + Hex("0c");

// "France", "EURO", "Euros", the euro sign, 0.85 from 10/01/2017, 1.5 from
// 1/5/2017, base rate 0.85, id 67; after the header "10/01/2017".
const QByteArray kCountriesHeader = Hex("0a") + QByteArray("10/01/2017");
const QByteArray kCountryRecord = Hex("06") + QByteArray("France") + Zeros(18) + Hex("04") + QByteArray("EURO") + Zeros(19) +
                                  Hex("05") + QByteArray("Euros") + Zeros(18) + Hex("80") + Hex("0a") +
                                  QByteArray("10/01/2017") + Hex("333333333333eb3f") + Hex("08") + QByteArray("1/5/2017") +
                                  Zeros(2) + Hex("000000000000f83f") + Hex("333333333333eb3f") + Hex("43");

// "Ab-Cd", country 2, no state, a national average; salary differentials
// -1000 0 500 1000 2000 3000 4000 5000 10000, cost of living all 0;
// 38.63 N, 286.00 E, city number 1203.
const QByteArray kCityRecord = Hex("05") + QByteArray("Ab-Cd") + Hex("02") + Hex("ffff") + Hex("0f27") +
                               Hex("18fcffff" "00000000" "f4010000" "e8030000" "d0070000" "b80b0000" "a00f0000" "88130000") + Hex("10270000") +
                               Zeros(36) + Hex("170f") + Hex("b86f") + Hex("b304");

TEST(GoldenBytes, TheGeneratorWritesTheLayouts)
{
    ASSERT_EQ(kStateRecord.size(), 43);
    ASSERT_EQ(kCountyRecord.size(), 46);
    ASSERT_EQ(kCountryRecord.size(), 121);
    ASSERT_EQ(kCityRecord.size(), 5 + 84);

    EXPECT_EQ(mkdata::StatesFileBytes({{QStringLiteral("Ohio"), QStringLiteral("OH"), false, 0x01020304, 16, 39, 40, 810, 12, 0}}),
              kStateRecord);
    EXPECT_EQ(mkdata::CountiesFileBytes({{QStringLiteral("Kings County"), 47, 35, 12}}), kCountyRecord);

    mkdata::Country france{QStringLiteral("France"), QStringLiteral("EURO"), QStringLiteral("Euros"), 0x80,
                           QStringLiteral("10/01/2017"), 0.85, QStringLiteral("1/5/2017"), 1.5, 0.85, 67};
    EXPECT_EQ(mkdata::CountriesFileBytes(QStringLiteral("10/01/2017"), {france}), kCountriesHeader + kCountryRecord);

    mkdata::City city;
    city.name = QStringLiteral("Ab-Cd");
    city.cntryIdx = 2;
    city.stateIdx = -1;
    city.countyIdx = 9999;
    city.sal = {-1000, 0, 500, 1000, 2000, 3000, 4000, 5000, 10000};
    city.latitude = 3863;
    city.longitude = 28600;
    city.cityCode = 1203;
    EXPECT_EQ(mkdata::CityRecordBytes({city}), kCityRecord);
}

TEST(GoldenBytes, TheProgramReadsTheLayouts)
{
    ByteReader state(kStateRecord);
    const TStateDataRec s = ReadStateRec(state);
    EXPECT_EQ(s.name.Text(), QStringLiteral("Ohio"));
    EXPECT_EQ(s.abrev.Text(), QStringLiteral("OH"));
    EXPECT_FALSE(s.canada);
    EXPECT_EQ(s.surveySeek, 0x01020304);
    EXPECT_EQ(s.surveyLen, 16);
    EXPECT_EQ(s.code, 39);
    EXPECT_EQ(s.hpw, 40);
    EXPECT_EQ(s.minWage, 810);
    EXPECT_EQ(s.countryIdx, 12);
    EXPECT_EQ(state.Position(), kStateDataRecSize);

    ByteReader county(kCountyRecord);
    const TCountyDataRec c = ReadCountyRec(county);
    EXPECT_EQ(c.name.Text(), QStringLiteral("Kings County"));
    EXPECT_EQ(c.code, 47);
    EXPECT_EQ(c.stateIdx, 35);
    EXPECT_EQ(c.countryIdx, 12);
    EXPECT_EQ(county.Position(), kCountyDataRecSize);

    ByteReader country(kCountryRecord);
    const TCountriesDataRec f = ReadCountryRec(country);
    EXPECT_EQ(f.name.Text(), QStringLiteral("France"));
    EXPECT_EQ(f.curncy.Text(), QStringLiteral("EURO"));
    EXPECT_EQ(f.curncys.Text(), QStringLiteral("Euros"));
    EXPECT_EQ(f.curSymbol, 0x80);
    EXPECT_EQ(f.exchg.date, 43009.0); // 1 October 2017
    EXPECT_EQ(f.exchg.rate, 0.85);
    EXPECT_EQ(f.inflat.date, 42740.0); // 5 January 2017
    EXPECT_EQ(f.inflat.rate, 1.5);
    EXPECT_EQ(f.baseExchg, 0.85);
    EXPECT_EQ(f.id, 67);
    EXPECT_EQ(country.Position(), kCountryFileRecSize);

    // Written back, the dates take the fixed "mm/dd/yyyy" form.
    ByteWriter back;
    WriteCountryRec(back, f);
    EXPECT_EQ(back.Bytes().size(), kCountryFileRecSize);
    EXPECT_EQ(back.Bytes().mid(93, 11), Hex("0a") + QByteArray("01/05/2017"));
    EXPECT_EQ(back.Bytes().left(93), kCountryRecord.left(93));
    EXPECT_EQ(back.Bytes().mid(104), kCountryRecord.mid(104));

    std::vector<TCityFileRecord> cities;
    QByteArray names;
    ForEachCityRecord(kCityRecord, [&](const TCityFileRecord& read) {
        cities.push_back(read);
        names += read.name.toByteArray();
    });
    ASSERT_EQ(cities.size(), 1u);
    const TCityFileRecord& r = cities[0];
    EXPECT_EQ(names, QByteArray("Ab-Cd"));
    EXPECT_EQ(r.cntryIdx, 2);
    EXPECT_EQ(r.stateIdx, -1);
    EXPECT_EQ(r.countyIdx, 9999);
    EXPECT_EQ(r.salDiff, (std::array<int32_t, 9>{-1000, 0, 500, 1000, 2000, 3000, 4000, 5000, 10000}));
    EXPECT_EQ(r.colDiff, (std::array<int32_t, 9>{}));
    EXPECT_EQ(r.latitude, 3863);
    EXPECT_EQ(r.longitude, 28600);
    EXPECT_EQ(r.cityCode, 1203);
}

TEST(GoldenBytes, CityFileScramblingMatchesTheHandDerivedKey)
{
    // The first sixteen key bytes, worked out by hand from the generator
    // (seed 5160842, state * 134775813 + 1, (state * 255 >> 32) + 1).
    const QByteArray key = Hex("e8371f6312a3daaf132b6f7dca4cfc7a");
    QByteArray zeros(16, '\0');
    ScrambleCityBytes(zeros);
    EXPECT_EQ(zeros, key);
    QByteArray generatorZeros(16, '\0');
    mkdata::ScrambleInPlace(generatorZeros);
    EXPECT_EQ(generatorZeros, key);

    // "United States Average" has length 21: its length byte is stored as 0xFD.
    QByteArray first(1, char(21));
    ScrambleCityBytes(first);
    EXPECT_EQ(uint8_t(first[0]), 0xFD);

    // The key runs on across 64 KiB blocks: scrambling is its own inverse
    // over a file of any length.
    QByteArray big(200000, Qt::Uninitialized);
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    QByteArray twice = big;
    ScrambleCityBytes(twice);
    EXPECT_NE(twice, big);
    QByteArray generator = big;
    mkdata::ScrambleInPlace(generator);
    EXPECT_EQ(twice, generator);
    ScrambleCityBytes(twice);
    EXPECT_EQ(twice, big);

    // Files of any length, whole rounds of eight bytes or not.
    for (int length = 0; length <= 20; ++length) {
        QByteArray mine = big.left(length);
        QByteArray theirs = mine;
        ScrambleCityBytes(mine);
        mkdata::ScrambleInPlace(theirs);
        EXPECT_EQ(mine, theirs) << length;
    }
}

TEST(Equations, LinesThroughTheStoredPoints)
{
    const TCityDataEqs eqs = EquationsFromDifferentials({-1000, 0, 500, 1000, 2000, 3000, 4000, 5000, 10000});
    // Level 0 runs through (15080, 14080) and (24000, 24000).
    EXPECT_FLOAT_EQ(eqs[slWage].coef, 1.1121076f);
    EXPECT_FLOAT_EQ(eqs[slWage].intr, -2690.583f);
    EXPECT_FLOAT_EQ(eqs[slLow].coef, 1.0416666f);
    EXPECT_NEAR(eqs[slLow].intr, -1000.0f, 0.01f);
    EXPECT_FLOAT_EQ(eqs[slManagement4].coef, 1.0061882f);
    EXPECT_FLOAT_EQ(eqs[slManagement4].intr, 3811.8745f);

    const TCityDataEqs flat = EquationsFromDifferentials({});
    for (const TCityEqRec& eq : flat) {
        EXPECT_EQ(eq.coef, 1.0f);
        EXPECT_EQ(eq.intr, 0.0f);
    }
}

} // namespace
