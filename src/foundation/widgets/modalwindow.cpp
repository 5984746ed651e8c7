#include "modalwindow.h"

#include "dialogkeys.h"

#include <QApplication>
#include <QDialog>
#include <QList>

namespace {

QPointer<QWidget>& MainWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// The windows of the open modal scopes, outermost first.
QList<QPointer<QWidget>>& OpenModalWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

} // namespace

namespace {

// A child window of a disabled window is disabled with it: a window opened
// over one could never be used.
bool CanOwn(const QWidget* window)
{
    return window && window->isVisible() && window->isEnabled();
}

} // namespace

QWidget* ModalOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* main = MainWindow(); CanOwn(main))
        return main;
    QWidget* active = QApplication::activeWindow();
    return CanOwn(active) ? active : nullptr;
}

void SetProgramMainWindow(QWidget* window)
{
    MainWindow() = window;
}

QWidget* ProgramMainWindow()
{
    return MainWindow();
}

TModalWindowScope::TModalWindowScope(QWidget* window) : shown_(window)
{
    window_ = QApplication::activeWindow();
    if (!window_)
        window_ = ModalOwner();
    if (window_)
        focus_ = window_->focusWidget();
    if (window)
        OpenModalWindows() << window;
}

TModalWindowScope::~TModalWindowScope()
{
    OpenModalWindows().removeIf([this](const QPointer<QWidget>& open) { return !open || open == shown_; });
    if (!window_ || !window_->isVisible())
        return;
    window_->activateWindow();
    if (focus_ && focus_->window() == window_ && focus_->isVisible())
        focus_->setFocus(Qt::ActiveWindowFocusReason);
}

int RunModal(QDialog& dialog)
{
    if (!dialog.parentWidget())
        if (QWidget* owner = ModalOwner(); owner && owner != &dialog)
            dialog.setParent(owner, dialog.windowFlags());
    const TModalWindowScope scope(&dialog);
    const TDialogKeys keys(dialog);
    return dialog.exec();
}

void ActivateAppWindow(QWidget* window)
{
    if (!window)
        return;
    // An open menu (or a list dropped down) closes, as a click elsewhere
    // would close it: raised over, it would stay open out of sight and take
    // the next key the user types.
    while (QWidget* popup = QApplication::activePopupWidget())
        if (!popup->close())
            break;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    // The modal windows open over it, outermost first: without a window
    // manager nothing keeps them above the window just raised.
    QList<QWidget*> modals;
    for (const QPointer<QWidget>& open : std::as_const(OpenModalWindows()))
        if (open && open->isVisible() && open != window && !modals.contains(open))
            modals << open;
    QList<QWidget*> others;
    for (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isModal() && modal != window;
         modal = modal->parentWidget() ? modal->parentWidget()->window() : nullptr)
        if (!modals.contains(modal))
            others.prepend(modal);
    modals += others;
    for (QWidget* modal : std::as_const(modals))
        modal->raise();
    (modals.isEmpty() ? window : modals.last())->activateWindow();
}
