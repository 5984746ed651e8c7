/*
 * Formats and parses numbers and dates with fixed "," and "." separators through std::to_chars and
 * std::from_chars, so no locale takes part, beside small text helpers. RealToText and IntToText
 * right-justify the digits, then apply InsertThousandsCommas and ZeroPadNumber in that order, so
 * commas land only between real digits and never among padding zeros. The lenient parsers first
 * cut a text down with KeepNumericChars and then require ParseDecimal to accept all that is left,
 * giving 0 otherwise.
 */
#include "textformat.h"

#include "platform/exceptions.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

QString RightJustified(const QString& s, int width)
{
    return s.size() >= width ? s : QString(width - s.size(), QLatin1Char(' ')) + s;
}

// std::to_chars never looks at the locale and rounds the exact binary value
// to nearest, ties to even.
QString FixedPoint(double value, int decimals)
{
    // Infinities and NaN give the fixed words NAN, INF and -INF instead of digits.
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Room for the longest text there is: a sign, the 309 digits of the
    // largest double, the point and 255 decimals.
    char buffer[1 + 309 + 1 + 255];
    // Decimals is the precision: 2.675 with 2 decimals gives "2.67", because the stored binary
    // value lies just below 2.675.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        throw Exception(QStringLiteral("Number too long to format"));
    // Only an exact zero value loses its "-" below, so -0.001 with 2 decimals keeps "-0.00".
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // Negative zero (a product of zero and a negative number) is no negative value.
    if (value == 0 && text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    return text;
}

bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

QString TrimBlanksAndControls(const QString& s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && IsBlankOrControl(s[start]))
        ++start;
    while (end > start && IsBlankOrControl(s[end - 1]))
        --end;
    return s.mid(start, end - start);
}

int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 10;
    return -1;
}

} // namespace

bool ParseDecimal(const QString& numeric, double& value)
{
    const QByteArray bytes = numeric.toLatin1();
    if (bytes.isEmpty())
        return false;
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // The fixed form takes an optional leading "-" but no "+" and no exponent, and the whole text
    // must be used: "5-" stops early and fails, and a value too large for a double sets an error
    // code and fails too.
    const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    return result.ec == std::errc() && result.ptr == last;
}

void InsertThousandsCommas(QString& s)
{
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    // 0-based index of the last character of the integer part.
    const qsizetype p = dot >= 0 ? dot - 1 : s.size() - 1;
    int counted = 0;
    // Walking left from the units, a "," goes before every third character unless a sign or blank
    // precedes it; inserting at i moves only characters the loop has passed. "1234567" gets a
    // comma at 4, then at 1: "1,234,567".
    for (qsizetype i = p; i >= 0; --i) {
        ++counted;
        if (counted % 3 == 0 && i > 0) {
            const QChar before = s[i - 1];
            if (before != QLatin1Char('-') && before != QLatin1Char(' '))
                s.insert(i, QLatin1Char(','));
        }
    }
}

void ZeroPadNumber(QString& s)
{
    // Leading blanks become zeros, then a "-" is moved to the front: "  -12" becomes "00-12" and
    // then "-0012".
    for (QChar& c : s) {
        if (c != QLatin1Char(' '))
            break;
        c = QLatin1Char('0');
    }
    const qsizetype minus = s.indexOf(QLatin1Char('-'));
    if (minus >= 0) {
        s.remove(minus, 1);
        s.prepend(QLatin1Char('-'));
    }
}

QString RealToText(uint8_t width, uint8_t decimals, bool zeroPad, double value, bool commas)
{
    QString s = RightJustified(FixedPoint(value, decimals), width);
    if (commas) {
        InsertThousandsCommas(s);
        // 1234.5 at width 9 with 2 decimals is "  1234.50"; commas make the ten characters "
        // 1,234.50", and one leading blank goes to give " 1,234.50". Only blanks are dropped, so a
        // number with no room keeps its longer text.
        while (s.size() > width && s.startsWith(QLatin1Char(' ')))
            s.remove(0, 1);
    }
    if (zeroPad)
        ZeroPadNumber(s);
    return s;
}

QString IntToText(uint8_t width, bool zeroPad, bool commas, int64_t value)
{
    QString s = RightJustified(QString::number(value), width);
    if (commas)
        InsertThousandsCommas(s);
    if (zeroPad)
        ZeroPadNumber(s);
    return s;
}

QString KeepNumericChars(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('.'))
            out += c;
    return out;
}

void StripNonNumeric(QString& s)
{
    s = KeepNumericChars(s);
}

