// The "Graphs" screen in the program with the sample area data: opening it
// with and without the sample wage library, the graphs and their controls,
// the salary dots and their hints, the legend's city choice, the keys, the
// reliability statistics, the clipboard picture, printing and the main
// window's tab restore.

#include "graphfit.h"
#include "screensfixture.h"

#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "platform/volumes.h"
#include "report/personalheader.h"
#include "report/print/reportprinter.h"
#include "report/reportprocessor.h"
#include "report/widgets/printoptionforms.h"
#include "comms/mailclient.h"
#include "foundation/datafiles.h"
#include "platform/userfolders.h"
#include "screens/graphs/graphform.h"
#include "screens/graphs/informationdialog.h"
#include "screens/pickers/inputarea.h"
#include "screens/graphs/relstatsform.h"
#include "screens/shell/reportlink.h"
#include "screens/prevwage/model/prevwagedata.h"
#include "screens/twocity/model/twocitysettings.h"
#include "support/samplecities.h"
#include "support/focusshown.h"
#include "support/modaldriver.h"
#include "support/qtprinters.h"
#include "support/userfolderenv.h"
#include "support/testvolumes.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>

namespace {

const QString kOnlyThreeCountries =
    QStringLiteral("OES salary dots are only available for the United States, Canada and the United Kingdom.");

class GraphScreen : public ScreensFixture {
protected:
    GraphScreen()
    {
        UseTestVolumes(QList<Volume>{});
        RegisterSettingsLoadProc(LoadTwoCitySettings);
        RegisterSettingsSaveFunc(SaveTwoCitySettings);
    }
    ~GraphScreen() override
    {
        form.reset();
        Settle();
        UseTestVolumes(std::nullopt);
    }

    // The sample wage library where the program looks for it first: the
    // "platform" folder beside the program folder.
    void InstallLibrary() { InstallSampleWageLibrary(folder); }
    // Starts the program and goes to the Graphs tab; the cities first when
    // given.
    void OpenGraphs(const char* base = nullptr, const char* dest = nullptr)
    {
        StartAndShow();
        if (base)
            BaseCityRec = StoredCity(QString::fromLatin1(base));
        if (dest)
            DestCityRec = StoredCity(QString::fromLatin1(dest));
        form->RequestTabChange(tabGraphs, TTabChangeGuard::NotAsked);
        Settle();
        screen = qobject_cast<TGraphForm*>(form->child);
        ASSERT_NE(screen, nullptr);
    }
    // Answers the city dialog the next action opens with Cancel, noting
    // the role it offered.
    void CancelCityDialog(bool* offeredBase, QString* typed = nullptr)
    {
        WhenModal<TInpCityForm>([offeredBase, typed](TInpCityForm* dialog) {
            *offeredBase = dialog->BaseCityRb->isChecked();
            if (typed)
                *typed = dialog->SearchEdit->text();
            dialog->reject();
        });
    }

    // Graph 4 of Chicago against Los Angeles with the sample wage library;
    // the point of the chart where the dot of Registered Nurses lies
    // (99,930 in Los Angeles, 77,710 in Chicago).
    QPoint OpenAtTheNursesDot()
    {
        InstallLibrary();
        OpenGraphs("Chicago, Illinois", "Los Angeles, California");
        screen->TitleCB->setCurrentIndex(gkBaseVsDest);
        Q_EMIT screen->TitleCB->activated(gkBaseVsDest);
        screen->resize(632, 400);
        Settle();
        const TGraphLayout layout = screen->Chart1->Layout();
        const QPoint at = layout.Map(99930, 77710).toPoint();
        EXPECT_TRUE(layout.PlotArea().contains(at));
        const int dot = layout.DotAt(at);
        EXPECT_GE(dot, 0);
        if (dot >= 0) {
            EXPECT_EQ(screen->model.picture.dots.GraphPoints[size_t(dot)].Soc, 291141);
        }
        return at;
    }
    // The mouse to Global on the screen, where the chart is told of it.
    void PointAt(const QPoint& global)
    {
        QCursor::setPos(global);
        QTest::mouseMove(screen->Chart1, screen->Chart1->mapFromGlobal(global));
    }

