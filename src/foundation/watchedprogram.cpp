#include "watchedprogram.h"

#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTimer>

#include <memory>

namespace {

// Helpers still running. Destroying a QProcess kills its program, so those
// left to run are never destroyed while they run, not even when this
// program ends; the set is never freed for the same reason.
QSet<QProcess*>& Running()
{
    static auto* running = new QSet<QProcess*>;
    return *running;
}

} // namespace

void StartWatchedProgram(const QString& program, const QStringList& arguments, const QObject* context,
                         TWatchedDone done, std::chrono::milliseconds period)
{
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    Running().insert(process);

    // Done runs once, for whichever comes first: the end, a failed start or
    // the end of the watch period.
    struct TWatch {
        QPointer<const QObject> context;
        bool hadContext;
        TWatchedDone done;
        bool reported = false;
        void Report(const TWatchedEnd& end)
        {
            if (reported)
                return;
            reported = true;
            if (!hadContext || context)
                done(end);
        }
    };
    const auto watch = std::make_shared<TWatch>(TWatch{context, context != nullptr, std::move(done)});
    const auto release = [process] {
        Running().remove(process);
        process->deleteLater();
    };

    auto* timer = new QTimer(process);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, process, [watch] { watch->Report({true, 0}); });
    QObject::connect(process, &QProcess::finished, process, [watch, process, release](int exitCode, QProcess::ExitStatus status) {
        const bool normal = status == QProcess::NormalExit;
        watch->Report({normal && exitCode == 0, normal ? exitCode : -1});
        process->disconnect();
        release();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [watch, process, timer, release](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        // A start may fail inside start() itself: the caller hears of it
        // from the event loop all the same.
        timer->stop();
        process->disconnect();
        QMetaObject::invokeMethod(
            process, [watch, release] {
                watch->Report({false, -1});
                release();
            },
            Qt::QueuedConnection);
    });
    timer->start(period);
    process->start(QIODevice::NotOpen);
}
