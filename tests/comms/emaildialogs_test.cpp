/*
 * Drives the e-mail dialogs as a user would, with QTest key and mouse events, while a
 * ScriptedPresenter records the messages shown and gives scripted answers to questions. The
 * account dialog edits the TEmailAccounts it is given in place, so the tests check the list right
 * after typing, with no OK needed. The password dialog is tested directly and through
 * TWidgetSmtpDialogs::AskPassword, with WhenModal acting inside its modal loop. The sending test
 * checks that BeginSending disables the form and moves the keyboard to the wait window, and that
 * EndSending gives both back.
 */
#include "comms/emailaccounts.h"
#include "comms/widgets/emailaccountdlg.h"
#include "comms/widgets/emailpassworddlg.h"
#include "comms/widgets/smtpdialogs.h"
#include "foundation/widgets/barwaitform.h"
#include "support/modaldriver.h"
#include "support/scriptedpresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every field is filled, so these accounts pass the dialog's check that all fields are needed; the
// user name is the address.
TEmailAccountRec Account(const QString& name, const QString& email)
{
    TEmailAccountRec rec;
    rec.displayName.Assign(name);
    rec.email.Assign(email);
    rec.server.Assign(QStringLiteral("smtp.x.example"));
    rec.userName.Assign(email);
    rec.password.Assign(QStringLiteral("pw"));
    return rec;
}

// The combo box's lines in order, so a whole list can be compared at once.
QStringList Lines(const QComboBox* box)
{
    QStringList lines;
    for (int i = 0; i < box->count(); ++i)
        lines << box->itemText(i);
    return lines;
}

// Clears the box and then types key by key, so the text reaches the dialog through the same key
// events as a user's typing.
void Type(QLineEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Each test gets fresh accounts, Ann at index 0 and Bob at 1, and a presenter whose recorded
// messages and answers the tests use.
class AccountDialog : public ::testing::Test {
protected:
    AccountDialog()
    {
        accounts.Add(Account(QStringLiteral("Ann"), QStringLiteral("ann@x.example")));
        accounts.Add(Account(QStringLiteral("Bob"), QStringLiteral("bob@y.example")));
    }
    TEmailAccounts accounts;
    ScriptedPresenter presenter;
};

TEST_F(AccountDialog, ListsTheAccountsAndEditsTheShownOneInPlace)
{
    TEmailAccountDlg dialog(accounts);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("E-mail Account Information"));
    // There is one line per account as name(address), then a last line for adding one, which is
    // index 2 with two accounts.
    EXPECT_EQ(Lines(dialog.ComboBox1), QStringList({QStringLiteral("Edit Account - Ann(ann@x.example)"),
                                                    QStringLiteral("Edit Account - Bob(bob@y.example)"),
                                                    QStringLiteral("Add a New E-mail Account")}));
    EXPECT_EQ(dialog.edtPassword->echoMode(), QLineEdit::Password);
    // ShowEntry(1) shows Bob. Typing and clicking then change his record in the list at once.
    dialog.ShowEntry(1);
    EXPECT_EQ(dialog.edtDisplayName->text(), QStringLiteral("Bob"));
    Type(dialog.edtDisplayName, QStringLiteral("Robert"));
    dialog.cbAuthRequired->click();
    EXPECT_EQ(accounts.Rec(1)->displayName.Text(), QStringLiteral("Robert"));
    EXPECT_EQ(accounts.Rec(1)->authRequired, 1);
    // A password the file cannot hold as typed is not taken.
    Type(dialog.edtPassword, QString(51, QLatin1Char('p')));
    EXPECT_EQ(accounts.Rec(1)->password.Text(), QStringLiteral("pw"));
    // Nor can the user leave the account with it.
    dialog.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), 1);
    ASSERT_EQ(presenter.Messages().size(), 1);
    EXPECT_TRUE(presenter.Messages()[0].startsWith(QStringLiteral("The password can have at most 50 characters")));
    Type(dialog.edtPassword, QStringLiteral("new"));
    EXPECT_EQ(accounts.Rec(1)->password.Text(), QStringLiteral("new"));

    dialog.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(dialog.edtDisplayName->text(), QStringLiteral("Ann"));
    EXPECT_EQ(Lines(dialog.ComboBox1)[1], QStringLiteral("Edit Account - Robert(bob@y.example)"));
}

