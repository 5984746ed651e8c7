#pragma once
// Prints a stored PDF document (the methodology documents) page by page on
// a printer, each page scaled to the paper as a whole.

#include <QString>

class QPrinter;

// Raises "Error opening file: " and the name when the document cannot be
// read, and Exception when the printer cannot start.
void PrintPdfDocument(const QString& fileName, QPrinter& printer);
