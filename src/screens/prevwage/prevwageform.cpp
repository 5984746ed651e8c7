/*
 * The prevailing-wage screen: a header with the destination's area name, a button to change it and
 * the position's clickable title over a tab widget of pages (OES data, job zone, census, SOC and
 * survey descriptions, a hidden survey-input page, survey comparison and a methodology PDF).
 * Construction restores the survey fields kept in the session, finds the destination's wage area
 * and fills the pages through FillScreens; changing the area or the position clears the survey
 * fields and fills them again. The web pages load each time their tab becomes current. Printing
 * draws its entries from Reports(), splits a text page into printed pages through printPages_ and
 * numbers them across the whole print; Ctrl+F11 prints the billed wage report, which appends
 * invoice records once it has printed.
 */
#include "prevwageform.h"

#include "foundation/widgets/hyperlinklabel.h"
#include "screens/pickers/inputarea.h"
#include "screens/shell/mainform.h"
#include "prevwagewebpages.h"
#include "wagereportsetup.h"
#include "model/invoicerecords.h"
#include "screens/shell/model/datadate.h"
#include "model/prevwagedata.h"
#include "model/prevwagepages.h"
#include "model/surveyfields.h"

#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "foundation/activityrecorder.h"
#include "foundation/datafiles.h"
#include "foundation/messagedialog.h"
#include "foundation/textformat.h"
#include "foundation/widgets/focusstyle.h"
#include "foundation/widgets/modalwindow.h"
#include "foundation/widgets/numedit.h"
#include "foundation/widgets/waitcursor.h"
#include "platform/cp1252.h"
#include "platform/fonttwins.h"
#include "platform/pathcase.h"
#include "platform/richclipboard.h"
#include "platform/richtextpages.h"
#include "platform/rtfreader.h"
#include "report/personalheader.h"
#include "report/reportprocessor.h"
#include "report/richtextbox.h"
#include "report/widgets/printoptionforms.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Help topic of the screen as a whole, set at construction; PageControlChange replaces it with a
// page's own topic, and a page whose kPageHelp entry is 0 leaves the last topic in place.
constexpr int kScreenHelp = 5045;
// Help topics of the pages, by page index; 0: the page has none.
constexpr int kPageHelp[] = {5055, 5065, 5075, 5085, 5095, 0, 5275, 5105};
// The print template, looked up in the sibling program's folder through TemplateFile.
const QString kTemplateName = QStringLiteral("ZideZore.Prt");
// Shown on the methodology tab, loaded there on its first visit, and printed or attached as a
// stored document.
const QString kImmigrationMethodology = QStringLiteral("ZPCertMethod.pdf");
// The billed wage report's own documents.
const QString kBillTemplate = QStringLiteral("ZpCertBill.prt");
// The billed report's title page template, also read from the sibling folder.
const QString kTitleTemplate = QStringLiteral("ZpCertTitle.prt");
// Rich-text documents of the billed report, read from the sibling folder at print time by
// siblingText in Reports().
const QString kJobMatching = QStringLiteral("ZpCertJobMatch.rtf");
const QString kQuestions = QStringLiteral("ZpCertFaq.rtf");
// A stored PDF of the billed report alone.
const QString kAboutQel = QStringLiteral("ZpCertAboutQel.pdf");
// Shown by CheckSocINArea before the destination is switched to the national average record.
const QString kNationalAverageMessage =
    QStringLiteral("Cannot locate SOC data for this position in this area.  Defaulting to U.S. National Average.");
// Put into Memo1 on the survey-input page by ShowMes.
const QString kNoticeText = QStringLiteral(
    "The consensus projected mean of the Tarvel is derived from many salary surveys. It is not a published "
    "survey of its own and is not appropriate for an immigration analysis under the Department of Labor's "
    "General Administration Letter 2-98; use the OES wages or a published survey instead.");

// An information dialog with no title and only an OK button, used for every notice of this screen.
void InformationBox(const QString& text)
{
    MessageDialog(QString(), text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

// The whole of a small file of the program or sibling folder; failures name
// the file.
QByteArray ReadWholeFile(const QString& fileName)
{
    // The whole file is read in one call, from offset 0 for the source's full size.
    TFileSource file(fileName);
    TRecordSource& source = file;
    return source.ReadAt(0, source.Size());
}

// Arial (or its metric twin) at a size in pixels, as the screen's labels are laid out.
QFont ArialPixels(int pixels, bool bold = false)
{
    // The family is the one TwinFontFamily returns for Arial, so the pixel sizes hold where Arial
    // is missing.
    QFont font(TwinFontFamily(QStringLiteral("Arial")));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A file of the sibling program's folder.
QString SiblingFile(const QString& name)
{
    // An empty folder setting falls back to the current folder ".".
    const QString& folder = PrevWageSession().SiblingFolder;
    return ResolveBelow(folder.isEmpty() ? QStringLiteral(".") : folder, name);
}

// The current position's code text from the position library, decoded from code page 1252; when
// the library is not loaded the result is empty. ShowLabels passes kind 0 for the DOT/Qel line and
// kind 1 for the SOC line.
QString CodeText(int kind, int a, int b)
{
    const TPrevWageSession& session = PrevWageSession();
    return FromCp1252(session.PositionLibrary.Loaded()
                          ? session.PositionLibrary.JobCodeStr(kind, session.CurrentPosition.recordNumber, a, b)
                          : QByteArray());
}

// Used for the survey counts in report variables and in the invoice line.
QString WholeWithCommas(double value)
{
    return RealToText(0, 0, false, value, true);
}

// Used for the report's price variables 670 and 671.
QString TwoDecimals(double value)
{
    return RealToText(0, 2, false, value, false);
}

// A number edit of 12 digits whose display mask groups thousands; 0 decimals takes "#,##0", and
// any other count takes the two-place mask "#,##0.00".
TNumEdit* NumberField(QWidget* parent, int decimals)
{
    auto* edit = new TNumEdit(parent);
    edit->SetDecimals(decimals);
    edit->SetDigits(12);
    edit->Masks().SetPositiveMask(decimals == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00"));
    return edit;
}

// A date edit with a calendar popup that shows the full month name, the day and the year.
QDateEdit* DateField(QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("MMMM d, yyyy"));
    return edit;
}

} // namespace

// ------------------------------------------------------ the title box

TPositionTitleBox::TPositionTitleBox(QWidget* parent) : QWidget(parent)
{
    // The position can be changed from the keyboard as well: the title is
    // in the tab order and opens the picker like a button.
    setFocusPolicy(Qt::StrongFocus);
    // The pointing hand shows the title can be clicked; the position panel around it shows the
    // same cursor.
    setCursor(Qt::PointingHandCursor);
    setFont(ArialPixels(16, true));
    // Expanding width with a fixed height: the title takes the whole header row, and paintEvent
    // elides whatever does not fit.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TPositionTitleBox::SetTitle(const QString& title)
{
    // The tooltip keeps the full title, since the painted text may be cut short at the widget's
    // width.
    title_ = title;
    setToolTip(title);
    update();
}

QSize TPositionTitleBox::sizeHint() const
{
    // One line of the bold 16-pixel font plus 6 pixels for the focus frame's margin; the width of
    // 300 is only a preference, as the policy expands it.
    return {300, fontMetrics().height() + 6};
}

void TPositionTitleBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::blue);
    // A title wider than the widget ends in an ellipsis instead of being clipped.
    const QString shown = fontMetrics().elidedText(title_, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
    // The focus frame is drawn last, over the text, so it shows when the title has the keyboard.
    DrawFocusFrame(*this, painter, rect());
}

void TPositionTitleBox::keyPressEvent(QKeyEvent* event)
{
    // Return, Enter and Space act as a click, as on a button; every other key goes to QWidget's
    // own handling.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A held key repeats its presses, and without this check each repeat would open the
        // position picker again.
        if (!event->isAutoRepeat())
            Q_EMIT Clicked();
        break;
    default: QWidget::keyPressEvent(event); break;
    }
}

void TPositionTitleBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release inside the widget clicks, so pressing and dragging off the title
    // cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT Clicked();
    QWidget::mouseReleaseEvent(event);
}

