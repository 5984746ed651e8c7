#pragma once
// The ZIP-code search of the city dialog: the user types a U.S. ZIP code, a
// Canadian postal code or a U.K. postcode, and the dialog shows the
// program's closest area with the post-office city from the data library's
// "zipdata.dat". A code that is not in the file is no error: the record
// where the search ended, a neighbour of where the code would stand, is
// offered, and the note under the result names the code it lists.

#include "screens/prevwage/model/prevwagefiles.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TZipSearchForm : public QDialog {
    Q_OBJECT
public:
    explicit TZipSearchForm(QWidget* parent = nullptr);

    QLineEdit* ZipEdit;
    QPushButton* SearchButton;
    QTableWidget* Grid;
    QPushButton* OkButton;
    QPushButton* BitBtn2; // "Cancel"
    QPushButton* HelpButton;
    QLabel* lblCanadianMessage;
    // Shown when the code typed is not listed: which listed code the
    // result is that of.
    QLabel* lblCodeUsed;

    // The record read last, the code searched (no blanks) and the result:
    // a data index of the city list, -1 when there is none.
    TZipCodeFileRec FRec;
    QString ZipToSearchFor;
    int AreaIndex = -1;

    void SearchButtonClick();
};

// When the data library is there (the user is asked where needed), shows
// the search and returns its modal result (mrOk or mrCancel) with
// AreaIndex := its result; 0 and no search when the library is missing.
int RunZipSearch(int& AreaIndex);