    TGraphForm* screen = nullptr;
};

TEST_F(GraphScreen, OpensWithoutAskingForTheWageData)
{
    // No wage library anywhere: the screen opens without a question and
    // without its dots.
    OpenGraphs();
    EXPECT_TRUE(presenter.Messages().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(graphState->SalaryDotsOn);
    EXPECT_EQ(screen->OesButton->text(), QStringLiteral("Show Salary Dots"));
    EXPECT_EQ(screen->helpFileId, 5025);
    EXPECT_EQ(screen->TitleCB->count(), 6);
    EXPECT_EQ(screen->TitleCB->currentIndex(), 0);
    EXPECT_EQ(screen->TitleCB->itemText(0), QStringLiteral("Salary: United States Average and ") +
                                                  PlainCityName(DestCityRec));
    EXPECT_EQ(screen->model.picture.legendNames[0], QStringLiteral("U.S. National Avg."));
    EXPECT_EQ(screen->model.picture.currencyCaption, QStringLiteral("U.S. Dollars"));
    EXPECT_TRUE(screen->LineItem->isChecked());

    // The button asks: No leaves the dots off.
    presenter.Answer(mrNo);
    screen->OesButton->click();
    ASSERT_EQ(presenter.Boxes().size(), 1);
    EXPECT_TRUE(presenter.Boxes()[0].message.contains(QStringLiteral("view the Salary Dots on the \"Graphs\" page.")))
        << presenter.Boxes()[0].message.toStdString();
    EXPECT_FALSE(graphState->SalaryDotsOn);

    // Every visit opens quietly.
    form->RequestTabChange(tabTwoCity, TTabChangeGuard::NotAsked);
    form->RequestTabChange(tabGraphs, TTabChangeGuard::NotAsked);
    Settle();
    EXPECT_EQ(presenter.Boxes().size(), 1);
}

TEST_F(GraphScreen, BackOnTheLastTabWithoutWageDataTheShownGraphLosesItsDots)
{
    InstallLibrary();
    OpenGraphs("Chicago, Illinois", "Los Angeles, California");
    ASSERT_TRUE(screen->model.picture.dotsActive);
    // The last tab's destination has no wage data.
    PrevWageSession().DestOesRecords.reset();
    const auto restore = TabScreenClass(tabGraphs).restoreHook;
    ASSERT_TRUE(restore);

    // Another screen shown: only the choice goes off.
    restore(nullptr);
    EXPECT_FALSE(graphState->SalaryDotsOn);
    EXPECT_TRUE(screen->model.picture.dotsActive);

    graphState->SalaryDotsOn = true;
    restore(screen);
    EXPECT_FALSE(graphState->SalaryDotsOn);
    EXPECT_FALSE(screen->model.picture.dotsActive);
}

TEST_F(GraphScreen, TheDotsOfTheSampleLibrary)
{
    InstallLibrary();
    OpenGraphs("Chicago, Illinois", "Los Angeles, California");
    EXPECT_TRUE(presenter.Messages().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(graphState->SalaryDotsOn);
    EXPECT_TRUE(screen->model.picture.dotsActive);
    EXPECT_GT(screen->model.DotCount(), 100);
    EXPECT_EQ(screen->OesButton->text(), QStringLiteral("Hide Salary Dots"));

    screen->OesButton->click();
    EXPECT_FALSE(graphState->SalaryDotsOn);
    EXPECT_EQ(screen->model.DotCount(), 0);
    EXPECT_EQ(screen->OesButton->text(), QStringLiteral("Show Salary Dots"));
    screen->OesButton->click();
    EXPECT_GT(screen->model.DotCount(), 100);

    // Bars have no dots and no dots button.
    screen->VerticalBarItem->click();
    EXPECT_TRUE(screen->model.picture.bars);
    EXPECT_EQ(screen->model.DotCount(), 0);
    EXPECT_FALSE(screen->OesButton->isVisible());
    screen->LineItem->click();
    EXPECT_TRUE(screen->OesButton->isVisible());

    // Each graph from the title list.
    const int expectedDots[] = {-1, 0, -1, -1, 680, 680};
    for (int kind = 0; kind < 6; ++kind) {
        screen->TitleCB->setCurrentIndex(kind);
        Q_EMIT screen->TitleCB->activated(kind);
        EXPECT_EQ(graphState->GraphKind, kind);
        if (expectedDots[kind] >= 0) {
            EXPECT_EQ(screen->model.DotCount(), expectedDots[kind]) << kind;
        }
    }
    EXPECT_EQ(screen->model.picture.bottomAxisTitle, QStringLiteral("Chicago Salary Levels"));
    EXPECT_TRUE(presenter.Messages().isEmpty());

    // The choice survives the next visit.
    form->RequestTabChange(tabTwoCity, TTabChangeGuard::NotAsked);
    EXPECT_EQ(graphState->LastGraphBaseCode, BaseCityRec.cityCode);
    form->RequestTabChange(tabGraphs, TTabChangeGuard::NotAsked);
    Settle();
    screen = qobject_cast<TGraphForm*>(form->child);
    EXPECT_EQ(screen->TitleCB->currentIndex(), 5);
    EXPECT_EQ(screen->model.DotCount(), 680);
}

TEST_F(GraphScreen, ADotsHint)
{
    const QPoint at = OpenAtTheNursesDot();
    const QPoint global = screen->Chart1->mapToGlobal(at);
    PointAt(global);
    ASSERT_NE(screen->HintWindow, nullptr);
    EXPECT_EQ(screen->HintWindow->text().split(QLatin1Char('\n')),
              QStringList({"Salary = 77,710", "Registered Nurses", "Cook County, Illinois",
                           "Example, Non-Copyrighted Data Only",
                           QStringLiteral("Source: OES Data for ") + QString::number(QDate::currentDate().year())}));
    EXPECT_TRUE(screen->GraphHintTimer->isActive());

    // The timer keeps the hint while the mouse stays within 2 pixels.
    QCursor::setPos(global + QPoint(2, -2));
    screen->GraphHintTimerTimer();
    EXPECT_NE(screen->HintWindow, nullptr);
    QCursor::setPos(global + QPoint(3, 0));
    screen->GraphHintTimerTimer();
    EXPECT_EQ(screen->HintWindow, nullptr);
    EXPECT_FALSE(screen->GraphHintTimer->isActive());

    // The mouse gone off the chart (onto the title list) tells the chart
    // nothing; the timer sees it all the same.
    PointAt(global);
    ASSERT_NE(screen->HintWindow, nullptr);
    QCursor::setPos(screen->TitleCB->mapToGlobal(QPoint(10, 5)));
    screen->GraphHintTimerTimer();
    EXPECT_EQ(screen->HintWindow, nullptr);
    EXPECT_FALSE(screen->GraphHintTimer->isActive());
}

TEST_F(GraphScreen, ADotsHintNearTheScreensEdgesStaysOnIt)
{
    const QPoint at = OpenAtTheNursesDot();

    // The window moved so that the dot lies 20 pixels from the screen's
    // right edge and 20 above its bottom.
    const QRect available = screen->Chart1->screen()->availableGeometry();
    const QPoint corner = available.bottomRight() - QPoint(20, 20);
    form->move(form->pos() + corner - screen->Chart1->mapToGlobal(at));
    Settle();
    const QPoint global = screen->Chart1->mapToGlobal(at);
    ASSERT_EQ(global, corner);
    PointAt(global);
    ASSERT_NE(screen->HintWindow, nullptr);
    const QRect hint = screen->HintWindow->frameGeometry();
    EXPECT_TRUE(available.contains(hint)) << hint.x() << "," << hint.y() << " " << hint.width() << "x" << hint.height();
    EXPECT_LT(hint.right(), global.x()) << "left of the mouse";
    EXPECT_LT(hint.bottom(), global.y()) << "above the mouse";
}

TEST_F(GraphScreen, CitiesWithoutDots)
{
    // A European pair: the button explains itself.
    OpenGraphs("Paris, France", "Paris, France");
    EXPECT_TRUE(presenter.Messages().isEmpty());
    EXPECT_EQ(screen->OesButton->palette().color(QPalette::ButtonText), QColor(Qt::gray));
    screen->OesButton->click();
    EXPECT_EQ(presenter.Messages(), QStringList{kOnlyThreeCountries});
    EXPECT_EQ(screen->model.picture.currencyCaption, MardoData->countries->Currency(BaseCityRec.cntryIdx));
}

TEST_F(GraphScreen, AnAreaAllAboveItsLineHasNoDotsInAnyGraph)
{
    // Toronto against London (graph 4): every occupation Toronto publishes
    // lies above the line its equation draws through London's wages, so the
    // balance is 0 and no dot is drawn; the button says so.
    InstallLibrary();
    OpenGraphs("Toronto, Ontario", "London, United Kingdom");
    screen->TitleCB->setCurrentIndex(gkBaseVsDest);
    Q_EMIT screen->TitleCB->activated(gkBaseVsDest);
    EXPECT_EQ(screen->model.DotCount(), 0);
    EXPECT_TRUE(presenter.Messages().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    if (graphState->SalaryDotsOn)
        screen->OesButton->click();
    ASSERT_FALSE(graphState->SalaryDotsOn);
    screen->OesButton->click();
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral("Graph point data is not available for the areas selected")});
    EXPECT_FALSE(graphState->SalaryDotsOn);
    EXPECT_EQ(screen->OesButton->text(), QStringLiteral("Show Salary Dots"));
}

TEST_F(GraphScreen, ReliabilityStatistics)
{
    InstallLibrary();
    OpenGraphs("Chicago, Illinois", "Los Angeles, California");
    screen->TitleCB->setCurrentIndex(gkBaseVsDest);
    Q_EMIT screen->TitleCB->activated(gkBaseVsDest);

    // Through the main window's View menu.
    QStringList shown;
    WhenModal<TRelStatsForm>(
        [&shown](TRelStatsForm* dialog) {
            shown = {dialog->CityLabel->text(), dialog->AreaLabel->text(), dialog->ObsLabel->text(),
                     dialog->StdErrLabel->text(), dialog->Label16->text()};
            dialog->CloseButton->click();
        },
        TModalEnd::MustClose);
    form->ReliabilityStatistics->trigger();
    EXPECT_EQ(shown, QStringList({"Chicago, Illinois", "Chicago-Naperville-Elgin, IL-IN-WI", "680", "22.41%",
                                  "U.S. OES"}));

    // Two dots or fewer: the page of the maker's web site.
    screen->model.picture.dots.dots.resize(2);
    bool informed = false;
    WhenModal<TInformationDialog>(
        [&informed](TInformationDialog* dialog) {
            informed = true;
            dialog->OkButton->click();
        },
        TModalEnd::MustClose);
    screen->ReliabilityStatistics();
    EXPECT_TRUE(informed);

    // An average of the user's.
    BaseCityRec.userDef = true;
    screen->ReliabilityStatistics();
    EXPECT_EQ(presenter.Messages().value(0),
              QStringLiteral("Reliability statistics not available for User-Defined Averages."));
}

TEST_F(GraphScreen, TheLegendAndTheKeysPickCities)
{
    OpenGraphs();
    screen->resize(632, 400);
    Settle();
    const QRectF area = screen->Chart1->Layout().LegendClickArea();
    struct Case {
        int kind;
        double below; // pixels below the legend's top
        bool base;
    };
    const Case cases[] = {
        {gkSalary, 10, true},         {gkSalary, 70, false},       {gkBaseVsNational, 70, true},
        {gkDestVsNational, 10, false}, {gkBaseVsDest, 10, false},  {gkBaseVsDest, 40, true},
        {gkDestVsBase, 10, true},      {gkDestVsBase, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "graph " << c.kind << " at " << c.below);
        graphState->GraphKind = c.kind;
        screen->DrawGraph();
        bool offeredBase = !c.base;
        CancelCityDialog(&offeredBase);
        QTest::mouseClick(screen->Chart1, Qt::LeftButton, {},
                          QPointF(area.left() + 20, area.top() + c.below).toPoint());
        EXPECT_EQ(offeredBase, c.base);
        EXPECT_TRUE(screen->Chart1->isEnabled());
    }

    // A letter opens the city dialog with it typed, in the role the dialog
    // was last closed with (the destination here); Tab, the space bar and
    // digits stay with the controls; Enter is consumed.
    pickerMemory->RememberedCityRole = false;
    bool offeredBase = true;
    QString typed;
    CancelCityDialog(&offeredBase, &typed);
    QChar key(u'b');
    form->FOnFormKeyPress(nullptr, key);
    EXPECT_TRUE(key.isNull());
    EXPECT_FALSE(offeredBase);
    EXPECT_EQ(typed, QStringLiteral("B"));
    for (QChar passed : {QChar(u'\t'), QChar(u' '), QChar(u'7')}) {
        QChar k = passed;
        form->FOnFormKeyPress(nullptr, k);
        EXPECT_EQ(k, passed);
    }
    QChar enter(u'\r');
    form->FOnFormKeyPress(nullptr, enter);
    EXPECT_TRUE(enter.isNull());
}

// The window as narrow as it goes, at the scale of 1 (the small screen's
// test program has the same at 2).
TEST_F(GraphScreen, AtTheNarrowestWindowTheLegendTheTypeBoxAndTheLabelsFit)
{
    InstallLibrary();
    OpenGraphs("Chicago, Illinois", "Los Angeles, California");
    ASSERT_EQ(screen->OesButton->text(), QStringLiteral("Hide Salary Dots"));
    ExpectTheGraphFitsTheNarrowestWindow(*form, *screen);
}

TEST_F(GraphScreen, TheChartShowsTheFocus)
{
    OpenGraphs();
    ASSERT_TRUE(ShowActive(*form));
    EXPECT_TRUE(ShowsItsFocus(*screen->Chart1, *screen->TitleCB));
}

TEST_F(GraphScreen, APictureForTheClipboard)
{
    OpenGraphs();
    screen->resize(632, 400);
    Settle();
    form->CopyToClipboardItem->trigger();
    const QImage picture = QApplication::clipboard()->image();
    EXPECT_EQ(picture.size(), screen->size() * screen->devicePixelRatio());
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral("Now use the Edit-Paste feature in a spreadsheet or text editor.")});
    // Afterwards the title list is back, and the dots button.
    EXPECT_EQ(screen->TitleStack->currentWidget(), screen->TitleCB);
    EXPECT_TRUE(screen->OesButton->isVisible());
    EXPECT_FALSE(form->CopyToClipboardMenu->menuAction()->isVisible()) << "one picture instead of two texts";
}

