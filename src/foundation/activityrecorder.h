#pragma once
// What screens post their usage facts to. The posting recorder, which sends
// them to the maker's web service from a thread of its own, lives with the
// online services and is handed in by the program's start-up through the
// factory below; until then a recorder that does nothing stands in for it.

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class TActivityRecorder {
public:
    virtual ~TActivityRecorder() = default;
    // Records VarName=Value for Screen (a later value of the same name
    // replaces the earlier one); FlushBuffer asks for the facts to be sent.
    virtual void Post(const QString& Screen, const QString& VarName, const QString& Value, bool FlushBuffer) = 0;
    virtual void FlushBuffer() = 0;

    // The same with a value turned into text first: a number rounded to a
    // whole one, ties to even ("1234"), an integer as its digits, a date as
    // "mm/dd/yyyy" with "/" whatever the locale, so the service reads every
    // value one way.
    void Post(const QString& Screen, const QString& VarName, double Value, bool FlushBuffer);
    void Post(const QString& Screen, const QString& VarName, long double Value, bool FlushBuffer);
    void Post(const QString& Screen, const QString& VarName, int Value, bool FlushBuffer);
    void Post(const QString& Screen, const QString& VarName, const QDateTime& Value, bool FlushBuffer);
};

class TSilentActivityRecorder : public TActivityRecorder {
public:
    using TActivityRecorder::Post;
    void Post(const QString&, const QString&, const QString&, bool) override { }
    void FlushBuffer() override { }
};

// The one recorder; created by the area database unit's initialization.
extern TActivityRecorder* ActivityRecorder;

// How that initialization makes the recorder: the start-up wiring installs
// the posting recorder's factory; by default the silent one is made.
using TActivityRecorderFactory = std::function<std::unique_ptr<TActivityRecorder>()>;
void SetActivityRecorderFactory(TActivityRecorderFactory factory);
std::unique_ptr<TActivityRecorder> MakeActivityRecorder();