// ------------------------------------------------------------ the screen

TPrevWageForm::TPrevWageForm(QWidget* parent) : TBaseForm(parent)
{
    // The ordinary printer setup; FormKeyUp swaps in the wage-report setup for Ctrl+F11 and puts
    // this one back afterwards.
    PrintFormClass = PrinterFormClassOf<TCPrinterSetup>();
    helpFileId = kScreenHelp;
    ReportProc->Encrypted = true;

    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(4, 4, 4, 4);
    // The header sits above the cover panel, which takes all the spare height (stretch 1).
    layout->addWidget(BuildHeader());
    CoverPanel = new QFrame(Panel1);
    auto* coverLayout = new QVBoxLayout(CoverPanel);
    coverLayout->setContentsMargins(0, 0, 0, 0);
    BuildPages();
    coverLayout->addWidget(PageControl);
    layout->addWidget(CoverPanel, 1);

    // The shared Copy To Clipboard menu item acts on this screen's pages; PageControlChange
    // enables it only on the three text pages it can copy.
    TakeOverMenuItem(TSharedMenuItem::CopyToClipboard, [this] { CopyToClipboardClick(); });
    // The survey fields are restored before any check that may clear them.
    LoadForm();
    // FormClose stores the destination the fields were saved for; fields saved for another
    // destination are cleared instead of shown against this one.
    if (DestCityRec.city.Text() != session_.SurveyDestinationName)
        ClearInternetFields();
    SurvPosEdit->setText(session_.CurrentPosition.title);
    SurvPosEditKeyDown();
    TakeOverMenuItem(TSharedMenuItem::DestinationCity, [this] { OrgDataButtonClick(); });
    // The main window's width limit is lifted while this screen is open; FormClose sets it back to
    // 640.
    SetMainWindowMaxWidth(100000);

    // What the screen shows first: the destination's wage area and the
    // pages for it.
    if (session_.DestOesRecords && session_.OesAreaIndex)
        FindOesArea(DestCityRec, *session_.DestOesRecords, *session_.OesAreaIndex, true);
    // The pages are filled before currentChanged is connected, so neither the tab additions in
    // BuildPages nor its setCurrentIndex reach PageControlChange and load a web page during
    // construction.
    FillScreens();
    connect(PageControl, &QTabWidget::currentChanged, this, &TPrevWageForm::PageControlChange);
    // Enter's moving of the focus is done in FormKeyPress.
    InstallKeyPressHandler([this](QObject*, QChar& key) { FormKeyPress(key); });
}

TPrevWageForm::~TPrevWageForm() = default;

QWidget* TPrevWageForm::BuildHeader()
{
    // A three-column grid: row 0 holds the area name over two columns with the Change Area button
    // at the right, row 1 the position panel across all three, row 2 the DOT/Qel and SOC/NOC
    // labels.
    auto* header = new QWidget(Panel1);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    AreaNameLabel = new QLabel(header);
    AreaNameLabel->setFont(ArialPixels(13, true));
    AreaNameLabel->setMinimumWidth(120);
    // An Ignored horizontal policy keeps a long area name from widening the window; ShowAreaName
    // shortens the name to whatever width the label gets.
    AreaNameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    OrgDataButton = new QPushButton(QStringLiteral("Change Area"), header);
    connect(OrgDataButton, &QPushButton::clicked, this, &TPrevWageForm::OrgDataButtonClick);

    PosPanel = new QFrame(header);
    PosPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PosPanel->setCursor(Qt::PointingHandCursor);
    PosPanel->setToolTip(QStringLiteral("Click to choose another position"));
    auto* posLayout = new QVBoxLayout(PosPanel);
    posLayout->setContentsMargins(2, 2, 2, 2);
    pospaintbox = new TPositionTitleBox(PosPanel);
    posLayout->addWidget(pospaintbox);
    // A click or a key on the title opens the position picker.
    connect(pospaintbox, &TPositionTitleBox::Clicked, this, &TPrevWageForm::PosPanelClick);

    DotLabel = new QLabel(header);
    OesLabel = new QLabel(header);
    grid->addWidget(AreaNameLabel, 0, 0, 1, 2);
    grid->addWidget(OrgDataButton, 0, 2, Qt::AlignRight);
    grid->addWidget(PosPanel, 1, 0, 1, 3);
    grid->addWidget(DotLabel, 2, 0);
    grid->addWidget(OesLabel, 2, 1, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return header;
}

// A rich-text page that fills its tab and shares the screen's one context menu.
QTextEdit* TPrevWageForm::AddRichTextPage(QWidget* page, bool readOnly)
{
    auto* view = new QTextEdit(page);
    view->setReadOnly(readOnly);
    // The scroll bar is always shown, so the text's width does not change when it grows past one
    // screen.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
        // The view the menu was opened on is remembered, and Copy1Click copies that view, not the
        // current tab.
        popupView_ = view;
        OESPopupMenu->popup(view->viewport()->mapToGlobal(at));
    });
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(view);
    return view;
}