TEST_F(GraphScreen, PrintsTheGraphWithItsLegend)
{
    folder.CopyBuiltFiles({QStringLiteral("ZdGraph.prt")});
    InstallLibrary();
    OpenGraphs("Chicago, Illinois", "Los Angeles, California");
    const QString printed = folder.PathOf(QStringLiteral("printed.pdf"));
    QPrinter& printer = Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);

    WhenModal<TGraphPrintSetupForm>(
        [](TGraphPrintSetupForm* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Graph Print"));
            EXPECT_TRUE(dialog->Graphcb->isChecked());
            EXPECT_FALSE(dialog->Methodcb->isChecked());
            dialog->accept();
        },
        TModalEnd::MustClose);
    form->PrintItem->trigger();
    ASSERT_TRUE(QFile::exists(printed));

    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printed, QStringLiteral("-")});
    for (const QString& expected :
         {QStringLiteral("Graph Comparison"), QStringLiteral("Salary: Chicago, Illinois and Los Angeles, California"),
          QStringLiteral("Area Levels"), QStringLiteral("United States Average Salary Levels"),
          QStringLiteral("108,000"), QStringLiteral("U.S. National Avg. Salary"),
          QStringLiteral("Chicago, Illinois Salary"), QStringLiteral("Los Angeles, California Salary"),
          QStringLiteral("Data as of October 01, 2017")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in:\n" << text.toStdString();
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral("Currency:\\s+1\\.00 United States Dollar\\s+=\\s+1\\.00 U\\.S\\. Dollars"))));
    // The on-screen legend and its currency note stay off the paper.
    EXPECT_FALSE(text.contains(QStringLiteral("All values in")));
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {printed});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    // Without an account number there is no "Account" label.
    EXPECT_FALSE(text.contains(QStringLiteral("Account"))) << text.toStdString();

    // On Letter and A4 alike the footer stands near the page's real bottom.
    for (const QPageSize::PageSizeId paper : {QPageSize::Letter, QPageSize::A4}) {
        SCOPED_TRACE(QPageSize(paper).name().toStdString());
        const QString onPaper = folder.PathOf(QPageSize(paper).key() + QStringLiteral(".pdf"));
        printer.setOutputFileName(onPaper);
        printer.setPageSize(QPageSize(paper));
        WhenModal<TGraphPrintSetupForm>([](TGraphPrintSetupForm* dialog) { dialog->accept(); }, TModalEnd::MustClose);
        form->PrintItem->trigger();
        const QList<PdfPage> pages = PdfPages(onPaper);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(FooterNearTheBottom(pages.constFirst()));
    }
}

