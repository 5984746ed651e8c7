#pragma once
// The graph screen's note that the selected area's data are found only on
// the maker's web site, with a link to the page.

#include <QDialog>

class QLabel;
class QPushButton;
class THyperlinkLabel;

class TInformationDialog : public QDialog {
    Q_OBJECT
public:
    explicit TInformationDialog(QWidget* parent = nullptr);

    QLabel* MessageLabel = nullptr;
    THyperlinkLabel* PageLink = nullptr;
    QPushButton* OkButton = nullptr;
};

// The maker's page of area data that the program does not hold.
QString AreaDataPageAddress();

// Runs the dialog modally, centred on the main window, and frees it.
void ShowInformationDialog();
