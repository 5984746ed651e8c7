/*
 * Shows a comparison graph. TGraphChart paints the model's picture and reports mouse moves, left
 * presses and resizes. TGraphForm keeps the model and state_, puts a title combo above the chart
 * and a graph type box and salary dots button over it, and redraws through DrawGraph after each
 * change of city, kind or type. OESButtonClick switches the salary dots, loading prevailing-wage
 * data when needed; resting the mouse on a dot opens a hint that a timer closes once the pointer
 * moves. Printing draws the graph into a report box and adds a legend after each print; copying
 * grabs the form with the title shown as a label.
 */
#include "graphform.h"

#include "informationdialog.h"
#include "screens/pickers/inputarea.h"
#include "screens/shell/mainform.h"
#include "relstatsform.h"
#include "screens/prevwage/model/prevwagedata.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "foundation/datafiles.h"
#include "foundation/messagedialog.h"
#include "foundation/textformat.h"
#include "foundation/widgets/focusstyle.h"
#include "report/reportprocessor.h"
#include "report/widgets/printoptionforms.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHelpTopic = 5025;
constexpr int kHintPause = 1000; // milliseconds
constexpr int kHintMove = 2;     // pixels the mouse may move before a hint closes
// Countries whose figures have no reliability statistics.
constexpr uint8_t kNoStatisticsCountries[] = {58, 89};