// The three lines of the printed legend of graph 2 in Pdf, with where the
// box's text column starts and where the last word of each line ends (in
// points). The box is 600 report units wide (2 inches: 144 points); its
// text starts 100 units (24 points) in.
struct PrintedLegend {
    QStringList lines;
    double textLeft = 0;
    std::array<double, 3> rightEnds{};
};
PrintedLegend PrintedLegendOf(const QString& pdf)
{
    PrintedLegend legend;
    const QList<PdfPage> pages = PdfPages(pdf);
    if (pages.size() != 1)
        return legend;
    const QList<PdfWord>& words = pages[0].words;
    const auto first = std::find_if(words.cbegin(), words.cend(),
                                    [](const PdfWord& w) { return w.text == QLatin1String("U.S."); });
    if (first == words.cend())
        return legend;
    legend.textLeft = first->box.left();
    std::array<QStringList, 3> lines;
    for (const PdfWord& w : words) {
        // The entries stand 50 units (12 points) apart.
        const double below = w.box.top() - first->box.top();
        const int line = int(std::lround(below / 12));
        if (line < 0 || line > 2 || std::abs(below - 12 * line) > 1 || w.box.left() < legend.textLeft - 0.5 ||
            w.box.left() > legend.textLeft + 120)
            continue;
        lines[size_t(line)] << w.text;
        legend.rightEnds[size_t(line)] = std::max(legend.rightEnds[size_t(line)], w.box.right());
    }
    for (const QStringList& line : lines)
        legend.lines << line.join(QLatin1Char(' '));
    return legend;
}

