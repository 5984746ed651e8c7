#pragma once
// Prints a stored PDF document (the methodology documents) page by page on
// the program's printer: on paper each page drawn as a picture scaled to
// the paper as a whole; into a PDF file each page as the PDF page it is,
// so its text stays text.

#include <QString>

// The next printer document, called Title: the document's pages in the
// print command's range (PrinterPageRange), nothing when it has none. Raises "Error opening file: "
// and the name when the document cannot be read, and the printer's
// failures (BeginPrinterDoc).
void PrintPdfDocument(const QString& fileName, const QString& title);
