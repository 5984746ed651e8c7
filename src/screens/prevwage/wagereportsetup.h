#pragma once
// "Wage Report Setup": the print dialog of the billed prevailing-wage
// report (Ctrl+F11 on the Immigration Analysis screen). It is the
// prevailing-wage print dialog with the client's contact details, an
// invoice number and three further documents; it answers the billing
// templates' variables 620 to 640 and gives the contact part of the
// invoice record. The contact details and the added boxes are remembered
// for the run (Cancel too), in the prevailing-wage session; the invoice
// number is not.

#include "report/widgets/printoptionforms.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <array>

class QLabel;
class QLineEdit;

class TWageReportSetup : public TCPrinterSetup {
    Q_OBJECT
public:
    explicit TWageReportSetup(QWidget* parent = nullptr);
    // Every way of closing remembers the contact details and the boxes.
    void done(int result) override;
    // OK: refused while a field holds characters the invoice files
    // (Windows-1252) cannot hold; a box names the field and the characters.
    void accept() override;

    // The billing templates' variables 620 to 640, the fields as they
    // stand (the phone and fax as their masks show them).
    QString WageRepRetStr(int id) const;
    // The 13 contact fields in the invoice record's order: company,
    // address, city, state, ZIP, phone, fax, e-mail, first name, last name,
    // title, address 2, country.
    QStringList InvoiceContactFields() const;

    QLabel* HeadingLabel;
    QCheckBox* PrintJobMatchCb;
    QCheckBox* PrintFaqCb;
    QCheckBox* PrintAboutQelCb;

    // In the order they are made, which is the invoice record's.
    QLineEdit* CompanyEdit;
    QLineEdit* AddressEdit;
    QLineEdit* CityEdit;
    QLineEdit* StateEdit;
    QLineEdit* ZipEdit;
    QLineEdit* PhoneEdit;
    QLineEdit* FaxEdit;
    QLineEdit* EmailEdit;
    QLineEdit* FNameEdit;
    QLineEdit* LNameEdit;
    QLineEdit* TitleEdit;
    QLineEdit* Address2Edit;
    QLineEdit* CountryEdit;
    QLabel* CountryLabel;
    QLineEdit* InvNumEdit;

protected:
    // Enter in a field moves on to the next control instead of printing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The three added boxes, in their order in the group.
    std::array<QCheckBox*, 3> AddedOptions() const;

    // The typed fields with their labels, in the order they show.
    QList<QPair<QString, QLineEdit*>> labelledFields_;
};
