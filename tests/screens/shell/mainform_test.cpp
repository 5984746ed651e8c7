/*
 * Tests the main window. Tab changes are made by click, by key and by text messages from other
 * programs, and are refused or undone during the splash, while another change is under way, when a
 * screen fails to build, or when the immigration tab has no U.S. destination. Further tests cover
 * the menu commands, the help and web pages, the updater (run on demand and at start-up, subject
 * to folder and drive checks), closing with the registered settings saves, and screens that take
 * over shared menu items and the key handler and must give them back. The fixture adds helpers
 * that click a tab, name the screen shown, place an updater script that records its arguments, and
 * read and write the platform registry key. Tests share the fixture's `form`, `presenter` (which
 * records message boxes and answers the ones queued), `recorder`, and the globals DestCityRec and
 * MardoData.
 */
#include "screensfixture.h"

#include "foundation/widgets/helpwindow.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "comms/widgets/installinfoform.h"
#include "foundation/myexceptions.h"
#include "foundation/singleinstance.h"
#include "platform/registry.h"
#include "platform/volumes.h"
#include "screens/twocity/twocityform.h"
#include "support/modaldriver.h"
#include "support/postedevents.h"
#include "support/qtprinters.h"
#include "support/raiseorder.h"
#include "support/testvolumes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace {

class MainWindow : public ScreensFixture {
protected:
    // The click lands at the centre of the tab's rectangle, so the change takes the same path as a
    // user's click. Settle then lets the screen change finish.
    void ClickTab(int tab)
    {
        QTest::mouseClick(form->Tabs, Qt::LeftButton, {}, form->Tabs->tabRect(tab).center());
        Settle();
    }
    // Null whenever the current screen is not a TestScreen, the two-city screen included.
    TestScreen* Screen() const { return qobject_cast<TestScreen*>(form->child); }
    // Gives "two-city", a test screen's own name such as "tab 2", or "none" when there is no
    // screen.
    QString ScreenShown() const
    {
        if (qobject_cast<TTwoCityForm*>(form->child))
            return QStringLiteral("two-city");
        return Screen() ? Screen()->name : QStringLiteral("none");
    }
    // Moves the pointer off every tab, so that a tab change reads as a keyboard change and not as
    // a click.
    static void PointerAway() { QCursor::setPos(-1000, -1000); }

    // The two-city screen is shown with its own menu items and handlers,
    // none of a screen that went before it.
    void ExpectEverythingGivenBack()
    {
        ASSERT_EQ(ScreenShown(), QStringLiteral("two-city"));
        EXPECT_NE(form->ViewMenu->actions().first()->text(), QStringLiteral("Own View Item"));
        EXPECT_TRUE(form->CopyToClipboardMenu->menuAction()->isVisible());
        EXPECT_FALSE(form->CopyToClipboardItem->isVisible());
        // Cleared so that only the message from the trigger below is counted.
        presenter.Clear();
        form->ReliabilityStatistics->trigger();
        EXPECT_EQ(presenter.Messages(),
                  QStringList{QStringLiteral("Reliability statistics may be accessed only while viewing graphs.")});
        // A key handler must still be installed; it has to be the two-city screen's own, since the
        // earlier screen's is gone.
        ASSERT_TRUE(form->FOnFormKeyPress) << "the two-city screen's own handler";
    }

    // An updater beside the program (in the folder above its folder) that
    // writes its arguments to "ran.txt".
    QString PlaceUpdater()
    {
        // The script echoes its arguments in brackets followed by a newline: run with /v it writes
        // "[/v]\n", and with no arguments "[]\n". It goes in "pl" inside the test folder, and only
        // its owner may read, write or run it. The returned path is that of the record file, not
        // of the script.
        const QString ran = folder.PathOf(QStringLiteral("ran.txt"));
        const QString path = folder.WriteFile(QStringLiteral("pl/QelUpdate"),
                                              QByteArray("#!/bin/sh\necho \"[$*]\" > '") + QFile::encodeName(ran) +
                                                  "'\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return ran;
    }
    // Polls every 20 ms for up to 10 s. A file counts only once it ends in a newline, so a file
    // caught half-written is not taken for the result. "<not run>" can match no expected content.
    static QByteArray WaitForFile(const QString& path)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray text = file.readAll();
                if (text.endsWith('\n'))
                    return text;
            }
            QTest::qWait(20);
        }
        return "<not run>";
    }
    // The start-up's last step, once the window shows, records the data
    // folder, right after the start-up update run has been decided: waits
    // (a bounded time) for that sign.
    static bool StartUpFinished()
    {
        QElapsedTimer waited;
        waited.start();
        while (PlatformValue(QStringLiteral("VeridUriDir")) == QLatin1String("<none>")) {
            if (waited.elapsed() > 10000)
                return false;
            QTest::qWait(20);
        }
        return true;
    }
    static void SetPlatformValue(const QString& name, const QString& value)
    {
        // Opens the key with creation allowed. Being an ASSERT in a void function, a failure
        // returns early, before the write.
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\QEL\\Platform"), true));
        registry.WriteString(name, value);
    }
    static QString PlatformValue(const QString& name)
    {
        Registry registry;
        if (!registry.OpenKeyReadOnly(QStringLiteral("Software\\QEL\\Platform")) || !registry.ValueExists(name))
            return QStringLiteral("<none>");
        return registry.ReadString(name);
    }
};

// A screen that takes hold of the main window as a screen may: its own
// View item, the shared items, the key handler; it can fail after taking
// them, half-way through its construction.
class HoldingScreen : public TChildForm {
public:
    // Takes a View menu item, both city handlers, two shared menu items and the key handler, each
    // recording its name in Ran. With failHalfWay it throws after taking them all, so the main
    // window has to undo all of it for a screen that was never made. Ran is captured by reference
    // and must outlive the screen.
    HoldingScreen(QWidget* parent, bool failHalfWay, QStringList& ran) : TChildForm(parent)
    {
        auto* own = new QMenu(this);
        own->addAction(QStringLiteral("Own View Item"));
        AddMenuItems(TMainMenuId::View, 0, own);
        AttachCityHandlers([&ran] { ran << QStringLiteral("base"); }, [&ran] { ran << QStringLiteral("destination"); });
        TakeOverMenuItem(TSharedMenuItem::CopyToClipboard, [&ran] { ran << QStringLiteral("picture"); });
        TakeOverMenuItem(TSharedMenuItem::ReliabilityStatistics, [&ran] { ran << QStringLiteral("statistics"); });
        InstallKeyPressHandler([&ran](QObject*, QChar& key) { ran << QString(key); });
        if (failHalfWay)
            throw EMyException(QStringLiteral("The screen cannot be built."));
    }
};

