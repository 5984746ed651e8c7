#pragma once
// Number texts with "," thousands separators and "." decimals whatever the
// system locale, the lenient parsers for typed and imported numbers, and the
// small text routines of names, delimited files and dates. No routine here
// depends on the C library's locale.

#include <QDate>
#include <QString>
#include <bitset>
#include <cstdint>

// Value in fixed point with Decimals digits, right-justified in Width
// (never cut); Commas inserts separators into the leading blanks first;
// ZeroPad turns the leading blanks into zeros. Rounds to nearest, ties to even.
QString RealToText(uint8_t width, uint8_t decimals, bool zeroPad, double value, bool commas);
QString IntToText(uint8_t width, bool zeroPad, bool commas, int64_t value);
void InsertThousandsCommas(QString& s);
void ZeroPadNumber(QString& s);

// Numeric, a text of digits, "." and "-" only (KeepNumericChars), as a
// plain decimal number ("-1234.5"); false when it is none ("1.2.3", "--5",
// "5-", the empty text).
bool ParseDecimal(const QString& numeric, double& value);
// Keeps only "-", "." and the digits.
QString KeepNumericChars(const QString& s);
void StripNonNumeric(QString& s);
// KeepNumericChars, then a plain decimal conversion; 0 when what is left is
// no number ("(12)" gives 12, "1e5" gives 15: the other characters go first).
double LenientStrToFloat(const QString& s);
// The same, rounded to the nearest integer with ties to even.
int64_t LenientStrToInt64(const QString& s);

// Blanks (code 32 only) removed from the end or the start.
QString TrimTrailingSpaces(const QString& s);
QString TrimLeadingSpaces(const QString& s);
QString PadRight(const QString& s, int len);
// A control character: C0, DEL and C1 (U+0000 to U+001F and U+007F to
// U+009F).
inline bool IsControlCharacter(QChar c)
{
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}
// Typed text as it goes into a file of lines or onto a printed page: every
// control character becomes a blank, so a line end, tab or form feed pasted
// into a field neither starts a new record or page nor jumps to a tab stop.
QString OnOneLine(QString text);
QString ProperCase(const QString& s);

using TCharSet = std::bitset<256>;
TCharSet CharSetOf(const char* chars);
// Every character of CharSet removed, then blanks and control characters
// trimmed at both ends.
QString DeleteCharsAndTrim(const QString& s, const TCharSet& charSet);
bool SameBytes(const void* a, const void* b, int n);

// Field FieldNo (1-based) of a delimited line; delimiters inside double
// quotes do not count. Missing is set when the line has fewer fields.
QString GetDelimitedField(const QString& line, int fieldNo, QChar delim, bool removeQuotes, bool& missing, bool trim);
QString GetDelimitedFieldTrim(const QString& line, int fieldNo, QChar delim, bool removeQuotes);

// Text as a date in the given short pattern ("mm/dd/yyyy") and separator;
// raises EConvertError when it is none.
QDate StrToDateFmt(const QString& text, const QString& shortDateFormat, QChar dateSeparator);

// 0 when |a - b| <= tol, else 1 when a - b is positive and -1 otherwise.
int CompareWithTolerance(double a, double b, double tol);

// Digits "0".."9" and "A".."Z" ("a".."z" alike) in the given base, the last
// character the least significant.
int64_t BaseNToInt64(const QString& s, uint8_t base);
QString Int64ToBaseN(uint8_t base, int64_t value);

// The date-time values that files store: days since 30 December 1899 with
// the time of day as the fraction.
double DateToDateTimeValue(const QDate& date);
QDate DateTimeValueToDate(double value);
