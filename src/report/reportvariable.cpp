/*
 * Implements the small helpers the report header declares: the T/F Boolean text, the fallback text
 * for a variable no host answers, the literal mark (one private-use character put in front of a
 * value), and page-range arithmetic on From..To pairs.
 */
#include "report/reportvariable.h"

#include <algorithm>

QString BoolToTF(bool value) { return value ? QStringLiteral("T") : QStringLiteral("F"); }

QString DefaultVariableText(const TVariable& v)
{
    // For id 7 with i[0] = 2 and i[1] = 5 this gives "#7 :2  :5".
    return QStringLiteral("#%1 :%2  :%3").arg(v.id).arg(v.i[0]).arg(v.i[1]);
}

namespace {
// A private-use character that neither a template byte nor a cleaned host
// value can hold.
constexpr char16_t kLiteralMark = 0xE200;
} // namespace

QString LiteralText(const QString& value)
{
    // WithoutLiteralMark strips only one mark, so a value that is already marked is returned
    // unchanged rather than marked twice.
    if (IsLiteralText(value))
        return value;
    return QChar(kLiteralMark) + value;
}

bool IsLiteralText(const QString& value) { return value.startsWith(QChar(kLiteralMark)); }

QString WithoutLiteralMark(const QString& value) { return IsLiteralText(value) ? value.mid(1) : value; }

TPrintPageRange TPrintPageRange::After(int pagesBefore) const
{
    const int to = int(To) - pagesBefore;
    // {2, 1} is an empty range: with To 3 and 5 pages before, to is -2.
    if (to < 1)
        return {2, 1};
    // From is clamped to 1: with 4..9 and 5 pages before, the result is 1..4.
    return {uint16_t(std::max(1, int(From) - pagesBefore)), uint16_t(to)};
}

TPrintPageRange TPrintPageRange::Within(const TPrintPageRange& other) const
{
    // For example, 3..8 within 5..12 gives 5..8.
    return {std::max(From, other.From), std::min(To, other.To)};
}

EPrintAborted::EPrintAborted() : EAbort() {}

ERPCexception::ERPCexception() : Exception(QStringLiteral("Variable buffer size limit exceeded")) {}