// Tabs are added in the order their indexes are numbered, so the order here has to match the pg
// constants and kPageHelp.
void TPrevWageForm::BuildPages()
{
    PageControl = new QTabWidget(CoverPanel);
    PageControl->setFont(ArialPixels(11));
    // One popup menu for every rich-text page; AddRichTextPage opens it with the view it was asked
    // on.
    OESPopupMenu = new QMenu(this);
    Copy1 = OESPopupMenu->addAction(QStringLiteral("Copy To Clipboard"));
    connect(Copy1, &QAction::triggered, this, &TPrevWageForm::Copy1Click);

    const auto addPage = [this](const QString& caption) {
        auto* page = new QWidget(PageControl);
        PageControl->addTab(page, caption);
        return page;
    };
    OESDataTS = addPage(QStringLiteral("OES Data"));
    FOesDataMemo = AddRichTextPage(OESDataTS, true);
    JobZoneTS = addPage(QStringLiteral("Job Zone"));
    JobzoneMemo = AddRichTextPage(JobZoneTS, true);

    // The census data and the salary surveys are web pages of the maker's
    // services.
    const auto webPage = [](QWidget* page, QWidget* content) {
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(content);
    };
    CensusDataTS = addPage(QStringLiteral("Census Data"));
    CensusPage = new TCensusDataPage(CensusDataTS);
    webPage(CensusDataTS, CensusPage);
    // The census page's widgets are kept under the screen's own names, and CensusPageShown and the
    // census print entry use them.
    CensusWaitLbl = CensusPage->CensusWaitLbl;
    CensusWebBrowser = CensusPage->CensusWebBrowser;
    CensusProgressbar = CensusPage->CensusProgressbar;
    OESDesTS = addPage(QStringLiteral("SOC Description"));
    FOesDesMemo = AddRichTextPage(OESDesTS, true);
    DOTDesTS = addPage(QStringLiteral("Survey Description"));
    // The survey description is the one text page left editable, and FormKeyPress lets Enter start
    // a new paragraph there.
    FDotMemo = AddRichTextPage(DOTDesTS, false);
    SurvInpTS = BuildSurveyInputPage();
    PageControl->addTab(SurvInpTS, QStringLiteral("Survey Input"));
    // The survey-input page stays built but hidden; TurnPage skips hidden tabs, and its fields
    // still feed the report variables and the invoice line.
    PageControl->setTabVisible(pgSurveyInput, false);
    SurvCompTS = addPage(QStringLiteral("Survey Comparison"));
    SurveyPage = new TSurveyComparisonPage(SurvCompTS);
    webPage(SurvCompTS, SurveyPage);
    Label1 = SurveyPage->Label1;
    SRBrowser = SurveyPage->SRBrowser;
    MethodTS = addPage(QStringLiteral("Methodology"));
    // The document belongs to the form and is loaded only when the methodology tab is first shown.
    PrevWagePDFDocument = new QPdfDocument(this);
    PrevWagePDF = new QPdfView(MethodTS);
    PrevWagePDF->setDocument(PrevWagePDFDocument);
    PrevWagePDF->setPageMode(QPdfView::PageMode::MultiPage);
    PrevWagePDF->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    auto* methodLayout = new QVBoxLayout(MethodTS);
    methodLayout->setContentsMargins(2, 2, 2, 2);
    methodLayout->addWidget(PrevWagePDF);
    // The OES data page is the one shown first.
    PageControl->setCurrentIndex(pgOesData);
}

QWidget* TPrevWageForm::BuildSurveyInputPage()
{
    // A tall page: were it laid out at full height it would set the main
    // window's smallest height (every page counts, shown or not) and push
    // the window past the bottom of a small screen. It scrolls instead.
    auto* scrolled = new QScrollArea(PageControl);
    // The page is resized to the scroll area's width, so only its height scrolls.
    scrolled->setWidgetResizable(true);
    scrolled->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scrolled);
    scrolled->setWidget(page);
    auto* form = new QFormLayout(page);
    WAveEdit = NumberField(page, 2);
    WeightedAveLabel = new QLabel(QStringLiteral("Weighted Average:"), page);
    form->addRow(WeightedAveLabel, WAveEdit);
    SourceEdit = new QLineEdit(page);
    form->addRow(QStringLiteral("Survey/Source Name:"), SourceEdit);
    PubEdit = new QLineEdit(page);
    form->addRow(QStringLiteral("Survey Publisher:"), PubEdit);
    PubDateEdit = DateField(page);
    form->addRow(QStringLiteral("Survey Publication Date:"), PubDateEdit);
    SurvEffectiveDate = DateField(page);
    form->addRow(QStringLiteral("Survey Data Effective Date:"), SurvEffectiveDate);
    NumEmpsEdit = NumberField(page, 0);
    form->addRow(QStringLiteral("Number of Employees:"), NumEmpsEdit);
    NumOrgsEdit = NumberField(page, 0);
    form->addRow(QStringLiteral("Number of Organizations:"), NumOrgsEdit);
    PageNumEdit = NumberField(page, 0);
    form->addRow(QStringLiteral("Survey Page Number:"), PageNumEdit);
    SurvPosEdit = new QLineEdit(page);
    form->addRow(QStringLiteral("Survey Position Title:"), SurvPosEdit);
    SaLocEdit = new QLineEdit(page);
    // Read-only: FillScreens fills it from the destination city.
    SaLocEdit->setReadOnly(true);
    form->addRow(QStringLiteral("Employer Location:"), SaLocEdit);
    SurvAreaEdit = new QLineEdit(page);
    form->addRow(QStringLiteral("Salary Survey Area:"), SurvAreaEdit);
    OesAreaEdit = new QLineEdit(page);
    // Read-only: ShowMes fills it with the found wage area's name.
    OesAreaEdit->setReadOnly(true);
    form->addRow(QStringLiteral("OES Area:"), OesAreaEdit);
    SurvPosDesMemo = new QTextEdit(page);
    SurvPosDesMemo->setReadOnly(true);
    form->addRow(QStringLiteral("Survey Position Description"), SurvPosDesMemo);
    OtherMemo = new QTextEdit(page);
    OtherMemo->setReadOnly(true);
    form->addRow(QStringLiteral("Other Data From This Survey"), OtherMemo);
    Memo1 = new QTextEdit(page);
    Memo1->setReadOnly(true);
    form->addRow(Memo1);
    // The link's action is empty and it starts disabled; ClearInternetFields disables it again.
    MethodologyURL = new THyperlinkLabel(QStringLiteral("Review Survey Report Page"), [] {}, page);
    MethodologyURL->setEnabled(false);
    form->addRow(MethodologyURL);
    // Typing in any of these four fields sets the weighted-average label back to its plain
    // wording.
    for (QLineEdit* edit : {SourceEdit, PubEdit, SurvPosEdit, SurvAreaEdit})
        connect(edit, &QLineEdit::textEdited, this, &TPrevWageForm::SurvPosEditKeyDown);
    return scrolled;
}

// ------------------------------------------------------------ filling

void TPrevWageForm::FillScreens()
{
    // Fills every page for the current destination and position. The two groups run separately, so
    // a failed OES or SOC lookup still leaves the survey description and the labels filled; only
    // the first failure's message is kept.
    QString failure;
    {
        // The hourglass ends with this block, so the message box below shows with the ordinary
        // cursor.
        TWaitCursor hourglass;
        try {
            CheckSocINArea();
            ShowOesDataPage();
            ShowSocDescriptionPage();
        } catch (const Exception& e) {
            failure = e.Message();
        }
        try {
            ReloadDotDes();
            SaLocEdit->setText(DestCityRec.city.Text());
            ShowMes();
            ShowLabels();
        } catch (const Exception& e) {
            if (failure.isEmpty())
                failure = e.Message();
        }
    }
    if (!failure.isEmpty())
        InformationBox(failure);
}

