#pragma once
// "Printing Status": shown without blocking while a report goes to the
// printer, with the report's title, the page being printed and a Cancel
// button that asks the run to stop after its current word.

#include <QDialog>

class QLabel;
class QPushButton;

class TPrintStatusForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintStatusForm(QWidget* parent = nullptr);

    QLabel* TitleLabel = nullptr;
    QLabel* PageLabel = nullptr;
    QPushButton* CancelButton = nullptr;

    // Escape and the close box press Cancel: the window goes only with the
    // run that owns it.
    void reject() override;

Q_SIGNALS:
    void CancelClick();
};
