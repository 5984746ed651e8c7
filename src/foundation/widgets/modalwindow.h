#pragma once
// How every modal window of the program opens and closes: RunModal instead
// of QDialog::exec.
//
// - The window belongs to the window it opens over: the innermost modal
//   window that is open, else the program's main window, else the active
//   window (never a disabled one: its child windows are disabled with it).
//   So it stays above it, comes forward with it, and a second start that
//   brings the program forward finds it on top.
// - While it is open the program counts as busy (TBusyGuard): nothing
//   replaces or frees the screen that opened it.
// - When it closes, the window that was active when it opened is active
//   again, with the keyboard focus on the control that had it. A window
//   manager would often do that by itself; without one nothing does, and
//   the keyboard would reach no window of the program.
// - Its first focus and its default button follow the rules of
//   dialogkeys.h, chosen once it is built.
//
// A modal loop that the program does not run itself (a library's window,
// the About box's own loop) is held the same way inside a
// TModalWindowScope: busy while it runs, the keyboard given back after.

#include "foundation/busyguard.h"

#include <QPointer>

class QDialog;
class QWidget;

// Runs Dialog modally as described above; its exec() result.
int RunModal(QDialog& dialog);

// The bookkeeping of RunModal for a modal window that runs its own loop
// (the About box, a library's window): busy for the object's lifetime, and
// activation and focus given back at its end. Window, when given, is the
// window that loop shows: a second start raises it with the modal windows.
class TModalWindowScope {
public:
    explicit TModalWindowScope(QWidget* window = nullptr);
    ~TModalWindowScope();
    TModalWindowScope(const TModalWindowScope&) = delete;
    TModalWindowScope& operator=(const TModalWindowScope&) = delete;

private:
    TBusyGuard busy_;
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
    QPointer<QWidget> shown_;
};

// The window a new modal window opens over (see above); none when the
// program has no window.
QWidget* ModalOwner();

// The program's main window, the owner of the modal windows that open while
// no other modal window is open; the main window names itself when it is
// made and none when it goes.
void SetProgramMainWindow(QWidget* window);
QWidget* ProgramMainWindow();

// Brings the program forward for a second start: an open menu closes,
// Window (the main window) is restored when minimised, otherwise raised, and
// then the modal windows open over it are raised in their order, so the
// innermost is on top and is the active window; with none open, Window is.
// The modal windows are those of RunModal and TModalWindowScope (the About
// box among them), in the order they opened, then those of Qt's modal chain
// that neither knows (a library's window).
void ActivateAppWindow(QWidget* window);
