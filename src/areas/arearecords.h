#pragma once
// The records the area database exchanges, as the data files define them.
// In memory they are plain values (the record lists copy them byte by byte);
// in files they are read and written field by field (arearecordio.h).

#include "foundation/binaryrecord.h"
#include "foundation/shortstring.h"
#include "platform/cp1252.h"
#include "platform/exceptions.h"

#include <QString>
#include <array>
#include <cstdint>

using TAreaString = TShortString<60>;

// The eight salary levels.
enum TSalLevels : int {
    slWage,
    slLow,
    slMid,
    slHigh,
    slManagement1,
    slManagement2,
    slManagement3,
    slManagement4,
};
constexpr int kSalLevelCount = 8;

// One level's line: for a U.S.-dollar national value x the city's value is
// coef * x + intr.
struct TCityEqRec {
    float coef = 0;
    float intr = 0;
};
using TCityDataEqs = std::array<TCityEqRec, kSalLevelCount>;

// Index values of countyIdx that name no county.
constexpr int16_t kNationalAverageCounty = 9999;
constexpr int16_t kStateLevelCounty = 9998;
constexpr int16_t kHighestCountyIndex = 9996;

// The city record every screen shares; 204 bytes in files.
struct TCityDataRec {
    TAreaString city;
    uint8_t cntryIdx = 0;
    int16_t stateIdx = 0;
    int16_t countyIdx = 0;
    uint8_t reserved1[2] = {};
    TCityDataEqs salEq{};
    TCityDataEqs colEq{};
    uint16_t latitude = 0;
    uint16_t longitude = 0;
    uint16_t cityCode = 0;
    bool userDef = false;
    uint8_t reserved2 = 0;
};
constexpr int kCityDataRecSize = 204;

// A record of the states file (43 bytes).
struct TStateDataRec {
    TShortString<23> name;
    TShortString<2> abrev;
    bool canada = false;
    int32_t surveySeek = 0;
    int32_t surveyLen = 0;
    uint16_t code = 0;
    uint8_t hpw = 0;
    uint16_t minWage = 0;
    uint8_t countryIdx = 0;
    uint8_t mpy = 0;
};
constexpr int kStateDataRecSize = 43;
constexpr uint16_t kUSStateCode = 70;
constexpr uint16_t kCanadaStateCode = 69;

// A record of the counties file (46 bytes).
struct TCountyDataRec {
    TShortString<40> name;
    uint16_t code = 0;
    int16_t stateIdx = 0;
    uint8_t countryIdx = 0;
};
constexpr int kCountyDataRecSize = 46;

// A rate and the date it holds from (days since 30 December 1899).
struct TRateRec {
    double date = 0;
    double rate = 0;
};

// A country in memory; the countries file stores it in 121 bytes.
struct TCountriesDataRec {
    TAreaString name;
    TAreaString curncy;
    TAreaString curncys;
    uint8_t curSymbol = 0;
    TRateRec exchg;
    TRateRec inflat;
    double baseExchg = 0;
    uint8_t id = 0;
};
constexpr int kCountryFileRecSize = 121;
constexpr int kCountryFileHeaderSize = 11;

// Fixed ids of the countries.
constexpr uint8_t kUnitedStatesId = 193;
constexpr uint8_t kCanadaId = 30;
constexpr uint8_t kUnitedKingdomId = 192;

// A suburb: its name and the city record it belongs to.
struct TSuburbRec {
    TAreaString name;
    TCityDataRec* city = nullptr;
};

// The reference salaries in U.S. dollars; level i spans entries i and i+1.
constexpr std::array<int32_t, 9> LevelSalaries = {15080, 24000, 36000, 48000, 72000, 108000, 144000, 192000, 999999};

// Raised when the area data cannot be used.
class ELoadMardoError : public Exception {
    using Exception::Exception;
};
