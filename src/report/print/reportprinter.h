#pragma once
// The printer every report goes to: one for the whole program, as the user
// chose it in the print dialogs. Created on first use with the system's
// default printer; without one it writes PDF files.

#include <QPageSize>

class QLocale;
class QPrinter;

QPrinter& Printer();

// A printer whose document could not start stays "active" and refuses every
// later change, so nothing could be printed again. This puts a fresh printer
// in its place with the user's choices: printer, output file and format,
// page layout, copies, colour and duplex. References to the old printer are
// no longer valid afterwards.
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
