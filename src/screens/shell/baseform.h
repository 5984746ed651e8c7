#pragma once
// The base of the report screens (two-city, graphs, comparison list,
// prevailing wage): a tab screen that owns a report processor and shares
// the print frame, the e-mail and export frame (both from the screen's
// table of reports), the clipboard frame, the report variables every
// template asks for and the fitting of area names into a width.

#include "childform.h"
#include "reportlink.h"
#include "screenreports.h"

#include "comms/widgets/reportemailform.h"
#include "report/reportvariable.h"

#include <QDateTime>
#include <functional>

class QDialog;
class QFontMetrics;
class QFrame;
class QRect;
class TReportCanvas;

class TBaseForm : public TChildForm {
    Q_OBJECT
public:
    explicit TBaseForm(QWidget* parent = nullptr);
    ~TBaseForm() override;

    // Fills the form; the screen's controls go inside it.
    QFrame* Panel1 = nullptr;
    // The screen's report processor; each screen sets its template, title
    // and events. None while the report engine is not part of the program.
    TReportProcessor* ReportProc = nullptr;
    // The print dialog to open; the base print dialog unless a screen
    // names its own.
    TPrinterFormClass PrintFormClass;
    // The open print dialog, only during PrintScreen.
    QDialog* PrintForm = nullptr;

    // The screen's reports, which printing, export and e-mail all read;
    // none in the base.
    virtual TScreenReports Reports() { return {}; }

    // The dialog, the printer and the reports the dialog chose: the main
    // window is disabled meanwhile and enabled again, and the dialog freed,
    // whatever happens.
    void PrintScreen() override;
    // The screen's reports as PDF files with its stored documents, in the
    // screen's e-mail and export form (SendReports).
    void SendEmail(bool ExportToPDFOnly) override;
    // The screen's table between the shared header and footer.
    void CopyToClipboard(QChar separator, const QList<uint8_t>& ClipboardColWidths) override;

    // Lets the screen set the print dialog's options before it shows.
    virtual void InitPrintForm(QDialog* dialog) {}
    // Prints the reports of Chosen, the print dialog's choice
    // (ReportsToPrint), on the selected printer; once for each copy where
    // the program makes the copies.
    virtual void CallReportPrinter(const QStringList& chosen);
    // After everything of a print, all its copies, has printed.
    virtual void ReportPrinted() {}
    // One cell of the clipboard table; the base table is one empty cell.
    virtual QString ClipboardGetStr(int col, int row, bool& newRow, bool& done);

    // Prints a template of the screen's report processor.
    void CallPrintInit(const QString& pTitle, const QString& pTxtFileName, bool pEndPrintJob, bool pCalcTotalPages);
    // The answer to the report variables that the templates of all report
    // screens share; screens ask it first and then answer their own ids.
    QString ReportVariableText(int id, const QString& name);
    // The report processor's variable and CUSTOM events; a screen answers
    // its own ids and draws its own boxes.
    virtual QString ReportProcVariable(const TVariable& v);
    virtual void ReportProcCustom(int id, const QRect& bounds, const QString& customText, TReportCanvas& canvas) {}
    // The area name of cRec that fits MaxLen: pixels of Canvas, or report
    // units of the running report when Canvas is none. 0: the full name.
    QString AbrevCity(const TCityDataRec& cRec, int maxLen, const QFontMetrics* canvas);
    // Prints a stored PDF document on the printer the print dialog chose.
    void PrintBasePDF(const QString& fileName);

    // The e-mail and export frame, for the attached reports of Reports:
    // the progress window while the templates are written in the boxes'
    // order, each into the per-user temporary folder under its file name
    // (made unique there; the screen keeps the names it got for the run),
    // then the e-mail and export form set up from the table, with the
    // stored documents of the program folder. A report not available is
    // offered as missing. The progress window goes however the writing
    // ends.
    void SendReports(bool ExportToPDFOnly, const TScreenReports& reports);

protected:
    // A report of the table on the selected printer.
    void PrintOneReport(const TScreenReport& report);
    // The processor's orientation and the screen's figures for a template
    // of the table.
    void PrepareTemplate(const TScreenReport& report);
    // A template of the table, set up, on the printer and into a PDF file;
    // a screen whose pages are numbered across its reports numbers them.
    virtual void PrintTemplateReport(const TScreenReport& report);
    virtual void WriteTemplateReport(const TScreenReport& report, const QString& pdfFile);
};

// The screens' e-mail and export forms, by the names the screens give them:
// one form, set up by each screen.
using TfrmTwoCityEmail = TReportEmailForm;
using TfrmGraphEmail = TReportEmailForm;
using TfrmSalTableEmail = TReportEmailForm;
using TfrmPrevWageEmail = TReportEmailForm;

// AbrevCity with the width of a text given by TextWidth.
QString AbbreviateCityName(const TCityDataRec& cRec, int maxLen, const std::function<int(const QString&)>& textWidth);

// Report variable 998: "March 03, 2024  9:05 am".
QString ReportDateTimeText(const QDateTime& when);
