#pragma once
// Writers of the area data files, written from the file layouts on their own
// (the program only reads these files), so that a mistake in the program's
// readers cannot cancel itself out in the tests.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace mkdata {

struct Country {
    QString name;     // at most 24 characters
    QString curncy;   // at most 23
    QString curncys;  // at most 23
    uint8_t curSymbol = '$';
    QString exchgDate; // "mm/dd/yyyy"
    double exchgRate = 1;
    QString inflatDate;
    double inflatRate = 0;
    double baseExchg = 1;
    uint8_t id = 0;
};

struct State {
    QString name;  // at most 23
    QString abrev; // at most 2
    bool canada = false;
    int32_t surveySeek = 0;
    int32_t surveyLen = 0;
    uint16_t code = 0;
    uint8_t hpw = 40;
    uint16_t minWage = 0; // cents per hour
    uint8_t countryIdx = 0;
    uint8_t mpy = 0;
};

struct County {
    QString name; // at most 40
    uint16_t code = 0;
    int16_t stateIdx = 0;
    uint8_t countryIdx = 0;
};

struct City {
    QString name; // 2 to 60 characters
    uint8_t cntryIdx = 0;
    int16_t stateIdx = -1;
    int16_t countyIdx = -1;
    std::array<int32_t, 9> sal{};
    std::array<int32_t, 9> col{};
    uint16_t latitude = 0;
    uint16_t longitude = 0;
    uint16_t cityCode = 0;
};

QByteArray CountriesFileBytes(const QString& dataDate, const std::vector<Country>& countries);
QByteArray StatesFileBytes(const std::vector<State>& states);
QByteArray CountiesFileBytes(const std::vector<County>& counties);
// The records unscrambled, and the file as stored.
QByteArray CityRecordBytes(const std::vector<City>& cities);
QByteArray CitiesFileBytes(const std::vector<City>& cities);
void ScrambleInPlace(QByteArray& bytes);

// Text files: Windows-1252 with CR LF line ends.
QByteArray TextFileBytes(const QStringList& lines);

void WriteFileOrDie(const QString& path, const QByteArray& bytes);

} // namespace mkdata
