// The report engine is not part of the program yet. When it is, each
// function here calls it (see reportlink.h) and ReportEngineLinked answers
// true.
#include "reportlink.h"

#include "report/print/reportprinter.h"

#include <QPrinter>

EReportEngineMissing::EReportEngineMissing()
    : EMyException(QStringLiteral("Printing is not available in this version of Zentrimo."))
{
}

bool ReportEngineLinked()
{
    return false;
}

TReportProcessor* CreateReportProcessor(TBaseForm&)
{
    return nullptr;
}

void FreeReportProcessor(TReportProcessor*) {}

TPrinterFormClass PrinterSetupFormClass()
{
    return PrinterFormClassOf<TPrinterSetupForm>();
}

void ShowCurrentPrinter(QDialog* printForm)
{
    if (auto* form = qobject_cast<TPrinterSetupForm*>(printForm))
        form->ShowCurrentPrinter();
}

QString SelectedPrinterName()
{
    return Printer().printerName();
}

void PrintReportOnPrinter(TReportProcessor*)
{
    throw EReportEngineMissing();
}

void PrintTemplate(TReportProcessor*, const QString&, const QString&, bool, bool)
{
    throw EReportEngineMissing();
}

int ReportBottomPage(TReportProcessor*)
{
    throw EReportEngineMissing();
}

bool ReportWritesPDF(TReportProcessor*)
{
    throw EReportEngineMissing();
}

int ReportUnitsToPixelsX(TReportProcessor*, int)
{
    throw EReportEngineMissing();
}

int ReportTextWidth(TReportProcessor*, const QString&)
{
    throw EReportEngineMissing();
}