TEST_F(GraphScreen, EveryPrintedLegendEntryFitsItsBox)
{
    folder.CopyBuiltFiles({QStringLiteral("ZdGraph.prt")});
    OpenGraphs("Bonadelle Ranchos Madera Ranchos, California", "Toronto, Ontario");
    screen->TitleCB->setCurrentIndex(gkBaseVsNational);
    Q_EMIT screen->TitleCB->activated(gkBaseVsNational);

    // On the printer and as the PDF file exports and e-mails send.
    const QString printed = folder.PathOf(QStringLiteral("printed.pdf"));
    QPrinter& printer = Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    WhenModal<TGraphPrintSetupForm>([](TGraphPrintSetupForm* dialog) { dialog->accept(); }, TModalEnd::MustClose);
    form->PrintItem->trigger();
    const QString exported = folder.PathOf(QStringLiteral("ZDGraph.pdf"));
    WriteReportPDF(screen->ReportProc, QStringLiteral("Printing Graph"), QStringLiteral("ZdGraph.prt"), exported);

    for (const QString& pdf : {printed, exported}) {
        SCOPED_TRACE(QFileInfo(pdf).fileName().toStdString());
        const PrintedLegend legend = PrintedLegendOf(pdf);
        ASSERT_EQ(legend.lines.size(), 3);
        // The names give way; what each line stands for stays whole.
        const QString stands[] = {QStringLiteral(" Salary & COL"), QStringLiteral(" Salary"), QStringLiteral(" COL")};
        const QString names[] = {QStringLiteral("U.S. National"), QStringLiteral("Bonadelle"),
                                 QStringLiteral("Bonadelle")};
        for (int line = 0; line < 3; ++line) {
            SCOPED_TRACE(legend.lines[line].toStdString());
            EXPECT_TRUE(legend.lines[line].endsWith(stands[line]));
            EXPECT_TRUE(legend.lines[line].startsWith(names[line]));
            // Inside the box, 10 units (2.4 points) from its right edge.
            EXPECT_LE(legend.rightEnds[size_t(line)], legend.textLeft - 24 + 144 - 2.4 + 0.5);
        }
    }
}