// When the destination holds no data for the position's SOC, the destination becomes its
// national-average record, its wage area is looked up again, and the survey fields are cleared,
// since they were entered for the old area.
void TPrevWageForm::CheckSocINArea()
{
    if (DestinationHoldsSoc(session_.CurrentPosition.socNumber))
        return;
    InformationBox(kNationalAverageMessage);
    DestCityRec = MardoData->cities->NatAveRec(DestCityRec);
    if (session_.DestOesRecords && session_.OesAreaIndex)
        FindOesArea(DestCityRec, *session_.DestOesRecords, *session_.OesAreaIndex, true);
    ClearInternetFields();
    SurvPosEditKeyDown();
}

// The template's variable list is taken from the first file loaded and reused for every later
// fill; variablesLoaded_ keeps it from being read again.
void TPrevWageForm::LoadVariables(QTextEdit* page, const QString& fileName)
{
    LoadRtf(*page->document(), ReadWholeFile(fileName));
    Variables = TemplateVariables(page->document()->toPlainText());
    variablesLoaded_ = true;
}

// Throws when the destination has no record for the position's SOC or no SOC description exists;
// FillScreens shows the message. On success it sets session_.FoundSocIndex, which
// ShowSocDescriptionPage then reads, so this has to run first.
void TPrevWageForm::ShowOesDataPage()
{
    const int index = FindPositionSocRecord(session_.CurrentPosition.socNumber);
    if (index < 0)
        throw Exception(QStringLiteral("Cannot locate SOC data for this position in this area."));
    session_.FoundSocIndex = FindSocDescription(session_.CurrentPosition.socNumber);
    if (session_.FoundSocIndex < 0)
        throw Exception(QStringLiteral("Cannot locate SOC description data."));

    TOesPageData page;
    page.record = *session_.DestOesRecords->Rec(index);
    page.figures = OesPageFigures(page.record, session_.CurrentPosition.nationalSalary, DestCityRec);
    page.currentYear = QDate::currentDate().year();
    page.positionTitle = session_.CurrentPosition.title;
    page.socTitle = session_.SocDescIndex->Rec(session_.FoundSocIndex)->title.Text();
    // No wage area found (index below 0) leaves the area name empty.
    page.areaName =
        session_.FoundAreaIndex >= 0 ? session_.OesAreaIndex->Rec(session_.FoundAreaIndex)->name.Text() : QString();
    page.svpDigit = session_.SvpDigit;
    // OESLev2 keeps the figures' level4 value.
    OESLev2 = page.figures.level4;

    const QString fileName = DataPath(kOesPageFileName);
    // The template file is loaded afresh on every fill, since the fill below replaces its
    // variables in the document itself.
    if (variablesLoaded_)
        LoadRtf(*FOesDataMemo->document(), ReadWholeFile(fileName));
    else
        LoadVariables(FOesDataMemo, fileName);
    // Repainting is held off while the variables are replaced one by one, and turned back on
    // after.
    FOesDataMemo->setUpdatesEnabled(false);
    FillTemplateVariables(*FOesDataMemo->document(), Variables,
                          [&page](const QString& variable) { return OesPageVariable(variable, page); });
    FOesDataMemo->setUpdatesEnabled(true);
    // Each filled page starts at its top.
    FOesDataMemo->moveCursor(QTextCursor::Start);
}

void TPrevWageForm::ShowSocDescriptionPage()
{
    FOesDesMemo->clear();
    // The job-zone file is chosen by the session's SVP digit.
    LoadRtf(*JobzoneMemo->document(), ReadWholeFile(DataPath(JobZoneFileName(session_.SvpDigit))));
    JobzoneMemo->moveCursor(QTextCursor::Start);
    // Uses the FoundSocIndex that ShowOesDataPage set just before.
    BuildSocDescriptionPage(*FOesDesMemo->document(), *session_.SocDescIndex->Rec(session_.FoundSocIndex),
                            SocDescriptionText(session_.FoundSocIndex));
    FOesDesMemo->moveCursor(QTextCursor::Start);
}

void TPrevWageForm::ReloadDotDes()
{
    // The library loaded for the tab is the one to ask: loading it again
    // would only add a reference to the same module.
    FDotMemo->clear();
    if (!session_.PositionLibrary.Loaded()) {
        FDotMemo->setPlainText(QStringLiteral("Error loading Survey Description"));
        return;
    }
    // A default character format passed to LoadRtf: Arial or its twin at 10 points.
    QTextCharFormat defaults;
    defaults.setFontFamilies({TwinFontFamily(QStringLiteral("Arial"))});
    defaults.setFontPointSize(10);
    LoadRtf(*FDotMemo->document(), session_.PositionLibrary.ReadLongDescription(session_.CurrentPosition.recordNumber),
            defaults);
    FDotMemo->moveCursor(QTextCursor::Start);
}

void TPrevWageForm::ShowLabels()
{
    pospaintbox->SetTitle(session_.CurrentPosition.title);
    // The dotFlag picks the "DOT: " or "Qel: " prefix; variable 603 later prints the first three
    // letters of this text.
    DotLabel->setText((session_.CurrentPosition.dotFlag ? QStringLiteral("DOT: ") : QStringLiteral("Qel: ")) +
                      CodeText(0, 1, 1));
    OesLabel->setText(QStringLiteral("SOC: ") + CodeText(1, 0, 1) + QStringLiteral("  ") + QStringLiteral("NOC: ") +
                      QString::number(session_.CurrentPosition.nocCode));
    ShowAreaName();
}

void TPrevWageForm::ShowAreaName()
{
    // The name is shortened to fit the label's current width in its own font, and the tooltip
    // holds the full area name.
    const QFontMetrics metrics = AreaNameLabel->fontMetrics();
    AreaNameLabel->setText(AbrevCity(DestCityRec, AreaNameLabel->width(), &metrics));
    AreaNameLabel->setToolTip(MardoData->cities->FullAreaNamePtr(&DestCityRec, false));
}

void TPrevWageForm::resizeEvent(QResizeEvent* event)
{
    TBaseForm::resizeEvent(event);
    // The label is checked first because it does not exist until BuildHeader has run.
    if (AreaNameLabel)
        ShowAreaName();
}

void TPrevWageForm::ShowMes()
{
    Memo1->setPlainText(kNoticeText);
    // The found wage area's name, as "OES Area:" asks for.
    OESarea = OesAreaDisplayName();
    OesAreaEdit->setText(OESarea);
}

// Survey inputs go back to blanks, zeros and today's date, and the SOC description page is
// emptied; each caller fills the pages again afterwards or, inside FillScreens, before it rebuilds
// that page.
void TPrevWageForm::ClearInternetFields()
{
    OtherMemo->clear();
    SurvPosDesMemo->clear();
    for (QLineEdit* edit : {SurvAreaEdit, PubEdit, SourceEdit})
        edit->clear();
    for (TNumEdit* edit : {PageNumEdit, NumOrgsEdit, NumEmpsEdit, WAveEdit})
        edit->SetValue(0);
    PubDateEdit->setDate(QDate::currentDate());
    SurvEffectiveDate->setDate(QDate::currentDate());
    MethodologyURL->setEnabled(false);
    FOesDesMemo->clear();
}