// The exact refusal shown for a destination outside the U.S. Its "\r" is the line break inside the
// message box text.
const QString kUSOnly = QStringLiteral(
    "Immigration Analysis data is only available for U.S. cities. \rPlease change the destination city to a U.S. city.");
// An average of U.S. cities is told why it is refused, not that it lies
// outside the U.S.
const QString kNoAverages =
    QStringLiteral("User-Defined Averages cannot be analyzed on the Immigration Analysis screen. \rPlease change the "
                   "destination city to a U.S. city.");

// Start() shows the splash without ending it, so the first click is refused, with no box shown.
TEST_F(MainWindow, TabChangesWaitForTheSplash)
{
    EnableTestScreen(tabComparisonList);
    ASSERT_TRUE(Start());
    form->show();
    Settle();
    ClickTab(tabComparisonList);
    EXPECT_EQ(form->TabIndex(), tabTwoCity) << "refused while the splash shows";
    EXPECT_EQ(ScreenShown(), QStringLiteral("two-city"));
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << "silently";

    // Once the splash timer fires, the same click is taken. The flush count is read first so that
    // exactly one flush can be tied to this change.
    TickSplashTimer();
    const int flushes = recorder->flushes;
    ClickTab(tabComparisonList);
    EXPECT_EQ(form->TabIndex(), tabComparisonList);
    EXPECT_EQ(ScreenShown(), QStringLiteral("tab 2"));
    EXPECT_EQ(form->LastTabIndex, tabComparisonList);
    EXPECT_EQ(form->ScreenName(), QStringLiteral("Comparison List"));
    EXPECT_EQ(form->Tabs->currentIndex(), tabComparisonList);
    EXPECT_EQ(recorder->flushes, flushes + 1) << "a change sends the usage records";
    EXPECT_EQ(form->child->parentWidget(), form->ScreenArea);

    ClickTab(tabTwoCity);
    EXPECT_EQ(ScreenShown(), QStringLiteral("two-city"));
    // The test screen logs its life: made on entry, then closed and freed on leaving, in that
    // order.
    EXPECT_EQ(TestScreen::events,
              QStringList({QStringLiteral("made tab 2"), QStringLiteral("closed tab 2"), QStringLiteral("freed tab 2")}));
}

TEST_F(MainWindow, AChangeUnderWayRefusesAnother)
{
    EnableTestScreen(tabGraphs);
    StartAndShow();
    // The flag is set by hand to act as a change in progress, and reset afterwards so that the
    // window's later changes are not refused.
    form->InTabControl1Change = true;
    ClickTab(tabGraphs);
    EXPECT_EQ(form->TabIndex(), tabTwoCity);
    EXPECT_EQ(form->Tabs->currentIndex(), tabTwoCity);
    form->InTabControl1Change = false;
}

TEST_F(MainWindow, TheImmigrationTabNeedsAUSCityHoweverItIsChosen)
{
    EnableTestScreen(tabComparisonList);
    // The second argument is the screen's own check before entry; returning true lets the check
    // pass, so only the destination decides.
    EnableTestScreen(tabImmigration, [] { return true; });
    StartAndShow();
    const TCityDataRec us = MardoData->cities->UsNatCity;
    TCityDataRec usAverage = us;
    usAverage.userDef = true;
    TCityDataRec canadianAverage = MardoData->cities->CanNatCity;
    canadianAverage.userDef = true;
    const struct {
        const char* what;
        TCityDataRec destination;
        QString refusal; // empty: allowed
    } destinations[] = {
        {"the Canadian average", MardoData->cities->CanNatCity, kUSOnly},
        {"a U.S. user-defined average", usAverage, kNoAverages},
        {"a Canadian user-defined average", canadianAverage, kNoAverages},
        {"a U.S. city", us, {}},
    };
    const struct {
        const char* what;
        std::function<void()> choose;
    } ways[] = {
        {"a click", [this] { ClickTab(tabImmigration); }},
        // From the tab before it, as Shift+Tab and Right reach it.
        {"the keyboard",
         [this] {
             PointerAway();
             QTest::keyClick(form->Tabs, Qt::Key_Right);
             Settle();
         }},
        {"another program's request",
         [this] {
             form->CopyDataReceived(QStringLiteral("QVB 3"));
             Settle();
         }},
    };
    for (const auto& way : ways) {
        for (const auto& d : destinations) {
            SCOPED_TRACE(std::string(way.what) + ", " + d.what);
            // Every case starts from the comparison list, the tab just before immigration, so that
            // Right moves exactly one step.
            ClickTab(tabComparisonList);
            ASSERT_EQ(form->TabIndex(), tabComparisonList);
            DestCityRec = d.destination;
            // Only the messages added by this choice are compared, taken from the box count
            // onwards, because earlier cases leave theirs in the presenter.
            const int boxes = int(presenter.Boxes().size());
            way.choose();
            const bool allowed = d.refusal.isEmpty();
            EXPECT_EQ(form->TabIndex() == tabImmigration, allowed);
            EXPECT_EQ(ScreenShown(), allowed ? QStringLiteral("tab 3") : QStringLiteral("tab 2"));
            EXPECT_EQ(presenter.Messages().mid(boxes), allowed ? QStringList() : QStringList{d.refusal});
        }
    }
}

TEST_F(MainWindow, CtrlTabAndCtrlPageDownChangeTabsAsAClickDoes)
{
    EnableTestScreen(tabGraphs);
    EnableTestScreen(tabComparisonList);
    EnableTestScreen(tabImmigration, [] { return true; });
    StartAndShow();
    ASSERT_TRUE(ShowActive(*form));
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int step;
    } keys[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 1},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, 1},
        {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, -1},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        DestCityRec = MardoData->cities->UsNatCity;
        // The text message puts the window back on the two-city tab with a U.S. destination before
        // each key, so that every key's round starts from the same place.
        form->CopyDataReceived(QStringLiteral("QVB 0"));
        Settle();
        ASSERT_EQ(form->TabIndex(), tabTwoCity);
        // Every tab in turn, and round to the first again.
        const int count = form->Tabs->count();
        for (int i = 1; i <= count; ++i) {
            // Steps wrap round the tabs. With 4 tabs and a step of -1, i = 1 gives (4 - 1) % 4 =
            // 3, and i = 4 gives 0, the two-city tab again.
            const int expected = (count + i * k.step) % count;
            PressKey(k.key, k.modifiers);
            EXPECT_EQ(form->TabIndex(), expected);
            EXPECT_EQ(ScreenShown(), expected == tabTwoCity ? QStringLiteral("two-city")
                                                            : QStringLiteral("tab %1").arg(expected));
        }

        // A refused change stays where it is, and says why.
        DestCityRec = MardoData->cities->CanNatCity;
        // Forward from the comparison list, or backward from the two-city tab (0 wrapping to 3),
        // the next tab is immigration. With a Canadian destination, that change is refused.
        const int from = k.step > 0 ? tabComparisonList : tabTwoCity;
        form->CopyDataReceived(QStringLiteral("QVB %1").arg(from));
        Settle();
        presenter.Clear();
        PressKey(k.key, k.modifiers);
        EXPECT_EQ(form->TabIndex(), from);
        EXPECT_EQ(form->Tabs->currentIndex(), from);
        EXPECT_EQ(presenter.Messages(), QStringList{kUSOnly});
    }
}

