#pragma once
// The printer every report goes to: one for the whole program, as the user
// chose it in the print dialogs. Created on first use with the system's
// default printer; without one it writes PDF files.

#include "report/reportprocessor.h"

#include <QPageSize>

class QLocale;
class QPrinter;

QPrinter& Printer();

// A printer whose document could not start stays "active" and refuses every
// later change, so nothing could be printed again. This puts a fresh printer
// in its place with the user's choices: printer, output file and format,
// page layout, pages, copies, page order, colour and duplex. References to
// the old printer are no longer valid afterwards.
void RenewPrinter();

// What a new program printer starts with: the default paper, and, when it
// writes PDF files, the print file the user chose in an earlier run (when
// its folder is still there).
void SetUpNewPrinter(QPrinter& printer);

// Whether the printer writes a PDF file instead of printing on paper.
bool PrintsToFile(const QPrinter& printer);

// The paper a printer starts with: the printer's own default, else the
// locale's (LocalePaper).
QPageSize DefaultPaper(const QPrinter& printer);
// Letter in the United States and Canada and wherever the locale measures
// in U.S. inches, the users this program serves; A4 everywhere else.
QPageSize::PageSizeId LocalePaper(const QLocale& locale);

// Keeps the file the program's printer writes into for the next runs
// (nothing when it prints on paper or has no file).
void RememberPrintFile();

// A report processor's runs on the printer. Failures of any kind abort the
// printer document and put the printer's orientation back before they reach
// the caller.

// The template on the printer, with makeStatus's window during the real pass
// (none when it is empty). With EndPrintJob false the document stays open
// for the caller, who ends it with FinishPrintJob: that also puts back the
// orientation the run found. A print or page count while any document is
// open is refused (Exception) and leaves that document alone. The run
// prints the pages of the processor's PrintPageRange that the print command
// under way chose (PrinterPageRange, its numbers counted on from
// PagesPrintedBefore); a report none of whose pages is among them begins no
// document at all.
void PrintTemplateOnPrinter(TReportProcessor& proc, const TPrintStatusFactory& makeStatus);
void FinishPrintJob();
// The number of pages the template starts on the printer; the document begun
// for counting is abandoned, so nothing is printed.
int TotalPagesFunc(TReportProcessor& proc);
// Whether the running report can show colour: any output but the printer
// can; a printer when its driver offers colour (a print file always does).
bool IsColorPrinter(const TReportProcessor& proc);
// Whether the printer is printing a document.
bool Printing(const TReportProcessor& proc);
// While the printer prints, its page width (height) over the screen's;
// otherwise 1.
double HPrintScreenRatio(const TReportProcessor& proc);
double VPrintScreenRatio(const TReportProcessor& proc);

// Each run that turns the printer keeps the orientation it found and puts
// that back itself, so a run inside another (the preview's "Print Page")
// cannot make the outer one restore the wrong orientation.
TPrinterOrientation ApplyReportOrientation(const TReportProcessor& proc);
void RestorePrinterOrientation(TPrinterOrientation saved);
