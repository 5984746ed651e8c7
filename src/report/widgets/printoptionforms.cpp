/*
 * Defines the screens' print dialogs as TAPrinterSetup subclasses, each adding its option boxes in
 * a fixed order. The prevailing-wage and two-city dialogs load their boxes from
 * RememberedPrintChecks() when built and write them back in done. Their box order must therefore
 * match the positions in the remembered arrays.
 */
#include "printoptionforms.h"

#include "printchecks.h"

#include <QCheckBox>

// Delegates with remembering switched on.
TCPrinterSetup::TCPrinterSetup(QWidget* parent) : TCPrinterSetup(parent, TRememberBoxes::Yes) {}

TCPrinterSetup::TCPrinterSetup(QWidget* parent, TRememberBoxes remember)
    : TAPrinterSetup(parent), remembersBoxes_(remember == TRememberBoxes::Yes)
{
    setWindowTitle(QStringLiteral("Print Prevailing Wage Report"));
    PrintOESDataCb = AddOption("PrintOESDataCb", QStringLiteral("Print OES Data"));
    PrintCensusDataCB = AddOption("PrintCensusDataCB", QStringLiteral("Print Census Data"));
    PrintOESDesCb = AddOption("PrintOESDesCb", QStringLiteral("Print SOC Description"));
    PrintDOTCb = AddOption("PrintDOTCb", QStringLiteral("Print Survey Description"));
    PrintSurvInpCB = AddOption("PrintSurvInpCB", QStringLiteral("Print Survey Input"));
    // Hidden but still added, so the later boxes keep their positions in the remembered array; OK
    // and ChosenReports ignore it.
    PrintSurvInpCB->setVisible(false);
    Methodcb = AddOption("Methodcb", QStringLiteral("Print Methodology"));
    ImmigrationMethodcb = AddOption("ImmigrationMethodcb", QStringLiteral("Print Immigration Analysis Methodology"));
    PrintJobZoneCB = AddOption("PrintJobZoneCB", QStringLiteral("Print Job Zone"));
    // Without remembering, the boxes keep their unticked AddOption defaults, and OK stays enabled
    // anyway.
    if (remembersBoxes_)
        Init(RememberedPrintChecks().PrevailingWage);
    else
        LeaveOkEnabled();
}

// Every way of closing keeps the boxes for the next print, Cancel too.
void TCPrinterSetup::done(int result)
{
    // done runs for OK, Cancel and closing alike, so the state is saved before the base closes the
    // dialog.
    if (remembersBoxes_)
        Save(RememberedPrintChecks().PrevailingWage);
    TAPrinterSetup::done(result);
}

TTwoCityPrintSetupForm::TTwoCityPrintSetupForm(QWidget* parent) : TAPrinterSetup(parent)
{
    setWindowTitle(QStringLiteral("Two City Comparison Print Selection"));
    PrintTableCB = AddOption("PrintTableCB", QStringLiteral("Print Table"));
    PrintGraphCompCB = AddOption("PrintGraphCompCB", QStringLiteral("Print Graph Comparison"));
    PrintUserCB = AddOption("PrintUserCB", QStringLiteral("Print User Defined City List"));
    Methodcb = AddOption("Methodcb", QStringLiteral("Print Methodology"));
    // Four boxes against the four-element TwoCity array: table and graph comparison start ticked.
    Init(RememberedPrintChecks().TwoCity);
}

void TTwoCityPrintSetupForm::done(int result)
{
    Save(RememberedPrintChecks().TwoCity);
    TAPrinterSetup::done(result);
}

TGraphPrintSetupForm::TGraphPrintSetupForm(QWidget* parent) : TAPrinterSetup(parent)
{
    setWindowTitle(QStringLiteral("Graph Print"));
    // Nothing is remembered here, so each new dialog starts with only the graph ticked.
    Graphcb = AddOption("Graphcb", QStringLiteral("Print Graph"), true);
    Methodcb = AddOption("Methodcb", QStringLiteral("Print Methodology"));
}

TSalTablePrintSetupForm::TSalTablePrintSetupForm(QWidget* parent) : TAPrinterSetup(parent)
{
    setWindowTitle(QStringLiteral("Salary Comparison Table Print Selection"));
    Methodcb = AddOption("Methodcb", QStringLiteral("Print Methodology"));
    // Added after Methodology, so ChosenReports lists it second.
    PrintSalTableCB = AddOption("PrintSalTableCB", QStringLiteral("Print Salary Comparison Table"), true);
}