TEST_F(MainWindow, TheUSRefusalIsOnlyForTheImmigrationTab)
{
    EnableTestScreen(tabGraphs);
    EnableTestScreen(tabImmigration, [] { return true; });
    StartAndShow();
    DestCityRec = MardoData->cities->CanNatCity;
    ClickTab(tabGraphs);
    EXPECT_EQ(form->TabIndex(), tabGraphs);
    EXPECT_TRUE(presenter.Boxes().isEmpty());
}

TEST_F(MainWindow, AKeyboardChangeRunsThePrevailingWageChecksToo)
{
    // Counts the prevailing-wage check's runs. Returning false makes every check fail.
    int checked = 0;
    EnableTestScreen(tabImmigration, [&] {
        ++checked;
        return false;
    });
    // The tabs between have no screens here: Right goes from the first tab
    // to the prevailing-wage tab.
    for (int tab : {tabGraphs, tabComparisonList})
        TabScreenClass(tab).create = nullptr;
    StartAndShow();
    DestCityRec = MardoData->cities->UsNatCity;
    PointerAway();
    // As the keyboard changes tabs: the pointer is on no tab. (Arrow keys
    // would stop at the tabs between, which have screens of their own.)
    form->Tabs->setFocus();
    // With the tab row focused and the pointer away, setting the index directly is taken as a
    // keyboard change.
    form->Tabs->setCurrentIndex(tabImmigration);
    Settle();
    // The check runs exactly once and fails without a box of its own.
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(presenter.Boxes().isEmpty());
    EXPECT_EQ(form->TabIndex(), tabTwoCity) << "the failed checks select the previous tab again";
    EXPECT_EQ(form->Tabs->currentIndex(), tabTwoCity);
    EXPECT_EQ(ScreenShown(), QStringLiteral("two-city"));
}

TEST_F(MainWindow, AFailedReturnToTheImmigrationTabGoesToTheTwoCityTab)
{
    bool dataThere = true;
    EnableTestScreen(tabImmigration, [&] { return dataThere; });
    StartAndShow();
    DestCityRec = MardoData->cities->UsNatCity;
    ClickTab(tabImmigration);
    ASSERT_EQ(ScreenShown(), QStringLiteral("tab 3"));
    // The data goes away after the tab was entered, so the request to show the same tab again
    // fails, and the window falls back to the two-city tab.
    dataThere = false;
    form->CopyDataReceived(QStringLiteral("QVB 3"));
    EXPECT_EQ(form->TabIndex(), tabTwoCity);
    EXPECT_EQ(ScreenShown(), QStringLiteral("two-city"));
}

TEST_F(MainWindow, AScreenThatFailsToBuildBringsBackThePreviousOne)
{
    // The screen's factory throws before any screen exists.
    TabScreenClass(tabGraphs).create = [](QWidget*) -> TChildForm* {
        throw EMyException(QStringLiteral("The graph cannot be drawn."));
    };
    StartAndShow();
    ClickTab(tabGraphs);
    EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("The graph cannot be drawn.")});
    EXPECT_EQ(form->TabIndex(), tabTwoCity);
    EXPECT_EQ(ScreenShown(), QStringLiteral("two-city"));
    // The flag must be cleared even after a throw; otherwise every later change would be refused
    // as already under way.
    EXPECT_FALSE(form->InTabControl1Change);
}

// The main window knows no tab: a tab registered after the program's own
// brings its caption, its rule and its start argument with it.
TEST_F(MainWindow, ATabBringsItsCaptionRuleAndStartArgumentWithIt)
{
    bool mayEnter = true;
    EnableTestScreen(tabGraphs);
    // The fifth tab's entry carries everything the window needs: the caption, the factory, the
    // entry rule, the refusal text and a start argument that matches "FIFTH".
    TabScreenClasses().push_back(
        {.caption = QStringLiteral("Fifth"),
         .create = [](QWidget* parent) -> TChildForm* { return new TestScreen(QStringLiteral("fifth"), parent); },
         .mayEnter = [&mayEnter] { return mayEnter; },
         .refusal = [] { return QStringLiteral("Not now."); },
         .startArgument = [](const QStringList& arguments) { return arguments.contains(QStringLiteral("FIFTH")); }});
    // The start arguments include "FIFTH", so the new tab, at index 4, is chosen at start-up.
    ASSERT_TRUE(Start({QStringLiteral("zentrimo"), QStringLiteral("FIFTH")}));
    ASSERT_EQ(form->Tabs->count(), 5);
    EXPECT_EQ(form->Tabs->tabText(4), QStringLiteral("Fifth"));
    EXPECT_EQ(form->TabIndex(), 4) << "its start argument";
    TickSplashTimer();
    ASSERT_TRUE(ShowActive(*form));
    Settle();
    EXPECT_EQ(ScreenShown(), QStringLiteral("fifth"));
    EXPECT_EQ(form->ScreenName(), QStringLiteral("Fifth"));

    ClickTab(tabTwoCity);
    // From here the rule refuses entry. Each way of choosing the tab must get the refusal text and
    // stay on the two-city tab. Ctrl+PageUp from tab 0 wraps round to tab 4.
    mayEnter = false;
    const struct {
        const char* what;
        std::function<void()> choose;
    } ways[] = {
        {"a click", [this] { ClickTab(4); }},
        {"the keyboard", [] { PressKey(Qt::Key_PageUp, Qt::ControlModifier); }},
        {"another program's request",
         [this] {
             form->CopyDataReceived(QStringLiteral("QVB 4"));
             Settle();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        presenter.Clear();
        way.choose();
        EXPECT_EQ(form->TabIndex(), tabTwoCity);
        EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("Not now.")});
    }
    presenter.Clear();
    // The graphs tab has no rule, so it opens with no box even while the fifth tab refuses.
    ClickTab(tabGraphs);
    EXPECT_EQ(form->TabIndex(), tabGraphs) << "the rule is its tab's alone";
    EXPECT_TRUE(presenter.Boxes().isEmpty());
}