TEST_F(AccountDialog, AddsANewAccountOnceItsBoxesAreFilled)
{
    TEmailAccountDlg dialog(accounts);
    dialog.ShowEntry(2);
    Type(dialog.edtDisplayName, QStringLiteral("Cy"));
    Type(dialog.edtEmail, QStringLiteral("cy@z.example"));
    // Half filled: OK refuses and keeps what was typed.
    dialog.OKBtn->click();
    EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("All fields are required.")});
    EXPECT_EQ(dialog.edtDisplayName->text(), QStringLiteral("Cy"));
    // A result of 0 means the dialog has not been accepted.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(accounts.Count(), 2);

    Type(dialog.edtServer, QStringLiteral("smtp.z.example:587"));
    Type(dialog.edtUserName, QStringLiteral("cy"));
    // Choosing another line keeps the new account and shows it.
    dialog.ComboBox1->setCurrentIndex(0);
    ASSERT_EQ(accounts.Count(), 3);
    EXPECT_EQ(accounts.Rec(2)->server.Text(), QStringLiteral("smtp.z.example:587"));
    EXPECT_EQ(accounts.Rec(2)->selected, 1);
    EXPECT_EQ(accounts.Rec(0)->selected, 0);
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), 2);
    EXPECT_EQ(dialog.edtDisplayName->text(), QStringLiteral("Cy"));

    // OK with a password longer than the field is refused, not cut.
    Type(dialog.edtPassword, QString(60, QLatin1Char('x')));
    // Clearing first lets the next check count only the messages from this OK.
    presenter.Clear();
    dialog.OKBtn->click();
    ASSERT_EQ(presenter.Messages().size(), 1);
    EXPECT_TRUE(presenter.Messages()[0].startsWith(QStringLiteral("The password can have at most 50 characters")));
    EXPECT_EQ(dialog.result(), 0);
    Type(dialog.edtPassword, QStringLiteral("secret"));
    dialog.OKBtn->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // ComboBoxIdx keeps the line that was shown when OK was accepted.
    EXPECT_EQ(dialog.ComboBoxIdx, 2);
    EXPECT_EQ(accounts.Rec(2)->password.Text(), QStringLiteral("secret"));
}

// OK refused for a missing field keeps every field as typed, on a new
// account and on an existing one, and the focus goes to the missing field.
TEST_F(AccountDialog, OkRefusedKeepsWhatWasTyped)
{
    // Three ways the user name can be empty: never typed, only blanks (which count as empty), or
    // cleared on an existing account.
    const struct {
        const char* what;
        int line;
        QString userName; // typed into the user name field
    } cases[] = {
        {"a new account, the user name not typed", 2, QString()},
        {"a new account, the user name only blanks", 2, QStringLiteral("   ")},
        {"an existing account, its user name cleared", 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        presenter.Clear();
        TEmailAccountDlg dialog(accounts);
        // The dialog must be shown and active, or the focus check at the end would mean nothing.
        ASSERT_TRUE(ShowActive(dialog));
        dialog.ShowEntry(c.line);
        Type(dialog.edtDisplayName, QStringLiteral("Dee"));
        Type(dialog.edtEmail, QStringLiteral("dee@w.example"));
        Type(dialog.edtServer, QStringLiteral("smtp.w.example"));
        Type(dialog.edtUserName, c.userName);
        Type(dialog.edtPassword, QStringLiteral("pw2"));
        // Every other field is typed and authentication is checked, so the user name is the only
        // gap.
        dialog.cbAuthRequired->setChecked(true);
        dialog.OKBtn->click();
        EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("All fields are required.")});
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.ComboBox1->currentIndex(), c.line);
        EXPECT_EQ(dialog.edtDisplayName->text(), QStringLiteral("Dee"));
        EXPECT_EQ(dialog.edtEmail->text(), QStringLiteral("dee@w.example"));
        EXPECT_EQ(dialog.edtServer->text(), QStringLiteral("smtp.w.example"));
        EXPECT_EQ(dialog.edtUserName->text(), c.userName);
        EXPECT_EQ(dialog.edtPassword->text(), QStringLiteral("pw2"));
        EXPECT_TRUE(dialog.cbAuthRequired->isChecked());
        EXPECT_EQ(accounts.Count(), 2) << "no account made of a half-filled one";
        EXPECT_EQ(QApplication::focusWidget(), dialog.edtUserName);
    }
}

TEST_F(AccountDialog, DeletesTheSelectedAccountAfterAsking)
{
    TEmailAccountDlg dialog(accounts);
    EXPECT_EQ(dialog.chkDelete->text(), QStringLiteral("Delete the selected acccount."));
    dialog.ShowEntry(0);
    // The scripted answer No keeps the account and unchecks the box again.
    presenter.Answer(mrNo);
    dialog.chkDelete->click();
    EXPECT_EQ(accounts.Count(), 2);
    EXPECT_FALSE(dialog.chkDelete->isChecked());
    // With Yes the question is asked with Yes, No and Cancel buttons, and Ann is removed.
    presenter.Answer(mrYes);
    dialog.chkDelete->click();
    EXPECT_EQ(presenter.Messages().last(), QStringLiteral("Are you sure you want to delete this acccount?"));
    EXPECT_EQ(presenter.Boxes().last().buttons,
              TMsgDlgButtons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}));
    ASSERT_EQ(accounts.Count(), 1);
    EXPECT_EQ(accounts.Rec(0)->displayName.Text(), QStringLiteral("Bob"));
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(dialog.edtDisplayName->text(), QString());
    EXPECT_FALSE(dialog.chkDelete->isChecked());
}

