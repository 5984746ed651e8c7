#include "widgetpresenters.h"

#include "finddirectoryform.h"
#include "helpwindow.h"
#include "foundation/shellexec.h"
#include "messageform.h"

#include <QWidget>

namespace {

WidgetMessagePresenter messagePresenter;
WidgetFolderFinder folderFinder;

} // namespace

void InstallWidgetPresenters()
{
    SetMessagePresenter(&messagePresenter);
    SetFolderFinder(&folderFinder);
    SetHelpPresenter(ShowHelpWindow);
}

void RemoveWidgetPresenters()
{
    SetMessagePresenter(nullptr);
    SetFolderFinder(nullptr);
    SetHelpPresenter({});
    FreeHelpWindow();
}

void ActivateAppWindow(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}