TEST_F(MainWindow, OtherProgramsSwitchTabsWithATextMessage)
{
    for (int tab : {tabGraphs, tabComparisonList, tabImmigration})
        EnableTestScreen(tab, [] { return true; });
    StartAndShow();
    DestCityRec = MardoData->cities->UsNatCity;
    // The table follows one running sequence, each row starting from the tab the row before left.
    // The prefix matches whatever its case, "?" and a space both work as the separator, and text
    // after the number is ignored. Text that is no number selects the first tab, and the last rows
    // before "qvb?0" leave the tab unchanged.
    const struct {
        QString text;
        int tab;
    } cases[] = {
        {QStringLiteral("qvb?2"), tabComparisonList},
        {QStringLiteral("QVB?1 and more"), tabGraphs},
        {QStringLiteral("qvb?x"), tabTwoCity},
        {QStringLiteral("QvB 3"), tabImmigration},
        {QStringLiteral("qvb?7"), tabImmigration},
        {QStringLiteral("qvb?"), tabImmigration},
        {QStringLiteral("QVA?0"), tabImmigration},
        {QStringLiteral("qvb?0"), tabTwoCity},
    };
    for (const auto& c : cases) {
        form->CopyDataReceived(c.text);
        EXPECT_EQ(form->TabIndex(), c.tab) << c.text.toStdString();
        EXPECT_EQ(form->LastTabIndex, c.tab) << c.text.toStdString();
    }
    EXPECT_TRUE(presenter.Boxes().isEmpty());
}

TEST_F(MainWindow, TextMessagesWaitForTheSplashAndForAChangeUnderWay)
{
    EnableTestScreen(tabGraphs);
    ASSERT_TRUE(Start());
    form->show();
    Settle();
    form->CopyDataReceived(QStringLiteral("QVB 1"));
    EXPECT_EQ(form->TabIndex(), tabTwoCity) << "the splash still shows";
    TickSplashTimer();
    // A change under way refuses the message as the splash did.
    form->InTabControl1Change = true;
    form->CopyDataReceived(QStringLiteral("QVB 1"));
    EXPECT_EQ(form->TabIndex(), tabTwoCity) << "a change is under way";
    form->InTabControl1Change = false;
    // A hidden window takes the tab but does not build its screen until it is shown.
    form->hide();
    form->CopyDataReceived(QStringLiteral("QVB 1"));
    EXPECT_EQ(form->TabIndex(), tabGraphs) << "hidden: the tab is chosen";
    EXPECT_EQ(ScreenShown(), QStringLiteral("two-city")) << "but its screen waits";
}

// On a desktop without a window manager nothing makes a new window active:
// the program brings its window to the front itself, so that the keyboard
// reaches it (the menus' Alt keys, F1).
TEST_F(MainWindow, TheFirstActivationBringsTheWindowToTheFront)
{
    StartAndShow();
    // Like the splash, a window that goes leaves no window active.
    {
        // The widget is destroyed as the scope ends, which leaves no active window, as the splash
        // does.
        QWidget other;
        ASSERT_TRUE(ShowActive(other));
    }
    Settle();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    form->FormActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

// A second start while a dialog of the program is open brings the program
// forward with the dialog on top, where the keyboard goes.
TEST_F(MainWindow, ASecondStartBringsTheProgramForwardWithItsDialogOnTop)
{
    StartAndShow();
    // This test's process claims the single instance. The guard's activation requests then reach
    // the window that is listening.
    ASSERT_EQ(EnforceSingleInstance(), TInstanceStart::Run);
    form->ListenToOtherInstances(InstanceGuard());
    TRaiseOrder order;
    QWidget* dialog = nullptr;
    QWidget* active = nullptr;
    WhenModal<QDialog>([&](QDialog* editor) {
        dialog = editor;
        // The filters are installed inside the callback, once the dialog exists, so that both
        // raises are recorded in the order they happen.
        form->installEventFilter(&order);
        editor->installEventFilter(&order);
        Q_EMIT InstanceGuard()->ActivateRequested();
        (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == editor; }, 2000);
        active = QApplication::activeWindow();
        editor->reject();
    });
    form->UserDefinedAverage->trigger();
    // The instance claimed above is released once the dialog has closed.
    ReleaseSingleInstance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(order.raised, QList<QObject*>({form.get(), dialog})) << "the dialog raised last, over the window";
    EXPECT_EQ(active, dialog);
}

// A second start while a menu is open closes the menu, as a click anywhere
// else would: raised over it, the menu would stay open out of sight and take
// the next key the user types ("x": Exit).
TEST_F(MainWindow, ASecondStartClosesAnOpenMenuInsteadOfHidingIt)
{
    StartAndShow();
    ASSERT_EQ(EnforceSingleInstance(), TInstanceStart::Run);
    form->ListenToOtherInstances(InstanceGuard());
    QTest::keyClick(form.get(), Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->FileMenu->isVisible(); }, 2000)) << "Alt+F opened File";
    // The request arrives while the File menu is open; the posted events are delivered so that the
    // menu has had its chance to close.
    Q_EMIT InstanceGuard()->ActivateRequested();
    DeliverPostedEvents();
    EXPECT_FALSE(form->FileMenu->isVisible());
    // No popup left to take the keyboard: the window system sends keys to
    // the active popup before any window.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    ReleaseSingleInstance();
}

TEST_F(MainWindow, TextMessagesArriveOverTheInstanceSocket)
{
    EnableTestScreen(tabComparisonList);
    StartAndShow();
    ASSERT_EQ(EnforceSingleInstance(), TInstanceStart::Run);
    form->ListenToOtherInstances(InstanceGuard());
    // Sent from another thread, as from another program: this thread's
    // event loop reads the message and answers it.
    std::atomic<bool> sent{false};
    // SendToRunningInstance blocks until answered, so it runs on another thread while this
    // thread's qWait loops keep the event loop reading the socket. Both loops share one 5 s timer.
    std::thread sender([&] { sent = SendToRunningInstance(QStringLiteral("QVB02")); });
    QElapsedTimer waited;
    waited.start();
    while (form->TabIndex() != tabComparisonList && waited.elapsed() < 5000)
        QTest::qWait(10);
    while (!sent && waited.elapsed() < 5000)
        QTest::qWait(10);
    // The thread is joined before `sent` is checked, so the checks never race with the send.
    sender.join();
    EXPECT_TRUE(sent) << "answered";
    EXPECT_EQ(ScreenShown(), QStringLiteral("tab 2"));
    ReleaseSingleInstance();
}

TEST_F(MainWindow, PreviewsKeysForTheScreen)
{
    EnableTestScreen(tabTwoCity);
    EnableTestScreen(tabGraphs);
    StartAndShow();
    ClickTab(tabGraphs);
    ASSERT_TRUE(Screen());
    QString typed;
    // The handler is set directly, as a screen's would be.
    form->FOnFormKeyPress = [&typed](QObject*, QChar& key) { typed += key; };
    // Keys go to the widget with the focus, as the keyboard's do.
    Screen()->setFocus();
    // Falls back to the window itself when nothing holds the focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    QTest::keyClick(target, Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(typed, QStringLiteral("a"));
    // The screen sees the key both going down and coming up, as well as being typed.
    EXPECT_EQ(Screen()->keysDown, QList<int>{Qt::Key_A});
    EXPECT_EQ(Screen()->keysUp, QList<int>{Qt::Key_A});

    // A key the screen takes on its way down is not typed.
    Screen()->swallowKeys = true;
    QTest::keyClick(target, Qt::Key_B, Qt::NoModifier);
    EXPECT_EQ(typed, QStringLiteral("a"));

    // A tab change lets go of the screen's handler.
    ClickTab(tabTwoCity);
    // The two-city screen is built from the test screen here, and the graphs screen's handler is
    // cleared with it.
    EXPECT_FALSE(form->FOnFormKeyPress);
}