TEST(PasswordDialog, AsksInTheWordsOfItsModeAndKeepsThePasswordMasked)
{
    ScriptedPresenter presenter;
    const struct {
        // Mode 1 asks for the password and mode 2 says that authentication failed; both fill in
        // the user name that was passed.
        int mode;
        const char* text;
    } cases[] = {
        {1, "Your e-mail server requires authentication. Please enter your password."},
        {2, "Authentication failed. Please re-enter your username and/or password."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TEmailPasswordDlg dialog(c.mode, QStringLiteral("ann@x.example"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("E-mail Authentication"));
        EXPECT_EQ(dialog.MessageLabel->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(dialog.UserName->text(), QStringLiteral("ann@x.example"));
        EXPECT_EQ(dialog.Password->echoMode(), QLineEdit::Password);
        // The dialog is as tall as its text needs: no line is cut off.
        dialog.show();
        const QRect label = dialog.MessageLabel->geometry();
        EXPECT_GE(label.height(), dialog.MessageLabel->heightForWidth(label.width()));
        EXPECT_GE(label.top(), 0);
        EXPECT_LE(label.bottom(), dialog.UserName->geometry().top());
        dialog.close();
    }

    // Through the transport's dialogs, as the user types.
    TWidgetSmtpDialogs dialogs;
    // The lambda runs while the password dialog opened by AskPassword is modal; the presenter sees
    // the messages the dialog shows.
    WhenModal<TEmailPasswordDlg>(
        [&presenter](TEmailPasswordDlg* dialog) {
            // A click into the password box alone shows a hint asking for the password.
            QTest::mouseClick(dialog->Password, Qt::LeftButton);
            EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("Please enter your password.")});
            // With 51 characters OK is refused and a second message is shown, so the dialog stays
            // open.
            QTest::keyClicks(dialog->Password, QString(51, QLatin1Char('p')));
            dialog->OKBtn->click();
            EXPECT_EQ(presenter.Messages().size(), 2) << "too long: refused";
            // With valid values OK closes the dialog, and AskPassword hands back the user name as
            // edited along with the password.
            dialog->Password->setText(QStringLiteral("right"));
            dialog->UserName->setText(QStringLiteral("ann"));
            dialog->OKBtn->click();
        },
        TModalEnd::MustClose);
    QString user = QStringLiteral("ann@x.example");
    QString password;
    ASSERT_TRUE(dialogs.AskPassword(nullptr, 1, user, password));
    EXPECT_EQ(user, QStringLiteral("ann"));
    EXPECT_EQ(password, QStringLiteral("right"));
}

TEST(SendingWindow, ShowsThatTheSendRunsAndTakesACancelFromTheKeyboardOrTheMouse)
{
    // Each pass cancels one way: first with Escape, then with the Cancel button.
    for (const bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse ? "Cancel clicked" : "Escape pressed");
        TWidgetSmtpDialogs dialogs;
        QWidget form;
        auto* send = new QPushButton(QStringLiteral("&Send E-Mail"), &form);
        auto* other = new QLineEdit(&form);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // The Send button has the focus before sending, so the end can check that focus returns to
        // it and not to the other box.
        send->setFocus();
        int cancels = 0;
        // The callback counts cancels, and the test needs exactly one per way of cancelling.
        dialogs.BeginSending(&form, [&cancels] { ++cancels; });
        // BarWaitForm() gives the open wait window, and null once the send has ended.
        TBarWaitForm* wait = BarWaitForm();
        ASSERT_NE(wait, nullptr);
        EXPECT_EQ(wait->MesLabel->text(), QStringLiteral("Sending E-Mail"));
        EXPECT_EQ(wait->ProgressBar->minimum(), 0);
        EXPECT_EQ(wait->ProgressBar->maximum(), 0) << "a busy indicator";
        EXPECT_FALSE(form.isEnabled());
        EXPECT_TRUE(wait->CancelBtn->isVisible());
        // The keyboard is with the wait window, the form taking no input.
        ASSERT_TRUE(QTest::qWaitFor([wait] { return QApplication::activeWindow() == wait; }));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->window(), wait);
        if (byMouse)
            QTest::mouseClick(wait->CancelBtn, Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(cancels, 1);
        // The send ends when the transfer has stopped; the form has the
        // keyboard again where it was.
        dialogs.EndSending();
        // After EndSending the wait window is gone and the form is enabled and active again.
        EXPECT_EQ(BarWaitForm(), nullptr);
        EXPECT_TRUE(form.isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; }));
        EXPECT_EQ(QApplication::focusWidget(), send);
        EXPECT_FALSE(other->hasFocus());
    }
}

} // namespace
