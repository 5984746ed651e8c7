#include "widgetpresenters.h"

#include "finddirectoryform.h"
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
}

void RemoveWidgetPresenters()
{
    SetMessagePresenter(nullptr);
    SetFolderFinder(nullptr);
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
