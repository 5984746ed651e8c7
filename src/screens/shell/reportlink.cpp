// The screens' way into the report engine (see reportlink.h).
#include "reportlink.h"

#include "baseform.h"

#include "report/print/printerjob.h"
#include "report/print/reportprinter.h"
#include "report/print/textdocumentprint.h"
#include "report/reportprocessor.h"
#include "report/widgets/reportwindows.h"

namespace {

// What the program's PDF files, printed or exported, say of themselves.
const QString kDocumentAuthor = QStringLiteral("Qel Brenmoor");
const QString kDocumentProducer = QStringLiteral("Qel's Zentrimo");

} // namespace

TReportProcessor* CreateReportProcessor(TBaseForm& host)
{
    auto* proc = new TReportProcessor;
    // Both handlers capture Host by reference, so the form must outlive the processor it creates.
    proc->OnVariable = [&host](TReportProcessor&, const TVariable& v, QString& retStr) {
        retStr = host.ReportProcVariable(v);
    };
    proc->OnCustom = [&host](TReportProcessor&, int id, const QRect& bounds, const QString& customText,
                             TReportCanvas& canvas) { host.ReportProcCustom(id, bounds, customText, canvas); };
    return proc;
}

void FreeReportProcessor(TReportProcessor* proc)
{
    // Deleting a null processor does nothing.
    delete proc;
}

TPrinterFormClass PrinterSetupFormClass()
{
    return PrinterFormClassOf<TPrinterSetupForm>();
}

void ShowCurrentPrinter(QDialog* printForm)
{
    // qobject_cast yields null for a null dialog or another class, so such a dialog is skipped.
    if (auto* form = qobject_cast<TPrinterSetupForm*>(printForm))
        form->ShowCurrentPrinter();
}

QStringList ChosenReports(QDialog* printForm)
{
    const auto* form = qobject_cast<TAPrinterSetup*>(printForm);
    // A dialog that is not a TAPrinterSetup, or is null, gives an empty list, so no report with a
    // print box is chosen.
    return form ? form->ChosenReports() : QStringList();
}

void RunPrintCommand(const std::function<void()>& print)
{
    // The document information leaves the title empty, and the producer text fills the last two
    // fields.
    TPrintCommand command(TPdfDocumentInfo{QString(), kDocumentAuthor, kDocumentProducer, kDocumentProducer});
    // Print runs Repeats times. If Repeats is 0, Print never runs but Finish is still called.
    for (int copy = 0; copy < command.Repeats(); ++copy)
        print();
    // Finish is reached only when every run of Print returns; an exception from Print skips it.
    command.Finish();
}

void PrintTemplate(TReportProcessor* proc, const QString& title, const QString& txtFileName, bool endPrintJob,
                   bool calcTotalPages)
{
    PrintInit(*proc, title, txtFileName, endPrintJob, calcTotalPages);
}

void PrintRichTextDocument(const QTextDocument& document, const QString& name)
{
    PrintTextDocument(document, name);
}

void WriteReportPDF(TReportProcessor* proc, const QString& title, const QString& txtFileName, const QString& pdfFile)
{
    // Title and TxtFileName stay set on the processor after the PDF is written.
    proc->Title = title;
    proc->TxtFileName = txtFileName;
    // 8.5 and 11 are the Letter sheet's width and height in inches.
    proc->PrintToPDF(pdfFile, kDocumentAuthor, kDocumentProducer, 0, 8.5, 11);
}

int ReportBottomPage(TReportProcessor* proc)
{
    return proc->RpcBottomPage();
}

bool ReportWritesPDF(TReportProcessor* proc)
{
    // True while the processor holds a PDF writer.
    return proc->PDF != nullptr;
}

int ReportUnitsToPixelsX(TReportProcessor* proc, int units)
{
    return proc->Units2PX(units);
}

int ReportTextWidth(TReportProcessor* proc, const QString& text)
{
    return proc->GetCanvas().TextWidth(text);
}
