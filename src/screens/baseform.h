#pragma once
// The base of the report screens (two-city, graphs, comparison list,
// prevailing wage): a tab screen that owns a report processor and shares
// the print frame, the clipboard frame, the report variables every
// template asks for and the fitting of area names into a width.

#include "childform.h"
#include "reportlink.h"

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

    // The dialog, the printer and the report: the main window is disabled
    // meanwhile and enabled again, and the dialog freed, whatever happens.
    void PrintScreen() override;
    // The screen's table between the shared header and footer.
    void CopyToClipboard(QChar separator, const QList<uint8_t>& ClipboardColWidths) override;

    // Lets the screen set the print dialog's options before it shows.
    virtual void InitPrintForm(QDialog* dialog) {}
    // Prints the screen's report on the selected printer; once for each
    // copy where the program makes the copies.
    virtual void CallReportPrinter();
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

    // One report of an e-mail or export: Prepare sets the processor's
    // orientation and figures, then the template runs into the PDF file of
    // list entry Entry; the progress window then shows Progress.
    struct TEmailReport {
        int entry = 0;
        QString title;
        QString txtFileName;
        std::function<void()> prepare;
        int progress = 0;
    };
    // The e-mail and export frame: the progress window while the reports
    // are written, each into the per-user temporary folder under its entry
    // of Names (made unique there; the list keeps the names it got), the
    // stored documents of the program folder as the last entries (the
    // methodology document when none are named), then the e-mail and
    // export form of FormClass. Names not written are offered as missing.
    // The progress window goes however the writing ends.
    void SendReports(bool ExportToPDFOnly, QStringList& Names, const QList<TEmailReport>& reports,
                     const TEmailFormClass& FormClass, const QStringList& storedDocuments = {});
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