void InformationBox(const QString& text)
{
    MessageDialog(QString(), text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

void PlainBox(const QString& text)
{
    MessageDialog(QString(), text, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

// Turns the record's country index into the country id that kNoStatisticsCountries lists.
uint8_t CountryIdOf(const TCityDataRec& city)
{
    return MardoData->countries->GetDataRec(city.cntryIdx).id;
}

} // namespace

// ------------------------------------------------------------------ chart

TGraphChart::TGraphChart(const TGraphPicture& picture, QWidget* parent) : QWidget(parent), picture_(picture)
{
    // Tracking makes moves without a pressed button reach MouseMoved, which sets the hover cursor
    // and opens dot hints; the opaque attribute tells Qt the paint event covers every pixel, so no
    // background is erased first.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TGraphLayout TGraphChart::Layout() const
{
    // The same rectangle, style and scale 1.0 as paintEvent, so DotAt and LegendClickArea match
    // what is drawn.
    return TGraphLayout(picture_, QRectF(rect()), Style(), 1.0);
}

void TGraphChart::SetCoveredBottomLeft(const QSize& covered)
{
    // PlaceChartControls calls this on every resize; an unchanged size costs no repaint.
    if (covered == coveredBottomLeft_)
        return;
    coveredBottomLeft_ = covered;
    update();
}

TGraphStyle TGraphChart::Style() const
{
    TGraphStyle style = TGraphStyle::Screen();
    style.coveredBottomLeft = QSizeF(coveredBottomLeft_);
    return style;
}

void TGraphChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintGraph(painter, QRectF(rect()), picture_, Style(), 1.0);
    // The chart takes the keys (typed letters pick a city).
    DrawFocusFrame(*this, painter, rect().adjusted(2, 2, -2, -2));
}

void TGraphChart::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT MouseMoved(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TGraphChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT MousePressed(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void TGraphChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Q_EMIT Resized();
}

// ------------------------------------------------------------------ screen

TGraphForm::TGraphForm(QWidget* parent) : TBaseForm(parent)
{
    helpFileId = kHelpTopic;
    PrintFormClass = PrinterFormClassOf<TGraphPrintSetupForm>();
    ReportProc->Encrypted = true;
    // The printed legend is drawn after each print through this hook.
    ReportProc->OnPostPrint = [this](TReportProcessor&, TReportCanvas& canvas) { ReportProcPostPrint(canvas); };

    // The combo shows normally; the bold label replaces it only while the form is copied to the
    // clipboard.
    TitleStack = new QStackedWidget(Panel1);
    TitleCB = new QComboBox(TitleStack);
    TitleLabel = new QLabel(TitleStack);
    TitleLabel->setAlignment(Qt::AlignCenter);
    QFont bold = TitleLabel->font();
    bold.setBold(true);
    TitleLabel->setFont(bold);
    TitleStack->addWidget(TitleCB);
    TitleStack->addWidget(TitleLabel);
    TitleStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    Chart1 = new TGraphChart(model.picture, Panel1);
    Chart1->setFocusPolicy(Qt::StrongFocus);
    Chart1->setMinimumSize(kGraphMinimumSize);
    // The type box and the button are children of the chart, so they sit over it;
    // PlaceChartControls moves them.
    GraphTypeRG = new QGroupBox(QStringLiteral("Graph Type"), Chart1);
    LineItem = new QRadioButton(QStringLiteral("Line"), GraphTypeRG);
    VerticalBarItem = new QRadioButton(QStringLiteral("Vertical Bar"), GraphTypeRG);
    LineItem->setChecked(true);
    auto* typeLayout = new QVBoxLayout(GraphTypeRG);
    typeLayout->setContentsMargins(4, 0, 4, 2);
    typeLayout->setSpacing(0);
    typeLayout->addWidget(LineItem);
    typeLayout->addWidget(VerticalBarItem);
    GraphTypeRG->setFixedSize(95, 56);
    OesButton = new QPushButton(Chart1);
    OesButton->setEnabled(true);

    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(TitleStack);
    layout->addWidget(Chart1, 1);

    GraphHintTimer = new QTimer(this);
    GraphHintTimer->setInterval(kHintPause);
    connect(GraphHintTimer, &QTimer::timeout, this, &TGraphForm::GraphHintTimerTimer);
    // activated fires only on a user's choice, so refilling the list in FillTitleCB redraws
    // nothing.
    connect(TitleCB, &QComboBox::activated, this, &TGraphForm::TitleCBChange);
    connect(LineItem, &QRadioButton::clicked, this, &TGraphForm::GraphTypeRGClick);
    connect(VerticalBarItem, &QRadioButton::clicked, this, &TGraphForm::GraphTypeRGClick);
    connect(OesButton, &QPushButton::clicked, this, [this] { OESButtonClick(TDotsCaller::Button); });
    connect(Chart1, &TGraphChart::MouseMoved, this, &TGraphForm::ChartMouseMove);
    connect(Chart1, &TGraphChart::MousePressed, this, &TGraphForm::ChartMouseDown);
    connect(Chart1, &TGraphChart::Resized, this, &TGraphForm::FormResize);

    // Base levels are computed before the first draw; without destination OES records the dots
    // start off.
    model.ComputeBaseLevels();
    if (!PrevWageSession().DestOesRecords)
        state_.SalaryDotsOn = false;
    SetOESButtonCaption();
    FillTitleCB();
    DrawGraph();

    // The first handler edits the base city, the second the destination.
    AttachCityHandlers([this] { EditCity(true, false, QChar()); }, [this] { EditCity(false, false, QChar()); });
    TakeOverMenuItem(TSharedMenuItem::CopyToClipboard, [this] { CopyToClipboardClick(); });
    TakeOverMenuItem(TSharedMenuItem::ReliabilityStatistics, [this] { ReliabilityStatistics(); });
    // Last: a construction that failed before this point leaves no handler
    // pointing into a freed screen.
    InstallKeyPressHandler([this](QObject*, QChar& key) { FormKeyPress(key); });
}

TGraphForm::~TGraphForm() = default;

void TGraphForm::showEvent(QShowEvent* event)
{
    TBaseForm::showEvent(event);
    // FormShow runs only for the first show of this screen, not each time it is shown again.
    if (shown_)
        return;
    shown_ = true;
    // Once the screen is visible: the data may load behind a progress
    // window and boxes may follow.
    QTimer::singleShot(0, this, &TGraphForm::FormShow);
}

void TGraphForm::FormShow()
{
    // Dots are set off so that OESButtonClick with Start switches them on when either city has
    // dots, trying the data load without asking or reporting a failure.
    if (!PrevWageSession().DestOesRecords) {
        state_.SalaryDotsOn = false;
        OESButtonClick(TDotsCaller::Start);
    }
    if (state_.GraphKind == gkCostOfLiving)
        OesButton->hide();
    Chart1->update();
}

void TGraphForm::FormClose()
{
    HideHint();
    GraphHintTimer->stop();
    model.picture.dots.Clear();
    // OESButtonClick(None) compares the next base country with this one to avoid repeating its
    // availability message.
    state_.LastGraphBaseCode = BaseCityRec.cityCode;
    state_.LastGraphBaseCountry = BaseCityRec.cntryIdx;
    TBaseForm::FormClose();
}

bool TGraphForm::IsLineGraph() const
{
    return LineItem->isChecked();
}

void TGraphForm::DrawGraph()
{
    const bool lines = IsLineGraph();
    // The dots button shows only with the line graph.
    OesButton->setVisible(lines);
    if (!HasSalaryDots(BaseCityRec) && !HasSalaryDots(DestCityRec)) {
        state_.SalaryDotsOn = false;
        SetOESButtonCaption();
    }
    HideHint();
    // The argument asks for bars; a false result sends the button's handler a None call.
    const bool dotsFound = model.DrawGraph(!lines);
    PlaceChartControls();
    Chart1->update();
    if (!dotsFound)
        OESButtonClick(TDotsCaller::None);
}

void TGraphForm::OESButtonClick(TDotsCaller caller)
{
    // With dots off and neither city having any, the call can only inform: Start never does, None
    // only when the base country differs from the one stored at the last close, e.g. a different
    // base country after reopening.
    if (!state_.SalaryDotsOn && !HasSalaryDots(BaseCityRec) && !HasSalaryDots(DestCityRec)) {
        // Opening the screen says nothing about it; the screen itself says
        // it once for each base country.
        if (caller == TDotsCaller::Start)
            return;
        if (caller == TDotsCaller::None && BaseCityRec.cntryIdx == state_.LastGraphBaseCountry)
            return;
        InformationBox(QStringLiteral(
            "OES salary dots are only available for the United States, Canada and the United Kingdom."));
        return;
    }
    // The caption follows the switch at once and is set again at the end, after the load or the
    // dot count may have turned the dots back off.
    state_.SalaryDotsOn = !state_.SalaryDotsOn;
    SetOESButtonCaption();
    if (state_.SalaryDotsOn && !PrevWageSession().OesAreaIndex) {
        state_.SalaryDotsOn = false;
        // Opening the screen neither asks for the data library nor reports
        // what failed: the button does.
        const bool quiet = caller == TDotsCaller::Start;
        if (SiblingDataAvailable(QString(), !quiet, false) && LoadPrevWageData(true, !quiet)) {
            state_.SalaryDotsOn = true;
            TitleCB->setFocus();
            // Both cities being the U.S. national city leaves nothing to compare, hence the hint.
            const uint16_t usNational = MardoData->cities->UsNatCity.cityCode;
            if (BaseCityRec.cityCode == usNational && DestCityRec.cityCode == usNational)
                PlainBox(QStringLiteral("Please select a specific U.S. area to compare to the national average."));
        }
    }
    DrawGraph();
    if (state_.SalaryDotsOn && model.DotCount() == 0) {
        InformationBox(QStringLiteral("Graph point data is not available for the areas selected"));
        state_.SalaryDotsOn = false;
    }
    SetOESButtonCaption();
}

void TGraphForm::SetOESButtonCaption()
{
    OesButton->setText(state_.SalaryDotsOn ? QStringLiteral("Hide Salary Dots") : QStringLiteral("Show Salary Dots"));
    QPalette palette = OesButton->palette();
    // The caption text is grey unless both cities have dots; adjustSize can change the button's
    // width, so FormResize places the controls again.
    const bool available = HasSalaryDots(BaseCityRec) && HasSalaryDots(DestCityRec);
    palette.setColor(QPalette::ButtonText, available ? Qt::black : Qt::gray);
    OesButton->setPalette(palette);
    OesButton->adjustSize();
    FormResize();
}

void TGraphForm::FillTitleCB()
{
    TitleCB->clear();
    // One title per kind in kind order, so the combo index is the graph kind; titles name the
    // cities, so the list is rebuilt when they change.
    for (int kind = 0; kind < kGraphKindCount; ++kind)
        TitleCB->addItem(GraphTitle(kind, BaseCityRec, DestCityRec, PlainCityName));
    TitleCB->setCurrentIndex(state_.GraphKind);
}

void TGraphForm::TitleCBChange(int index)
{
    if (index < 0 || index >= kGraphKindCount)
        return;
    state_.GraphKind = index;
    DrawGraph();
}

void TGraphForm::GraphTypeRGClick()
{
    DrawGraph();
    Panel1->setFocus();
}

void TGraphForm::EditCity(bool IsBaseCity, bool LastCityType, QChar key)
{
    // Copied because InputCity can switch between base and destination; its answer decides which
    // record is replaced, and only a base change recomputes the base levels.
    bool isBase = IsBaseCity;
    TCityDataRec city{};
    if (InputCity(key, isBase, LastCityType, city) != QDialog::Accepted)
        return;
    if (isBase) {
        BaseCityRec = city;
        model.ComputeBaseLevels();
    } else {
        DestCityRec = city;
    }
    FillTitleCB();
    DrawGraph();
}

void TGraphForm::UpdateScreen(const TCityDataRec&)
{
    // The record passed is not used; the screen redraws from BaseCityRec and DestCityRec.
    model.ComputeBaseLevels();
    FillTitleCB();
    DrawGraph();
}

void TGraphForm::FormKeyPress(QChar& key)
{
    // Enter is swallowed; a letter is uppercased and opens the destination entry with LastCityType
    // set.
    if (key == QLatin1Char('\r') || key == QLatin1Char('\n')) {
        key = QChar();
        return;
    }
    // Letters begin a city's name; other keys (Tab, the space bar, the
    // arrows) keep working on the screen's controls.
    if (!key.isLetter())
        return;
    const QChar typed = key.toUpper();
    key = QChar();
    EditCity(false, true, typed);
}

void TGraphForm::DeactivateDots()
{
    HideHint();
    model.DeactivateDots();
    Chart1->update();
}

void TGraphForm::ReliabilityStatistics()
{
    // User-defined averages and the listed countries are refused before any dots are loaded.
    if (BaseCityRec.userDef) {
        InformationBox(QStringLiteral("Reliability statistics not available for User-Defined Averages."));
        return;
    }
    const uint8_t country = CountryIdOf(BaseCityRec);
    for (uint8_t excluded : kNoStatisticsCountries)
        if (country == excluded) {
            InformationBox(QStringLiteral("Reliability statistics are not currently available in this country."));
            return;
        }
    // With dots off, the None call tries to switch them on before they are counted.
    if (!state_.SalaryDotsOn)
        OESButtonClick(TDotsCaller::None);
    const std::vector<TSalaryDot>& dots = model.picture.dots.dots;
    // Dots count only while the picture marks them active, and more than 2 are needed; the error
    // percentage is rounded, e.g. 0.1234 gives 12.
    const int observations = model.picture.dotsActive ? int(dots.size()) : 0;
    if (observations > 2)
        ShowRelStats(model.RelStatCity, observations, int(std::nearbyint(RegressionErrorPct(dots) * 100)),
                     OesAreaDisplayName(), model.RelStatCountry);
    else
        ShowInformationDialog();
}

void TGraphForm::CopyToClipboardClick()
{
    HideHint();
    // The button's visibility is kept so the Restore object can give it back, and the combo back
    // its place, on every exit, exceptions included.
    const bool buttonVisible = OesButton->isVisible();
    TitleLabel->setText(TitleCB->currentText());
    TitleStack->setCurrentWidget(TitleLabel);
    OesButton->hide();
    struct Restore {
        TGraphForm& form;
        bool buttonVisible;
        ~Restore()
        {
            form.TitleStack->setCurrentWidget(form.TitleCB);
            form.OesButton->setVisible(buttonVisible);
        }
    } restore{*this, buttonVisible};
    // grab renders the whole form as it stands, with the title label and without the button.
    QApplication::clipboard()->setImage(grab().toImage());
    if (MainForm)
        MainForm->ClipboardMessage();
}

// ------------------------------------------------------------ mouse, hints

void TGraphForm::HideHint()
{
    // The pointer is cleared so the next hover can open a new hint; deleteLater frees the label
    // once control returns to the event loop.
    if (!HintWindow)
        return;
    HintWindow->hide();
    HintWindow->deleteLater();
    HintWindow = nullptr;
}

void TGraphForm::ChartMouseMove(const QPoint& pos)
{
    // A hand over what a click or a rest of the mouse answers: the
    // legend's city part and the dots.
    const TGraphLayout layout = Chart1->Layout();
    const int dot = layout.DotAt(QPointF(pos));
    const bool overLegend = layout.LegendClickArea().contains(QPointF(pos));
    Chart1->setCursor(overLegend || dot >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);

    // No new hint while one is open or the timer still runs; a dot whose SOC code has no
    // description gets none.
    if (HintWindow || GraphHintTimer->isActive() || dot < 0)
        return;
    const TPointInfo& point = model.picture.dots.GraphPoints[size_t(dot)];
    const int soc = FindSocDescription(point.Soc);
    if (soc < 0)
        return;
    const QString socTitle = PrevWageSession().SocDescIndex->Rec(soc)->title.Text();
    const QStringList lines =
        DotHintLines(point, model.picture.dots.dots[size_t(dot)].y, socTitle, QDate::currentDate().year());
    HintWindow = new QLabel(lines.join(QLatin1Char('\n')), this, Qt::ToolTip);
    HintWindow->setObjectName(QStringLiteral("HintWindow"));
    HintWindow->setForegroundRole(QPalette::ToolTipText);
    HintWindow->setBackgroundRole(QPalette::ToolTipBase);
    HintWindow->setAutoFillBackground(true);
    HintWindow->setFrameStyle(QFrame::Box);
    HintWindow->setMargin(3);
    const QPoint cursor = Chart1->mapToGlobal(pos);
    const QRect available = Chart1->screen()->availableGeometry();
    HintWindow->adjustSize();
    // Placed once with the bare size, then again after show with the frame size.
    HintWindow->move(DotHintPosition(cursor, HintWindow->size(), available));
    HintWindow->show();
    // Shown, it has the frame the platform gives it, if any.
    HintWindow->move(DotHintPosition(cursor, HintWindow->frameGeometry().size(), available));
    // The global position the timer compares against.
    LastMouseX = cursor.x();
    LastMouseY = cursor.y();
    GraphHintTimer->start();
}

void TGraphForm::GraphHintTimerTimer()
{
    // Where the pointer is now, over the chart or not: moved onto the title
    // list or another window, it sends the chart nothing.
    const QPoint cursor = QCursor::pos();
    // Each second the hint stays while the pointer is within 2 pixels of where it opened on both
    // axes; e.g. opened at (500, 300), (502, 299) keeps it and (503, 300) closes it and stops the
    // timer.
    if (HintWindow && std::abs(cursor.x() - LastMouseX) <= kHintMove && std::abs(cursor.y() - LastMouseY) <= kHintMove)
        return;
    HideHint();
    GraphHintTimer->stop();
}

void TGraphForm::ChartMouseDown(const QPoint& pos)
{
    const QRectF area = Chart1->Layout().LegendClickArea();
    if (!area.contains(QPointF(pos)))
        return;
    // The depth of the click into the legend picks the city: for base versus destination the part
    // more than 30 pixels down is the base, for destination versus base the part above 30; other
    // kinds without a fixed city split at 55. E.g. base versus destination, 20 pixels down, edits
    // the destination.
    const double below = pos.y() - area.top();
    bool base = true;
    switch (state_.GraphKind) {
    case gkBaseVsNational: base = true; break;
    case gkDestVsNational: base = false; break;
    case gkBaseVsDest: base = below > 30; break;
    case gkDestVsBase: base = below < 30; break;
    default: base = below < 55; break;
    }
    // The chart stays disabled while the entry dialog is open; the Enable object enables it again
    // on every exit.
    Chart1->setEnabled(false);
    struct Enable {
        QWidget* chart;
        ~Enable() { chart->setEnabled(true); }
    } enable{Chart1};
    EditCity(base, false, QChar());
}

void TGraphForm::FormResize()
{
    PlaceChartControls();
}

void TGraphForm::PlaceChartControls()
{
    if (!Chart1)
        return;
    // Kept 3 pixels from the chart's bottom-left corner; e.g. a chart 400 high and a button 23
    // high give y = 374, so the covered height is 26 and the width is 3 plus the button's width.
    OesButton->move(3, Chart1->height() - 3 - OesButton->height());
    const QSize covered(OesButton->geometry().right() + 1, Chart1->height() - OesButton->y());
    // A hidden button covers nothing, so the graph gets the whole area.
    Chart1->SetCoveredBottomLeft(OesButton->isVisibleTo(Chart1) ? covered : QSize());
    GraphTypeRG->move(Chart1->Layout().GraphTypeBoxPosition().toPoint());
}

// ------------------------------------------------------------------ printing

void TGraphForm::InitPrintForm(QDialog*) {}

TScreenReports TGraphForm::Reports()
{
    // The chart draws itself for paper in the report's box (no gradient,
    // no legend of the screen's), whatever the output.
    return {QStringLiteral("E-Mail Graph Comparison"),
            {
                {.txtFileName = QStringLiteral("ZdGraph.prt"),
                 .printTitle = QStringLiteral("Printing Graph"),
                 .pdfTitle = QStringLiteral("Printing Graph"),
                 .printBox = QStringLiteral("Graphcb"),
                 .attachment = {0, QStringLiteral("cbAttachment1"), QStringLiteral("Graph"), QStringLiteral("ZDGraph.pdf")}},
                MethodologyReport(1),
            }};
}

void TGraphForm::SendEmail(bool ExportToPDFOnly)
{
    // Any open dot hint is closed before the e-mail flow starts.
    HideHint();
    TBaseForm::SendEmail(ExportToPDFOnly);
}

QString TGraphForm::ReportProcVariable(const TVariable& v)
{
    // The base class answers first; its value is returned for every id not handled here.
    const QString base = TBaseForm::ReportProcVariable(v);
    switch (v.id) {
    case 101:
        // Area names may be the names users gave their averages.
        return LiteralText(GraphTitle(state_.GraphKind, BaseCityRec, DestCityRec,
                                      [this](const TCityDataRec& city) { return AbrevCity(city, 1150, nullptr); }));
    case 200: return LiteralText(TitleCB->currentText());
    case 501: {
        const TCountriesDataRec country = MardoData->countries->GetDataRec(BaseCityRec.cntryIdx);
        return QStringLiteral("Currency:  1.00 United States Dollar  =  ") +
               RealToText(0, 2, false, country.exchg.rate, true) + QLatin1Char(' ') +
               MardoData->countries->Currency(BaseCityRec.cntryIdx);
    }
    default: return base;
    }
}

void TGraphForm::ReportProcCustom(int, const QRect& bounds, const QString&, TReportCanvas& canvas)
{
    QPainter* painter = canvas.Painter();
    if (!painter)
        return;
    painter->save();
    // Style sizes are screen pixels at 96 dpi; e.g. a 600 dpi printer scales them by 6.25.
    const double scale = painter->device()->logicalDpiY() / 96.0;
    PaintGraph(*painter, QRectF(bounds), model.picture, TGraphStyle::Output(), scale);
    painter->restore();
}

QString TGraphForm::PrintedLegendName(int entry, int room, const TReportCanvas& canvas)
{
    const TCityDataRec national = NationalAverageOf(BaseCityRec);
    const TCityDataRec* area = LegendArea(state_.GraphKind, entry, BaseCityRec, DestCityRec, national);
    // National average entries use the short legend name; others are abbreviated within the room
    // converted to report units, clamped to 1..375.
    const QString name = area->countyIdx == kNationalAverageCounty
                             ? ShortLegendName(area->city.Text())
                             : AbrevCity(*area, std::clamp(ReportProc->Px2Units(room), 1, 375), nullptr);
    // What the abbreviation leaves too wide loses its end.
    return FitToWidth(name, room, [&canvas](const QString& text) { return double(canvas.TextWidth(text)); });
}

void TGraphForm::ReportProcPostPrint(TReportCanvas& canvas)
{
    TReportProcessor& rp = *ReportProc;
    const int left = rp.ActualX(600);
    const int top = rp.ActualY(900);
    const QRect box(QPoint(left, top), QPoint(rp.ActualX(1200), rp.ActualY(1085)));
    // Font, pen, brush and alignment are saved here and restored at the end, so printing after the
    // legend keeps the canvas as it was.
    const TReportFont savedFont = canvas.Font();
    const TReportPen savedPen = canvas.Pen();
    const TReportBrush savedBrush = canvas.Brush();
    const TTextAlign savedAlign = canvas.TextAlign();

    canvas.SetPen(TReportPen{TPenKind::Solid, Qt::black, std::max(1, rp.Units2PX(3))});
    canvas.SetBrush(TReportBrush{TBrushKind::Solid, Qt::white});
    canvas.Rectangle(box);
    TReportFont font;
    font.name = QStringLiteral("Arial");
    font.size = 8;
    canvas.SetFont(font);
    canvas.SetTextAlign(TTextAlign::BaselineLeft);
    const int textLeft = left + rp.Units2PX(100);
    const int textRoom = box.right() - rp.Units2PX(10) - textLeft;
    // Three entries 50 report units apart, e.g. entry 0 on the baseline at top plus 50 units,
    // entry 2 at top plus 150; bars get a filled swatch, lines a short line of the entry's colour.
    for (int entry = 0; entry < 3; ++entry) {
        const int line = top + rp.Units2PY(50 + 50 * entry);
        const QColor color = kSeriesColors[size_t(entry)];
        if (model.picture.bars) {
            canvas.SetBrush(TReportBrush{TBrushKind::Solid, color});
            canvas.FillRect(QRect(QPoint(left + rp.Units2PX(15), line - rp.Units2PY(30)),
                                  QPoint(left + rp.Units2PX(55), line + rp.Units2PY(10))));
        } else {
            canvas.SetPen(TReportPen{TPenKind::Solid, color, std::max(1, rp.Units2PX(5))});
            canvas.MoveTo(left + rp.Units2PX(15), line - rp.Units2PY(12));
            canvas.LineTo(left + rp.Units2PX(90), line - rp.Units2PY(12));
        }
        // The name makes room for what the entry stands for.
        const QString stands = PrintedLegendLineText(state_.GraphKind, entry);
        canvas.TextOut(textLeft, line, PrintedLegendName(entry, textRoom - canvas.TextWidth(stands), canvas) + stands);
    }

    canvas.SetTextAlign(savedAlign);
    canvas.SetBrush(savedBrush);
    canvas.SetPen(savedPen);
    canvas.SetFont(savedFont);
}

// -------------------------------------------------------------- tab restore

void ResetSalaryDots(TChildForm* shown)
{
    // Only when no destination OES records are loaded are the dots switched off, and their drawing
    // deactivated just when the shown screen is the graph screen.
    if (PrevWageSession().DestOesRecords)
        return;
    GraphState().SalaryDotsOn = false;
    if (auto* form = qobject_cast<TGraphForm*>(shown))
        form->DeactivateDots();
}
