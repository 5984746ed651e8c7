#pragma once
// Number texts for the numeric edit: picture formats ("#,##0.00"), currency
// and percentage, all with "," thousands separators and "." decimals
// whatever the locale, so that each text reads back to the value it shows.

#include <QString>

// Value rounded to Digits significant digits (Digits 0: unchanged).
double RoundToSignificant(double value, int digits);

// A picture format of up to three sections "positive;negative;zero". In a
// section "0" is a digit always shown, "#" a digit shown when significant,
// the first "." the decimal point, a "," anywhere asks for thousands
// separators, and text in quotes or any other character is shown as it
// stands. An empty negative section falls back to the positive one with a
// "-" in front; an empty zero section to the positive one. A value that
// rounds to zero uses the zero section. With no picture at all the value is
// written in the shortest form that reads back exactly.
QString FormatFloatPicture(const QString& picture, double value);

// "$36,000.00"; a negative amount in parentheses: "($1,234.00)". The value
// is first rounded to Digits significant digits, then to Decimals decimals.
QString FormatCurrencyText(double value, int digits, int decimals);

// "5.00%": fixed notation without thousands separators, rounded as above.
QString FormatPercentText(double percent, int digits, int decimals);