TEST_F(MainWindow, PostsTheCitiesUnderTheScreensName)
{
    StartAndShow();
    BaseCityRec = MardoData->cities->UsNatCity;
    DestCityRec = MardoData->cities->CanNatCity;
    // Cleared so that only the posts made by this call are counted. With true there are four
    // posts, and only the last one flushes.
    recorder->posts.clear();
    form->PostActivity(true);
    ASSERT_EQ(recorder->posts.size(), 4);
    const QStringList names = {QStringLiteral("BaseCity"), QStringLiteral("BaseCityId"),
                               QStringLiteral("DestinationCity"), QStringLiteral("DestinationCityId")};
    const QStringList values = {BaseCityRec.city.Text(), QString::number(BaseCityRec.cityCode),
                                DestCityRec.city.Text(), QString::number(DestCityRec.cityCode)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(recorder->posts[i].screen, QStringLiteral("Two City Comparison"));
        EXPECT_EQ(recorder->posts[i].name, names[i]);
        EXPECT_EQ(recorder->posts[i].value, values[i]);
        EXPECT_EQ(recorder->posts[i].flush, i == 3);
    }
    recorder->posts.clear();
    form->PostActivity(false);
    // With false, even the last post does not flush.
    EXPECT_FALSE(recorder->posts.last().flush);
}

TEST_F(MainWindow, OffersOnlyTheCommandsThatExist)
{
    StartAndShow();
    // No deleted average to restore in the sample data.
    EXPECT_FALSE(form->RestoreDeletedAverages->isEnabled());
    // Each of these must be enabled with the sample data; the failure message names the item.
    for (QAction* offered :
         {form->ExitItem, form->ReliabilityStatistics, form->ViewMethodology, form->FilterAreasMenu->menuAction(),
          form->LoadLibrary, form->PlatformLocation, form->VisitWebSite, form->CheckForUpdates, form->AutomaticUpdates, form->ProxyServerSetup,
          form->OnCurrentScreen, form->Contents, form->HelpMethodology, form->HowToOrder, form->CourseCrosswalk,
          form->Tutorial, form->TechnicalSupport, form->Glossary, form->LicenseAgreement, form->AboutItem,
          form->AboutQel, form->InstallationInformation, form->BaseCity, form->DestinationCity,
          form->CopyToClipboardMenu->menuAction(), form->PrintItem, form->UserDefinedAverage, form->SalarySurveys, form->ExportToPDF,
          form->EMailCurrentScreen})
        EXPECT_TRUE(offered->isEnabled()) << offered->text().toStdString();
}

TEST_F(MainWindow, InstallationInformationShowsTheSupportReport)
{
    StartAndShow();
    WhenModal<TInstallInfoForm>(
        [](TInstallInfoForm* report) {
            // The report must offer e-mail and carry its list of installed items, which starts on
            // a line of its own.
            EXPECT_EQ(report->windowTitle(), QStringLiteral("Ombrant Installation Information"));
            EXPECT_TRUE(report->sbEmail->isEnabled());
            EXPECT_TRUE(report->Report()->toPlainText().contains(QStringLiteral("\nInstalled Ombrants\t")));
            report->reject();
        },
        TModalEnd::MustClose);
    form->InstallationInformation->trigger();
}

TEST_F(MainWindow, HelpTopicsOpenTheirPagesInTheHelpWindow)
{
    StartAndShow();
    const struct {
        QAction* item;
        QString page;
    } cases[] = {
        {form->OnCurrentScreen, QStringLiteral("help/5015.html")}, {form->Contents, QStringLiteral("help/5005.html")},
        {form->ViewMethodology, QStringLiteral("help/5010.html")}, {form->HelpMethodology, QStringLiteral("help/5010.html")},
        {form->HowToOrder, QStringLiteral("help/4035.html")},      {form->LicenseAgreement, QStringLiteral("help/4015.html")},
        {form->AboutQel, QStringLiteral("help/4005.html")},        {form->Tutorial, QStringLiteral("pl/help/4335.html")},
    };
    // The first window seen is kept, and every later topic must open in that same window.
    const THelpWindow* window = nullptr;
    for (const auto& c : cases) {
        c.item->trigger();
        EXPECT_EQ(HelpPageShown(), QDir(folder.ProgramFolder()).filePath(c.page)) << c.item->text().toStdString();
        if (!window)
            window = CurrentHelpWindow();
        EXPECT_EQ(CurrentHelpWindow(), window) << "one help window for every topic";
    }
    // Every topic is a local page, so no URL goes to the browser and no "missing page" box
    // appears. The tutorial page lies under "pl/help", not "help".
    EXPECT_TRUE(opened.isEmpty()) << "no browser is needed";
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << "every page is installed";

    // The tutorial walks through the two-city screen.
    ASSERT_NE(window, nullptr);
    const QString tutorial = window->Browser->toPlainText();
    for (const char* step : {"Pick the base city", "Pick the destination city", "Enter the salary",
                             "Read the table and the level", "Choose the currencies", "Print the comparison"})
        EXPECT_TRUE(tutorial.contains(QLatin1String(step))) << step;
}

// F1 opens the current screen's topic, as Help, On Current Screen does.
TEST_F(MainWindow, F1OpensTheCurrentScreensHelp)
{
    StartAndShow();
    ASSERT_TRUE(ShowActive(*form));
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_EQ(HelpPageShown(), QDir(folder.ProgramFolder()).filePath(QStringLiteral("help/5015.html")));
}

TEST_F(MainWindow, WebCommandsOpenTheMakersPages)
{
    StartAndShow();
    const struct {
        QAction* item;
        QString address;
    } cases[] = {
        {form->VisitWebSite, QStringLiteral("https://www.qel.example")},
        {form->CourseCrosswalk, QStringLiteral("https://www.qel.example/qvb/ombrantxwalk#ZD")},
        {form->TechnicalSupport, QStringLiteral("https://www.qel.example/TechSupport/NewTechFaq/index.htm")},
        {form->Glossary, QStringLiteral("https://www.qel.example/glossary")},
    };
    for (const auto& c : cases) {
        opened.clear();
        c.item->trigger();
        // Each item opens exactly one address.
        EXPECT_EQ(opened, QList<QUrl>{QUrl(c.address)}) << c.item->text().toStdString();
    }
    // A stored web site address replaces the built-in one, and the glossary path is appended to
    // it.
    SetPlatformValue(QStringLiteral("WebSiteURL"), QStringLiteral("https://qel.test"));
    opened.clear();
    form->Glossary->trigger();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://qel.test/glossary"))});
}

