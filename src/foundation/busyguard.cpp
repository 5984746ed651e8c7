#include "busyguard.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

namespace {

int guards = 0;
int disablingGuards = 0;
std::function<void(bool)> mainWindowInput;

struct TWaitingCall {
    QPointer<const QObject> context;
    bool hadContext;
    std::function<void()> call;
};
QList<TWaitingCall> waiting;
bool runPosted = false;

void RunWaitingCalls()
{
    runPosted = false;
    // A call may make the program busy again (it opens a dialog that is
    // still open when the next call's turn comes): the rest wait on.
    while (!waiting.isEmpty() && guards == 0) {
        const TWaitingCall next = waiting.takeFirst();
        if (!next.hadContext || next.context)
            next.call();
    }
}

// From the event loop, so that the frames that held the guards return
// before the calls run.
void PostWaitingCalls()
{
    if (runPosted || waiting.isEmpty() || !QCoreApplication::instance())
        return;
    runPosted = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), RunWaitingCalls, Qt::QueuedConnection);
}

} // namespace

TBusyGuard::TBusyGuard(TMainWindowInput input) : disables_(input == DisableMainWindow)
{
    ++guards;
    if (disables_ && ++disablingGuards == 1 && mainWindowInput)
        mainWindowInput(false);
}

TBusyGuard::~TBusyGuard()
{
    if (disables_ && --disablingGuards == 0 && mainWindowInput)
        mainWindowInput(true);
    if (--guards == 0)
        PostWaitingCalls();
}

bool ProgramBusy()
{
    return guards > 0;
}

void WhenNotBusy(const QObject* context, std::function<void()> call)
{
    waiting << TWaitingCall{context, context != nullptr, std::move(call)};
    if (guards == 0)
        PostWaitingCalls();
}

void SetMainWindowInputSwitch(std::function<void(bool enabled)> inputSwitch)
{
    mainWindowInput = std::move(inputSwitch);
}
