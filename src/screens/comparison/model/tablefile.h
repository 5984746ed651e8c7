#pragma once
// The comparison list's table file (".tbl"): fixed fields, little-endian,
// no padding between them.
//
//   offset  size  content
//        0    11  identifier: length byte 10 and "RURARARA03"
//       11    61  the base city's name field
//       72    96  income levels 1 to 6, each v then usv (8-byte doubles)
//      168  61 each  one name field per row, row 0 first
//
// The older format ("ZEZUVAVE02") holds five levels (80 bytes) and its rows
// start at offset 152; it is read, never written. A name field is a length
// byte from 0 to 60, the name in Windows-1252 and zeros up to 61 bytes; a
// name of length 0 is a blank row.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// One income level: v in the table's currency and pay period, usv the same
// level in U.S. dollars a year (the master value).
struct TIncomeLevelRec {
    double v = 0;
    double usv = 0;
    bool operator==(const TIncomeLevelRec&) const = default;
};
constexpr int kIncomeLevelCount = 6;
constexpr int kOldIncomeLevelCount = 5;
// Levels 1 to 6 at indexes 0 to 5; the older file's five likewise.
using TIncomeLevels = std::array<TIncomeLevelRec, kIncomeLevelCount>;
using TOldIncomeLevels = std::array<TIncomeLevelRec, kOldIncomeLevelCount>;

constexpr int kTableIdSize = 11;
constexpr int kTableNameFieldSize = 61;
constexpr int kTableNameLength = 60;
constexpr int kTableRowsOffset = 168;
constexpr int kOldTableRowsOffset = 152;

enum class TTableFileFormat { Current, Old };

struct TTableFileContent {
    TTableFileFormat format = TTableFileFormat::Current;
    QString baseCity;
    TIncomeLevels levels{};       // the current format's
    TOldIncomeLevels oldLevels{}; // the older format's
    // The stored row names, row 0 first; "" for a blank row.
    QStringList rows;
};

// The format the identifier at the head of a file names; none when it is
// neither.
std::optional<TTableFileFormat> TableFileFormatOf(QByteArrayView head);

// A whole file in the current format: every name upper-cased and cut to 60
// characters, at least one row field.
QByteArray TableFileBytes(const QString& baseCity, const TIncomeLevels& levels, const QStringList& rows);

// Reads a file whose identifier TableFileFormatOf recognised, keeping at
// most MaxRows rows. A length byte beyond 60 counts as 60. A file too short
// for its levels, or whose last row field is cut short, raises EReadError
// naming FileName.
TTableFileContent ParseTableFile(QByteArrayView bytes, const QString& fileName, int maxRows);

// The size a file of Rows row fields has in Format.
int TableFileSize(TTableFileFormat format, int rows);
