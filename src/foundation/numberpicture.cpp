/*
 * Turns doubles into display text. FormatFloatPicture splits a picture at semicolons outside
 * quotes, parses each section into literal prefix and suffix text plus digit counts, and picks the
 * zero, negative or positive section for the value. Digits then writes the number from a
 * RealToText rounding. An empty picture gives the shortest exact fixed text, and currency and
 * percent texts are first rounded to significant digits by RoundToSignificant.
 */
#include "numberpicture.h"

#include "textformat.h"

#include <QStringList>
#include <charconv>
#include <cmath>

namespace {

// One section of a picture format, taken apart.
struct PictureSection {
    QString prefix;          // shown before the number
    QString suffix;          // shown after it
    int minIntegerDigits = 0;
    // Position of the last '0' after the point, so "0.#0" needs two decimals, not one.
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    // Set by the first placeholder; literal text met before it goes to prefix, after it to suffix.
    bool hasPlaceholder = false;
};

// Quote characters stay in the section text for ParseSection, and a quote left open runs to the
// end. The list starts with one empty section, so an empty picture gives one section and "a;;b"
// gives three.
QStringList SplitSections(const QString& picture)
{
    QStringList sections(1);
    QChar quote;
    for (QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << QString();
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

// For "#,##0.00": thousands on, minIntegerDigits 1, maxDecimals 2, minDecimals 2.
PictureSection ParseSection(const QString& section)
{
    PictureSection parsed;
    bool afterPoint = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (parsed.hasPlaceholder ? parsed.suffix : parsed.prefix) += c;
            continue;
        }
        switch (c.unicode()) {
        case '"':
        case '\'':
            quote = c;
            break;
        case '0':
        case '#':
            parsed.hasPlaceholder = true;
            if (afterPoint) {
                ++parsed.maxDecimals;
                if (c == QLatin1Char('0'))
                    parsed.minDecimals = parsed.maxDecimals;
            } else if (c == QLatin1Char('0')) {
                ++parsed.minIntegerDigits;
            }
            break;
        case '.':
            // Only the first point is the decimal point; a later one is literal text.
            if (!afterPoint) {
                afterPoint = true;
                parsed.hasPlaceholder = true;
            } else {
                (parsed.hasPlaceholder ? parsed.suffix : parsed.prefix) += c;
            }
            break;
        case ',':
            parsed.thousands = true;
            parsed.hasPlaceholder = true;
            break;
        default:
            (parsed.hasPlaceholder ? parsed.suffix : parsed.prefix) += c;
        }
    }
    return parsed;
}

// The number without sign as the section shows it.
QString Digits(const PictureSection& section, double magnitude)
{
    // Rounds once, at the most decimals the section allows; trailing zeros are then dropped down
    // to minDecimals, so with "0.0#" a text "2.50" shows as "2.5" and "2.00" as "2.0".
    QString text = RealToText(1, uint8_t(section.maxDecimals), false, magnitude, false);
    QString integer = text;
    QString fraction;
    if (const qsizetype point = text.indexOf(QLatin1Char('.')); point >= 0) {
        integer = text.left(point);
        fraction = text.mid(point + 1);
    }
    while (fraction.size() > section.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A section with no '0' before the point, such as "#.0", writes 0.5 as ".5".
    if (integer == QLatin1String("0") && section.minIntegerDigits == 0)
        integer.clear();
    while (integer.size() < section.minIntegerDigits)
        integer.prepend(QLatin1Char('0'));
    if (section.thousands)
        InsertThousandsCommas(integer);
    return fraction.isEmpty() ? integer : integer + QLatin1Char('.') + fraction;
}

bool HasNonZeroDigit(const QString& text)
{
    for (QChar c : text)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return true;
    return false;
}

bool RoundsToZero(const PictureSection& section, double value)
{
    // True when the value, written with the positive section's decimals, has no digit 1 to 9, as
    // when "0.00" writes it as "0.00".
    return !HasNonZeroDigit(RealToText(1, uint8_t(section.maxDecimals), false, std::fabs(value), false));
}

// Shortest text that reads back to the same double, never in exponent form.
QString ShortestText(double value)
{
    // With no precision, fixed to_chars writes the shortest digits that read back exactly; even
    // the smallest subnormal takes under 330 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

double RoundToSignificant(double value, int digits)
{
    if (digits <= 0 || value == 0 || !std::isfinite(value))
        return value;
    char buffer[64];
    // Scientific notation with digits - 1 decimals keeps Digits significant digits: 1234.567 with
    // 3 writes "1.23e+03", read back as 1230.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    double rounded = value;
    std::from_chars(buffer, written.ptr, rounded);
    return rounded;
}

QString FormatFloatPicture(const QString& picture, double value)
{
    const QStringList sections = SplitSections(picture);
    const PictureSection positive = ParseSection(sections.value(0));
    if (!positive.hasPlaceholder && positive.prefix.isEmpty())
        return ShortestText(value);
    const QString zeroPicture = sections.value(2);
    // The zero section is tried first, so a small negative value that rounds to zero takes it
    // rather than the negative section.
    if (!zeroPicture.isEmpty() && RoundsToZero(positive, value)) {
        const PictureSection zero = ParseSection(zeroPicture);
        return zero.prefix + (zero.hasPlaceholder ? Digits(zero, 0) : QString()) + zero.suffix;
    }
    const QString negativePicture = sections.value(1);
    if (value < 0 && !negativePicture.isEmpty()) {
        const PictureSection negative = ParseSection(negativePicture);
        return negative.prefix + (negative.hasPlaceholder ? Digits(negative, -value) : QString()) + negative.suffix;
    }
    // No minus for a value whose digits all round away, so -0.001 with "0.00" gives "0.00".
    const bool minus = value < 0 && !RoundsToZero(positive, value);
    return (minus ? QStringLiteral("-") : QString()) + positive.prefix + Digits(positive, std::fabs(value)) +
           positive.suffix;
}

QString FormatCurrencyText(double value, int digits, int decimals)
{
    const double rounded = RoundToSignificant(value, digits);
    const QString amount = RealToText(1, uint8_t(decimals), false, std::fabs(rounded), true);
    // Parentheses only when the written amount has a non-zero digit, so a tiny negative amount
    // with two decimals shows as "$0.00".
    if (rounded < 0 && HasNonZeroDigit(amount))
        return QStringLiteral("($") + amount + QLatin1Char(')');
    return QLatin1Char('$') + amount;
}

QString FormatPercentText(double percent, int digits, int decimals)
{
    return RealToText(1, uint8_t(decimals), false, RoundToSignificant(percent, digits), false) + QLatin1Char('%');
}
