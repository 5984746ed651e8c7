#include "typednumber.h"

#include "foundation/textformat.h"

namespace {

// Texts longer than this are no number anybody typed; the rest is cut off.
constexpr int kMaxEnteredLength = 80;

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

bool IsSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('.');
}

// A blank with a digit before it and exactly three digits after it
// separates thousands ("85 000", "1 234 567"); it becomes the "," the
// program writes there. Other blanks stay what they are.
QString WithThousandsBlanksAsCommas(const QString& text)
{
    QString result = text;
    for (qsizetype i = 1; i < result.size(); ++i) {
        if (!IsBlank(result[i]) || !IsDigit(result[i - 1]))
            continue;
        qsizetype digits = 0;
        while (i + 1 + digits < result.size() && IsDigit(result[i + 1 + digits]))
            ++digits;
        if (digits == 3)
            result[i] = QLatin1Char(',');
    }
    return result;
}

// Whether the digits of a text belong to one number: between the first
// digit and the last one stand only digits and the number's separators.
bool DigitsFormOneNumber(const QString& text)
{
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (IsDigit(text[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    for (qsizetype i = first + 1; first >= 0 && i < last; ++i)
        if (!IsDigit(text[i]) && !IsSeparator(text[i]))
            return false;
    return true;
}

// Whether every "," of a bare number separates thousands as the program
// writes them: three digits after it and then ",", "." or the end, and none
// after the ".". The separators are fixed whatever the locale, so "45000,5"
// typed under a German habit would otherwise be read as 450005.
bool ThousandsSeparatorsInPlace(const QString& number)
{
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    for (qsizetype comma = number.indexOf(QLatin1Char(',')); comma >= 0;
         comma = number.indexOf(QLatin1Char(','), comma + 1)) {
        if (point >= 0 && comma > point)
            return false;
        for (qsizetype digit = comma + 1; digit <= comma + 3; ++digit)
            if (digit >= number.size() || !IsDigit(number[digit]))
                return false;
        const qsizetype after = comma + 4;
        if (after < number.size() && number[after] != QLatin1Char(',') && number[after] != QLatin1Char('.'))
            return false;
    }
    return true;
}

// Whether a "." of a bare number is followed by exactly three digits:
// "85.000" and "1.000.000" as a German user writes 85,000 and 1,000,000.
// Where no decimals are shown they are read as thousands nowhere, so they
// are refused rather than taken as 85 and 1.
bool PointSeparatesThousands(const QString& number)
{
    for (qsizetype point = number.indexOf(QLatin1Char('.')); point >= 0;
         point = number.indexOf(QLatin1Char('.'), point + 1)) {
        qsizetype digits = 0;
        while (point + 1 + digits < number.size() && IsDigit(number[point + 1 + digits]))
            ++digits;
        if (digits == 3)
            return true;
    }
    return false;
}

} // namespace

QString BareNumberText(const QString& shown)
{
    const QString text = shown.trimmed();
    const bool negative = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('(')) ||
                          text.endsWith(QLatin1Char('-'));
    QString bare = negative ? QStringLiteral("-") : QString();
    for (QChar c : text)
        if (IsDigit(c) || IsSeparator(c))
            bare += c;
    return bare;
}

TTypedNumber ReadTypedNumber(const QString& typed, bool wholeNumbers)
{
    TTypedNumber number;
    const QString text = WithThousandsBlanksAsCommas(typed);
    if (!DigitsFormOneNumber(text)) {
        number.fault = TTypedNumberFault::NotANumber;
        return number;
    }
    QString bare = BareNumberText(text);
    if (!ThousandsSeparatorsInPlace(bare) || (wholeNumbers && PointSeparatesThousands(bare))) {
        number.fault = TTypedNumberFault::MisplacedSeparator;
        return number;
    }
    bare.remove(QLatin1Char(','));
    bare.truncate(kMaxEnteredLength);
    // A text without a single digit (pasted words, a stray letter) is no
    // number at all, not 0; only an empty one is 0.
    if (bare.isEmpty()) {
        if (!typed.trimmed().isEmpty())
            number.fault = TTypedNumberFault::NotANumber;
    } else if (!ParseDecimal(bare, number.value)) {
        number.fault = TTypedNumberFault::NotANumber;
    }
    return number;
}
