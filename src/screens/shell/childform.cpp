/*
 * Forwards each screen operation to the main window and does nothing when no main window exists.
 * Creation enables the menu for the new screen and offers the e-mail item only when the per-user
 * temporary folder can be written. Both FormClose and the destructor hand back whatever the screen
 * took over.
 */
#include "childform.h"

#include "foundation/datafiles.h"
#include "platform/userfolders.h"

#include <QAction>

namespace {

// A message's reports are written to the user's private temporary folder;
// nothing of an e-mail goes into the program folder, which may well be
// installed read-only.
bool TempFolderWritable()
{
    // An empty folder path counts as not writable, so no write test runs on it.
    const QString folder = UserTempFolder();
    return !folder.isEmpty() && FolderWriteTest(folder);
}

} // namespace

TChildForm::TChildForm(QWidget* parent) : QWidget(parent)
{
    // Runs inside the base constructor, before any derived part of the screen exists, so only base
    // state and the main window are touched.
    FormCreate();
}

TChildForm::~TChildForm()
{
    // A second release, after FormClose, finds nothing left: the main window clears only items
    // still recorded for this screen.
    if (MainForm)
        MainForm->ReleaseScreenItems(this);
}

void TChildForm::FormCreate()
{
    helpFileId = 5005;
    if (!MainForm)
        return;
    MainForm->EnableAllMenuItems();
    // The item stays disabled whenever the menu rules bar it, even with a writable folder.
    MainForm->EMailCurrentScreen->setEnabled(MainForm->MenuItemAvailable(MainForm->EMailCurrentScreen) &&
                                             TempFolderWritable());
}

void TChildForm::FormClose()
{
    if (MainForm)
        MainForm->ReleaseScreenItems(this);
}

void TChildForm::AttachCityHandlers(std::function<void()> onBaseCity, std::function<void()> onDestCity)
{
    TakeOverMenuItem(TSharedMenuItem::BaseCity, std::move(onBaseCity));
    TakeOverMenuItem(TSharedMenuItem::DestinationCity, std::move(onDestCity));
}

void TChildForm::AddMenuItems(TMainMenuId menu, int pos, QMenu* items)
{
    if (MainForm)
        InsInMainMenu(items, MainForm->MainMenu(menu), pos);
}

void TChildForm::TakeOverMenuItem(TSharedMenuItem item, std::function<void()> handler)
{
    if (MainForm)
        MainForm->TakeOverMenuItem(item, this, std::move(handler));
}

void TChildForm::EnableTakenMenuItem(TSharedMenuItem item, bool enabled)
{
    if (MainForm)
        MainForm->EnableTakenItem(item, this, enabled);
}

void TChildForm::SetMainWindowMaxWidth(int width)
{
    if (MainForm)
        MainForm->SetMaxWidth(width);
}

void TChildForm::InstallKeyPressHandler(TFormKeyPressEvent handler)
{
    if (MainForm)
        MainForm->InstallKeyPressHandler(this, std::move(handler));
}

void TChildForm::SetMainWindowWidth(int width)
{
    if (MainForm)
        MainForm->SetWidthAndMaxWidth(width);
}
