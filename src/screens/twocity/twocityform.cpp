/*
 * The two-city comparison screen: a title, four header panels sized to the grid's columns, and a
 * grid that draws straight from the TTwoCityValues member. Each change of salary, city, currency
 * or exchange rate first takes the typed salary through TakeTypedSalary. It then updates values
 * and the currency indices in state_, resets the salary field's bounds and recomputes with
 * CalculateVals, which also refreshes the grid. The base salary is kept in state_ in U.S. dollars
 * and shown in the base currency, so currencies are settled before the field is written. The same
 * values and labels feed the clipboard text, the printed table, the charts and the label boxes.
 */
#include "twocityform.h"

#include "exchangerate.h"
#include "screens/pickers/inputarea.h"
#include "screens/shell/mainform.h"
#include "twocitygrid.h"
#include "model/twocityreport.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "foundation/activityrecorder.h"
#include "foundation/textformat.h"
#include "foundation/datafiles.h"
#include "foundation/widgets/numedit.h"
#include "report/reportprocessor.h"
#include "report/widgets/printoptionforms.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// A label with a pointing-hand cursor that reports left clicks.
TClickLabel::TClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

// The global position lets the caller open a popup where the user clicked; the base handler still
// runs for every button.
void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT Clicked(event->globalPosition().toPoint());
    QLabel::mouseReleaseEvent(event);
}

namespace {

constexpr int kHelpTopic = 5015;

// The width passed in is a grid column width, so each header panel lines up over its column.
QFrame* HeaderPanel(QWidget* parent, int width)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setFixedWidth(width);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    return panel;
}

