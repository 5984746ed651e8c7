#pragma once
// The screens' print dialogs: the report engine's print dialog with the
// option boxes of each screen. The prevailing-wage and two-city dialogs
// remember their boxes from one print to the next within a run, also after
// Cancel (printchecks.h); the graph and comparison-list dialogs start as
// designed each time.

#include "printersetupform.h"

class QCheckBox;

// A descendant made with the protected constructor prints pages of its own
// whatever is ticked, so its OK needs no box (TAPrinterSetup).
class TCPrinterSetup : public TAPrinterSetup {
    Q_OBJECT
public:
    explicit TCPrinterSetup(QWidget* parent = nullptr);
    void done(int result) override;

    QCheckBox* PrintOESDataCb;
    QCheckBox* PrintCensusDataCB;
    QCheckBox* PrintOESDesCb;
    QCheckBox* PrintDOTCb;
    QCheckBox* PrintSurvInpCB;   // hidden
    QCheckBox* Methodcb;
    QCheckBox* ImmigrationMethodcb;
    QCheckBox* PrintJobZoneCB;

protected:
    // For a descendant that keeps choices of its own: the boxes start
    // unticked and are not remembered when the dialog closes.
    enum class TRememberBoxes { Yes, No };
    TCPrinterSetup(QWidget* parent, TRememberBoxes remember);

private:
    bool remembersBoxes_ = true;
};

class TTwoCityPrintSetupForm : public TAPrinterSetup {
    Q_OBJECT
public:
    explicit TTwoCityPrintSetupForm(QWidget* parent = nullptr);
    void done(int result) override;

    QCheckBox* PrintTableCB;
    QCheckBox* PrintGraphCompCB;
    QCheckBox* PrintUserCB;
    QCheckBox* Methodcb;
};

class TGraphPrintSetupForm : public TAPrinterSetup {
    Q_OBJECT
public:
    explicit TGraphPrintSetupForm(QWidget* parent = nullptr);

    QCheckBox* Graphcb;
    QCheckBox* Methodcb;
};

class TSalTablePrintSetupForm : public TAPrinterSetup {
    Q_OBJECT
public:
    explicit TSalTablePrintSetupForm(QWidget* parent = nullptr);

    QCheckBox* Methodcb;
    QCheckBox* PrintSalTableCB;
};
