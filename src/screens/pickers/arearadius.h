#pragma once
// The radius search's dialog: the centre city and a radius in miles or
// kilometres (each field converts into the other while it is typed). The
// browse window then lists the ordinary cities within that distance.

#include "model/browsemodel.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class TArea;
class TNumEdit;

class TAreaRadiusForm : public QDialog {
    Q_OBJECT
public:
    explicit TAreaRadiusForm(QWidget* parent = nullptr);

    QLineEdit* AreaEdit;
    TNumEdit* MilesEdit;
    TNumEdit* KMEdit;
    QPushButton* BitBtn1; // "OK"
    QPushButton* BitBtn2; // "Cancel"
    QPushButton* HelpButton;
    int fArea = -1; // the centre's data index in the city list

    void MilesEditChange();
    void KMEditChange();
    // A key typed on the city field opens the city picker with that key.
    void AreaEditKeyPress(QChar key);
    // OK only with a centre and a radius above zero.
    bool FormCloseQuery();
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetCentre(int index);
    bool converting_ = false;
};

// Shows the dialog with the last centre and radius of this run; on OK,
// Centre is a data index in the city list and Radius whole miles.
int ChooseRadiusCity(int& Centre, int& Radius);
// The browse window over the cities within Radius miles of Centre.
TBrowseResult BrowseCitiesWithinRadius(int Centre, int Radius, bool TakesSelection, bool EditAve);