double LenientStrToFloat(const QString& s)
{
    double value = 0;
    // A text without digits leaves nothing or only signs and points, which ParseDecimal refuses,
    // so it gives 0.
    return ParseDecimal(KeepNumericChars(s), value) ? value : 0.0;
}

int64_t LenientStrToInt64(const QString& s)
{
    double value = 0;
    if (!ParseDecimal(KeepNumericChars(s), value))
        return 0;
    const double rounded = std::nearbyint(value); // the default mode: ties to even
    // The bound is 2^63: values at or above it, or below -2^63, do not fit int64_t and give 0.
    // Ties to even make "2.5" give 2 and "3.5" give 4.
    if (!(rounded >= -9.2233720368547748e18 && rounded < 9.2233720368547748e18))
        return 0;
    return int64_t(rounded);
}

QString TrimTrailingSpaces(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && s[end - 1] == QLatin1Char(' '))
        --end;
    return s.left(end);
}

QString OnOneLine(QString text)
{
    for (QChar& c : text)
        if (IsControlCharacter(c))
            c = QLatin1Char(' ');
    return text;
}

QString TrimLeadingSpaces(const QString& s)
{
    qsizetype start = 0;
    while (start < s.size() && s[start] == QLatin1Char(' '))
        ++start;
    return s.mid(start);
}

QString PadRight(const QString& s, int len)
{
    return s.size() >= len ? s : s + QString(len - s.size(), QLatin1Char(' '));
}

QString ProperCase(const QString& s)
{
    QString out = s;
    qsizetype i = 0;
    while (i < out.size() && out[i].unicode() < 33)
        ++i;
    bool wordStart = true;
    // Only ASCII letters change case: "hello WORLD" gives "Hello World", "smith-jones" gives
    // "Smith-Jones", "o'neil" gives "O'neil", and "3rd" gives "3Rd", since a digit ends a word.
    for (; i < out.size(); ++i) {
        const char16_t u = out[i].unicode();
        if (wordStart && u >= 'a' && u <= 'z')
            out[i] = QChar(char16_t(u - 32));
        else if (!wordStart && u >= 'A' && u <= 'Z')
            out[i] = QChar(char16_t(u + 32));
        // A word begins after every character that is neither above code 64
        // nor an apostrophe: blanks, digits and punctuation end a word.
        wordStart = u <= 64 && u != '\'';
    }
    return out;
}

TCharSet CharSetOf(const char* chars)
{
    TCharSet set;
    // The cast keeps bytes above 127 from indexing the set as negative numbers where char is
    // signed.
    for (const char* p = chars; *p; ++p)
        set.set(static_cast<unsigned char>(*p));
    return set;
}

QString DeleteCharsAndTrim(const QString& s, const TCharSet& charSet)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c.unicode() > 255 || !charSet.test(c.unicode()))
            out += c;
    return TrimBlanksAndControls(out);
}

bool SameBytes(const void* a, const void* b, int n)
{
    return n <= 0 || std::memcmp(a, b, size_t(n)) == 0;
}

QString GetDelimitedField(const QString& line, int fieldNo, QChar delim, bool removeQuotes, bool& missing, bool trim)
{
    missing = false;
    // Field 0 is empty without being missing; a negative number means the first field.
    if (fieldNo == 0)
        return {};
    if (fieldNo < 0)
        fieldNo = 1;
    const QString text = trim ? TrimBlanksAndControls(line) : line;
    qsizetype pos = 0;
    bool inQuotes = false;
    // pos advances after each character, so once the delimiter before the wanted field is counted
    // it points just past it. Quotes toggle across the line: in a,"b,c",d the quoted comma is not
    // counted and field 3 is d.
    for (int passed = 0; passed < fieldNo - 1; ++pos) {
        // A line ending in a delimiter still has an empty last field ("a,b," gives field 3 as
        // empty, not missing).
        if (pos >= text.size()) {
            missing = true;
            return {};
        }
        if (text[pos] == QLatin1Char('"'))
            inQuotes = !inQuotes;
        else if (text[pos] == delim && !inQuotes)
            ++passed;
    }
    qsizetype end = pos;
    inQuotes = false;
    while (end < text.size() && !(text[end] == delim && !inQuotes)) {
        if (text[end] == QLatin1Char('"'))
            inQuotes = !inQuotes;
        ++end;
    }
    QString field = text.mid(pos, end - pos);
    if (removeQuotes)
        field.remove(QLatin1Char('"'));
    if (trim)
        field = TrimBlanksAndControls(field);
    return field;
}

QString GetDelimitedFieldTrim(const QString& line, int fieldNo, QChar delim, bool removeQuotes)
{
    bool missing = false;
    return GetDelimitedField(line, fieldNo, delim, removeQuotes, missing, true);
}

