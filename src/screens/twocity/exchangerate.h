#pragma once
// The dialog that changes one country's U.S.-dollar exchange rate and its
// effective date.

#include "areas/arearecords.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class TNumEdit;

class TExchgRateForm : public QDialog {
    Q_OBJECT
public:
    explicit TExchgRateForm(QWidget* parent = nullptr);

    QLabel* CountryLabel;
    TNumEdit* RateField;
    QLabel* CurLabel;
    QDateEdit* DateField;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* DefaultButton;
    QPushButton* HelpButton;

    double fBaseRate = 0;
    // The date "Default" restores: the data date.
    QDate fDataDate;

    void Open(const TCountriesDataRec& rec);
    void DefaultButtonClick();
    void RateFieldExit();
    bool RateIsRed() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void accept() override;

private:
    void SetRed(bool red);
};

// Edits the record's rate and date; on any result but OK it is unchanged.
int EditExchangeRate(TCountriesDataRec& rec);

extern const QString kRateMustBePositive;
