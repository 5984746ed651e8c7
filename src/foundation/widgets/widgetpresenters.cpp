/*
 * Hands the widget-based message, folder, help and progress presenters to the seams, and clears
 * each seam again before the help window is freed.
 */
#include "widgetpresenters.h"

#include "barwaitform.h"
#include "finddirectoryform.h"
#include "helpwindow.h"
#include "foundation/shellexec.h"
#include "messageform.h"

namespace {

// File-scope objects, so the pointers given to the seams stay valid until RemoveWidgetPresenters
// clears them.
WidgetMessagePresenter messagePresenter;
WidgetFolderFinder folderFinder;
WidgetProgressPresenter progressPresenter;

} // namespace

void InstallWidgetPresenters()
{
    SetMessagePresenter(&messagePresenter);
    SetFolderFinder(&folderFinder);
    SetHelpPresenter(ShowHelpWindow);
    SetProgressPresenter(&progressPresenter);
}

void RemoveWidgetPresenters()
{
    SetMessagePresenter(nullptr);
    SetFolderFinder(nullptr);
    SetHelpPresenter({});
    // The help seam is emptied first, so nothing leads to the window being freed.
    FreeHelpWindow();
    SetProgressPresenter(nullptr);
}
