/*
 * Exercises the text and number helpers with tables of inputs and exact expected strings:
 * fixed-width number formatting with zero padding and thousands commas, lenient parsing, trimming
 * and proper case, delimited fields, pattern-driven dates and base conversion. Each table loop
 * labels its failures with the case's inputs, so one failing row is reported without hiding the
 * others.
 */
#include "foundation/textformat.h"
#include "platform/exceptions.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// One RealToText call: width is a minimum field size that longer text simply exceeds, decimals the
// digits after the point, zeroPad fills the field with zeros after the sign, and commas groups the
// whole part in threes.
struct RealCase {
    int width, decimals;
    bool zeroPad;
    double value;
    bool commas;
    const char* expected;
};

TEST(RealToText, FormatsAsTheFieldRulesSay)
{
    // With zero padding the comma also takes one padding place, so 1234.5 in a field of 10 gives
    // 001,234.50, still ten characters.
    const RealCase cases[] = {
        // The separator takes a leading blank: ten characters in all.
        {10, 2, false, 1234.5, true, "  1,234.50"},
        // The only leading blank is given up; the digits are all kept.
        {8, 0, false, 1234567, true, "1,234,567"},
        {5, 0, false, 123456, true, "123,456"},
        {6, 1, true, -1.24, false, "-001.2"},
        {12, 2, false, -1234567.891, true, "-1,234,567.89"},
        {3, 0, false, 1e6, true, "1,000,000"},
        {10, 2, true, 1234.5, true, "001,234.50"},
        {0, 0, false, 0, false, "0"},
        {6, 2, false, 0.5, false, "  0.50"},
        // Ties on the exact binary value go to the even neighbour.
        {0, 2, false, 0.125, false, "0.12"},
        {0, 2, false, 0.375, false, "0.38"},
        {0, 0, false, 2.5, false, "2"},
        {0, 0, false, 3.5, false, "4"},
        // A negative value keeps its sign; negative zero is zero.
        {0, 2, false, -0.001, false, "-0.00"},
        {0, 2, false, -0.0, false, "0.00"},
        {0, 0, false, 999999.5, true, "1,000,000"},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "," << c.decimals << "," << c.zeroPad << "," << c.value << ","
                                        << c.commas);
        EXPECT_EQ(RealToText(uint8_t(c.width), uint8_t(c.decimals), c.zeroPad, c.value, c.commas),
                  QString::fromLatin1(c.expected));
    }
}

TEST(RealToText, TheLargestValuesWithTheMostDecimals)
{
    const double largest = std::numeric_limits<double>::max();
    // 309 digits, the point and 255 zeros.
    const QString plain = RealToText(0, 255, false, largest, false);
    // The largest double is written out in full rather than in exponent form: 309 whole digits,
    // the point and 255 decimals make 565 characters.
    EXPECT_EQ(plain.size(), 309 + 1 + 255);
    EXPECT_TRUE(plain.startsWith(QStringLiteral("17976931348623157"))) << plain.left(20).toStdString();
    EXPECT_TRUE(plain.endsWith(QLatin1Char('.') + QString(255, QLatin1Char('0'))));
    const QString negative = RealToText(255, 255, true, -largest, true);
    // 309 whole digits fall into 103 groups, so 102 commas are added; a zero-padded width of 255
    // adds nothing because the text is already longer.
    EXPECT_EQ(negative.size(), 1 + 309 + 102 + 1 + 255);
    EXPECT_TRUE(negative.startsWith(QStringLiteral("-179,769,313,486,231,57"))) << negative.left(24).toStdString();
    // 1.5 is exact in binary, so asking for 255 decimals yields only zeros after the 5, with no
    // stray digits.
    EXPECT_EQ(RealToText(0, 255, false, 1.5, false), QStringLiteral("1.5") + QString(254, QLatin1Char('0')));
}