void TPrevWageForm::SurvPosEditKeyDown()
{
    // Resets the weighted average's caption; report variable 673 prints whatever this label says.
    WeightedAveLabel->setText(QStringLiteral("Weighted Average:"));
}

std::array<QLineEdit*, 6> TPrevWageForm::SurveyTextFields() const
{
    // The order here is the order of session_.SurveyFields.texts; LoadForm and SaveForm both go
    // through this array, so reordering it would shift stored values into other fields.
    return {SourceEdit, PubEdit, SurvPosEdit, SaLocEdit, SurvAreaEdit, OesAreaEdit};
}

std::array<TNumEdit*, 4> TPrevWageForm::SurveyNumberFields() const
{
    // Likewise the order of session_.SurveyFields.numbers.
    return {WAveEdit, NumEmpsEdit, NumOrgsEdit, PageNumEdit};
}

void TPrevWageForm::LoadForm()
{
    const std::array<QLineEdit*, 6> texts = SurveyTextFields();
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i]->setText(session_.SurveyFields.texts[i]);
    const std::array<TNumEdit*, 4> numbers = SurveyNumberFields();
    for (size_t i = 0; i < numbers.size(); ++i)
        numbers[i]->SetValue(session_.SurveyFields.numbers[i]);
    // dates[0] is the publication date, dates[1] the effective date; memos[0] the position
    // description, memos[1] the other data.
    PubDateEdit->setDate(session_.SurveyFields.dates[0]);
    SurvEffectiveDate->setDate(session_.SurveyFields.dates[1]);
    SurvPosDesMemo->setHtml(session_.SurveyFields.memos[0]);
    OtherMemo->setHtml(session_.SurveyFields.memos[1]);
}

void TPrevWageForm::SaveForm()
{
    const std::array<QLineEdit*, 6> texts = SurveyTextFields();
    for (size_t i = 0; i < texts.size(); ++i)
        session_.SurveyFields.texts[i] = texts[i]->text();
    const std::array<TNumEdit*, 4> numbers = SurveyNumberFields();
    for (size_t i = 0; i < numbers.size(); ++i)
        session_.SurveyFields.numbers[i] = numbers[i]->Value();
    session_.SurveyFields.dates = {PubDateEdit->date(), SurvEffectiveDate->date()};
    // An empty memo is stored as an empty string, not as the HTML of an empty document.
    session_.SurveyFields.memos = {SurvPosDesMemo->document()->isEmpty() ? QString() : SurvPosDesMemo->toHtml(),
                                   OtherMemo->document()->isEmpty() ? QString() : OtherMemo->toHtml()};
}

// ------------------------------------------------ destination, position

void TPrevWageForm::OrgDataButtonClick()
{
    int index = -1;
    TArea* list = nullptr;
    // Returns without change when the picker is cancelled or gives no list or no index.
    if (InputCityForRole(QChar(), MardoData->cities.get(), index, list, nullptr, false, false) != QDialog::Accepted ||
        !list || index < 0)
        return;
    // The list is read as the cities list that was handed to the picker.
    const auto* cities = static_cast<const TCities*>(list);
    TCityDataRec candidate = *cities->Rec(index);
    const QString name = candidate.city.Text();
    // Rejected in turn: areas outside the United States, user-defined areas, and the two
    // territories named below, which have no OES data.
    if (MardoData->countries->GetDataRec(candidate.cntryIdx).id != kUnitedStatesId) {
        InformationBox(QStringLiteral("Data is only available for U.S. cities."));
    } else if (candidate.userDef) {
        InformationBox(QStringLiteral("Data is not available for user-defined areas.\rPlease select a different area."));
    } else if (name == u"AMERICAN SAMOA - TERRITORYWIDE" || name == u"NORTHERN MARIANA - TERRITORYWIDE") {
        InformationBox(QStringLiteral("OES data is not available for ") + name + QStringLiteral(".\r") +
                       QStringLiteral("Please select a different area."));
    } else {
        // The candidate's name becomes its full area name cut to 60 characters before the area
        // search.
        candidate.city.Assign(cities->FullAreaName(index, false).left(60));
        // Only when the wage area is found does the candidate become the destination; otherwise
        // DestCityRec stays as it was.
        if (FindDestinationArea(candidate, true)) {
            ClearInternetFields();
            DestCityRec = candidate;
            LoadPositionRecord(session_.CurrentPosition.recordNumber, session_.CurrentPosition, false);
            FillScreens();
            SurvPosEditKeyDown();
            if (MainForm)
                MainForm->PostActivity(true);
        } else {
            InformationBox(QStringLiteral("Data not available for this area."));
        }
        // The census page is reloaded whenever it is showing, whether or not the area changed.
        if (PageControl->currentIndex() == pgCensus)
            LoadCensusDataPage();
    }
}

void TPrevWageForm::PosPanelClick()
{
    // The library's picker runs a modal loop of its own, which the program
    // holds as its own modal windows: another program's tab switch that
    // arrives meanwhile waits until the picker has closed and this screen
    // is done with the choice, and the keyboard comes back to the window
    // that had it.
    const TModalWindowScope picker;
    // No choice (the picker cancelled) leaves everything as it was.
    const std::optional<TPositionRec> chosen = ChooseNewPosition();
    if (!chosen)
        return;
    // The survey fields are cleared because they were entered for the previous position.
    ClearInternetFields();
    LoadPositionRecord(chosen->recordNumber, session_.CurrentPosition, false);
    SurvPosEdit->setText(session_.CurrentPosition.title);
    FillScreens();
    SurvPosEditKeyDown();
    // A census page on show is reloaded for the new position.
    if (PageControl->currentIndex() == pgCensus)
        LoadCensusDataPage();
    if (ActivityRecorder) {
        // Without a main form the screen's name falls back to "Immigration Analysis".
        const QString screen = MainForm ? MainForm->ScreenName() : QStringLiteral("Immigration Analysis");
        ActivityRecorder->Post(screen, QStringLiteral("JobId"), int(chosen->dotCode), false);
        ActivityRecorder->Post(screen, QStringLiteral("JobTitle"), chosen->title, true);
    }
}

