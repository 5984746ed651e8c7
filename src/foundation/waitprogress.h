#pragma once
// The progress window of long work, for non-visual code: "Please Wait..."
// with a message, a bar and an optional Cancel button, while the active
// window is disabled. The widgets library installs the window (as it does
// the message boxes); without it the work runs unseen and is never
// cancelled.

#include <QString>
#include <cstdint>

class ProgressPresenter {
public:
    virtual ~ProgressPresenter() = default;
    virtual void Show(const QString& message, bool showCancel) = 0;
    // Moves the bar (0 to 100) and lets pending events run, a press of
    // Cancel among them.
    virtual void SetProgress(int position) = 0;
    // Whether Cancel was pressed in the window that shows now.
    virtual bool CancelPressed() const = 0;
    virtual void Hide() = 0;
};

// Installs the window (not owned); nullptr leaves none.
void SetProgressPresenter(ProgressPresenter* presenter);

// One progress window for the object's lifetime.
class TWaitProgress {
public:
    TWaitProgress(const QString& message, bool showCancel);
    ~TWaitProgress();
    TWaitProgress(const TWaitProgress&) = delete;
    TWaitProgress& operator=(const TWaitProgress&) = delete;

    // The bar at Round(Done / Total x 100).
    void Step(int64_t done, int64_t total);
};

// True only while a progress window shows and its Cancel was pressed: a
// Cancel pressed just before a window closed never reaches later work that
// runs without one.
bool WaitCancelRequested();
