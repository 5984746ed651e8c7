#pragma once
// Rich text (a web page, a stored text) on the program's printer.

class QString;
class QTextDocument;

// Prints Document as the next printer document, called Title: laid out on
// the printer's page as Qt prints a text document, with margins of 2 cm
// and each page's number at its foot. Only its pages in the print
// command's range (PrinterPageRange) are printed; without one, nothing is.
void PrintTextDocument(const QTextDocument& document, const QString& title);
