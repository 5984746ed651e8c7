#pragma once
// "E-mail Account Information": adds, edits and deletes the SMTP accounts,
// working on the transport's account list in place. The last line of the
// list adds a new account; the password box is masked.

#include "comms/emailaccounts.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TEmailAccountDlg : public QDialog {
    Q_OBJECT
public:
    // On AEmailAccounts, which the dialog changes as the user works.
    explicit TEmailAccountDlg(TEmailAccounts& AEmailAccounts, QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;
    QLineEdit* edtDisplayName = nullptr;
    QLineEdit* edtEmail = nullptr;
    QLineEdit* edtServer = nullptr;
    QLineEdit* edtUserName = nullptr;
    QLineEdit* edtPassword = nullptr;
    QCheckBox* cbAuthRequired = nullptr;
    QCheckBox* chkDelete = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    // The line chosen when the dialog closed.
    int ComboBoxIdx = -1;

    // One line per account, then "Add a New E-mail Account".
    void ResetComboBox();
    // Shows line Index first (the account count: the new-account line).
    void ShowEntry(int index);
    void ComboBox1Change();
    void OKBtnClick();
    void chkDeleteClick();
    // The boxes as an account (texts cut to the fields).
    TEmailAccountRec EnteredAccount() const;

protected:
    void done(int result) override;

private:
    bool IsAccountLine(int line) const { return line >= 0 && line < accounts_.Count(); }
    bool EntriesComplete() const;
    void StoreInto(int index);
    void ShowFields(int line);
    void FieldChanged();
    bool RefuseLongPassword();

    TEmailAccounts& accounts_;
    // The line whose account the boxes show.
    int shownEntry_ = 0;
    bool filling_ = false;
    // The shown account's password as it was when shown: kept while the
    // password box holds one the file cannot store.
    TShortString<kAccountPasswordLimit> shownPassword_;
};