TEST_F(MainWindow, ReliabilityStatisticsBelongToTheGraphs)
{
    StartAndShow();
    form->ReliabilityStatistics->trigger();
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral("Reliability statistics may be accessed only while viewing graphs.")});
    int shown = 0;
    // Once something takes over the item, with the window itself as owner, a trigger runs its
    // handler instead of the refusal.
    form->TakeOverMenuItem(TSharedMenuItem::ReliabilityStatistics, form.get(), [&shown] { ++shown; });
    form->ReliabilityStatistics->trigger();
    EXPECT_EQ(shown, 1);
}

TEST_F(MainWindow, FiltersTheAreas)
{
    StartAndShow();
    // The menu sets its check marks as it is about to show, so the signal is emitted by hand to
    // refresh them.
    Q_EMIT form->FilterAreasMenu->aboutToShow();
    EXPECT_TRUE(form->FilterItems[vdfAll]->isChecked());
    form->FilterItems[vdfEU]->trigger();
    EXPECT_EQ(MardoData->VDataFilter(), vdfEU);
    // The filter is changed outside the menu; the next refresh must follow it.
    MardoData->SetVDataFilter(vdfUS_Can);
    Q_EMIT form->FilterAreasMenu->aboutToShow();
    EXPECT_TRUE(form->FilterItems[vdfUS_Can]->isChecked());
    EXPECT_FALSE(form->FilterItems[vdfEU]->isChecked());
}

TEST_F(MainWindow, TheUpdateMenuFollowsTheDisableSwitch)
{
    StartAndShow();
    // Only the exact lowercase "false" counts as "not disabled". "False", "true" and an empty
    // value all give the Enable caption, while nothing stored at all gives Disable.
    const struct {
        QString stored;
        QString caption;
    } cases[] = {
        {QStringLiteral("false"), QStringLiteral("Disable Automatic Check for Updates")},
        {QStringLiteral("False"), QStringLiteral("Enable Automatic Check for Updates")},
        {QStringLiteral("true"), QStringLiteral("Enable Automatic Check for Updates")},
        {QString(), QStringLiteral("Enable Automatic Check for Updates")},
    };
    EXPECT_EQ(form->AutomaticUpdates->text(), QStringLiteral("Disable Automatic Check for Updates")) << "nothing stored";
    for (const auto& c : cases) {
        SetPlatformValue(QStringLiteral("DisableUpdates"), c.stored);
        form->ReadUpdateMenuState();
        EXPECT_EQ(form->AutomaticUpdates->text(), c.caption) << c.stored.toStdString();
    }
}

TEST_F(MainWindow, SwitchingAutomaticUpdatesNeedsTheUpdater)
{
    StartAndShow();
    // Without an updater the switch is refused and nothing is stored.
    form->AutomaticUpdates->trigger();
    EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("The update program is not installed.")});
    EXPECT_EQ(PlatformValue(QStringLiteral("DisableUpdates")), QStringLiteral("<none>"));

    // With an updater present, each trigger flips the stored switch and the caption with it.
    PlaceUpdater();
    form->AutomaticUpdates->trigger();
    EXPECT_EQ(PlatformValue(QStringLiteral("DisableUpdates")), QStringLiteral("true"));
    EXPECT_EQ(form->AutomaticUpdates->text(), QStringLiteral("Enable Automatic Check for Updates"));
    form->AutomaticUpdates->trigger();
    EXPECT_EQ(PlatformValue(QStringLiteral("DisableUpdates")), QStringLiteral("false"));
    EXPECT_EQ(form->AutomaticUpdates->text(), QStringLiteral("Disable Automatic Check for Updates"));
}

TEST_F(MainWindow, ChecksForUpdatesOnDemand)
{
    StartAndShow();
    form->CheckForUpdates->trigger();
    EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("The update program is not installed.")});
    const QString ran = PlaceUpdater();
    form->CheckForUpdates->trigger();
    // A run on demand passes "/v", so the script records "[/v]\n".
    EXPECT_EQ(WaitForFile(ran), QByteArray("[/v]\n"));

    // An updater that other users could have replaced is not started, and
    // the user is told why.
    QFile::remove(ran);
    const QString pl = folder.PathOf(QStringLiteral("pl"));
    ::chmod(QFile::encodeName(pl).constData(), 0777);
    presenter.Clear();
    form->CheckForUpdates->trigger();
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral("The update program ") + pl + QStringLiteral("/QelUpdate is not started.\r\r") +
                          QStringLiteral("The folder ") + pl + QStringLiteral(" may be changed by other users.")});

    // One on a removable drive runs only when the user says so.
    ::chmod(QFile::encodeName(pl).constData(), 0755);
    // The root is a fixed drive, and the test folder sits on a removable vfat drive.
    UseTestVolumes(QList<Volume>{{QStringLiteral("/"), QStringLiteral("ext4"), {}, true, false},
                                       {folder.Path(), QStringLiteral("vfat"), {}, true, true}});
    presenter.Clear();
    // Answers are queued in order: No to the first question, so nothing runs; then Yes, and the
    // updater runs.
    presenter.Answer(mrNo);
    form->CheckForUpdates->trigger();
    EXPECT_EQ(presenter.Messages(),
              QStringList{pl + QStringLiteral(" is on a removable drive. Run programs from it?")});
    presenter.Answer(mrYes);
    form->CheckForUpdates->trigger();
    EXPECT_EQ(WaitForFile(ran), QByteArray("[/v]\n"));
    // The real volume list is restored for the tests that follow.
    UseTestVolumes(std::nullopt);
}

TEST_F(MainWindow, StartsTheUpdaterWhenACheckIsDue)
{
    const QString ran = PlaceUpdater();
    ASSERT_TRUE(Start());
    TickSplashTimer();
    // Neither the record of the data folder nor the updater's run may happen while the window is
    // still hidden.
    EXPECT_EQ(PlatformValue(QStringLiteral("VeridUriDir")), QStringLiteral("<none>")) << "not before the window shows";
    EXPECT_FALSE(QFile::exists(ran)) << "not before the window shows";
    form->show();
    // With nothing stored the check is due, and a start-up run passes no arguments, so the record
    // is "[]".
    EXPECT_EQ(WaitForFile(ran), QByteArray("[]\n")) << "nothing stored: due";
    EXPECT_TRUE(StartUpFinished());
}

