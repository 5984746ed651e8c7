#pragma once
// The progress window of long work on the GUI thread: "Please Wait..." with a
// message, a progress bar and an optional Cancel button. It shows without
// blocking while the calling window is disabled; the work polls the
// window's WaitCancelled between steps.

#include "foundation/waitprogress.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class TBarWaitForm : public QWidget {
    Q_OBJECT
public:
    TBarWaitForm();

    QLabel* MesLabel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* CancelBtn = nullptr;

    void SetMes(const QString& mes);
    void CancelBtnClick();

    // Set by the Cancel button (clicked, or Enter on it, and Escape while it
    // shows); a new window starts without it.
    bool WaitCancelled = false;

    // The windows disabled while this one shows; each is enabled again when
    // it hides, also when a later call named another window.
    QList<QPointer<QWidget>> FDisabledForms;

Q_SIGNALS:
    // With WaitCancelled: for work that runs off the GUI thread and is
    // stopped at once rather than polling the flag.
    void Cancelled();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows the window with Msg, creating it (bar at 0, not cancelled) when it
// does not exist. FormToDisable (may be null) is disabled until
// HideWaitForm. A call while the window shows changes the message and the
// Cancel button but keeps the bar and the flag.
void ShowWaitForm(const QString& msg, QWidget* formToDisable, bool showCancel);

// Moves the bar when the window exists and Position differs from it; with
// Pump set, pending events run (a press of Cancel among them).
void SetWaitProgress(int position, bool pump);

// Enables the disabled windows again, closes the window and lets pending
// events run (also when no window was shown).
void HideWaitForm();

// The window while it exists, else null.
TBarWaitForm* BarWaitForm();

// The progress window behind TWaitProgress (foundation/waitprogress.h): it
// disables the window that is active when it shows.
class WidgetProgressPresenter : public ProgressPresenter {
public:
    void Show(const QString& message, bool showCancel) override;
    void SetProgress(int position) override;
    bool CancelPressed() const override;
    void Hide() override;
};
