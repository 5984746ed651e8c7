#pragma once
// The error form of unexpected failures: the message beside the error
// symbol, OK, and "Details", which enlarges the form to uncover the
// technical description below.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TExceptForm : public QDialog {
    Q_OBJECT
public:
    explicit TExceptForm(QWidget* parent = nullptr);

    QLabel* mes1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* MoreBtn = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    // Uncovers the details: the form grows to 218 pixels (ScaleByDpi).
    void MoreBtnClick();
};