// Unasked, the start-up run passes over an updater that may not run
// without a word.
struct UnaskedUpdaterCase {
    const char* what;
    // The mode given to the updater's folder.
    mode_t folderMode;
    const char* fileSystem; // of a drive holding the test's folder; none: a fixed drive
    // Whether the drive holding the test's folder is listed as removable.
    bool removable;
};

// Google Test prints a parameter through this function, so a failure names the case rather than
// dumping its bytes.
void PrintTo(const UnaskedUpdaterCase& c, std::ostream* os)
{
    *os << c.what;
}

class StartUpUpdate : public MainWindow, public testing::WithParamInterface<UnaskedUpdaterCase> {};

TEST_P(StartUpUpdate, SkipsAnUpdaterThatMayNotRunUnasked)
{
    const UnaskedUpdaterCase& c = GetParam();
    const QString ran = PlaceUpdater();
    ::chmod(QFile::encodeName(folder.PathOf(QStringLiteral("pl"))).constData(), c.folderMode);
    if (c.fileSystem)
        UseTestVolumes(QList<Volume>{{QStringLiteral("/"), QStringLiteral("ext4"), {}, true, false},
                                           {folder.Path(), QString::fromLatin1(c.fileSystem), {}, true, c.removable}});
    ASSERT_TRUE(Start());
    form->show();
    ASSERT_TRUE(StartUpFinished());
    EXPECT_FALSE(QFile::exists(ran));
    // Silence is required: no run, and no box. On failure, any messages are printed joined by "|".
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    UseTestVolumes(std::nullopt);
}

// Two folders others may write to (0777, 0775) on the fixed root, then a folder of mode 0755 on a
// removable drive and on a network drive.
const UnaskedUpdaterCase kUnaskedUpdaterCases[] = {
    {"InAFolderEveryUserMayWrite", 0777, nullptr, false},
    {"InAFolderItsGroupMayWrite", 0775, nullptr, false},
    {"OnARemovableDrive", 0755, "vfat", true},
    {"OnANetworkDrive", 0755, "nfs4", false},
};
// The case's name becomes the test's name, so it must consist of letters only.
INSTANTIATE_TEST_SUITE_P(Updater, StartUpUpdate, testing::ValuesIn(kUnaskedUpdaterCases),
                         [](const testing::TestParamInfo<UnaskedUpdaterCase>& param) { return param.param.what; });

TEST_F(MainWindow, StartsNoUpdaterWhenChecksAreSwitchedOff)
{
    const QString ran = PlaceUpdater();
    SetPlatformValue(QStringLiteral("DisableUpdates"), QStringLiteral("true"));
    ASSERT_TRUE(Start());
    form->show();
    ASSERT_TRUE(StartUpFinished());
    EXPECT_FALSE(QFile::exists(ran));
}

TEST_F(MainWindow, ClosingSavesTheSettingsInOrder)
{
    QStringList saved;
    // The saves run in the order they were registered. The first one checks that the settings
    // registry is still open while the saves run.
    RegisterSettingsSaveFunc([&] {
        saved << QStringLiteral("first");
        EXPECT_NE(SettingsRegistry, nullptr);
        return true;
    });
    RegisterSettingsSaveFunc([&] {
        saved << QStringLiteral("second");
        return true;
    });
    EnableTestScreen(tabGraphs);
    StartAndShow();
    ClickTab(tabGraphs);
    TestScreen::events.clear();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(saved, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    // Closing closes the screen at once and frees it later from the event loop, so "freed" appears
    // only after Settle.
    EXPECT_EQ(TestScreen::events, QStringList{QStringLiteral("closed tab 1")}) << "freed from the event loop";
    EXPECT_EQ(form->child, nullptr);
    Settle();
    EXPECT_EQ(TestScreen::events, QStringList({QStringLiteral("closed tab 1"), QStringLiteral("freed tab 1")}));
    EXPECT_EQ(MardoData, nullptr) << "the area database is freed";
}

TEST_F(MainWindow, ASaveThatDeclinesKeepsTheProgramOpen)
{
    QStringList saved;
    // A save that returns false stops the close: the saves after it do not run, and the area
    // database stays.
    RegisterSettingsSaveFunc([&] {
        saved << QStringLiteral("table");
        return false;
    });
    RegisterSettingsSaveFunc([&] {
        saved << QStringLiteral("later");
        return true;
    });
    StartAndShow();
    EXPECT_FALSE(form->close());
    EXPECT_EQ(saved, QStringList{QStringLiteral("table")});
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(MardoData, nullptr);
}

TEST_F(MainWindow, ASaveThatFailsIsShownAndTheProgramCloses)
{
    // A save that throws is shown, and the close goes on regardless.
    RegisterSettingsSaveFunc([]() -> bool { throw EMyException(QStringLiteral("Error writing to the file: x")); });
    StartAndShow();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("Error writing to the file: x")});
    EXPECT_EQ(MardoData, nullptr);
}

TEST_F(MainWindow, UnsavedWorkAsksBeforeClosing)
{
    // The box shows the message without its two leading characters. The answers are queued in
    // order: OK for the error box, then No to the confirmation, which keeps the window open.
    RegisterSettingsSaveFunc(
        []() -> bool { throw EUnsavedWorkError(QStringLiteral("#>Error writing to the file: list.tbl")); });
    StartAndShow();
    presenter.Answer(mrOk);
    presenter.Answer(mrNo);
    EXPECT_FALSE(form->close());
    ASSERT_EQ(presenter.Boxes().size(), 2);
    EXPECT_EQ(presenter.Boxes()[0].message, QStringLiteral("Error writing to the file: list.tbl"));
    EXPECT_EQ(presenter.Boxes()[1].type, TMsgDlgType::mtConfirmation);
    EXPECT_NE(MardoData, nullptr);

    // OK again, then Yes this time, and the window closes.
    presenter.Answer(mrOk);
    presenter.Answer(mrYes);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(MardoData, nullptr);
}

TEST_F(MainWindow, AScreenGivesBackWhatItTookWhenItGoes)
{
    QStringList ran;
    TabScreenClass(tabGraphs).create = [&ran](QWidget* parent) -> TChildForm* {
        return new HoldingScreen(parent, false, ran);
    };
    StartAndShow();
    ClickTab(tabGraphs);
    EXPECT_EQ(form->ViewMenu->actions().first()->text(), QStringLiteral("Own View Item"));
    EXPECT_FALSE(form->CopyToClipboardMenu->menuAction()->isVisible());
    EXPECT_TRUE(form->CopyToClipboardItem->isVisible());
    // Every item the screen took must reach that screen's handler, each name landing once and in
    // order.
    for (QAction* item : {form->BaseCity, form->DestinationCity, form->CopyToClipboardItem, form->ReliabilityStatistics})
        item->trigger();
    QChar key = QLatin1Char('k');
    form->FOnFormKeyPress(nullptr, key);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("base"), QStringLiteral("destination"), QStringLiteral("picture"),
                                QStringLiteral("statistics"), QStringLiteral("k")}));
    ClickTab(tabTwoCity);
    // Cleared before the check, so that any run of the old screen's handlers during it would show.
    ran.clear();
    ExpectEverythingGivenBack();
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(MainWindow, AScreenThatFailsHalfWayLeavesNothingBehind)
{
    QStringList ran;
    TabScreenClass(tabGraphs).create = [&ran](QWidget* parent) -> TChildForm* {
        return new HoldingScreen(parent, true, ran);
    };
    StartAndShow();
    ClickTab(tabGraphs);
    EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("The screen cannot be built.")});
    // The constructor threw after taking everything, and the window must still have it all back.
    ExpectEverythingGivenBack();
    EXPECT_TRUE(ran.isEmpty());
}

