#include "twocityform.h"

#include "mainform.h"

#include <QAction>
#include <QMenu>

TTwoCityForm::TTwoCityForm(QWidget* parent) : TBaseForm(parent)
{
    // No table to copy yet.
    if (MainForm)
        MainForm->CopyToClipboardMenu->menuAction()->setEnabled(false);
}
