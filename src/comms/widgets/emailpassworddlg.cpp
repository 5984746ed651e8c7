/*
 * Builds the authentication dialog and guards its exits. The constructor picks the message by
 * mode, lays out the user-name box and the masked password box, and puts the focus in the password
 * box. OK accepts only when PasswordFits takes the typed password; otherwise it warns with
 * PasswordTooLongText and puts the focus back in the password box. An event filter on the password
 * box reminds the user to enter a password when they click into it while it is blank. Cancel
 * rejects with no checks.
 */
#include "emailpassworddlg.h"

#include "comms/emailaccounts.h"
#include "foundation/messagedialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString PasswordTooLongText()
{
    return QStringLiteral("The password can have at most 50 characters, and only letters, digits and signs of "
                          "Western European languages. It was not changed.");
}

// With CustomizeWindowHint, only the title hint is set, so the dialog has no close, minimise or
// maximise buttons and ends only through OK or Cancel.
TEmailPasswordDlg::TEmailPasswordDlg(int mode, const QString& userName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("E-mail Authentication"));
    MessageLabel = new QLabel(mode == 1
                                  ? QStringLiteral("Your e-mail server requires authentication. Please enter your password.")
                                  : QStringLiteral("Authentication failed. Please re-enter your username and/or password."));
    MessageLabel->setWordWrap(true);
    // The fixed width of 205 lets heightForWidth below work before any layout has run.
    MessageLabel->setFixedWidth(205);
    MessageLabel->setStyleSheet(QStringLiteral("color: maroon;"));
    // A wrapped text's height follows from its width; the dialog's layout
    // would otherwise size it for fewer lines than it has.
    MessageLabel->setMinimumHeight(MessageLabel->heightForWidth(MessageLabel->width()));

    UserName = new QLineEdit(userName);
    UserName->setObjectName(QStringLiteral("UserName"));
    Password = new QLineEdit;
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    // Routes the password box's events through this dialog first, so eventFilter sees its mouse
    // releases.
    Password->installEventFilter(this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("User Name:"), UserName);
    fields->addRow(QStringLiteral("Enter password:"), Password);

    auto* buttons = new QDialogButtonBox;
    OKBtn = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    CancelBtn = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TEmailPasswordDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MessageLabel, 0, Qt::AlignHCenter);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    Password->setFocus();
}

void TEmailPasswordDlg::OKBtnClick()
{
    if (!PasswordFits(Password->text())) {
        MessageDialog(QString(), PasswordTooLongText(), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, mrOk, 0);
        Password->setFocus();
        return;
    }
    accept();
}

bool TEmailPasswordDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Text made only of spaces counts as empty. The event is passed on after the hint, so the
    // click still places the cursor as usual.
    if (watched == Password && event->type() == QEvent::MouseButtonRelease && Password->text().trimmed().isEmpty()) {
        MessageDialog(QString(), QStringLiteral("Please enter your password."), TMsgDlgType::mtInformation,
                      {TMsgDlgBtn::mbOK}, mrOk, 0);
        Password->setFocus();
    }
    return QDialog::eventFilter(watched, event);
}
