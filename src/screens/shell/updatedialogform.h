#pragma once
// The box shown when the area data belong to another quarterly update than
// the program: it names the maker's update page and the program then ends.

#include <QDialog>

class QLabel;
class QPushButton;
class THyperlinkLabel;

class TUpdateDialogForm : public QDialog {
    Q_OBJECT
public:
    explicit TUpdateDialogForm(QWidget* parent = nullptr);

    QLabel* MessageLabel = nullptr;
    QLabel* DownloadLabel = nullptr;
    THyperlinkLabel* UpdateLink = nullptr;
    QPushButton* OkButton = nullptr;
};

// The maker's update page.
QString UpdatePageAddress();

// Runs the box modally, centred on the main window, and frees it.
void ShowUpdateDialog();