// Unlike RealToText, commas are added after padding to the width: 1234 at width 6 becomes two
// blanks and 1234, then gains a comma for seven characters, and 1234567 at width 8 keeps one blank
// and ends up ten long.
TEST(IntToText, FormatsWithoutGivingBackBlanks)
{
    struct Case {
        int width;
        bool zeroPad, commas;
        int64_t value;
        const char* expected;
    };
    const Case cases[] = {
        {6, false, true, 1234, "  1,234"},
        {1, false, false, 0, "0"},
        {8, false, true, 1234567, " 1,234,567"},
        {0, false, true, -1234567, "-1,234,567"},
        {5, true, false, -12, "-0012"},
        {3, false, true, std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
        {0, false, true, 999, "999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(IntToText(uint8_t(c.width), c.zeroPad, c.commas, c.value), QString::fromLatin1(c.expected));
    }
}

TEST(NumberTextHelpers, InsertCommasAndZeroPad)
{
    // Commas group only the whole part, after any leading blanks and minus sign; digits after the
    // point stay ungrouped, as in 1,234.5678.
    const std::pair<const char*, const char*> commas[] = {
        {"1234567", "1,234,567"}, {"-123", "-123"},         {"  1234.56", "  1,234.56"},
        {"1234.5678", "1,234.5678"}, {"", ""},               {"123", "123"},
        {"-1234", "-1,234"},       {"   -123456", "   -123,456"},
    };
    for (const auto& [in, out] : commas) {
        QString s = QString::fromLatin1(in);
        InsertThousandsCommas(s);
        EXPECT_EQ(s, QString::fromLatin1(out)) << in;
    }
    // Leading blanks become zeros and a minus sign moves to the front, keeping the length: two
    // blanks and -12 turn into -0012.
    const std::pair<const char*, const char*> pads[] = {
        {"  -12", "-0012"}, {"  12", "0012"}, {"12", "12"}, {"", ""}, {" -1.5", "-01.5"},
    };
    for (const auto& [in, out] : pads) {
        QString s = QString::fromLatin1(in);
        ZeroPadNumber(s);
        EXPECT_EQ(s, QString::fromLatin1(out)) << in;
    }
}

TEST(LenientParsers, KeepOnlyDigitsSignAndPoint)
{
    // Every character but digits, '-' and '.' is dropped before the value is read, so 1e5 becomes
    // 15 and (12) loses its brackets; a second point or a minus that is not first leaves
    // unreadable text, which gives 0.
    const std::pair<const char*, double> floats[] = {
        {"$1,234.56", 1234.56}, {"(12)", 12},  {"1.2.3", 0},  {"1e5", 15}, {"", 0},
        {"-", 0},               {"1-2", 0},    {"-3.5", -3.5}, {".5", 0.5}, {"5.", 5},
        {"abc", 0},             {"--1", 0},    {"  7 ", 7},    {"$36,000", 36000},
    };
    for (const auto& [in, out] : floats)
        EXPECT_DOUBLE_EQ(LenientStrToFloat(QString::fromLatin1(in)), out) << in;

    // The integer parser rounds halves to even, 2.5 to 2 and 3.5 to 4, rounds -7.49 to -7, and
    // gives 0 for a value too large for int64.
    const std::pair<const char*, int64_t> ints[] = {
        {"2.5", 2}, {"-2.5", -2}, {"3.5", 4}, {"$36,000", 36000}, {"1.2.3", 0},
        {"99999999999999999999999", 0}, {"-7.49", -7},
    };
    for (const auto& [in, out] : ints)
        EXPECT_EQ(LenientStrToInt64(QString::fromLatin1(in)), out) << in;

    QString s = QStringLiteral("a-1.b2c");
    StripNonNumeric(s);
    EXPECT_EQ(s, QStringLiteral("-1.2"));
}

TEST(TextRoutines, TrimPadAndProperCase)
{
    // Only spaces are trimmed, so a tab stops the trimming at either end; PadRight never shortens
    // a longer text.
    EXPECT_EQ(TrimTrailingSpaces(QStringLiteral("ab \t  ")), QStringLiteral("ab \t"));
    EXPECT_EQ(TrimLeadingSpaces(QStringLiteral("  \tab")), QStringLiteral("\tab"));
    EXPECT_EQ(PadRight(QStringLiteral("ab"), 4), QStringLiteral("ab  "));
    EXPECT_EQ(PadRight(QStringLiteral("abcdef"), 4), QStringLiteral("abcdef"));

    // A letter after a space, a hyphen or a digit starts a word and is raised, while one after an
    // apostrophe is lowered, as in O'neil and 3Rd.
    const std::pair<QString, QString> proper[] = {
        {QStringLiteral("ST. LOUIS"), QStringLiteral("St. Louis")},
        {QStringLiteral("O'NEIL"), QStringLiteral("O'neil")},
        {QStringLiteral("WILKES-BARRE"), QStringLiteral("Wilkes-Barre")},
        {QStringLiteral("3RD"), QStringLiteral("3Rd")},
        {QStringLiteral("  new york"), QStringLiteral("  New York")},
        // Letters outside a-z and A-Z are never changed.
        {QStringLiteral("MONTRÉAL"), QStringLiteral("MontrÉal")},
        {QString(), QString()},
    };
    for (const auto& [in, out] : proper)
        EXPECT_EQ(ProperCase(in), out) << in.toStdString();

    // Listed characters are removed anywhere, then blanks, tabs and line ends are trimmed from
    // both ends.
    EXPECT_EQ(DeleteCharsAndTrim(QStringLiteral(" \t a,b;c \r\n"), CharSetOf(",;")), QStringLiteral("abc"));
    // A set built from the byte 0x80 does not match the euro sign, so the text comes back
    // unchanged.
    EXPECT_EQ(DeleteCharsAndTrim(QStringLiteral("€1"), CharSetOf("\x80")), QStringLiteral("€1"));

    const char a[] = "abcd", b[] = "abXd";
    EXPECT_TRUE(SameBytes(a, b, 2));
    EXPECT_FALSE(SameBytes(a, b, 3));
    EXPECT_TRUE(SameBytes(a, b, 0));
}

TEST(GetDelimitedField, FieldsQuotesAndMissing)
{
    const QString line = QStringLiteral("a,\"b,c\",d");
    struct Case {
        QString line;
        int field;
        QChar delim;
        bool removeQuotes, trim;
        QString expected;
        bool missing;
    };
    // Fields count from 1: field 0 yields empty text not marked missing, a negative number reads
    // the first field, and only a field past the last sets missing; a trailing delimiter leaves an
    // empty but present last field.
    const Case cases[] = {
        {line, 1, u',', false, false, QStringLiteral("a"), false},
        {line, 2, u',', false, false, QStringLiteral("\"b,c\""), false},
        {line, 2, u',', true, false, QStringLiteral("b,c"), false},
        {line, 3, u',', false, false, QStringLiteral("d"), false},
        {line, 4, u',', false, false, QString(), true},
        {line, 0, u',', false, false, QString(), false},
        {line, -3, u',', false, false, QStringLiteral("a"), false},
        {QStringLiteral("a,b,"), 3, u',', false, false, QString(), false},
        {QStringLiteral("  x , y  "), 2, u',', false, true, QStringLiteral("y"), false},
        {QStringLiteral("  x , y  "), 2, u',', false, false, QStringLiteral(" y  "), false},
        {QStringLiteral("1203\t11.50"), 2, u'\t', true, true, QStringLiteral("11.50"), false},
        {QString(), 1, u',', false, false, QString(), false},
        {QString(), 2, u',', false, false, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line.toStdString() << " #" << c.field);
        // missing starts as the opposite of the expected flag, so each case proves the call sets
        // it rather than leaving it alone.
        bool missing = !c.missing;
        EXPECT_EQ(GetDelimitedField(c.line, c.field, c.delim, c.removeQuotes, missing, c.trim), c.expected);
        EXPECT_EQ(missing, c.missing);
    }
    EXPECT_EQ(GetDelimitedFieldTrim(QStringLiteral(" \"q\" , r"), 1, u',', true), QStringLiteral("q"));
}

TEST(StrToDateFmt, ReadsDatesInThePatternsOrder)
{
    struct Case {
        const char *text, *format;
        char sep;
        QDate expected;
    };
    const Case good[] = {
        {"10/01/2017", "mm/dd/yyyy", '/', QDate(2017, 10, 1)},
        {"1/5/2017", "mm/dd/yyyy", '/', QDate(2017, 1, 5)},
        {" 10/01/2017 ", "mm/dd/yyyy", '/', QDate(2017, 10, 1)},
        {"2017-10-01", "yyyy-mm-dd", '-', QDate(2017, 10, 1)},
        {"01.10.2017", "dd.mm.yyyy", '.', QDate(2017, 10, 1)},
        {"02/29/2016", "mm/dd/yyyy", '/', QDate(2016, 2, 29)},
    };
    for (const Case& c : good)
        EXPECT_EQ(StrToDateFmt(QString::fromLatin1(c.text), QString::fromLatin1(c.format), QLatin1Char(c.sep)),
                  c.expected)
            << c.text;

    // Each bad text throws EConvertError: an impossible month or day, empty text, trailing
    // characters, the wrong separator, letters, or an empty part.
    const char* bad[] = {"13/01/2017", "02/29/2017", "", "10/01/2017x", "10-01-2017", "ab/cd/efgh", "10//2017"};
    for (const char* text : bad)
        EXPECT_THROW(StrToDateFmt(QString::fromLatin1(text), QStringLiteral("mm/dd/yyyy"), u'/'), EConvertError)
            << text;
}

TEST(NumberRoutines, ToleranceAndBases)
{
    // 0 means within tolerance, otherwise 1 when the first value is larger and -1 when not; a
    // negative tolerance makes even equal values compare as -1.
    EXPECT_EQ(CompareWithTolerance(1.0, 1.005, 0.01), 0);
    EXPECT_EQ(CompareWithTolerance(2, 1, 0.5), 1);
    EXPECT_EQ(CompareWithTolerance(1, 1, -1), -1);
    EXPECT_EQ(CompareWithTolerance(1, 2, 0.5), -1);

    EXPECT_EQ(BaseNToInt64(QStringLiteral("ff"), 16), 255);
    EXPECT_EQ(BaseNToInt64(QStringLiteral("FF"), 16), 255);
    EXPECT_EQ(BaseNToInt64(QStringLiteral("Z"), 36), 35);
    EXPECT_EQ(BaseNToInt64(QStringLiteral("101"), 2), 5);
    EXPECT_EQ(BaseNToInt64(QString(), 10), 0);
    EXPECT_EQ(Int64ToBaseN(16, 255), QStringLiteral("FF"));
    EXPECT_EQ(Int64ToBaseN(36, 35), QStringLiteral("Z"));
    EXPECT_EQ(Int64ToBaseN(10, 0), QStringLiteral("0"));
    EXPECT_EQ(Int64ToBaseN(2, 5), QStringLiteral("101"));
    EXPECT_EQ(BaseNToInt64(Int64ToBaseN(36, 1234567890123), 36), 1234567890123);

    EXPECT_EQ(DateToDateTimeValue(QDate(2017, 10, 1)), 43009.0);
    EXPECT_EQ(DateToDateTimeValue(QDate(2011, 4, 1)), 40634.0);
    // The fractional part of a date-time value does not affect the date it converts to.
    EXPECT_EQ(DateTimeValueToDate(43009.75), QDate(2017, 10, 1));
}

} // namespace
