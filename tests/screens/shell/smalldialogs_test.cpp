/*
 * Exercises the program's small windows: how the reliability statistics figures are written out
 * and shown, the information dialog's link, when the start-up splash goes, and how the About box
 * closes and is raised. Modal dialogs are driven through WhenModal handlers, which run inside the
 * dialog's own loop while the call that opened it is still blocked. About is not a modal dialog,
 * so RunAbout polls for it instead, acts on it and returns the text it showed once ShowAbout
 * returns. The splash tests check that tab changes stay barred until the splash has gone.
 */
#include "screensfixture.h"

#include "foundation/singleinstance.h"
#include "foundation/widgets/hyperlinklabel.h"
#include "screens/graphs/informationdialog.h"
#include "support/modaldriver.h"
#include "screens/graphs/relstatsform.h"
#include "screens/shell/model/datadate.h"
#include "screens/shell/splashform.h"
#include "support/qtprinters.h"
#include "support/raiseorder.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

TEST(RelStats, ShowsTheFiguresAsTheUserReadsThem)
{
    // The value is in hundredths of a percent: 1234 gives 12.34%, 123456 gives 1,234.56% with a
    // thousands separator, and 5 is padded to 0.05%.
    EXPECT_EQ(StdErrText(1234), QStringLiteral("12.34%"));
    EXPECT_EQ(StdErrText(123456), QStringLiteral("1,234.56%"));
    EXPECT_EQ(StdErrText(5), QStringLiteral("0.05%"));
    // Zero and negative counts both read n/a.
    EXPECT_EQ(ObservationsText(0), QStringLiteral("n/a"));
    EXPECT_EQ(ObservationsText(-3), QStringLiteral("n/a"));
    EXPECT_EQ(ObservationsText(12345), QStringLiteral("12,345"));
    EXPECT_EQ(SourceText(30), QStringLiteral("Canada Census"));
    EXPECT_EQ(SourceText(193), QStringLiteral("U.S. OES"));
    EXPECT_EQ(SourceText(192), QStringLiteral("European Estimates"));
}

class SmallDialogs : public ScreensFixture {};

TEST_F(SmallDialogs, ReliabilityStatisticsFillTheForm)
{
    QStringList seen;
    // The five named labels and Label16 come first, then every label of the form, so the first six
    // entries can be compared in order and the captions found anywhere after them.
    WhenModal([&seen](QWidget* modal) {
        auto* relStats = qobject_cast<TRelStatsForm*>(modal);
        ASSERT_TRUE(relStats);
        seen << relStats->windowTitle() << relStats->CityLabel->text() << relStats->AreaLabel->text() << relStats->ObsLabel->text()
             << relStats->StdErrLabel->text() << relStats->Label16->text();
        for (QLabel* label : relStats->findChildren<QLabel*>())
            seen << label->text();
        // The link is clicked while the form is open; the help page it opened is checked once
        // ShowRelStats has returned.
        relStats->MethodologyLink->Click();
        relStats->CloseButton->click();
    });
    // Zero observations should show n/a, 1234 should show 12.34% and source 193 should show U.S.
    // OES, as the expected list below reads.
    ShowRelStats(QStringLiteral("Boston, MA"), 0, 1234, QStringLiteral("Boston & Cambridge"), 193);
    ASSERT_GE(seen.size(), 6);
    EXPECT_EQ(seen.mid(0, 6), QStringList({QStringLiteral("Reliability Statistics"), QStringLiteral("Boston, MA"),
                                           QStringLiteral("Boston & Cambridge"), QStringLiteral("n/a"),
                                           QStringLiteral("12.34%"), QStringLiteral("U.S. OES")}));
    for (const QString caption : {"City:", "Salary Area Profile:", "Survey:", "Observations:", "Standard Error:",
                                  "Population & SE Source:"})
        EXPECT_TRUE(seen.contains(caption)) << caption.toStdString();
    EXPECT_EQ(QFileInfo(HelpPageShown()).fileName(), QStringLiteral("5010.html")) << "See Methodology";
}

TEST_F(SmallDialogs, TheInformationDialogLinksToTheMakersPage)
{
    QString message;
    WhenModal([&message](QWidget* modal) {
        auto* dialog = qobject_cast<TInformationDialog*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Information"));
        message = dialog->MessageLabel->text();
        dialog->PageLink->Click();
        dialog->OkButton->click();
    });
    ShowInformationDialog();
    EXPECT_EQ(message, QStringLiteral("For the selected area, data available only at "));
    // The page link's click should have opened exactly one address, the area data page.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(AreaDataPageAddress())});
}