QDate StrToDateFmt(const QString& text, const QString& shortDateFormat, QChar dateSeparator)
{
    const auto fail = [&text]() -> QDate {
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    };
    // The order of day, month and year follows the pattern's first letters.
    QString order;
    // Each of d, m and y counts at its first occurrence, "e" as a year: "dd.mm.yyyy" gives "dmy".
    // A pattern lacking one of the three falls back to month, day, year.
    for (QChar c : shortDateFormat.toLower()) {
        const QChar k = c == QLatin1Char('e') ? QLatin1Char('y') : c;
        if ((k == QLatin1Char('d') || k == QLatin1Char('m') || k == QLatin1Char('y')) && !order.contains(k))
            order += k;
    }
    if (order.size() != 3)
        order = QStringLiteral("mdy");

    int numbers[3] = {0, 0, 0};
    int digitCounts[3] = {0, 0, 0};
    int count = 0;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && text[i] == QLatin1Char(' '))
            ++i;
    };
    skipBlanks();
    while (count < 3) {
        int digits = 0;
        int value = 0;
        // At most nine ASCII digits per number keep the value within int; a tenth digit stays
        // unread and the text then fails the end check.
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128 && digits < 9) {
            value = value * 10 + (text[i].unicode() - '0');
            ++digits;
            ++i;
        }
        if (digits == 0)
            return fail();
        numbers[count] = value;
        digitCounts[count] = digits;
        ++count;
        skipBlanks();
        // A separator is consumed only before a third number; one after the third, or a trailing
        // one, leaves text unread or an empty number and fails.
        if (i < text.size() && text[i] == dateSeparator && count < 3) {
            ++i;
            skipBlanks();
            continue;
        }
        break;
    }
    if (i != text.size() || count < 2)
        return fail();

    int year = QDate::currentDate().year();
    int month = 0;
    int day = 0;
    int yearDigits = 4;
    if (count == 2) {
        // Two numbers are day and month in the pattern's order; the year is the current one.
        const QString dm = QString(order).remove(QLatin1Char('y'));
        month = dm[0] == QLatin1Char('m') ? numbers[0] : numbers[1];
        day = dm[0] == QLatin1Char('d') ? numbers[0] : numbers[1];
    } else {
        for (int k = 0; k < 3; ++k) {
            if (order[k] == QLatin1Char('y')) {
                year = numbers[k];
                yearDigits = digitCounts[k];
            } else if (order[k] == QLatin1Char('m')) {
                month = numbers[k];
            } else {
                day = numbers[k];
            }
        }
        // Only a year of one or two digits is windowed, so "0012" stays year 12. Were the current
        // year 2090, "30" would give 2030, more than 50 years back, and so 2130.
        if (yearDigits <= 2 && year < 100) {
            // Two-digit years fall within the 50 years either side of now.
            const int now = QDate::currentDate().year();
            year += (now / 100) * 100;
            if (year < now - 50)
                year += 100;
            else if (year > now + 50)
                year -= 100;
        }
    }
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1)
        return fail();
    return date;
}

int CompareWithTolerance(double a, double b, double tol)
{
    if (std::fabs(a - b) <= tol)
        return 0;
    return a - b > 0 ? 1 : -1;
}

int64_t BaseNToInt64(const QString& s, uint8_t base)
{
    // Unsigned arithmetic: an over-long text wraps instead of overflowing.
    uint64_t result = 0;
    // Characters with no digit value are skipped: in base 16 "1-F" reads as 1, then 1 x 16 + 15 =
    // 31.
    for (QChar c : s) {
        const int digit = DigitValue(c);
        if (digit >= 0)
            result = result * base + uint64_t(digit);
    }
    return int64_t(result);
}

QString Int64ToBaseN(uint8_t base, int64_t value)
{
    if (base < 2 || base > 36)
        return {};
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    // Negated in unsigned arithmetic, so the most negative int64_t gives 2^63 without overflow;
    // -255 in base 16 becomes "-FF".
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    QString out;
    while (magnitude > 0) {
        out.prepend(QLatin1Char(digits[magnitude % base]));
        magnitude /= base;
    }
    if (negative)
        out.prepend(QLatin1Char('-'));
    return out;
}

double DateToDateTimeValue(const QDate& date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}

QDate DateTimeValueToDate(double value)
{
    // floor drops the time of day and takes a negative fraction to the day before: -0.5 gives 29
    // December 1899.
    return QDate(1899, 12, 30).addDays(qint64(std::floor(value)));
}
