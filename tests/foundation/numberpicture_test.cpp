/*
 * Pins the text that FormatFloatPicture, FormatCurrencyText and FormatPercentText give for sample
 * values. Each case pairs a picture, or digit and decimal limits, with its expected output.
 */
#include "foundation/numberpicture.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatFloatPicture, SectionsPlaceholdersAndLiterals)
{
    const struct {
        const char* picture;
        double value;
        const char* text;
    } cases[] = {
        {"#,##0;;", 1234.4, "1,234"},
        {"#,##0;;", -5, "-5"},
        {"#,##0;;", 0, "0"},
        {"#,##0;;", -0.4, "0"},
        {"#,##0;;", 1234567.5, "1,234,568"},
        {",0.00;;", 1234.5, "1,234.50"},
        {"#,##0.00;;", 0.5, "0.50"},
        {"#.##;;", 0.5, ".5"},
        {"0.0#;;", 2, "2.0"},
        {"0.0#;;", 2.125, "2.12"},
        {"000;;", 7, "007"},
        {"#,##0;(#,##0);", -1234, "(1,234)"},
        {"#,##0;;\"none\"", 0.2, "none"},
        {"$#,##0 'each';;", 12, "$12 each"},
        {";;", 0.1, "0.1"},
    };
    // A picture has positive, negative and zero sections separated by semicolons. With the
    // negative section empty, -5 shows as -5, and -0.4 rounds to 0 and shows without a sign.
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloatPicture(QString::fromUtf8(c.picture), c.value), QString::fromUtf8(c.text))
            << c.picture << " " << c.value;
}

TEST(FormatCurrencyText, DollarsWithParenthesesForNegatives)
{
    EXPECT_EQ(FormatCurrencyText(36000, 12, 0), QStringLiteral("$36,000"));
    EXPECT_EQ(FormatCurrencyText(-1234, 12, 2), QStringLiteral("($1,234.00)"));
    // -0.001 rounds to 0.00 at two decimals, so it gets no parentheses.
    EXPECT_EQ(FormatCurrencyText(-0.001, 12, 2), QStringLiteral("$0.00"));
    // Digits limits the significant digits before Decimals applies.
    EXPECT_EQ(FormatCurrencyText(123456.78, 4, 2), QStringLiteral("$123,500.00"));
    // At 12 digits, 1234567890123 keeps its first twelve digits and its thirteenth becomes 0.
    EXPECT_EQ(FormatCurrencyText(1234567890123.0, 12, 0), QStringLiteral("$1,234,567,890,120"));
}

TEST(FormatPercentText, FixedWithoutSeparators)
{
    EXPECT_EQ(FormatPercentText(5, 12, 2), QStringLiteral("5.00%"));
    EXPECT_EQ(FormatPercentText(1234.5, 12, 1), QStringLiteral("1234.5%"));
    // -2.25 at one decimal gives -2.2.
    EXPECT_EQ(FormatPercentText(-2.25, 12, 1), QStringLiteral("-2.2%"));
}

} // namespace
