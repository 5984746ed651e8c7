#pragma once
// The reports of a report screen, in one table that printing, export and
// e-mail all read: what each report is and how it runs, what it is called
// on paper and in a PDF file, the print dialog's box that chooses it and
// the e-mail form's box that attaches it. Each screen gives its table
// (TBaseForm::Reports); the base prints, writes and sends from it.

#include "report/reportprocessor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A report's box in the screen's e-mail and export form.
struct TAttachmentBox {
    // The box's place in the form, from 0; -1: the report is not attached.
    int tag = -1;
    QString name{}; // the box's object name
    QString caption{};
    // The name its PDF file is written under in the user's temporary
    // folder; a stored document is attached as it stands.
    QString file{};
};

// A table's row names only what the report needs, by designated
// initializers; every member has an initializer of its own for that.
struct TScreenReport {
    // What the report is: a template of the screen's report processor,
    // printed and written as a PDF file; a document stored in the program
    // folder, printed and attached as it stands (the printer document takes
    // its file name); or what Print prints itself as the printer document
    // called Title (a web page, a text of the sibling program), never
    // attached.
    QString txtFileName{};
    QString storedDocument{};
    std::function<void(const QString& title)> print{};

    // A template's run: its orientation, and what the screen sets up before
    // it (a chart's figures, the page to print).
    TPrinterOrientation orientation = TPrinterOrientation::poPortrait;
    std::function<void()> prepare{};
    // Printed with a counting pass first, for a template that prints the
    // number of pages. (A PDF file always counts them.)
    bool countPages = false;

    // The printer document's name, and the title of the PDF file written
    // for an e-mail or export. They differ where the file a recipient opens
    // names the report more fully than the printer queue does (the Two City
    // table's PDF is "Printing Two City Comparison").
    QString printTitle{};
    QString pdfTitle{};

    // The object name of the print dialog's box that chooses it; none: it
    // prints in every print while it is available.
    QString printBox{};
    TAttachmentBox attachment{};

    // Whether the screen has the report now. One it has not is neither
    // printed nor written, and its e-mail box is disabled.
    bool available = true;
};

// A screen's reports in print order, and the caption of its e-mail form.
struct TScreenReports {
    QString emailCaption{};
    QList<TScreenReport> reports{};
};

// The reports a print prints, in order: the available ones whose print box
// is among Chosen (the print dialog's choice), and those without a box.
QList<TScreenReport> ReportsToPrint(const QList<TScreenReport>& reports, const QStringList& chosen);

// The program's methodology document as the report of every screen that
// offers it: the print dialogs' "Methodcb", the e-mail forms' "ZDMethodUS"
// at Tag.
TScreenReport MethodologyReport(int tag);
