#pragma once
// The invoice records of the billed prevailing-wage report: one line of
// quoted comma-separated values per printed report, appended to three
// files that the maker's billing imports. The client's contact details make
// the records personal data, so the files and the folders made for them are
// the user's alone.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// What the billed report's dialog remembers between reports of one run
// (Cancel too): the client's contact details, which become the record's
// contact fields, and the dialog's added boxes. The phone and fax are kept
// as their fields give them, blanks of the mask left out.
struct TWageReportMemory {
    QString firstName, lastName, title, company, address, address2, city, state, zip, country, phone, fax, email;
    // The three added boxes, then two flags no box uses.
    std::array<bool, 5> options{true, true, true, false, true};
};

// One record: every field in double quotes (a double quote inside doubled,
// so a field may hold commas and quotes and the line stays one record),
// separated by commas, ended by CR LF, in Windows-1252.
QByteArray InvoiceRecordLine(const QStringList& fields);

// The text without its trailing blanks (code 32 only).
QString WithoutTrailingBlanks(const QString& text);

// The record's fields in order, each on one line (OnOneLine: no control
// character survives): the invoice number as typed; the 13 contact fields
// without trailing blanks; the screen's 10 survey fields; the price; the
// date "mm/dd/yyyy".
QStringList InvoiceRecordFields(const QString& invoiceNumber, const QStringList& contactFields,
                                const QStringList& screenFields, const QString& price, const QDate& date);

// The user's documents folder, as the desktop names it, whether or not it
// exists yet (the invoice files' folders are made when the first is written).
QString DesktopDocumentsFolder();

// The three files, in the order they get the record: "CertImport.txt" in
// the program folder, "prevailing wage/invoice.txt" and "prevwageinv.txt"
// in DocumentsFolder (the user's documents folder).
QStringList InvoiceFiles(const QString& documentsFolder);

// Appends the line to the file, whole or not at all: missing folders are
// made (user only), a new file is made readable and writable by the user
// only, a file whose last line lacks its end gets one first, and a write
// that fails is taken back so the file is as it was. The file is closed on
// every path. False when the record could not be written.
bool AppendInvoiceRecord(const QString& fileName, const QByteArray& line);

// The information box for a file that did not get its record.
QString InvoiceWriteErrorText(const QString& fileName);
