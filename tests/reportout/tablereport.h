#pragma once
// A small report of several pages for the output tests: a header with the
// title, a table whose rows the host answers in a loop, "End of report",
// and a footer "Page n of m" near the bottom of the sheet.

#include "report/reportprocessor.h"

#include <QList>
#include <QString>
#include <QStringList>

// The template, CR LF line ends.
QByteArray TableTemplate();

// Answers the template's variables on Proc: <1> Title, <10> whether row
// (the loop counter) is at most Rows, <11> the row, <500> where the footer
// goes (200 units above the bottom of the sheet).
void AnswerTable(TReportProcessor& proc, const QString& title, int rows);

// The lines of the report on each page: the header, "Row 1 of the table",
// ..., "End of report" on the last, and the footer, as pdftotext -layout
// should read them.
QList<QStringList> ExpectedTablePages(const QString& title, int rows, int rowsPerPage);

// The non-empty lines of each page of a PDF file by pdftotext -layout,
// blanks simplified, as one text: lines end with "\n", pages with "\f\n".
QString PdfPagesText(const QString& pdfFile);
QString PagesText(const QList<QStringList>& pages);

// Writes Bytes as a file of Dir.
QString WriteTemplate(const QString& dir, const QString& name, const QByteArray& bytes);