TEST_F(GraphScreen, EachReportIsChosenByABoxOfItsPrintDialog)
{
    OpenGraphs("Chicago, Illinois", "Los Angeles, California");
    ExpectReportsMatchTheirBoxes(*screen, {screen->PrintFormClass});
}

TEST_F(GraphScreen, ExportsTheGraphAndTheMethodologyThroughItsEmailForm)
{
    UserFolderEnvironment env(folder.Path());
    SetMailClientCommands({folder.PathOf(QStringLiteral("none/xdg-email")), QString()});
    folder.CopyBuiltFiles({QStringLiteral("ZdGraph.prt"), QStringLiteral("ZDMethodUS.pdf")});
    InstallLibrary();
    OpenGraphs("Chicago, Illinois", "Los Angeles, California");
    EXPECT_TRUE(form->ExportToPDF->isEnabled());
    const QString out = folder.PathOf(QStringLiteral("exports"));
    QDir().mkpath(out);

    QStringList reports;
    WhenModal<TfrmGraphEmail>(
        [&](TfrmGraphEmail* email) {
            EXPECT_EQ(email->windowTitle(), QStringLiteral("Export to PDF"));
            reports = email->Attachments;
            ASSERT_EQ(reports.size(), 2);
            EXPECT_EQ(QFileInfo(reports[0]).fileName(), QStringLiteral("ZDGraph.pdf"));
            EXPECT_EQ(QFileInfo(reports[0]).absolutePath() + QLatin1Char('/'), UserTempFolder());
            EXPECT_EQ(reports[1], DataPath(QStringLiteral("ZDMethodUS.pdf")));
            EXPECT_EQ(email->cbAttachment1->text(), QStringLiteral("Graph"));
            EXPECT_TRUE(email->cbAttachment1->isChecked());
            EXPECT_FALSE(AttachmentBox(email, "ZDMethodUS")->isChecked());
            WhenModal<QFileDialog>([&](QFileDialog* dialog) {
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(out + QStringLiteral("/graph.pdf"));
                static_cast<QDialog*>(dialog)->accept();
            });
            email->btnSendEmail->click();
            email->btnClose->click();
        },
        TModalEnd::MustClose);
    form->ExportToPDF->trigger();

    const QString exported = out + QStringLiteral("/graph.pdf");
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {exported});
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Printing Graph\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), exported, QStringLiteral("-")});
    for (const QString& expected : {QStringLiteral("Salary: Chicago, Illinois and Los Angeles, California"),
                                    QStringLiteral("U.S. National Avg. Salary"), QStringLiteral("Area Levels")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in:\n" << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(reports.value(0))) << "the report made for the export is gone";

    // E-mail: the form's own caption.
    WhenModal<TfrmGraphEmail>(
        [](TfrmGraphEmail* email) {
            EXPECT_EQ(email->windowTitle(), QStringLiteral("E-Mail Graph Comparison"));
            email->reject();
        },
        TModalEnd::MustClose);
    StoreOneEmailAccount();
    form->EMailCurrentScreen->trigger();
    SetMailClientCommands({});
}

TEST_F(GraphScreen, BackOnTheLastTabWithoutWageDataTheDotsGoOff)
{
    InstallLibrary();
    OpenGraphs("Chicago, Illinois", "Los Angeles, California");
    ASSERT_TRUE(screen->model.picture.dotsActive);
    // The data are freed (the library moved); a refused change to the
    // prevailing-wage tab brings the main window back to this tab.
    FreePrevWageData();
    TabScreenClass(tabImmigration).create = [](QWidget* parent) -> TChildForm* { return new TChildForm(parent); };
    TabScreenClass(tabImmigration).buildChecks = [] { return false; };
    form->RequestTabChange(tabImmigration, TTabChangeGuard::NotAsked);
    EXPECT_EQ(form->child, screen);
    EXPECT_FALSE(graphState->SalaryDotsOn);
    EXPECT_FALSE(screen->model.picture.dotsActive);
}

} // namespace
