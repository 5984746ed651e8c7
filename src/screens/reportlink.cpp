// The report engine is not part of the program yet. When it is, each
// function here calls it (see reportlink.h) and ReportEngineLinked answers
// true.
#include "reportlink.h"

#include "baseform.h"

#include "report/print/reportprinter.h"
#include "report/reportprocessor.h"

#include <QPrinter>

// Thrown by the print entry points below that need the report engine, with the message the user
// gets.
EReportEngineMissing::EReportEngineMissing()
    : EMyException(QStringLiteral("Printing is not available in this version of Zentrimo."))
{
}

// False, so callers can tell in advance that printing and PDF writing will throw.
bool ReportEngineLinked()
{
    return false;
}

TReportProcessor* CreateReportProcessor(TBaseForm& host)
{
    auto* proc = new TReportProcessor;
    // The processor holds host by reference, so host must outlive it; TBaseForm frees the
    // processor in its destructor.
    proc->OnVariable = [&host](TReportProcessor&, const TVariable& v, QString& retStr) {
        retStr = host.ReportProcVariable(v);
    };
    // Custom drawing goes to host with the same id, bounds, text and canvas.
    proc->OnCustom = [&host](TReportProcessor&, int id, const QRect& bounds, const QString& customText,
                             TReportCanvas& canvas) { host.ReportProcCustom(id, bounds, customText, canvas); };
    return proc;
}

void FreeReportProcessor(TReportProcessor* proc)
{
    delete proc;
}

TPrinterFormClass PrinterSetupFormClass()
{
    return PrinterFormClassOf<TPrinterSetupForm>();
}

void ShowCurrentPrinter(QDialog* printForm)
{
    // Only a TPrinterSetupForm shows its printer; any other dialog, or null, is left alone.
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

int ReportBottomPage(TReportProcessor* proc)
{
    return proc->RpcBottomPage();
}

// Throws instead of answering, so variable 800 in TBaseForm::ReportVariableText throws with it.
bool ReportWritesPDF(TReportProcessor*)
{
    throw EReportEngineMissing();
}

int ReportUnitsToPixelsX(TReportProcessor* proc, int units)
{
    return proc->Units2PX(units);
}

int ReportTextWidth(TReportProcessor* proc, const QString& text)
{
    return proc->GetCanvas().TextWidth(text);
}
