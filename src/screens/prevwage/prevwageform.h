#pragma once
// The "Immigration Analysis" screen of tab 3: the prevailing-wage analysis
// of a position (a job of the sibling salary program) in the destination
// city. Its pages show the OES wage levels of the position's occupation in
// the destination's wage area beside the program's own projected wage,
// the job zone, the SOC and survey descriptions and the methodology; it
// prints them through the sibling program's template, exports them as PDF
// files and copies a page's rich text.
//
// The main window builds it only after the prevailing-wage data, the
// position library and the destination's wages are loaded (the tab's
// build checks) and while the destination is a U.S. city.

#include "screens/shell/baseform.h"
#include "model/prevwagedata.h"

#include <QPointer>
#include <QStringList>
#include <QTextEdit>
#include <array>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPdfDocument;
class QPdfView;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TNumEdit;
class THyperlinkLabel;
class TRichTextPages;
class TPositionTitleBox;
class TCensusDataPage;
class TSurveyComparisonPage;
class TWageReportSetup;
class TWebPageBrowser;

class TPrevWageForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TPrevWageForm(QWidget* parent = nullptr);
    ~TPrevWageForm() override;

    // The header.
    QLabel* AreaNameLabel = nullptr;
    QPushButton* OrgDataButton = nullptr; // "Change Area"
    QFrame* PosPanel = nullptr;
    TPositionTitleBox* pospaintbox = nullptr;
    QLabel* DotLabel = nullptr;
    QLabel* OesLabel = nullptr;
    QFrame* CoverPanel = nullptr;

    // The pages, in the order of their indexes.
    enum TPage { pgOesData, pgJobZone, pgCensus, pgSocDescription, pgSurveyDescription, pgSurveyInput,
                 pgSurveyComparison, pgMethodology };
    QTabWidget* PageControl = nullptr;
    QWidget* OESDataTS = nullptr;
    QWidget* JobZoneTS = nullptr;
    QWidget* CensusDataTS = nullptr;
    QWidget* OESDesTS = nullptr;
    QWidget* DOTDesTS = nullptr;
    QWidget* SurvInpTS = nullptr; // its tab is never shown
    QWidget* SurvCompTS = nullptr;
    QWidget* MethodTS = nullptr;
    QTextEdit* FOesDataMemo = nullptr;
    QTextEdit* JobzoneMemo = nullptr;
    QTextEdit* FOesDesMemo = nullptr;
    QTextEdit* FDotMemo = nullptr;
    // The census page's controls and the survey page's (the pages'
    // own, named here for the screen's code).
    TCensusDataPage* CensusPage = nullptr;
    QLabel* CensusWaitLbl = nullptr;
    TWebPageBrowser* CensusWebBrowser = nullptr;
    QProgressBar* CensusProgressbar = nullptr;
    TSurveyComparisonPage* SurveyPage = nullptr;
    THyperlinkLabel* Label1 = nullptr;
    TWebPageBrowser* SRBrowser = nullptr;
    QPdfView* PrevWagePDF = nullptr;
    QPdfDocument* PrevWagePDFDocument = nullptr;
    QMenu* OESPopupMenu = nullptr;
    QAction* Copy1 = nullptr;

    // The survey input page: values the report variables read.
    QLabel* WeightedAveLabel = nullptr;
    TNumEdit* WAveEdit = nullptr;
    QLineEdit* SourceEdit = nullptr;
    QLineEdit* PubEdit = nullptr;
    QDateEdit* PubDateEdit = nullptr;
    QDateEdit* SurvEffectiveDate = nullptr;
    TNumEdit* NumEmpsEdit = nullptr;
    TNumEdit* NumOrgsEdit = nullptr;
    TNumEdit* PageNumEdit = nullptr;
    QLineEdit* SurvPosEdit = nullptr;
    QLineEdit* SaLocEdit = nullptr;
    QLineEdit* SurvAreaEdit = nullptr;
    QLineEdit* OesAreaEdit = nullptr;
    QTextEdit* SurvPosDesMemo = nullptr;
    QTextEdit* OtherMemo = nullptr;
    QTextEdit* Memo1 = nullptr;
    THyperlinkLabel* MethodologyURL = nullptr;

    // The found wage area's name ("OES Area:", report variable 601).
    QString OESarea;
    // Level IV of the shown wage record.
    double OESLev2 = 0;
    // True only while the billed wage report (Ctrl+F11) prints.
    bool PrintingWageReport = false;
    // The page being printed or exported, or none.
    QTextEdit* PrintMemo = nullptr;
    // The page of PrintMemo being drawn (from 0), the pages earlier
    // templates of this print printed, and all pages of this print.
    int PrintPageNum = 0;
    int PrintedPagesBefore = 0;
    int TotalPrintPages = 0;
    // The variables of the OES page's template, collected once.
    QStringList Variables;

    // After every change of destination or position: the pages, the labels
    // and the survey description.
    void FillScreens();
    void ReloadDotDes();
    // A destination whose wages lack the position's occupation gives way to
    // the U.S. national average.
    void CheckSocINArea();
    void LoadVariables(QTextEdit* page, const QString& fileName);
    void ShowMes();
    void ClearInternetFields();
    void LoadForm();
    void SaveForm();
    void SurvPosEditKeyDown();
    // "Change Area" and the main menu's "&Destination City".
    void OrgDataButtonClick();
    // The position picker of the sibling program.
    void PosPanelClick();
    void PageControlChange(int index);
    // Copies the rich text of the page shown, or of View.
    void CopyToClipboardClick();
    void Copy1Click();
    void CopyView(QTextEdit* view);
    void FormKeyPress(QChar& key);
    // Ctrl+F11 prints the billed wage report through "Wage Report Setup".
    void FormKeyUp(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    // Inside the pages Ctrl+PageDown and Ctrl+PageUp turn them.
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

    // The census page for the destination (its own state) and the current
    // position.
    void LoadCensusDataPage();
    // Whether the census page shows a report (which then prints from it).
    bool CensusPageShown() const;

    // Printing and export: the pages, the census page, the two methodology
    // documents, and the billed report's own documents around them.
    TScreenReports Reports() override;
    void InitPrintForm(QDialog* dialog) override;
    void CallReportPrinter(const QStringList& chosen) override;
    void ReportPrinted() override;
    QString ReportProcVariable(const TVariable& v) override;
    void ReportProcCustom(int id, const QRect& bounds, const QString& customText, TReportCanvas& canvas) override;
    void PrintDesEvent(const QRect& bounds, TReportCanvas& canvas);
    // The screen's part of an invoice record: the survey fields in the
    // order they were made, texts without trailing blanks, numbers whole
    // with commas.
    QStringList WriteInvToFile() const;
    // The four pages as PDF files and the two methodology documents, to
    // the e-mail and export form "E-Mail Immigration Analysis".
    void SendEmail(bool ExportToPDFOnly) override;

    void FormClose() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The screen's pages are numbered across the print, each PDF file by
    // itself.
    void PrintTemplateReport(const TScreenReport& report) override;
    void WriteTemplateReport(const TScreenReport& report, const QString& pdfFile) override;

private:
    QWidget* BuildHeader();
    void BuildPages();
    QWidget* BuildSurveyInputPage();
    QTextEdit* AddRichTextPage(QWidget* page, bool readOnly);
    void ShowOesDataPage();
    void ShowSocDescriptionPage();
    void ShowLabels();
    // The page the template prints (or writes) next.
    void PrepareMemoForPrint(QTextEdit* memo);
    // Forgets the page printed, after a print or an export however it ended.
    void EndMemoPrint();
    // The billed report's invoice records, once everything, every copy,
    // printed.
    void AppendInvoiceRecords(const TWageReportSetup& dialog);
    QString TemplateFile() const;
    void ShowAreaName();
    // Shows the page Step places to the right (left when negative), round
    // the pages whose tabs show.
    void TurnPage(int step);
    // The survey page's fields in the order of the survey-field store.
    std::array<QLineEdit*, 6> SurveyTextFields() const;
    std::array<TNumEdit*, 4> SurveyNumberFields() const;

    std::unique_ptr<TRichTextPages> printPages_;
    QTextEdit* popupView_ = nullptr;
    bool variablesLoaded_ = false;
    // The data, the position and the survey fields, kept for the run.
    TPrevWageSession& session_ = PrevWageSession();
};

// The current position's title in the header: blue, bold, one line, cut
// with "..." when too long, centred; a click opens the position picker.
class TPositionTitleBox : public QWidget {
    Q_OBJECT
public:
    explicit TPositionTitleBox(QWidget* parent = nullptr);
    void SetTitle(const QString& title);
    QString Title() const { return title_; }
    QSize sizeHint() const override;
Q_SIGNALS:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString title_;
};
