#pragma once
// What a number the user typed or pasted reads as: one rule for the numeric
// fields and for every box that asks for a number.
//
// The separators are fixed whatever the locale: "," separates thousands and
// "." decimals; a blank (also a no-break or narrow no-break space) between a
// digit and three more digits separates thousands too, as in "85 000".
// Currency signs or codes and parentheses around the number are no part of
// it ("US$ 45,000" is 45,000); "(" in front or "-" at either end makes it
// negative. Digits parted by anything else are not one number, so a pasted
// "Level 3: 52000" is refused rather than read as 352,000, and "1e5" rather
// than as 15.

#include <QString>

enum class TTypedNumberFault {
    None,
    // No digit at all, digits parted by something that separates no part of
    // a number, or separators that make no number ("1.2.3").
    NotANumber,
    // A "," that separates no thousands ("45000,5"), or in a whole-number
    // text a "." before three digits ("85.000"), which a German user means
    // as thousands.
    MisplacedSeparator,
};

struct TTypedNumber {
    double value = 0;
    TTypedNumberFault fault = TTypedNumberFault::None;
    bool IsNumber() const { return fault == TTypedNumberFault::None; }
};

// An empty or blank text reads as 0. WholeNumbers: the text stands where no
// decimals are shown, so a "." before three digits is refused instead of
// being read as a decimal point.
TTypedNumber ReadTypedNumber(const QString& typed, bool wholeNumbers);

// The number in a text a numeric field shows ("($1,234.50)"), bare as the
// user edits it ("-1,234.50"): its digits, "," and ".", with "-" in front
// when the text began with "-" or "(" or ended with "-".
QString BareNumberText(const QString& shown);
