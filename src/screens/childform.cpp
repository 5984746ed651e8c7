/*
 * Base of the program's tab screens: creating one resets the main window's menu items and allows
 * e-mailing the screen only when its menu item is available and the data folder can be written;
 * closing detaches the city handlers the screen attached.
 */
#include "childform.h"

#include "mainform.h"

#include "foundation/datafiles.h"

#include <QAction>

TChildForm::TChildForm(QWidget* parent) : QWidget(parent)
{
    FormCreate();
}

void TChildForm::FormCreate()
{
    helpFileId = 5005;
    if (!MainForm)
        return;
    MainForm->EnableAllMenuItems();
    // Both conditions must hold, so a data folder that cannot be written leaves the e-mail item
    // off even when the menu allows it.
    MainForm->EMailCurrentScreen->setEnabled(MainForm->MenuItemAvailable(MainForm->EMailCurrentScreen) &&
                                             DataFolderWriteTest());
}

void TChildForm::FormClose()
{
    if (MainForm)
        MainForm->DetachCityHandlers(this);
}

void TChildForm::AttachCityHandlers(std::function<void()> onBaseCity, std::function<void()> onDestCity)
{
    if (!MainForm)
        return;
    // The screen is the connections' context, so they end with it.
    connect(MainForm->BaseCity, &QAction::triggered, this, [onBaseCity] { onBaseCity(); });
    connect(MainForm->DestinationCity, &QAction::triggered, this, [onDestCity] { onDestCity(); });
    MainForm->BaseCity->setEnabled(true);
    MainForm->DestinationCity->setEnabled(true);
}
