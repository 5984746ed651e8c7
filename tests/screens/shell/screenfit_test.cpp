// The program's windows on a laptop's screen at twice the size (1366 x 768
// pixels, 683 x 384 at the scale of 2 this test program runs with): each
// opens inside the screen, with room for what its layout needs.

#include "graphs/graphfit.h"
#include "screensfixture.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "comms/widgets/installinfoform.h"
#include "comms/widgets/proxysetupform.h"
#include "foundation/shellexec.h"
#include "foundation/widgets/helpwindow.h"
#include "report/widgets/rpcprevform.h"
#include "screens/pickers/browseareas.h"
#include "screens/graphs/graphform.h"
#include "screens/pickers/inputarea.h"
#include "screens/surveys/salarysurveyform.h"
#include "screens/averages/userdefedit.h"
#include "support/modaldriver.h"
#include "support/samplecities.h"
#include "areas/settingshub.h"
#include "platform/pathcase.h"

#include <QTest>

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QScreen>

namespace {

::testing::AssertionResult FitsTheScreen(const QWidget& window)
{
    // Available geometry leaves out the panels the desktop reserves, and frame geometry includes
    // the title bar and borders, so the whole decorated window must lie in the usable part of the
    // 683 x 384 screen.
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    // A frame only partly outside also fails: a frame at 0,0 of 700 x 400 gives "… opens at 0,0
    // 700x400 on a screen of 683x384".
    if (!available.contains(frame))
        return ::testing::AssertionFailure() << window.metaObject()->className() << " opens at " << frame.x() << ","
                                             << frame.y() << " " << frame.width() << "x" << frame.height()
                                             << " on a screen of " << available.width() << "x" << available.height();
    // A window whose layout gives no minimum hint has an invalid size here and skips this check;
    // otherwise a hint of 400 x 300 fails a window of 390 x 300.
    const QSize needed = window.minimumSizeHint();
    if (needed.isValid() && (window.width() < needed.width() || window.height() < needed.height()))
        return ::testing::AssertionFailure() << window.metaObject()->className() << " is squashed below "
                                             << needed.width() << "x" << needed.height();
    return ::testing::AssertionSuccess();
}

// Before each test the constructor stores one email account and copies the listed built files into
// the fixture's folder.
class SmallScreen : public ScreensFixture {
protected:
    SmallScreen()
    {
        StoreOneEmailAccount();
        folder.CopyBuiltFiles({QStringLiteral("ZdTwoCity.prt"), QStringLiteral("GraphComp.prt"),
                               QStringLiteral("ZdUserDef.prt"), QStringLiteral("ZdGraph.prt"),
                               QStringLiteral("ZdTable.prt"), QStringLiteral("ZDMethodUS.pdf")});
    }

    // Ctrl+F11 on Immigration Analysis, with the sample data library and
    // sibling program the build makes.
    void OpenWageReportSetup()
    {
        // The path cache is cleared after both copies, so lookups made before these folders
        // existed are not reused.
        folder.CopyTree(QStringLiteral(ZENTRIMO_LIBRARY_DIR), QStringLiteral("platform"));
        folder.CopyTree(QStringLiteral(ZENTRIMO_SIBLING_DIR), QStringLiteral("zudodida"));
        ClearPathCaseCache();
        DestCityRec = PickedCity(QStringLiteral("Boston, Massachusetts"));
        // The message asks for tab 3; the asserts then make sure the program is on Immigration
        // Analysis and the window is active before the shortcut is typed.
        form->CopyDataReceived(QStringLiteral("QVB 3"));
        Settle();
        ASSERT_EQ(form->TabIndex(), tabImmigration);
        ASSERT_TRUE(ShowActive(*form));
        // The key goes to the focused widget when there is one, else to the main window itself.
        QTest::keyClick(form->focusWidget() ? form->focusWidget() : form.get(), Qt::Key_F11, Qt::ControlModifier);
    }

