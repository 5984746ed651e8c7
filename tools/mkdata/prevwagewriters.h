#pragma once
// Writers of the occupational wage files of the data library and of the
// sample sibling program's position files, written from the file layouts
// on their own (the program only reads these files), so that a mistake in
// the program's readers cannot cancel itself out in the tests.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace mkdata {

// A record of "ZPOesAreas.dat" (67 bytes).
struct OesArea {
    int64_t areaCode = 0;
    QString name; // at most 45 characters
    int32_t areaKey = 0;
    int32_t dataOffset = 0;
    uint8_t countryId = 0;
};

// A record of "ZpOesData.dat" (26 bytes).
struct OesWage {
    int64_t areaCode = 0;
    int32_t socNumber = 0;
    uint8_t wageType = 1;
    int32_t meanWage = 0;
    int32_t level1Wage = 0;
    int32_t level4Wage = 0;
    uint8_t countryId = 0;
};

// A record of "ZPSocDes.idx" (212 bytes) and its description's bytes.
struct SocEntry {
    int32_t socNumber = 0;
    QString title; // at most 200 characters
    QByteArray description; // rich text, at most 65,535 bytes
};

// A record of "zipdata.dat" (60 bytes).
struct ZipEntry {
    QString zip;     // at most 7 characters
    QString poCity;  // at most 30
    QString poState; // 2
    uint16_t cityCode = 0;
    double longitude = 0;
    double latitude = 0;
};

// A position of the sample sibling program: its record in "ZudodIda.pdt"
// (102 bytes) and its line in the position library's own file.
struct Position {
    QString title; // at most 70 characters
    int32_t jobNumber = 0;
    int32_t dotCode = 0;
    int32_t altNumber = 0;
    int32_t socNumber = 0;
    char svpDigit = '1';
    uint16_t nocCode = 0;
    int32_t nationalSalary = 0;
    uint8_t dotFlag = 0;
    QStringList altTitles;
    QByteArray longDescription; // rich text, at most 10,000 bytes
};

QByteArray OesAreaRecordBytes(const OesArea& area);
QByteArray OesWageRecordBytes(const OesWage& wage);
QByteArray ZipRecordBytes(const ZipEntry& zip);
QByteArray PdtRecordBytes(const Position& position);

QByteArray OesAreasFileBytes(const std::vector<OesArea>& areas);
QByteArray OesWagesFileBytes(const std::vector<OesWage>& wages);
// The index and the descriptions file: each index record holds the offset
// and length of its entry's description there.
struct SocFiles {
    QByteArray index;
    QByteArray descriptions;
};
SocFiles SocFilesBytes(const std::vector<SocEntry>& entries);
QByteArray ZipFileBytes(const std::vector<ZipEntry>& zips);
// An 11-byte header, then record n (from 1) for positions[n - 1].
QByteArray PdtFileBytes(const std::vector<Position>& positions);
// The sample position library's own file (UTF-8 text, one position a
// line: number, title, job number, code, alternate number, SOC, SVP digit,
// alternate titles joined by "|", long description).
QByteArray PositionListBytes(const std::vector<Position>& positions);

// Text as rich text: "\", "{" and "}" escaped, Windows-1252 characters
// above 127 as \'hh, anything else as \uN?.
QByteArray RtfEscaped(const QString& text);

} // namespace mkdata