TEST_F(SmallDialogs, TheSplashGoesAtTheSecondReleaseWhicheverComesFirst)
{
    ASSERT_TRUE(Start());
    TickSplashTimer();
    // One round has the timer fire first, the other the release; after only one of the two the
    // splash stays and tab changes stay barred.
    for (bool timerFirst : {true, false}) {
        // Set back each round, since the round before left tab changes allowed.
        form->AllowTabControlChange = false;
        ShowSplash();
        TSplashForm* splash = CurrentSplash();
        ASSERT_TRUE(splash && splash->isVisible());
        EXPECT_TRUE(splash->Timer1->isActive());
        EXPECT_EQ(splash->Timer1->interval(), 5000);
        if (timerFirst)
            splash->Timer1Timer();
        else
            ReleaseSplash();
        EXPECT_EQ(CurrentSplash(), splash);
        EXPECT_FALSE(form->AllowTabControlChange);
        if (timerFirst)
            ReleaseSplash();
        else
            splash->Timer1Timer();
        EXPECT_EQ(CurrentSplash(), nullptr);
        EXPECT_TRUE(form->AllowTabControlChange);
        // Lets the closed splash's pending events run before the next round shows a new one.
        Settle();
    }
    ReleaseSplash(); // no splash: nothing happens
    EXPECT_EQ(CurrentSplash(), nullptr);
}

// Shows About and acts on it once it shows; gives what it showed.
QString RunAbout(const std::function<void(TSplashForm&)>& act)
{
    QString shown;
    // About is no modal dialog: wait for it as WhenModal waits for one.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [&shown, &act, poll] {
        TSplashForm* box = AboutBox();
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        // The text is read before Act runs, since Act may close the box.
        shown = box->WaitLabel->text();
        act(*box);
    });
    poll->start();
    ShowAbout();
    // ShowAbout returns only once the box has closed, so by then Act has run and Shown holds the
    // text.
    return shown;
}

TEST_F(SmallDialogs, AboutClosesOnAKeyPressedAndReleased)
{
    StartAndShow();
    bool openAfterRelease = false;
    EXPECT_EQ(RunAbout([&](TSplashForm& box) {
                  // A key already down when the box opened does not close it.
                  QTest::keyRelease(&box, Qt::Key_Space);
                  openAfterRelease = AboutBox() != nullptr && box.isVisible();
                  QTest::keyClick(&box, Qt::Key_Space);
              }),
              QStringLiteral("(Data Updated Quarterly)"));
    EXPECT_TRUE(openAfterRelease);
    EXPECT_EQ(AboutBox(), nullptr);
}

TEST_F(SmallDialogs, AboutClosesOnAClickAnywhereAndTheClickGoesNoFurther)
{
    StartAndShow();
    int clicksOnTab = 0;
    // Counts clicks that reach the tab bar, which should be none while About takes the click.
    QObject::connect(form->Tabs, &QTabBar::tabBarClicked, [&clicksOnTab](int) { ++clicksOnTab; });
    RunAbout([&](TSplashForm&) { QTest::mouseClick(form->Tabs, Qt::LeftButton, {}, form->Tabs->tabRect(0).center()); });
    EXPECT_EQ(AboutBox(), nullptr);
    EXPECT_EQ(clicksOnTab, 0);
}

// A second start brings the program forward with the About box on top, as
// the modal windows are: the next click lands on it, and closes it.
TEST_F(SmallDialogs, ASecondStartRaisesTheAboutBoxAboveTheMainWindow)
{
    StartAndShow();
    ASSERT_EQ(EnforceSingleInstance(), TInstanceStart::Run);
    // The main window listens on this instance's guard, so the signal emitted below reaches it as
    // a second start would.
    form->ListenToOtherInstances(InstanceGuard());
    // The filters record the order in which the window and the box are raised, and are installed
    // only around the activation.
    TRaiseOrder order;
    QWidget* shown = nullptr;
    QWidget* active = nullptr;
    RunAbout([&](TSplashForm& box) {
        shown = &box;
        form->installEventFilter(&order);
        box.installEventFilter(&order);
        Q_EMIT InstanceGuard()->ActivateRequested();
        (void)QTest::qWaitFor([&box] { return QApplication::activeWindow() == &box; }, 2000);
        active = QApplication::activeWindow();
        form->removeEventFilter(&order);
        box.removeEventFilter(&order);
        QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
    });
    // Releases the single-instance claim so that later tests can take it.
    ReleaseSingleInstance();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(order.raised, QList<QObject*>({form.get(), shown})) << "the box raised last, over the window";
    EXPECT_EQ(active, shown);
    EXPECT_EQ(AboutBox(), nullptr) << "the click closed it";
}

TEST_F(SmallDialogs, AboutDuringTheStartUpSplashLeavesThatSplashItsOwnWay)
{
    ASSERT_TRUE(Start());
    TSplashForm* startup = CurrentSplash();
    ASSERT_TRUE(startup);
    RunAbout([](TSplashForm& box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(CurrentSplash(), startup) << "About has not taken its place";
    EXPECT_TRUE(startup->isVisible());
    // About closing leaves the start-up splash holding tab changes barred until its own timer
    // fires.
    EXPECT_FALSE(form->AllowTabControlChange);
    startup->Timer1Timer();
    EXPECT_EQ(CurrentSplash(), nullptr) << "the start-up splash still goes";
    EXPECT_TRUE(form->AllowTabControlChange);
}

} // namespace