void TPrevWageForm::FormKeyPress(QChar& key)
{
    // Enter moves on to the next field, as on a form; in the survey
    // description, which the user may edit, it starts a new paragraph, and
    // on the position's title it opens the position picker. The key goes
    // to the window's focus widget also while the window is not the active
    // one.
    QWidget* focused = window()->focusWidget();
    // Only Return on a widget inside this screen is handled; the survey description and the title
    // box keep Enter for themselves.
    if (key != QLatin1Char('\r') || !focused || !isAncestorOf(focused) || focused == FDotMemo ||
        FDotMemo->isAncestorOf(focused) || focused == pospaintbox)
        return;
    // The key is emptied so the focused widget never receives it.
    key = QChar();
    // Walks the focus chain to the first widget that takes tab focus and is visible and enabled;
    // the walk ends when it wraps back to the focused widget.
    for (QWidget* next = focused->nextInFocusChain(); next && next != focused; next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
}

void TPrevWageForm::PageControlChange(int index)
{
    // Copying works only on the OES data, SOC description and survey description pages, the three
    // CopyToClipboardClick handles.
    const bool copies = index == pgOesData || index == pgSocDescription || index == pgSurveyDescription;
    EnableTakenMenuItem(TSharedMenuItem::CopyToClipboard, copies);
    if (index >= 0 && index < int(std::size(kPageHelp)) && kPageHelp[index] != 0)
        helpFileId = kPageHelp[index];
    // The PDF loads on the first visit; a load that leaves no pages is tried again on the next
    // one.
    if (index == pgMethodology && PrevWagePDFDocument->pageCount() <= 0)
        PrevWagePDFDocument->load(DataPath(kImmigrationMethodology));
    // The census and survey web pages are requested on each visit, not just the first.
    if (index == pgCensus)
        LoadCensusDataPage();
    if (index == pgSurveyComparison)
        SurveyPage->Navigate();
}

void TPrevWageForm::FormKeyUp(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    TBaseForm::FormKeyUp(Sender, Key, Shift);
    // Ctrl+F11 prints the billed wage report; any other key release stops here.
    if (Key != Qt::Key_F11 || !(Shift & Qt::ControlModifier))
        return;
    // The guard's destructor puts back the ordinary printer setup and clears PrintingWageReport,
    // even when PrintScreen throws.
    struct EndWageReport {
        TPrevWageForm* screen;
        ~EndWageReport()
        {
            screen->PrintingWageReport = false;
            screen->PrintFormClass = PrinterFormClassOf<TCPrinterSetup>();
        }
    } end{this};
    PrintFormClass = PrinterFormClassOf<TWageReportSetup>();
    PrintingWageReport = true;
    PrintScreen();
}

void TPrevWageForm::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    TBaseForm::FormKeyDown(Sender, Key, Shift);
    // Ctrl+Tab is left to the main window's tabs wherever the focus is.
    QWidget* focused = window()->focusWidget();
    // Only Page Down and Page Up, and only while the focus is inside the pages.
    if ((Key != Qt::Key_PageDown && Key != Qt::Key_PageUp) || !focused || !PageControl->isAncestorOf(focused))
        return;
    // A nonzero step turns the page, and Key is set to 0 so no other handler sees it.
    if (const int step = TabStepOfKey(Key, Shift)) {
        Key = 0;
        TurnPage(step);
    }
}

void TPrevWageForm::TurnPage(int step)
{
    // The next page round from the current one in the step's direction, counting only visible and
    // enabled tabs, so the hidden survey-input page is skipped; a result below 0 leaves the page
    // as it is.
    const int page = TabRoundFrom(PageControl->currentIndex(), step, PageControl->count(), [this](int p) {
        return PageControl->isTabVisible(p) && PageControl->isTabEnabled(p);
    });
    if (page >= 0)
        PageControl->setCurrentIndex(page);
    // The focus stays among the pages, so that the next key turns on.
    if (QWidget* focused = window()->focusWidget(); !focused || !PageControl->isAncestorOf(focused))
        PageControl->tabBar()->setFocus(Qt::TabFocusReason);
}

// ------------------------------------------------------------ web pages

void TPrevWageForm::LoadCensusDataPage()
{
    // The destination's own state: the last area searched may have been a
    // candidate that "Change Area" turned down.
    const int stateCode = MardoData->states->GetDataRec(DestCityRec.stateIdx).code;
    const TPositionLibrary& library = session_.PositionLibrary;
    // The job number is 0 when the position library is not loaded.
    const int jobNumber =
        library.Loaded() ? ParsePositionRec(library.PosRecFromPosId(session_.CurrentPosition.recordNumber)).jobNumber
                         : 0;
    CensusPage->LoadCensusDataPage(stateCode, CurrentCensusQuery(DestCityRec.cityCode, jobNumber));
}

bool TPrevWageForm::CensusPageShown() const
{
    // True only while the census tab is current and its view holds a document; the census print
    // entry and its print box depend on it.
    return PageControl->currentIndex() == pgCensus && CensusWebBrowser->HoldsDocument();
}

// ------------------------------------------------------------- clipboard

void TPrevWageForm::CopyToClipboardClick()
{
    // Other pages copy nothing, matching the menu item's disabled state there.
    switch (PageControl->currentIndex()) {
    case pgOesData: CopyView(FOesDataMemo); break;
    case pgSocDescription: CopyView(FOesDesMemo); break;
    case pgSurveyDescription: CopyView(FDotMemo); break;
    default: break;
    }
}

void TPrevWageForm::Copy1Click()
{
    // Copies the view the context menu was last opened on.
    if (popupView_)
        CopyView(popupView_);
}

void TPrevWageForm::CopyView(QTextEdit* view)
{
    CopyRichText(*view->document());
    // The main form is told so it can report the copy.
    if (MainForm)
        MainForm->ClipboardMessage();
}

// -------------------------------------------------------------- printing

QString TPrevWageForm::TemplateFile() const
{
    // The template is looked up in the sibling program's folder.
    return SiblingFile(kTemplateName);
}

