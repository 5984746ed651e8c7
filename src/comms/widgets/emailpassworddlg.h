#pragma once
// "E-mail Authentication": the password of an SMTP account, asked for when
// the account holds none or the server refused it. The password is typed
// into a masked box and never shown.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TEmailPasswordDlg : public QDialog {
    Q_OBJECT
public:
    // Mode 1 asks first, any other after a refusal.
    TEmailPasswordDlg(int mode, const QString& userName, QWidget* parent = nullptr);

    QLabel* MessageLabel = nullptr;
    QLineEdit* UserName = nullptr;
    QLineEdit* Password = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // Closes with OK unless the password cannot be stored as typed.
    void OKBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The text refusing a password the account file cannot hold as typed.
QString PasswordTooLongText();