// A screen that keeps what it took when it closes: only its destruction
// gives it back, and its destructor still uses the main window's items.
class LingeringScreen : public TChildForm {
public:
    // Ran is held by reference and must outlive the screen.
    LingeringScreen(QWidget* parent, QStringList& ran) : TChildForm(parent), ran_(ran)
    {
        TakeOverMenuItem(TSharedMenuItem::ReliabilityStatistics, [this] { ran_ << QStringLiteral("statistics"); });
    }
    // The destructor triggers the shared item while the screen is half destroyed. The main window
    // must no longer route the item to it.
    ~LingeringScreen() override { MainForm->ReliabilityStatistics->trigger(); }
    // Left empty, so that the screen keeps its takeover through the close and gives it up only in
    // its destructor.
    void FormClose() override {}

private:
    QStringList& ran_;
};

TEST_F(MainWindow, AScreenBeingDestroyedIsReachedNoMore)
{
    QStringList ran;
    TabScreenClass(tabGraphs).create = [&ran](QWidget* parent) -> TChildForm* {
        return new LingeringScreen(parent, ran);
    };
    StartAndShow();
    ClickTab(tabGraphs);
    ClickTab(tabTwoCity);
    EXPECT_TRUE(ran.isEmpty()) << "a handler of a screen half destroyed ran";
    // With no screen reached, the window's own refusal appears instead.
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral("Reliability statistics may be accessed only while viewing graphs.")});
}

TEST_F(MainWindow, TypedKeysReachTheScreensHandlerButCommandKeysDoNot)
{
    EnableTestScreen(tabGraphs);
    StartAndShow();
    ClickTab(tabGraphs);
    ASSERT_TRUE(Screen());
    QString typed;
    form->InstallKeyPressHandler(Screen(), [&typed](QObject*, QChar& key) { typed += key; });
    Screen()->setFocus();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    // Plain and shifted letters are typed. Alt, Ctrl, Ctrl+F11, Tab and Backtab are not.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool typed;
    } cases[] = {{Qt::Key_S, Qt::NoModifier, true},
                 {Qt::Key_S, Qt::ShiftModifier, true},
                 {Qt::Key_S, Qt::AltModifier, false},
                 {Qt::Key_C, Qt::ControlModifier, false},
                 {Qt::Key_F11, Qt::ControlModifier, false},
                 // They move the focus.
                 {Qt::Key_Tab, Qt::NoModifier, false},
                 {Qt::Key_Backtab, Qt::ShiftModifier, false}};
    for (const auto& c : cases) {
        typed.clear();
        Screen()->keysDown.clear();
        target->setFocus();
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_EQ(!typed.isEmpty(), c.typed) << QKeySequence(int(c.key) | int(c.modifiers)).toString().toStdString();
        // Key down still sees every key (the modifier keys' own first).
        ASSERT_FALSE(Screen()->keysDown.isEmpty());
        // The modifier's own key-down comes first, so the last entry is the main key.
        EXPECT_EQ(Screen()->keysDown.last(), int(c.key));
    }

    // A chord let go modifier first (Ctrl up before F11, as quick fingers and
    // xdotool do) still reaches the screen's key-up as Ctrl+F11.
    target->setFocus();
    Screen()->modifiersUp.clear();
    // Ctrl is released before F11: the release event carries no modifiers.
    QTest::keyPress(target, Qt::Key_F11, Qt::ControlModifier);
    QTest::keyRelease(target, Qt::Key_F11, Qt::NoModifier);
    ASSERT_FALSE(Screen()->modifiersUp.isEmpty());
    EXPECT_EQ(Screen()->modifiersUp.last(), Qt::KeyboardModifiers(Qt::ControlModifier));
    QTest::keyClick(target, Qt::Key_F11);
    // A later plain F11 must not inherit the Ctrl remembered from the chord.
    EXPECT_EQ(Screen()->modifiersUp.last(), Qt::KeyboardModifiers()) << "a later F11 alone is F11 alone";
}

TEST_F(MainWindow, RegisteredCommandsAreOfferedWhileTheyMayRun)
{
    int runs = 0;
    bool mayRun = false;
    // A command with a run function and a may-run check. The empty registration leaves Salary
    // Surveys with neither, so the item is disabled.
    MenuCommand(TMenuCommand::RestoreDeletedAverages) = {[&runs] { ++runs; }, [&mayRun] { return mayRun; }};
    MenuCommand(TMenuCommand::SalarySurveys) = {};
    StartAndShow();
    EXPECT_FALSE(form->SalarySurveys->isEnabled()) << "not registered";
    // The menu re-checks each command as it is about to show, which is why the signal is sent
    // after each change to mayRun.
    Q_EMIT form->HelpMenu->aboutToShow();
    EXPECT_FALSE(form->RestoreDeletedAverages->isEnabled());
    mayRun = true;
    Q_EMIT form->HelpMenu->aboutToShow();
    ASSERT_TRUE(form->RestoreDeletedAverages->isEnabled());
    form->RestoreDeletedAverages->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainWindow, GoingBackToTheLastTabRunsTheScreensRestoreHooks)
{
    int restored = 0;
    EnableTestScreen(tabImmigration, [] { return false; });
    TabScreenClass(tabGraphs).restoreHook = [&restored](TChildForm*) { ++restored; };
    StartAndShow();
    DestCityRec = MardoData->cities->UsNatCity;
    // The immigration check fails, so the window returns to the two-city tab, and the restore hook
    // registered for the graphs tab runs once.
    form->CopyDataReceived(QStringLiteral("QVB 3"));
    EXPECT_EQ(form->TabIndex(), tabTwoCity);
    EXPECT_EQ(restored, 1);
}

TEST_F(MainWindow, KeepsItsWidth)
{
    StartAndShow();
    // 900 is asked for; the frame's width must still not exceed MaxWidth.
    form->resize(900, form->height());
    Settle();
    EXPECT_LE(form->frameGeometry().width(), form->MaxWidth);
}

} // namespace
