#include "report/reportvariable.h"

#include <algorithm>

TPrintPageRange PrintPageRange;
int RunningPageOffset = 0;

QString BoolToTF(bool value) { return value ? QStringLiteral("T") : QStringLiteral("F"); }

QString DefaultVariableText(const TVariable& v)
{
    return QStringLiteral("#%1 :%2  :%3").arg(v.id).arg(v.i[0]).arg(v.i[1]);
}

namespace {
// A private-use character that neither a template byte nor a cleaned host
// value can hold.
constexpr char16_t kLiteralMark = 0xE200;
} // namespace

QString LiteralText(const QString& value)
{
    if (IsLiteralText(value))
        return value;
    return QChar(kLiteralMark) + value;
}

bool IsLiteralText(const QString& value) { return value.startsWith(QChar(kLiteralMark)); }

QString WithoutLiteralMark(const QString& value) { return IsLiteralText(value) ? value.mid(1) : value; }

bool InPrintPageRange(int pageNum) { return PrintPageRange.From <= pageNum && pageNum <= PrintPageRange.To; }

bool AnyPageInPrintRange(int pageCount)
{
    return PrintPageRange.From <= PrintPageRange.To && PrintPageRange.From <= pageCount;
}

TPrintPageRange PrintPageRangeAfter(int pagesBefore)
{
    const int to = int(PrintPageRange.To) - pagesBefore;
    if (to < 1)
        return {2, 1};
    return {uint16_t(std::max(1, int(PrintPageRange.From) - pagesBefore)), uint16_t(to)};
}

TPageRangeGuard::TPageRangeGuard(uint16_t from, uint16_t to) : saved_(PrintPageRange)
{
    PrintPageRange.From = from;
    PrintPageRange.To = to;
}

TPageRangeGuard::~TPageRangeGuard() { PrintPageRange = saved_; }

EPrintAborted::EPrintAborted() : EAbort() {}

ERPCexception::ERPCexception() : Exception(QStringLiteral("Variable buffer size limit exceeded")) {}
