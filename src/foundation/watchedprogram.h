#pragma once
// The desktop's helper programs (xdg-open, xdg-email) do one job and end:
// their exit status says whether a browser, file manager or mail program
// took what they were given. Such a helper may also run that program in the
// foreground and end only when the user closes it, so the status is taken
// without blocking the window and without waiting long: an exit with
// status 0 within the watch period is success, any other end a failure, and
// a helper still running when the period ends has evidently started the
// program it was asked for; it counts as a success and is left to run, also
// after this program ends.

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

class QObject;

struct TWatchedEnd {
    bool ok = false;
    // The helper's exit status; -1 when it could not be started or crashed,
    // 0 when it was still running.
    int exitCode = -1;
};
using TWatchedDone = std::function<void(const TWatchedEnd&)>;

// How long a helper is watched: long enough for xdg-open or xdg-email to
// fail on a desktop that has no program for the job.
inline constexpr std::chrono::milliseconds kWatchPeriod{5000};

// Starts Program with Arguments (no shell, no input, its output discarded)
// and, from the event loop, calls Done once with the outcome; never when
// Context was given and is gone by then. The helper is watched for Period.
void StartWatchedProgram(const QString& program, const QStringList& arguments, const QObject* context,
                         TWatchedDone done, std::chrono::milliseconds period = kWatchPeriod);