// Returns the same label, so creating and centring fit in one expression.
QLabel* Centred(QLabel* label)
{
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

TTwoCityForm::TTwoCityForm(QWidget* parent) : TBaseForm(parent)
{
    helpFileId = kHelpTopic;
    ReportProc->Encrypted = true;
    PrintFormClass = PrinterFormClassOf<TTwoCityPrintSetupForm>();
    // Member names are cut to the grid's base-city column less 15 pixels in the grid's own font;
    // Grid is read when the function runs, so nothing may call it before the grid below exists.
    values.shortenName = [this](const TCityDataRec& member) {
        const QFontMetrics metrics(Grid->viewport()->font());
        return AbrevCity(member, TTwoCityGrid::kColumnWidths[1] - 15, &metrics);
    };

    TitlePanel = Centred(new QLabel(Panel1));
    QFont titleFont = TitlePanel->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(14);
    TitlePanel->setFont(titleFont);

    // Column 0's panel holds the heading, the salary's currency label and the salary field.
    QFrame* levelPanel = HeaderPanel(Panel1, TTwoCityGrid::kColumnWidths[0]);
    levelPanel->layout()->addWidget(Centred(new QLabel(QStringLiteral("Base City's Base Salary Level"), levelPanel)));
    InputCurLabel = new TClickLabel(QString(), levelPanel);
    levelPanel->layout()->addWidget(Centred(InputCurLabel));
    SalaryEdit = new TNumEdit(levelPanel);
    SalaryEdit->SetNumericType(TNumericType::ntGeneral);
    SalaryEdit->SetDecimals(0);
    SalaryEdit->SetDigits(12);
    // Whole numbers with thousands separators, matching zero decimals and rounding.
    SalaryEdit->Masks().SetPositiveMask(QStringLiteral("#,##0"));
    SalaryEdit->SetUseRounding(true);
    // Out-of-range salaries are moved to the nearest bound on leaving the
    // field (after its range message), not refused.
    SalaryEdit->SetValidate(false);
    SalaryEdit->FormVar = this;
    levelPanel->layout()->addWidget(SalaryEdit);

    QFrame* basePanel = HeaderPanel(Panel1, TTwoCityGrid::kColumnWidths[1]);
    BaseCityCaption = new TClickLabel(QStringLiteral("Base City:"), basePanel);
    BaseLabel = new TClickLabel(QString(), basePanel);
    BaseCurLabel = new TClickLabel(QString(), basePanel);
    for (QLabel* label : {static_cast<QLabel*>(BaseCityCaption), static_cast<QLabel*>(BaseLabel), static_cast<QLabel*>(BaseCurLabel)})
        basePanel->layout()->addWidget(Centred(label));

    QFrame* destPanel = HeaderPanel(Panel1, TTwoCityGrid::kColumnWidths[2]);
    DestCityCaption = new TClickLabel(QStringLiteral("Destination City:"), destPanel);
    DestLabel = new TClickLabel(QString(), destPanel);
    DestCurLabel = new TClickLabel(QString(), destPanel);
    for (QLabel* label : {static_cast<QLabel*>(DestCityCaption), static_cast<QLabel*>(DestLabel), static_cast<QLabel*>(DestCurLabel)})
        destPanel->layout()->addWidget(Centred(label));

    QFrame* pctPanel = HeaderPanel(Panel1, TTwoCityGrid::kColumnWidths[3]);
    for (const char* line : {"Destination City", "as a Percentage of", "Base City"}) {
        auto* label = Centred(new QLabel(QString::fromLatin1(line), pctPanel));
        label->setWordWrap(true);
        pctPanel->layout()->addWidget(label);
    }

    // The grid reads values by pointer, so any change to values shows after Grid->Refresh().
    Grid = new TTwoCityGrid(&values, Panel1);
    auto* headers = new QHBoxLayout;
    headers->setSpacing(0);
    for (QFrame* panel : {levelPanel, basePanel, destPanel, pctPanel})
        headers->addWidget(panel);
    // The stretch keeps the fixed-width panels packed at the left, above their columns.
    headers->addStretch(1);
    auto* layout = new QVBoxLayout(Panel1);
    layout->addWidget(TitlePanel);
    layout->addLayout(headers);
    layout->addWidget(Grid, 1);

    // The currency menu of the currency labels.
    CurrencyPopup = new QMenu(this);
    ChangeAllCurrencies = CurrencyPopup->addAction(QStringLiteral("Change &All Currencies"));
    ChangeSelectedCurrency = CurrencyPopup->addAction(QStringLiteral("Change &Selected Currency"));
    ModifyExchangeRate = CurrencyPopup->addAction(QStringLiteral("&Modify U.S. Dollar Exchange Rate"));
    RestoreCurrencyDefault = CurrencyPopup->addAction(QStringLiteral("Restore Currency Default"));
    connect(ChangeAllCurrencies, &QAction::triggered, this, [this] { ChangeCurrency(-1); });
    // popupTag_ is set by ShowCurrencyPopup just before the menu opens, so these items act on the
    // column clicked: 0 base, 1 destination.
    connect(ChangeSelectedCurrency, &QAction::triggered, this, [this] { ChangeCurrency(popupTag_); });
    connect(ModifyExchangeRate, &QAction::triggered, this,
            [this] { EditExchangeRateOf(state_.CurrencyIdx[popupTag_]); });
    connect(RestoreCurrencyDefault, &QAction::triggered, this, &TTwoCityForm::RestoreCurrencies);
    // The salary's currency label also opens column 0's menu, since the salary is entered in the
    // base currency.
    connect(InputCurLabel, &TClickLabel::Clicked, this, [this](const QPoint& at) { ShowCurrencyPopup(0, at); });
    connect(BaseCurLabel, &TClickLabel::Clicked, this, [this](const QPoint& at) { ShowCurrencyPopup(0, at); });
    connect(DestCurLabel, &TClickLabel::Clicked, this, [this](const QPoint& at) { ShowCurrencyPopup(1, at); });
    // A click on the base caption or name opens the city picker for the base, with no key typed.
    for (TClickLabel* label : {BaseCityCaption, BaseLabel})
        connect(label, &TClickLabel::Clicked, this, [this] { EditCity(true, false, QChar()); });
    for (TClickLabel* label : {DestCityCaption, DestLabel})
        connect(label, &TClickLabel::Clicked, this, [this] { EditCity(false, false, QChar()); });

    // The screen's own View and Edit items, shown in the main menu while it is.
    auto* viewItems = new QMenu(this);
    CountiesItem = viewItems->addAction(QStringLiteral("&Counties"));
    connect(CountiesItem, &QAction::triggered, this, [this] { MardoData->CountyNames(values.BaseCity, values.DestCity); });
    auto* editItems = new QMenu(this);
    CurrencyMenu = new QMenu(QStringLiteral("Currency"), this);
    connect(CurrencyMenu->addAction(QStringLiteral("&All Currencies")), &QAction::triggered, this, [this] { ChangeCurrency(-1); });
    connect(CurrencyMenu->addAction(QStringLiteral("&Base City Currency")), &QAction::triggered, this, [this] { ChangeCurrency(0); });
    connect(CurrencyMenu->addAction(QStringLiteral("&Destination City Currency")), &QAction::triggered, this,
            [this] { ChangeCurrency(1); });
    connect(CurrencyMenu->addAction(QStringLiteral("&Restore Default Currencies")), &QAction::triggered, this,
            &TTwoCityForm::RestoreCurrencies);
    ExchangeRateMenu = new QMenu(QStringLiteral("U.S. Dollar Exchange Rate"), this);
    BaseRateItem = ExchangeRateMenu->addAction(QStringLiteral("&Base City"));
    DestRateItem = ExchangeRateMenu->addAction(QStringLiteral("&Destination City"));
    connect(BaseRateItem, &QAction::triggered, this, [this] { EditExchangeRateOf(state_.CurrencyIdx[0]); });
    connect(DestRateItem, &QAction::triggered, this, [this] { EditExchangeRateOf(state_.CurrencyIdx[1]); });
    // Enabled just before the menu shows, so it follows the current currencies; the U.S. dollar's
    // own rate is not offered for editing.
    connect(ExchangeRateMenu, &QMenu::aboutToShow, this, [this] {
        BaseRateItem->setEnabled(MardoData->countries->GetDataRec(state_.CurrencyIdx[0]).id != kUnitedStatesId);
        DestRateItem->setEnabled(MardoData->countries->GetDataRec(state_.CurrencyIdx[1]).id != kUnitedStatesId);
    });
    editItems->addMenu(CurrencyMenu);
    editItems->addMenu(ExchangeRateMenu);
    AddMenuItems(TMainMenuId::View, 0, viewItems);
    AddMenuItems(TMainMenuId::Edit, 3, editItems);
    AttachCityHandlers([this] { EditCity(true, false, QChar()); }, [this] { EditCity(false, false, QChar()); });

    // Entering the field recomputes its bounds for the current base city; leaving it takes the
    // salary and recomputes the figures.
    connect(SalaryEdit, &TCustomStrEdit::Enter, this, &TTwoCityForm::SetSalEditMinMax);
    connect(SalaryEdit, &TCustomStrEdit::Exit, this, &TTwoCityForm::SalaryEditExit);

    Calculator->DefaultLevel = state_.DefaultLevelSaved;
    // The saved salary is in U.S. dollars: the field shows it in the
    // currency the base city brings, so the currencies are settled first.
    TTwoCityValues::CurrenciesFollow(BaseCityRec);
    SetSalEdit();
    // SetBaseCity reads the field's value and sets its bounds, so SetSalEdit must come first;
    // CalculateVals comes only after both cities are set.
    SetBaseCity(BaseCityRec);
    SetDestCity(DestCityRec);
    SetCurrencyLabels();
    CalculateVals();
    // Last: a construction that failed before this point leaves no handler
    // pointing into a freed screen.
    InstallKeyPressHandler([this](QObject*, QChar& key) { FormKeyPress(key); });
}

TTwoCityForm::~TTwoCityForm() = default;

// The name is cut to the base-city column width less 8 pixels in the label's own font. When the
// shown text contains a period, the tooltip carries the full area name; otherwise it is cleared.
void TTwoCityForm::ShowCityLabel(TClickLabel* label, const TCityDataRec& city)
{
    const QFontMetrics metrics = label->fontMetrics();
    const QString shown = AbrevCity(city, TTwoCityGrid::kColumnWidths[1] - 8, &metrics);
    label->setText(shown);
    label->setToolTip(shown.contains(QLatin1Char('.')) ? MardoData->cities->FullAreaNamePtr(&city, false) : QString());
}

// values goes first so unchosen currencies follow the new city; the labels, the bounds for its
// minimum wage and the grid follow. Nothing is recomputed here; callers run CalculateVals.
void TTwoCityForm::SetBaseCity(const TCityDataRec& city)
{
    values.SetBaseCity(city, SalaryEdit->Value());
    SetCurrencyLabels();
    ShowCityLabel(BaseLabel, city);
    SetSalEditMinMax();
    Grid->Refresh();
}

// Unlike the base, the destination leaves the salary field and currency labels alone; callers
// recompute afterwards.
void TTwoCityForm::SetDestCity(const TCityDataRec& city)
{
    values.SetDestCity(city);
    ShowCityLabel(DestLabel, city);
    Grid->Refresh();
}

void TTwoCityForm::SetCurrencyLabels()
{
    // The salary's label and the base label both show currency index 0; the destination shows
    // index 1.
    const QString base = MardoData->countries->Currency(state_.CurrencyIdx[0]);
    InputCurLabel->setText(base);
    BaseCurLabel->setText(base);
    DestCurLabel->setText(MardoData->countries->Currency(state_.CurrencyIdx[1]));
}

void TTwoCityForm::SetSalEdit()
{
    SalaryEdit->SetValue(SalaryForCurrency(state_.BaseSalaryUS, state_.CurrencyIdx[0]));
}

// values may raise the salary to the base city's annual minimum wage; the field is written back
// only when that happened, then its bounds are set.
void TTwoCityForm::SetSalEditMinMax()
{
    double salary = SalaryEdit->Value();
    const TTwoCityValues::TSalaryBounds bounds = values.SetSalEditMinMax(salary);
    if (salary != SalaryEdit->Value())
        SalaryEdit->SetValue(salary);
    SalaryEdit->SetMin(bounds.minimum);
    SalaryEdit->SetMax(bounds.maximum);
}

void TTwoCityForm::CalculateVals()
{
    values.CalculateVals(SalaryEdit->Value());
    // The title names the salary level the calculator used.
    TitlePanel->setText(QStringLiteral("Calculations for ") + SalLevelNames.value(Calculator->FSalLevel) +
                        QStringLiteral(" Structure"));
    Grid->Refresh();
}

void TTwoCityForm::PostActivity()
{
    if (MainForm)
        MainForm->PostActivity(false);
    // With no main form the activity is filed under a fixed screen name.
    if (ActivityRecorder)
        ActivityRecorder->Post(MainForm ? MainForm->ScreenName() : QStringLiteral("Two City Comparison"),
                               QStringLiteral("SalaryLevel"), SalaryEdit->Value(), true);
}

// Returns false when the typed text is refused; each caller then stops without changing anything.
bool TTwoCityForm::TakeTypedSalary()
{
    // A typed letter, a click on a city or a menu item may come while the
    // field still has the focus: what was typed is checked as leaving the
    // field would check it.
    if (!SalaryEdit->TypedTextAccepted())
        return false;
    // Out of bounds the salary takes the nearest bound, and the user is
    // told so in the field's own words.
    const double salary = std::clamp(SalaryEdit->Value(), SalaryEdit->Min(), SalaryEdit->Max());
    if (salary != SalaryEdit->Value()) {
        SalaryEdit->ShowRangeMessage();
        SalaryEdit->SetValue(salary);
    }
    // The field is divided by the base currency's rate and rounded to a whole dollar: 50,000 at a
    // rate of 0.8 is stored as 62,500.
    state_.BaseSalaryUS = std::nearbyint(SalaryEdit->Value() / CountryRate(state_.CurrencyIdx[0]));
    return true;
}

// When the typed text is refused, nothing is recomputed or recorded.
void TTwoCityForm::SalaryEditExit()
{
    if (!TakeTypedSalary())
        return;
    Calculator->DefaultLevel = true;
    CalculateVals();
    PostActivity();
}

void TTwoCityForm::ReturnFocusToScreen()
{
    SalaryEdit->setFocus();
}

void TTwoCityForm::EditCity(bool IsBaseCity, bool LastCityType, QChar key)
{
    if (!TakeTypedSalary())
        return;
    // A copy, because InputCity may switch between base and destination; the chosen city goes to
    // whichever it returns.
    bool isBase = IsBaseCity;
    TCityDataRec city{};
    if (InputCity(key, isBase, LastCityType, city) == QDialog::Accepted) {
        if (isBase) {
            SetBaseCity(city);
            BaseCityRec = city;
        } else {
            SetDestCity(city);
            DestCityRec = city;
        }
        PostActivity();
    }
    // The figures are recomputed and the focus returned even when the picker is cancelled.
    CalculateVals();
    ReturnFocusToScreen();
}

void TTwoCityForm::FormKeyPress(QChar& key)
{
    QChar upper = key;
    // Only a to z are folded; other letters do not open the picker.
    if (upper >= QLatin1Char('a') && upper <= QLatin1Char('z'))
        upper = upper.toUpper();
    if (upper >= QLatin1Char('A') && upper <= QLatin1Char('Z')) {
        // The letter is swallowed so it is not typed into the salary, and it starts the
        // destination picker's search with LastCityType set.
        key = QChar();
        EditCity(false, true, upper);
        return;
    }
    // The salary is the active control while it is its window's focus
    // widget, whether or not the window is the active one (keys still reach
    // it then).
    const bool salaryActive = window()->focusWidget() == SalaryEdit;
    if ((key == QLatin1Char('\r') || key == QLatin1Char('\n')) && salaryActive) {
        // As leaving the field and coming back: its exit handling runs.
        key = QChar();
        // Enter in the salary runs the same checks and recalculation as leaving the field.
        SalaryEdit->ExitAndEnter();
        return;
    }
    // A typed figure goes to the salary; keys that type nothing (Escape,
    // Backspace) leave the focus where it is.
    if (key.isPrint() && !salaryActive)
        SalaryEdit->setFocus();
}

void TTwoCityForm::ShowCurrencyPopup(int tag, const QPoint& globalPos)
{
    popupTag_ = tag;
    ModifyExchangeRate->setEnabled(MardoData->countries->GetDataRec(state_.CurrencyIdx[tag]).id != kUnitedStatesId);
    // The menu opens 4 pixels below the click point.
    CurrencyPopup->popup(globalPos + QPoint(0, 4));
}

// tag -1 changes both columns, 0 the base and 1 the destination.
void TTwoCityForm::ChangeCurrency(int tag)
{
    // The salary keeps its U.S.-dollar value: taken at the old currency,
    // restated at the new one, then held to the new currency's bounds.
    if (!TakeTypedSalary())
        return;
    int index = -1;
    TArea* list = nullptr;
    const int result = InputArea(QChar(), MardoData->countries.get(), index, list, nullptr, false, QString());
    // The focus returns whether or not a country was picked.
    ReturnFocusToScreen();
    if (result != QDialog::Accepted)
        return;
    for (int column = 0; column < 2; ++column)
        if (tag == -1 || tag == column) {
            state_.CurrencyIdx[column] = index;
            // Marked as chosen, so CurrenciesFollow leaves this column alone when the base city
            // changes.
            state_.CurrencyChosen[column] = true;
        }
    SetCurrencyLabels();
    // The stored dollar salary is restated in the new base currency before its bounds are reset
    // for that currency.
    SetSalEdit();
    SetSalEditMinMax();
    CalculateVals();
}

void TTwoCityForm::RestoreCurrencies()
{
    if (!TakeTypedSalary())
        return;
    // With both marks cleared, both columns take the base city's country currency again;
    // SetBaseCity then redraws the labels and bounds.
    state_.CurrencyChosen[0] = state_.CurrencyChosen[1] = false;
    TTwoCityValues::CurrenciesFollow(values.BaseCity);
    SetSalEdit();
    SetBaseCity(values.BaseCity);
    CalculateVals();
}

// country is a country index from state_.CurrencyIdx.
void TTwoCityForm::EditExchangeRateOf(int country)
{
    if (!TakeTypedSalary())
        return;
    TCountriesDataRec rec = MardoData->countries->GetDataRec(country);
    const int result = EditExchangeRate(rec);
    ReturnFocusToScreen();
    if (result != QDialog::Accepted)
        return;
    MardoData->countries->SetDataRec(country, rec);
    // A euro rate is given to every euro country at once, compared without regard to case.
    if (rec.curncy.Text().compare(QLatin1String("EURO"), Qt::CaseInsensitive) == 0)
        MardoData->countries->ModifyAllEuroCountries(rec.exchg);
    SetSalEditMinMax();
    // The field keeps its figure and SalaryEditExit restates it in dollars at the new rate, so the
    // dollar salary changes, not the shown one.
    SalaryEditExit();
}

// The city passed in is not used; both stored cities are shown again.
void TTwoCityForm::UpdateScreen(const TCityDataRec&)
{
    // The averages the editor changed were read again into the program's
    // cities: both are shown again, member areas included.
    SetBaseCity(BaseCityRec);
    SetDestCity(DestCityRec);
    CalculateVals();
}

void TTwoCityForm::FormClose()
{
    // The level flag is kept in state_ so the next screen starts with it.
    state_.DefaultLevelSaved = Calculator->DefaultLevel;
    TBaseForm::FormClose();
}

void TTwoCityForm::CopyToClipboard(QChar separator, const QList<uint8_t>& ClipboardColWidths)
{
    // With no widths given, each of the four columns is 35 wide.
    const QList<uint8_t> widths = ClipboardColWidths.isEmpty() ? QList<uint8_t>{35, 35, 35, 35} : ClipboardColWidths;
    TBaseForm::CopyToClipboard(separator, widths);
}

// Row 0 is the title alone and rows 1 and 5 are blank. Rows 2 to 4 give the three header lines of
// each panel, and rows from 6 on are grid rows. A row ends after column 3, and the text is done at
// column 3 of the last grid row: with RowCount() 8, row 13.
QString TTwoCityForm::ClipboardGetStr(int col, int row, bool& newRow, bool& done)
{
    newRow = col == 3;
    done = false;
    switch (row) {
    case 0:
        newRow = true;
        return TitlePanel->text();
    case 1:
    case 5:
        return {};
    case 2: {
        static const char* const headings[] = {"Base City's Base Salary Level", "Base City:", "Destination City:",
                                               "Destination City"};
        return QString::fromLatin1(headings[col]);
    }
    case 3: {
        const QString texts[] = {InputCurLabel->text(), BaseLabel->text(), DestLabel->text(),
                                 QStringLiteral("as a Percentage of")};
        return texts[col];
    }
    case 4: {
        const QString texts[] = {RealToText(0, 0, false, SalaryEdit->Value(), true), BaseCurLabel->text(),
                                 DestCurLabel->text(), QStringLiteral("Base City")};
        return texts[col];
    }
    default: {
        // Clipboard row 7 reads grid row 1.
        const int gridRow = row - 6;
        done = col == 3 && gridRow >= values.RowCount() - 1;
        return values.Cell(col, gridRow).text;
    }
    }
}

// ------------------------------------------------------------------ printing

namespace {

// The charts' drawing on the running report, in template units.
class ProcessorChartPainter : public TChartPainter {
public:
    explicit ProcessorChartPainter(TReportProcessor& rp) : rp_(rp) {}
    void SetFont(int size, bool bold) override
    {
        TReportCanvas& canvas = rp_.GetCanvas();
        TReportFont font = canvas.Font();
        font.size = size;
        font.bold = bold;
        canvas.SetFont(font);
    }
    void Text(const QString& text, int x, int y, QChar just, int angle) override
    {
        // Angled text goes through the processor's rotated writer.
        if (angle != 0)
            rp_.WriteTextAngle(text, x, y, just, angle);
        else
            rp_.WriteText(text, x, y, just);
    }
    void Line(int x1, int y1, int x2, int y2, int penWidth) override { rp_.RPCLine(x1, y1, x2, y2, penWidth); }
    void Shade(int x1, int y1, int x2, int y2, int shade) override { rp_.PrintShade(x1, y1, x2, y2, shade); }

private:
    TReportProcessor& rp_;
};

// Label box figures are multiplied by this to give template units: 1.5 becomes 450.
constexpr int kUnitsPerInch = 300;

} // namespace

bool TTwoCityForm::HasUserDefinedArea() const
{
    return values.BaseCity.userDef || values.DestCity.userDef;
}

// With no user-defined area, the list checkbox is unchecked and disabled; otherwise the dialog's
// own setting stands.
void TTwoCityForm::InitPrintForm(QDialog* dialog)
{
    auto* form = qobject_cast<TTwoCityPrintSetupForm*>(dialog);
    if (!form || HasUserDefinedArea())
        return;
    form->PrintUserCB->setChecked(false);
    form->PrintUserCB->setEnabled(false);
}

TScreenReports TTwoCityForm::Reports()
{
    // Four reports: the table, the landscape graph, the user-defined list and the methodology. The
    // graph's prepare step fills graph from the current values just before it prints. The list is
    // available only while either city is user-defined.
    return {QStringLiteral("E-Mail Two City Comparison"),
            {
                {.txtFileName = QStringLiteral("ZdTwoCity.prt"),
                 .printTitle = QStringLiteral("Printing Two City Table"),
                 .pdfTitle = QStringLiteral("Printing Two City Comparison"),
                 .printBox = QStringLiteral("PrintTableCB"),
                 .attachment = {0, QStringLiteral("cbAttachment1"), QStringLiteral("Two City Table Comparison"),
                                QStringLiteral("ZDTwoCity.pdf")}},
                {.txtFileName = QStringLiteral("GraphComp.prt"),
                 .orientation = TPrinterOrientation::poLandscape,
                 .prepare = [this] { graph = FillGraphVals(values); },
                 .printTitle = QStringLiteral("Printing Graph Comparison"),
                 .pdfTitle = QStringLiteral("Printing Graph Comparison"),
                 .printBox = QStringLiteral("PrintGraphCompCB"),
                 .attachment = {1, QStringLiteral("GraphComp"), QStringLiteral("Two City Graph Comparison"),
                                QStringLiteral("ZDGraphComparison.pdf")}},
                {.txtFileName = QStringLiteral("ZdUserDef.prt"),
                 .countPages = true,
                 .printTitle = QStringLiteral("Printing User-Defined Cities"),
                 .pdfTitle = QStringLiteral("Printing User Defined City List"),
                 .printBox = QStringLiteral("PrintUserCB"),
                 .attachment = {2, QStringLiteral("ZDUserDef"), QStringLiteral("User Defined City List"),
                                QStringLiteral("ZDUserDefinedList.pdf")},
                 .available = HasUserDefinedArea()},
                MethodologyReport(3),
            }};
}

// Ids 1001 to 1003 also draw their label box on the canvas while their text is fetched.
QString TTwoCityForm::ReportProcVariable(const TVariable& v)
{
    TTwoCityReportData reportData;
    reportData.values = &values;
    reportData.graph = &graph;
    reportData.baseCurrency = state_.CurrencyIdx[0];
    reportData.baseCurrencyCaption = BaseCurLabel->text();
    reportData.destCurrencyCaption = DestCurLabel->text();
    reportData.abbreviate = [this](const TCityDataRec& city, int width) { return AbrevCity(city, width, nullptr); };
    const QString text = TwoCityVariableText(reportData, v, TBaseForm::ReportProcVariable(v));
    if (v.id >= 1001 && v.id <= 1003)
        DrawLabelBox(v.id);
    // Area names may be the names users gave their averages: they print as typed.
    switch (v.id) {
    // These ids are area names, which may be names users typed for their averages.
    case 2:
    case 3:
    case 402:
    case 403: return LiteralText(text);
    default: return text;
    }
}

// Id 1 draws the line chart titled with the destination city and id 2 the bar chart; any other id
// draws nothing. graph must already be filled by the graph report's prepare step.
void TTwoCityForm::ReportProcCustom(int id, const QRect&, const QString&, TReportCanvas&)
{
    ProcessorChartPainter painter(*ReportProc);
    if (id == 1)
        DrawTwoCityLineChart(graph, values.DestCity.city.Text(), painter);
    else if (id == 2)
        DrawTwoCityBarChart(graph, painter);
}

// The box's place is turned from template units to device pixels. Text goes in a plain font with a
// clear brush, each line centred in the box width.
void TTwoCityForm::DrawLabelBox(int id)
{
    TReportProcessor& rp = *ReportProc;
    TReportCanvas& canvas = rp.GetCanvas();
    const TLabelBox box = LabelBoxOf(id);
    const int left = rp.ActualX(int(std::lround(box.left * kUnitsPerInch)));
    const int top = rp.ActualY(int(std::lround(box.top * kUnitsPerInch)));
    const int width = rp.Units2PX(int(std::lround(box.width * kUnitsPerInch)));
    const auto textWidth = [&canvas](const QString& text) { return canvas.TextWidth(text); };

    const TReportFont savedFont = canvas.Font();
    const TReportBrush savedBrush = canvas.Brush();
    TReportFont font = savedFont;
    font.bold = font.italic = font.underline = font.strikeOut = false;
    canvas.SetFont(font);
    canvas.SetBrush(TReportBrush{TBrushKind::Clear, Qt::black});
    canvas.SetTextAlign(TTextAlign::TopLeft);

    // 1001 boxes the base city; any other id the destination.
    const TCityDataRec& city = id == 1001 ? values.BaseCity : values.DestCity;
    const QStringList lines = LabelBoxLines(LabelBoxName(city, width, textWidth), width, textWidth);
    const int lineHeight = canvas.Metrics().cellHeight();
    const int height = int(lines.size()) * lineHeight;
    const int minimum = rp.Units2PY(150);
    int y = height < minimum ? top + minimum - height : top;
    for (const QString& line : lines) {
        canvas.TextOut(left + (width - textWidth(line)) / 2, y, line);
        y += lineHeight;
    }

    // The alignment is set to baseline-left rather than restored; the brush and font go back to
    // what they were.
    canvas.SetTextAlign(TTextAlign::BaselineLeft);
    canvas.SetBrush(savedBrush);
    canvas.SetFont(savedFont);
}
