#pragma once
// Everything the screen bases ask of the report engine, in this one place:
// the report processor each report screen owns, the print dialog the
// screens' own dialogs derive from, the printer the user chose and the
// personal report header. The rest of the screens' code reaches the engine
// only through these functions.

#include "foundation/myexceptions.h"
#include "report/widgets/printersetupform.h"

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QTextDocument;
class QWidget;
class TBaseForm;
class TReportProcessor;

// The report processor of a report screen: portrait, its variables
// answered by Host.ReportProcVariable and its CUSTOM boxes drawn by
// Host.ReportProcCustom.
TReportProcessor* CreateReportProcessor(TBaseForm& host);
void FreeReportProcessor(TReportProcessor* proc);

// The base print dialog ("Print Report").
TPrinterFormClass PrinterSetupFormClass();
// Shows the selected printer in a print dialog of the engine; any other
// dialog has nowhere to show it and is left as it is.
void ShowCurrentPrinter(QDialog* printForm);
// The reports the user chose in a print dialog with option boxes: the
// names of its boxes ticked (TAPrinterSetup::ChosenReports); none for a
// dialog without them.
QStringList ChosenReports(QDialog* printForm);

// Runs Print as one print command on the selected printer: into a PDF
// file, every document it prints goes into that one file, which carries
// the program's document information and replaces an older file only when
// everything printed. Each document prints the pages of the range chosen in
// the printer's dialog; where the printer cannot make copies itself, Print
// runs once for each copy asked for.
void RunPrintCommand(const std::function<void()>& print);
// Sets the title, template file and options, then prints.
void PrintTemplate(TReportProcessor* proc, const QString& title, const QString& txtFileName, bool endPrintJob,
                   bool calcTotalPages);

// Prints a rich-text document (a web page, a stored text) on the selected
// printer as the next document of the print, under Name.
void PrintRichTextDocument(const QTextDocument& document, const QString& name);

// Writes the processor's template as a PDF file of Letter pages for an
// e-mail or an export, with Title as the document's title.
void WriteReportPDF(TReportProcessor* proc, const QString& title, const QString& txtFileName, const QString& pdfFile);

// For variable answers and name fitting while a run exists: the lowest
// printable position in report units, whether the run writes a PDF, report
// units in pixels of the running report, and a text's width on its canvas.
int ReportBottomPage(TReportProcessor* proc);
bool ReportWritesPDF(TReportProcessor* proc);
int ReportUnitsToPixelsX(TReportProcessor* proc, int units);
int ReportTextWidth(TReportProcessor* proc, const QString& text);