// The screen's print and e-mail entries. A text page is printed through the sibling template after
// PrepareMemoForPrint splits it into pages; entries marked billed are offered only while the
// Ctrl+F11 wage report prints; the census page only while it is shown.
TScreenReports TPrevWageForm::Reports()
{
    const QString pageTemplate = TemplateFile();
    // A page of the screen through the sibling program's template.
    const auto page = [this, &pageTemplate](QTextEdit* memo, const QString& title, const QString& box,
                                            const TAttachmentBox& attachment) -> TScreenReport {
        return {.txtFileName = pageTemplate,
                .prepare = [this, memo] { PrepareMemoForPrint(memo); },
                .printTitle = title,
                .pdfTitle = title,
                .printBox = box,
                .attachment = attachment};
    };
    // A document of the billed report (Ctrl+F11) alone.
    const auto billed = [this](TScreenReport report) {
        // Outside the billed report these entries are unavailable.
        report.available = PrintingWageReport;
        return report;
    };
    const auto billingTemplate = [this](const QString& name, const QString& title) -> TScreenReport {
        return {.txtFileName = SiblingFile(name),
                .prepare = [this] { EndMemoPrint(); },
                .printTitle = title,
                .pdfTitle = title};
    };
    // A rich text of the sibling program's folder.
    const auto siblingText = [](const QString& name) {
        // The rich text is read from the sibling folder at print time, not when the list is built.
        return [name](const QString& title) {
            TWaitCursor hourglass;
            QTextDocument text;
            LoadRtf(text, ReadWholeFile(SiblingFile(name)));
            PrintRichTextDocument(text, title);
        };
    };
    return {
        QStringLiteral("E-Mail Immigration Analysis"),
        {
            billed(billingTemplate(kBillTemplate, QStringLiteral("Bill"))),
            billed(billingTemplate(kTitleTemplate, QStringLiteral("Title Page"))),
            page(FOesDataMemo, QStringLiteral("OES Data"), QStringLiteral("PrintOESDataCb"),
                 {0, QStringLiteral("cbAttachment1"), QStringLiteral("OES Data"), QStringLiteral("ZDOesData.pdf")}),
            // The census page prints from its own view, while it shows one.
            {.print = [this](const QString& title) { PrintRichTextDocument(*CensusWebBrowser->document(), title); },
             .printTitle = QStringLiteral("Census Data"),
             .printBox = QStringLiteral("PrintCensusDataCB"),
             .available = CensusPageShown()},
            page(FOesDesMemo, QStringLiteral("OES Description"), QStringLiteral("PrintOESDesCb"),
                 {2, QStringLiteral("SOCDesc"), QStringLiteral("SOC Description"), QStringLiteral("ZDSOCDesc.pdf")}),
            page(FDotMemo, QStringLiteral("DOT Description"), QStringLiteral("PrintDOTCb"),
                 {3, QStringLiteral("DOTDesc"), QStringLiteral("Survey Description"), QStringLiteral("ZDSurveyDesc.pdf")}),
            // Its e-mail box keeps the name it had when it attached the census page.
            page(JobzoneMemo, QStringLiteral("Job Zone"), QStringLiteral("PrintJobZoneCB"),
                 {1, QStringLiteral("CensusData"), QStringLiteral("Job Zone"), QStringLiteral("ZDJobZone.pdf")}),
            {.storedDocument = kImmigrationMethodology,
             .printBox = QStringLiteral("ImmigrationMethodcb"),
             .attachment = {4, QStringLiteral("ZpCertMethod"), QStringLiteral("Immigration Analysis Methodology"),
                            QString()}},
            MethodologyReport(5),
            billed({.print = siblingText(kJobMatching),
                    .printTitle = QStringLiteral("OES Job Matching"),
                    .printBox = QStringLiteral("PrintJobMatchCb")}),
            billed({.print = siblingText(kQuestions),
                    .printTitle = QStringLiteral("Frequently Asked Questions"),
                    .printBox = QStringLiteral("PrintFaqCb")}),
            billed({.storedDocument = kAboutQel, .printBox = QStringLiteral("PrintAboutQelCb")}),
            // The billed report ends with the job zone once more.
            billed(page(JobzoneMemo, QStringLiteral("Job Zone"), QStringLiteral("PrintJobZoneCB"), {})),
        }};
}

void TPrevWageForm::InitPrintForm(QDialog* dialog)
{
    auto* form = qobject_cast<TCPrinterSetup*>(dialog);
    if (!form)
        return;
    // The methodology belongs to a billed report only with a weighted
    // average from a survey.
    if (auto* wageReport = qobject_cast<TWageReportSetup*>(dialog)) {
        // A weighted average above 0 counts as a survey; without one the methodology box is
        // unchecked and locked.
        const bool surveyed = WAveEdit->Value() > 0;
        if (!surveyed)
            wageReport->Methodcb->setChecked(false);
        wageReport->Methodcb->setEnabled(surveyed);
    }
    // The census box is usable only while the census page shows a document.
    form->PrintCensusDataCB->setEnabled(CensusPageShown());
}

void TPrevWageForm::PrepareMemoForPrint(QTextEdit* memo)
{
    PrintMemo = memo;
    // The memo's document is split into printed pages; PrintPageNum starts at the first.
    printPages_ = std::make_unique<TRichTextPages>(*memo->document());
    PrintPageNum = 0;
}

void TPrevWageForm::EndMemoPrint()
{
    // Drops the pagination, so the next template prints without a text page.
    PrintMemo = nullptr;
    printPages_.reset();
}

void TPrevWageForm::CallReportPrinter(const QStringList& chosen)
{
    // EndMemoPrint runs however this ends, printing or throwing.
    const auto end = qScopeGuard([this] { EndMemoPrint(); });
    // The screen's pages are numbered through the whole print: "Page n of
    // all the pages printed".
    PrintedPagesBefore = 0;
    TotalPrintPages = 0;
    // A first pass counts all the chosen text pages' printed pages: for instance, OES data of 3
    // pages and job zone of 2 give TotalPrintPages 5. Each entry is prepared, counted and ended,
    // and printing itself starts afresh below.
    for (const TScreenReport& report : ReportsToPrint(Reports().reports, chosen)) {
        if (report.prepare)
            report.prepare();
        if (printPages_)
            TotalPrintPages += printPages_->PageCount();
        EndMemoPrint();
    }
    TBaseForm::CallReportPrinter(chosen);
}

void TPrevWageForm::PrintTemplateReport(const TScreenReport& report)
{
    // A template with no text page prints through the base form alone, without page numbering.
    if (!printPages_) {
        TBaseForm::PrintTemplateReport(report);
        return;
    }
    // The pages are numbered on from the pages printed before them, and the
    // print range counts those numbers.
    ReportProc->PagesPrintedBefore = PrintedPagesBefore;
    // PagesPrintedBefore goes back to 0 even when printing throws.
    const auto numberedAlone = qScopeGuard([this] { ReportProc->PagesPrintedBefore = 0; });
    TBaseForm::PrintTemplateReport(report);
    // The next text page continues the count: after the 3 OES pages, the job zone's second page
    // prints as 3 + 1 + 1 = 5 of 5 through variable 301.
    PrintedPagesBefore += printPages_->PageCount();
}

void TPrevWageForm::WriteTemplateReport(const TScreenReport& report, const QString& pdfFile)
{
    // Each page is a document of its own, numbered by itself.
    PrintedPagesBefore = 0;
    // A written page's total is its own page count, 0 when it has no text page.
    TotalPrintPages = printPages_ ? printPages_->PageCount() : 0;
    TBaseForm::WriteTemplateReport(report, pdfFile);
}

void TPrevWageForm::ReportPrinted()
{
    // Billed only once everything printed: a print that failed or was
    // cancelled left by an exception, and its retry bills once; copies
    // printed one after another bill once too.
    auto* form = qobject_cast<TWageReportSetup*>(PrintForm);
    // Records are appended only for the billed report printed through the wage-report dialog.
    if (PrintingWageReport && form)
        AppendInvoiceRecords(*form);
}

void TPrevWageForm::AppendInvoiceRecords(const TWageReportSetup& dialog)
{
    // Variable 671, the price, is asked of ReportProcVariable for the invoice line.
    TVariable price;
    price.id = 671;
    const QByteArray line = InvoiceRecordLine(InvoiceRecordFields(
        dialog.InvNumEdit->text(), dialog.InvoiceContactFields(), WriteInvToFile(), ReportProcVariable(price),
        QDate::currentDate()));
    // The line goes to each invoice file; a file that fails shows its own message and the rest are
    // still written.
    for (const QString& file : InvoiceFiles(PrevWageSession().InvoiceDocumentsFolder()))
        if (!AppendInvoiceRecord(file, line))
            InformationBox(InvoiceWriteErrorText(file));
}

