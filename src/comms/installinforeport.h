#pragma once
// The installation-information report as a rich-text document: the
// template (bold labels, a placeholder each, tab stops), filled with the
// account and the computer's facts and the installed-programs table, then
// the links to the log files, the installed versions and the data
// library's version. The same document shows on screen, prints and becomes
// the PDF the report is saved and e-mailed as.

#include <QList>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;
class TLogFiles;

// One line of the report's upper block: its label, its placeholder in the
// template and the text that replaces it.
struct TReportFact {
    QString label;
    QString placeholder;
    QString text;
};

// The upper block's lines in template order, with their texts for the
// account and the program folder ProgramFolder: the account number and
// name, the system, its type, memory, the type and space of the volume,
// administrator rights and the firmware.
QList<TReportFact> ReportFacts(const QString& acctNum, const QString& acctName, const QString& programFolder);

// The template: each fact's label and placeholder, an empty line, the
// heading of the installed-programs table and its placeholder "<ombrants>".
std::unique_ptr<QTextDocument> NewInstallInfoTemplate();

// Replaces the first occurrence of each fact's placeholder, in order, by its
// text, and "<ombrants>" by the table (lines separated by "\n").
void FillReportTemplate(QTextDocument& document, const QList<TReportFact>& facts, const QString& ombrants);

// At the end: "Installation Log Files" and a line per log file, its name
// linking to its file (nothing when there are none).
void AppendLogFileLinks(QTextDocument& document, const TLogFiles& logFiles);

// At the end: "Existing Installation Versions" and the versions the system
// records of the maker's installers. Linux keeps no such record: "(none
// found)".
void AddInstallVersions(QTextDocument& document);

// At the end: "Duvizazo Raveriv Version" and the data library's launcher
// and updater (in the folder "Location") with their versions, or "(PL not
// found)" and "(QelUpdate not found)".
void AddPLVersion(QTextDocument& document);

// Prints the document on Printer, long lines broken to the page.
void PrintInstallInfoReport(const QTextDocument& document, QPagedPaintDevice* printer);

// Writes the document as a PDF file of US Letter pages, whole (TPdfFile).
// Raises EFCreateError when the file cannot be written.
void WriteInstallInfoPdf(const QTextDocument& document, const QString& fileName);
