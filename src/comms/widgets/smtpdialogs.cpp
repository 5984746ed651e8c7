#include "smtpdialogs.h"

#include "emailaccountdlg.h"
#include "emailpassworddlg.h"

#include "foundation/widgets/barwaitform.h"
#include "foundation/widgets/modalwindow.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

namespace {

QWidget* OwnerWindow(QObject* owner)
{
    return qobject_cast<QWidget*>(owner);
}

} // namespace

bool TWidgetSmtpDialogs::AskPassword(QObject* owner, int mode, QString& userName, QString& password)
{
    TEmailPasswordDlg dialog(mode, userName, OwnerWindow(owner));
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    userName = dialog.UserName->text();
    password = dialog.Password->text();
    return true;
}

bool TWidgetSmtpDialogs::EditAccounts(QObject* owner, TEmailAccounts& accounts, int entry, int& comboBoxIdx,
                                      TEmailAccountRec& entered)
{
    TEmailAccountDlg dialog(accounts, OwnerWindow(owner));
    dialog.ShowEntry(entry);
    const bool ok = RunModal(dialog) == QDialog::Accepted;
    comboBoxIdx = dialog.ComboBoxIdx;
    if (ok)
        entered = dialog.EnteredAccount();
    return ok;
}

void TWidgetSmtpDialogs::BeginSending(QObject* owner, std::function<void()> cancel)
{
    sendingFrom_.emplace();
    ShowWaitForm(QStringLiteral("Sending E-Mail"), OwnerWindow(owner), true);
    TBarWaitForm* wait = BarWaitForm();
    if (!wait)
        return;
    // Connecting and the server's answers take most of the time, and no
    // share of them can be told: the bar shows only that the send runs.
    wait->ProgressBar->setRange(0, 0);
    QObject::connect(wait, &TBarWaitForm::Cancelled, wait, std::move(cancel));
    // The form sent from takes no input meanwhile: the keyboard goes to the
    // wait window, where Escape cancels. Asked of the window itself:
    // activateWindow() does nothing for a window that counts as active
    // already through the window it stands over.
    wait->CancelBtn->setFocus(Qt::ActiveWindowFocusReason);
    if (QWindow* window = wait->windowHandle())
        window->requestActivate();
}

void TWidgetSmtpDialogs::EndSending()
{
    HideWaitForm();
    sendingFrom_.reset();
}