QStringList TPrevWageForm::WriteInvToFile() const
{
    // Texts lose their trailing blanks; numbers go through WholeWithCommas, the weighted average
    // included.
    const auto text = [](const QLineEdit* edit) { return WithoutTrailingBlanks(edit->text()); };
    const auto number = [](const TNumEdit* edit) { return WholeWithCommas(edit->Value()); };
    // Ten fields in a fixed order, which is the order InvoiceRecordFields receives them in.
    return {number(WAveEdit),    text(SourceEdit), text(PubEdit),      number(NumEmpsEdit), number(NumOrgsEdit),
            number(PageNumEdit), text(SurvPosEdit), text(SaLocEdit),   text(SurvAreaEdit),  text(OesAreaEdit)};
}

void TPrevWageForm::ReportProcCustom(int id, const QRect& bounds, const QString&, TReportCanvas& canvas)
{
    switch (id) {
    // Custom boxes 0 and 1 draw the survey's position description and its other data from their
    // first page; an empty memo draws nothing.
    case 0:
    case 1: {
        const QTextEdit* memo = id == 0 ? SurvPosDesMemo : OtherMemo;
        if (!memo->document()->isEmpty())
            DrawRichTextBox(canvas, bounds, TRichTextPages(*memo->document()), 0);
        break;
    }
    // Box 10 draws the page of the printed text page that variable 13 chose.
    case 10: PrintDesEvent(bounds, canvas); break;
    default: break;
    }
}

void TPrevWageForm::PrintDesEvent(const QRect& bounds, TReportCanvas& canvas)
{
    // Nothing is drawn when no text page is being printed.
    if (printPages_)
        DrawRichTextBox(canvas, bounds, *printPages_, PrintPageNum);
}

QString TPrevWageForm::ReportProcVariable(const TVariable& v)
{
    const auto personal = [&v] {
        const TPersonalVariableAnswer answer = PersonalHeaderVariable(v, QString());
        return answer.literal ? LiteralText(answer.text) : answer.text;
    };
    // 0 when no text page is being printed, which makes variables 13 and 251 answer false.
    const int memoPages = printPages_ ? printPages_->PageCount() : 0;
    switch (v.id) {
    case 1: return LiteralText(session_.CurrentPosition.title);
    case 4: return CodeText(0, 1, 1);
    case 5: return QString::number(session_.CurrentPosition.altNumber);
    case 6: return QString::number(session_.CurrentPosition.nocCode);
    case 13: {
        // One pass of the template's loop per page of the text printed:
        // the loop's counter names the page. The last page stays the page
        // drawn, for the footer that follows the loop.
        const int page = v.loopIdx[0] - 1;
        if (page < 0 || page >= memoPages)
            return BoolToTF(false);
        PrintPageNum = page;
        return BoolToTF(true);
    }
    case 20: return QString::number(v.loopIdx[0]);
    case 101: return LiteralText(DestCityRec.city.Text());
    case 150: return LongDateTextNoPad(DataDate());
    case 151: return LongDateTextNoPad(QDate::currentDate());
    case 200: return personal();
    // Whether another page follows: on page index 2 of 3, 3 < 3 is false.
    case 251: return BoolToTF(PrintPageNum + 1 < memoPages);
    // The page's number through the whole print: the pages printed before plus this page's place
    // in its own text.
    case 301: return QString::number(PrintedPagesBefore + PrintPageNum + 1);
    case 302: return QString::number(TotalPrintPages);
    case 500: return QString::number(ReportProc->RpcBottomPage());
    case 501: return session_.CurrentPosition.dotFlag == 1 ? QStringLiteral("DOT") : QStringLiteral("Qel");
    case 601: return LiteralText(OESarea);
    case 603: return LiteralText(DotLabel->text().left(3));
    case 650: return WholeWithCommas(WAveEdit->Value());
    case 651: return LiteralText(SourceEdit->text());
    case 652: return LiteralText(PubEdit->text());
    case 653: return LongDateText(PubDateEdit->date());
    case 654: return LongDateText(SurvEffectiveDate->date());
    case 655: return WholeWithCommas(NumEmpsEdit->Value());
    case 656: return WholeWithCommas(NumOrgsEdit->Value());
    case 657: return WholeWithCommas(PageNumEdit->Value());
    case 658: return LiteralText(SurvPosEdit->text());
    case 659: return LiteralText(SaLocEdit->text());
    case 660: return LiteralText(SurvAreaEdit->text());
    case 661: return LiteralText(ProperCase(OesAreaEdit->text()));
    // The price is 389 with a weighted average above 0, else 189; 671 adds 8, giving "397.00" or
    // "197.00".
    case 670: return TwoDecimals(WAveEdit->Value() > 0 ? 389 : 189);
    case 671: return TwoDecimals((WAveEdit->Value() > 0 ? 389 : 189) + 8);
    case 672: return BoolToTF(WAveEdit->Value() > 0);
    case 673: return WeightedAveLabel->text();
    default:
        // 201 to 211 and 220 are answered by the personal header, as 200 is.
        if ((v.id >= 201 && v.id <= 211) || v.id == 220)
            return personal();
        // 620 to 640 answer only inside the wage report dialog; what the
        // user typed is printed as it stands, never read as template text.
        if (v.id >= 620 && v.id <= 640)
            if (const auto* wageReport = qobject_cast<const TWageReportSetup*>(PrintForm)) {
                const QString text = wageReport->WageRepRetStr(v.id);
                // A variable named "NB" answers whether the dialog's text is anything but blanks.
                if (v.name == "NB") // "not blank", for the templates' IF
                    return BoolToTF(!text.trimmed().isEmpty());
                // 632, 633 and 635 are returned as they stand; every other field goes through
                // LiteralText.
                return v.id == 632 || v.id == 633 || v.id == 635 ? text : LiteralText(text);
            }
        // Any other id prints as empty.
        return {};
    }
}

// ---------------------------------------------------------------- export

void TPrevWageForm::SendEmail(bool ExportToPDFOnly)
{
    // The pagination left by the export is dropped however it ends.
    const auto end = qScopeGuard([this] { EndMemoPrint(); });
    TBaseForm::SendEmail(ExportToPDFOnly);
}

// ----------------------------------------------------------------- close

void TPrevWageForm::FormClose()
{
    // The survey fields and the destination they belong to are stored, so the next opening keeps
    // them only for the same destination.
    SaveForm();
    session_.SurveyDestinationName = DestCityRec.city.Text();
    // The width limit lifted at construction goes back to 640.
    SetMainWindowMaxWidth(640);
    PrevWagePDFDocument->close();
    TBaseForm::FormClose();
}
