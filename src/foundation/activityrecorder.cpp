/*
 * Turns doubles, integers and dates into text and passes them to the string Post that each
 * recorder implements. Also keeps the factory that MakeActivityRecorder calls, falling back to the
 * silent recorder while no factory is installed.
 */
#include "activityrecorder.h"

#include "textformat.h"

TActivityRecorder* ActivityRecorder = nullptr;

namespace {
// Empty until SetActivityRecorderFactory is called; an empty function counts as none.
TActivityRecorderFactory recorderFactory;
}

void TActivityRecorder::Post(const QString& Screen, const QString& VarName, double Value, bool FlushBuffer)
{
    Post(Screen, VarName, RealToText(1, 0, false, Value, false), FlushBuffer);
}

void TActivityRecorder::Post(const QString& Screen, const QString& VarName, long double Value, bool FlushBuffer)
{
    // Narrowed to double first, so a long double goes through the same rounding to text as a
    // double.
    Post(Screen, VarName, double(Value), FlushBuffer);
}

void TActivityRecorder::Post(const QString& Screen, const QString& VarName, int Value, bool FlushBuffer)
{
    Post(Screen, VarName, IntToText(1, false, false, Value), FlushBuffer);
}

void TActivityRecorder::Post(const QString& Screen, const QString& VarName, const QDateTime& Value, bool FlushBuffer)
{
    // QDate's own format is the C locale's: digits and "/" as written.
    Post(Screen, VarName, Value.date().toString(QStringLiteral("MM/dd/yyyy")), FlushBuffer);
}

void SetActivityRecorderFactory(TActivityRecorderFactory factory)
{
    recorderFactory = std::move(factory);
}

std::unique_ptr<TActivityRecorder> MakeActivityRecorder()
{
    if (recorderFactory)
        return recorderFactory();
    return std::make_unique<TSilentActivityRecorder>();
}
