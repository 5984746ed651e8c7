#pragma once
// Whether the program is busy: a modal window of it is open (a dialog, a
// message box) or work runs that lets events through (printing, exporting,
// sending, searching). Under such a window, or inside such work, events of
// other sources still arrive (another program's message, a click on the
// main window while only a screen is disabled), and what they start must
// not pull the ground from under the code that waits below: a screen that
// opened the window or runs the work must not be replaced or freed.
//
// So every modal window (MessageDialog, RunModal) and every such piece of
// work holds a TBusyGuard for its lifetime, and what would replace a screen
// asks ProgramBusy() first and, while it is busy, waits with WhenNotBusy.

#include <QObject>
#include <functional>

class TBusyGuard {
public:
    // Whether the main window takes input meanwhile: the print frame and the
    // position library's preparation disable it, as a modal window would.
    enum TMainWindowInput { KeepMainWindow, DisableMainWindow };

    explicit TBusyGuard(TMainWindowInput input = KeepMainWindow);
    ~TBusyGuard();
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
    bool disables_;
};

// True while any TBusyGuard lives.
bool ProgramBusy();

// Runs Call from the event loop once no TBusyGuard lives any more (the
// frames that held them have returned by then); never when Context is gone
// by then. Calls wait in the order they were made.
void WhenNotBusy(const QObject* context, std::function<void()> call);

// How the main window is disabled (false) and enabled again (true); the
// main window installs it and removes it (an empty function) when it goes.
// The window is disabled from the first disabling guard to the end of the
// last one.
void SetMainWindowInputSwitch(std::function<void(bool enabled)> inputSwitch);