    // Opens a modal window with Open and checks it; the window is then
    // closed. Returns the class of window that opened.
    QString CheckModal(const std::function<void()>& open)
    {
        // Stays empty when no modal window opens, so the caller's comparison with the expected
        // class then fails.
        QString shown;
        // The handler is set up before Open runs, because Open blocks in the modal window's own
        // loop and the handler has to act from inside it.
        WhenModal(
            [&shown](QWidget* window) {
                shown = QString::fromLatin1(window->metaObject()->className());
                EXPECT_TRUE(FitsTheScreen(*window));
                // Dialogs are rejected, as Cancel would, so nothing the window holds is accepted;
                // other windows are just closed.
                if (auto* dialog = qobject_cast<QDialog*>(window))
                    dialog->reject();
                else
                    window->close();
            },
            TModalEnd::MustClose);
        open();
        // Lets the closed window's remaining events run before the next case opens another.
        Settle();
        return shown;
    }
};

TEST_F(SmallScreen, TheScreenIsALaptopsAtTwiceTheSize)
{
    // 683 x 384 logical pixels at a pixel ratio of 2 is 1366 x 768 device pixels.
    const QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(screen->geometry(), QRect(0, 0, 683, 384));
    EXPECT_EQ(screen->devicePixelRatio(), 2);
}

TEST_F(SmallScreen, TheMainWindowFitsOnEveryScreen)
{
    StartAndShow();
    for (int tab : {tabTwoCity, tabGraphs, tabComparisonList}) {
        SCOPED_TRACE(tab);
        form->RequestTabChange(tab, TTabChangeGuard::NotAsked);
        Settle();
        EXPECT_TRUE(FitsTheScreen(*form));
        // What lies at the bottom is on the screen: the status bar.
        const QRect status(form->StatusPanels[0]->mapToGlobal(QPoint(0, 0)), form->StatusPanels[0]->size());
        EXPECT_TRUE(form->screen()->availableGeometry().contains(status));
    }
}

TEST_F(SmallScreen, DialogsAndWindowsOpenInsideTheScreen)
{
    StartAndShow();
    // The cities, the record and the base flag are captured by reference by the cases below and
    // live through the whole loop.
    TCities* cities = MardoData->cities.get();
    TCityDataRec city{};
    bool base = true;
    const struct {
        const char* window;
        std::function<void()> open;
    } cases[] = {
        {"TTwoCityPrintSetupForm", [&] { form->PrintItem->trigger(); }},
        {"TReportEmailForm", [&] { form->EMailCurrentScreen->trigger(); }},
        {"TReportEmailForm", [&] { form->ExportToPDF->trigger(); }},
        {"TRpcprevForm",
         [] { ShowPrintPreview(QStringLiteral("Preview"), QSizeF(8.5, 11), 1, [](QImage&, int, int) {}, [](int) {}); }},
        {"TBrowseMenu", [&] { ShowBrowseMenu(nullptr, cities, nullptr, nullptr, true, false, false, TRadiusBrowse::None); }},
        {"TBrowseAreaForm",
         [&] { BrowseAreaList(QChar(), cities, nullptr, cities, nullptr, false, false, TRadiusBrowse::None); }},
        {"TSalarySurveyForm", [] { ShowSalarySurveys(false); }},
        {"TUserDefEditForm", [&] { EditUserDefinedAverages(city, false, QString()); }},
        {"TInpCityForm", [&] { InputCity(QChar(), base, false, city); }},
        {"TProxySetupForm", [] { EditProxySettings(); }},
        {"TInstallInfoForm", [] { ShowInstallInfo(std::nullopt, true); }},
        {"TWageReportSetup", [this] { OpenWageReportSetup(); }},
    };
    // The trace names the expected window, so a failure shows which case opened the wrong one or
    // none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(CheckModal(c.open), QString::fromLatin1(c.window));
    }

    // Help is checked directly rather than through CheckModal, since it stays open as its own
    // window.
    ShowHelpContext(5005);
    ASSERT_NE(CurrentHelpWindow(), nullptr);
    EXPECT_TRUE(FitsTheScreen(*CurrentHelpWindow()));
}

// The window as narrow as it goes, at the scale of 2 (the graph screen's
// test program has the same at 1).
TEST_F(SmallScreen, GraphsAtTheNarrowestWindowKeepTheLegendTheTypeBoxAndTheLabelsApart)
{
    // The sample library and the two stored cities give the graph screen data to draw before it is
    // measured.
    InstallSampleWageLibrary(folder);
    StartAndShow();
    BaseCityRec = StoredCity(QStringLiteral("Chicago, Illinois"));
    DestCityRec = StoredCity(QStringLiteral("Los Angeles, California"));
    form->RequestTabChange(tabGraphs, TTabChangeGuard::NotAsked);
    Settle();
    auto* screen = qobject_cast<TGraphForm*>(form->child);
    ASSERT_NE(screen, nullptr);
    // The button reads "Hide Salary Dots" only while the dots are shown, so the layout measured is
    // the one with them on.
    ASSERT_EQ(screen->OesButton->text(), QStringLiteral("Hide Salary Dots"));
    ExpectTheGraphFitsTheNarrowestWindow(*form, *screen);
    EXPECT_TRUE(FitsTheScreen(*form)) << "the window fits the screen on the graph screen too";
}

} // namespace
