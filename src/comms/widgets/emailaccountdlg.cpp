/*
 * Lets the user edit, add and delete entries of a TEmailAccounts list in place. The combo box
 * shows one line per account followed by a final "add" line. shownEntry_ remembers which line the
 * fields display, so on each switch the fields are stored into that account, or, when the add line
 * was shown and is complete, appended as a new account. Edits to a shown account go straight into
 * its record through FieldChanged, and filling_ keeps ShowFields' own updates from doing so.
 * Switching lines is refused while the typed password does not fit.
 */
#include "emailaccountdlg.h"

#include "emailpassworddlg.h"

#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "foundation/widgets/helpkey.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kAccountHelpContext = 4415;
// Length limit applied to every edit.
constexpr int kEditLength = 255;

QLineEdit* Edit(const QString& name, const QString& hint, bool masked = false)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMaxLength(kEditLength);
    edit->setToolTip(hint);
    edit->setPlaceholderText(hint);
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TEmailAccountDlg::TEmailAccountDlg(TEmailAccounts& AEmailAccounts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      accounts_(AEmailAccounts)
{
    setWindowTitle(QStringLiteral("E-mail Account Information"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    setFont(arial);

    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    edtDisplayName = Edit(QStringLiteral("edtDisplayName"), QStringLiteral("Your name, as recipients see it (Ann Analyst)"));
    edtEmail = Edit(QStringLiteral("edtEmail"), QStringLiteral("Your e-mail address (ann.analyst@example.com)"));
    edtServer = Edit(QStringLiteral("edtServer"),
                     QStringLiteral("Your provider's outgoing mail server (smtp.example.com, or smtp.example.com:587)"));
    edtUserName = Edit(QStringLiteral("edtUserName"),
                       QStringLiteral("The name you log in to the mail server with (often your e-mail address)"));
    edtPassword = Edit(QStringLiteral("edtPassword"), QStringLiteral("The password of your e-mail account"), true);
    cbAuthRequired = new QCheckBox(QStringLiteral("SMTP Server Requires Authentication"));
    chkDelete = new QCheckBox(QStringLiteral("Delete the selected acccount."));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Display Name:"), edtDisplayName);
    fields->addRow(QStringLiteral("E-mail Address:"), edtEmail);
    fields->addRow(QStringLiteral("SMTP Server:"), edtServer);
    fields->addRow(QStringLiteral("SMTP User Name:"), edtUserName);
    fields->addRow(QStringLiteral("SMTP Password:"), edtPassword);
    fields->addRow(QString(), cbAuthRequired);
    fields->addRow(QString(), chkDelete);

    auto* buttons = new QDialogButtonBox;
    OKBtn = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    CancelBtn = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    HelpBtn = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    OKBtn->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ComboBox1);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    setMinimumWidth(560);

    ResetComboBox();
    // shownEntry_ starts on the add line, matching the still-empty fields; ShowEntry chooses the
    // line actually shown.
    shownEntry_ = accounts_.Count();
    // Connected only after the first fill, so building the list runs no handler.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TEmailAccountDlg::ComboBox1Change);
    for (QLineEdit* edit : {edtDisplayName, edtEmail, edtServer, edtUserName, edtPassword})
        connect(edit, &QLineEdit::textEdited, this, &TEmailAccountDlg::FieldChanged);
    connect(cbAuthRequired, &QCheckBox::clicked, this, &TEmailAccountDlg::FieldChanged);
    connect(chkDelete, &QCheckBox::clicked, this, &TEmailAccountDlg::chkDeleteClick);
    connect(OKBtn, &QPushButton::clicked, this, &TEmailAccountDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpContext(kAccountHelpContext); });
    ShowHelpOnF1(*this, kAccountHelpContext);
}

void TEmailAccountDlg::ResetComboBox()
{
    // Blocks signals so that clearing and refilling do not run ComboBox1Change; callers select the
    // line again afterwards. Account i sits at index i and the add line at Count().
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    for (int i = 0; i < accounts_.Count(); ++i) {
        const TEmailAccountRec& account = *accounts_.Rec(i);
        ComboBox1->addItem(QStringLiteral("Edit Account - ") + account.displayName.Text().trimmed() +
                           QLatin1Char('(') + account.email.Text().trimmed() + QLatin1Char(')'));
    }
    ComboBox1->addItem(QStringLiteral("Add a New E-mail Account"));
}

void TEmailAccountDlg::ShowEntry(int index)
{
    {
        // Selects without a signal and then runs the handler once directly, so the switch happens
        // even when the index does not change.
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->setCurrentIndex(index);
    }
    ComboBox1Change();
}

bool TEmailAccountDlg::EntriesComplete() const
{
    // The password is not required.
    for (const QLineEdit* edit : {edtDisplayName, edtEmail, edtServer, edtUserName})
        if (edit->text().isEmpty())
            return false;
    return true;
}

TEmailAccountRec TEmailAccountDlg::EnteredAccount() const
{
    TEmailAccountRec rec;
    rec.displayName.Assign(edtDisplayName->text());
    rec.email.Assign(edtEmail->text());
    rec.server.Assign(edtServer->text());
    rec.userName.Assign(edtUserName->text());
    // A password that does not fit leaves rec.password at its default.
    if (PasswordFits(edtPassword->text()))
        rec.password.Assign(edtPassword->text());
    rec.authRequired = cbAuthRequired->isChecked() ? 1 : 0;
    return rec;
}

void TEmailAccountDlg::StoreInto(int index)
{
    TEmailAccountRec& account = *accounts_.Rec(index);
    const TEmailAccountRec entered = EnteredAccount();
    account.displayName = entered.displayName;
    account.email = entered.email;
    account.server = entered.server;
    account.userName = entered.userName;
    // A password the file cannot hold as typed leaves the one it had.
    account.password = PasswordFits(edtPassword->text()) ? entered.password : shownPassword_;
    account.authRequired = entered.authRequired;
}

void TEmailAccountDlg::ShowFields(int line)
{
    // Marks the fields as being filled in code, so FieldChanged stores nothing meanwhile.
    filling_ = true;
    if (IsAccountLine(line)) {
        const TEmailAccountRec& account = *accounts_.Rec(line);
        edtDisplayName->setText(account.displayName.Text());
        edtEmail->setText(account.email.Text());
        edtServer->setText(account.server.Text());
        edtUserName->setText(account.userName.Text());
        edtPassword->setText(account.password.Text());
        cbAuthRequired->setChecked(account.authRequired != 0);
        // Kept so that StoreInto can restore this password when the typed one does not fit.
        shownPassword_ = account.password;
    } else {
        for (QLineEdit* edit : {edtDisplayName, edtEmail, edtServer, edtUserName, edtPassword})
            edit->clear();
        cbAuthRequired->setChecked(false);
    }
    filling_ = false;
}

void TEmailAccountDlg::ComboBox1Change()
{
    const int chosen = ComboBox1->currentIndex();
    if (chosen < 0)
        return;
    // A refusal puts the previous line back without a signal, leaving the fields and shownEntry_
    // untouched.
    if (chosen != shownEntry_ && RefuseLongPassword()) {
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->setCurrentIndex(shownEntry_);
        return;
    }
    ComboBoxIdx = chosen;
    // Leaving an account line stores the fields and rebuilds the labels, since the name or address
    // may have changed; the rebuild resets the selection, so the chosen line is selected again.
    if (IsAccountLine(shownEntry_)) {
        StoreInto(shownEntry_);
        ResetComboBox();
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->setCurrentIndex(chosen);
    } else if (EntriesComplete()) {
        const int added = accounts_.Add(EnteredAccount());
        MarkSelected(accounts_, added);
        ResetComboBox();
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->setCurrentIndex(added);
    }
    // Shows whatever line is now current and records it for the next switch.
    ShowFields(ComboBox1->currentIndex());
    shownEntry_ = ComboBox1->currentIndex();
}

void TEmailAccountDlg::FieldChanged()
{
    // Only account lines are stored as the user types; add-line input lives only in the edits
    // until a switch.
    if (filling_ || !IsAccountLine(ComboBox1->currentIndex()))
        return;
    StoreInto(ComboBox1->currentIndex());
}

void TEmailAccountDlg::OKBtnClick()
{
    // What was typed stays, so that only the missing fields need typing:
    // the focus goes to the first of them. (The shown account already holds
    // every change; a new one is made once the dialog closes with OK.)
    for (QLineEdit* edit : {edtDisplayName, edtEmail, edtServer, edtUserName})
        if (edit->text().trimmed().isEmpty()) {
            MessageDialog(QString(), QStringLiteral("All fields are required."), TMsgDlgType::mtInformation,
                          {TMsgDlgBtn::mbOK}, mrOk, 0);
            edit->setFocus();
            return;
        }
    // Checked after the required fields, so the password message comes only once all of them are
    // filled.
    if (RefuseLongPassword())
        return;
    accept();
}

bool TEmailAccountDlg::RefuseLongPassword()
{
    if (PasswordFits(edtPassword->text()))
        return false;
    MessageDialog(QString(), PasswordTooLongText(), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, mrOk, 0);
    edtPassword->setFocus();
    return true;
}

void TEmailAccountDlg::chkDeleteClick()
{
    const int line = ComboBox1->currentIndex();
    if (chkDelete->isChecked() && IsAccountLine(line)) {
        // A deleted account cannot be brought back: Enter answers No.
        const int answer = MessageDialog(QString(), QStringLiteral("Are you sure you want to delete this acccount?"),
                                         TMsgDlgType::mtConfirmation,
                                         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, mrNo, 0);
        if (answer == mrYes) {
            // Moved off the deleted line before deleting, so no store can reach an index that the
            // deletion shifts.
            shownEntry_ = accounts_.Count();
            accounts_.DeleteRec(line);
            ResetComboBox();
            const QSignalBlocker blocker(ComboBox1);
            // After the deletion, the add line's index equals the new Count().
            ComboBox1->setCurrentIndex(accounts_.Count());
            shownEntry_ = accounts_.Count();
            ShowFields(shownEntry_);
        }
    }
    // Always unticked afterwards, so the box acts as a one-shot command whatever the answer.
    chkDelete->setChecked(false);
}

void TEmailAccountDlg::done(int result)
{
    // Set on every way the dialog closes, whether OK, Cancel or the close button.
    ComboBoxIdx = ComboBox1->currentIndex();
    QDialog::done(result);
}
