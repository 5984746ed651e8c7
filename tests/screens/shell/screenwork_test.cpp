// No screen is replaced or freed while it works: whatever asks for another
// tab while a modal window of the screen is open, or while work of the
// screen lets events through (the printer run, the folder search, the
// progress window), the change waits until the window or the work has
// ended, and then it is carried out (the last request wins).

#include "screensfixture.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "foundation/busyguard.h"
#include "foundation/drivesearch.h"
#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "foundation/widgets/helpwindow.h"
#include "foundation/widgets/barwaitform.h"
#include "foundation/widgets/modalwindow.h"
#include "foundation/widgets/numedit.h"
#include "platform/pathcase.h"
#include "report/print/printerjob.h"
#include "report/print/reportprinter.h"
#include "comms/mailclient.h"
#include "screens/twocity/twocityform.h"
#include "support/modaldriver.h"
#include "support/userfolderenv.h"
#include "support/scriptedfinder.h"

#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPrinter>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>
#include <QTimer>
#include <functional>
#include <optional>

namespace {

// What a screen runs while it works; Source asks for another tab while the
// work lets events through.
using TWork = std::function<void(QWidget& screen, const std::function<void()>& source)>;

// A screen that works when the main window's Print asks it to, and says
// when its work has ended (after which it touches itself, as a screen's
// code does: on a freed screen that is a use after free).
class WorkingScreen : public TChildForm {
public:
    WorkingScreen(QWidget* parent, TWork& work, std::function<void()>& source)
        : TChildForm(parent), work_(work), source_(source)
    {
    }
    ~WorkingScreen() override { TestScreen::events << QStringLiteral("freed working"); }
    void FormClose() override
    {
        TestScreen::events << QStringLiteral("closed working");
        TChildForm::FormClose();
    }
    void PrintScreen() override
    {
        work_(*this, source_);
        workEnded_ = true;
        TestScreen::events << QStringLiteral("work ended");
    }

private:
    TWork& work_;
    std::function<void()>& source_;
    bool workEnded_ = false;
};

class ScreenWork : public ScreensFixture {
protected:
    ScreenWork()
    {
        // The data library where the program looks first, and a second
        // copy for the Platform Location command to move to.
        folder.CopyTree(QStringLiteral(ZENTRIMO_LIBRARY_DIR), QStringLiteral("platform"));
        folder.CopyTree(QStringLiteral(ZENTRIMO_LIBRARY_DIR), QStringLiteral("other"));
        folder.CopyBuiltFiles({QStringLiteral("ZdTwoCity.prt"), QStringLiteral("GraphComp.prt"), QStringLiteral("ZdUserDef.prt")});
        ClearPathCaseCache();
        QDir().mkpath(folder.PathOf(QStringLiteral("search/below")));
        EnableTestScreen(tabGraphs);
        TabScreenClass(tabComparisonList).create = [this](QWidget* parent) -> TChildForm* {
            return new WorkingScreen(parent, work, source);
        };
        StartAndShow();
        EXPECT_TRUE(ShowActive(*form));
    }

    TWork work;
    std::function<void()> source;
    ScriptedFinder finder;
};

// ------------------------------------------------------------ the works

void UnderADialog(QWidget&, const std::function<void()>& source)
{
    QDialog dialog;
    WhenModal<QDialog>([&source](QDialog* shown) {
        source();
        shown->accept();
    });
    RunModal(dialog);
}

TWork UnderAMessageBox(ScriptedPresenter& presenter)
{
    return [&presenter](QWidget&, const std::function<void()>& source) {
        presenter.WhileNextBoxOpen(source);
        MessageDialog(QString(), QStringLiteral("Working."), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
    };
}

TWork DuringTheFolderSearch(const QString& start)
{
    return [start](QWidget&, const std::function<void()>& source) {
        // The search lets events through from its start.
        QTimer::singleShot(0, source);
        QString name;
        QString found;
        SearchFolderTreeForFiles(start, {QStringLiteral("wanted.txt")}, QStringLiteral("*.*"), {}, name, 0, found);
    };
}

void DuringTheWaitWindow(QWidget& screen, const std::function<void()>& source)
{
    QTimer::singleShot(0, source);
    ShowWaitForm(QStringLiteral("Working"), &screen, true);
    SetWaitProgress(50, true);
    HideWaitForm();
}

TEST_F(ScreenWork, AChangeAskedForWhileAScreenWorksWaitsForTheWorkToEnd)
{
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(folder.PathOf(QStringLiteral("printed.pdf")));
    const auto message = [this](int tab) { return [this, tab] { form->CopyDataReceived(QStringLiteral("QVB %1").arg(tab)); }; };
    const auto click = [this](int tab) {
        return [this, tab] { QTest::mouseClick(form->Tabs, Qt::LeftButton, {}, form->Tabs->tabRect(tab).center()); };
    };
    // Ctrl+Tab or Ctrl+Shift+Tab to the tab, typed into the main window
    // (which the print status window may have taken the keyboard from).
    const auto keyboard = [this](int tab) {
        return [this, tab] {
            QApplication::setActiveWindow(form.get());
            QWidget* focused = QApplication::focusWidget();
            QWidget* target = focused && focused->window() == form.get() ? focused : form.get();
            const bool next = tab == (form->TabIndex() + 1) % form->Tabs->count();
            QTest::keyClick(target, next ? Qt::Key_Tab : Qt::Key_Backtab,
                            next ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        };
    };
    int moves = 0;
    const auto platformLocation = [this, &moves](int) {
        return [this, &moves] {
            finder.pick = folder.PathOf(++moves % 2 ? QStringLiteral("other") : QStringLiteral("platform"));
            presenter.Answer(mrYes);
            form->PlatformLocation->trigger();
        };
    };
    enum TScreen { Working, TwoCity };
    const struct {
        const char* source;
        std::function<std::function<void()>(int tab)> makeSource;
        const char* work;
        TScreen screen;
        TWork run;
        int asked;
        // Where the program is once the work has ended; the screen's own tab
        // when the request never arrives.
        int after;
    } cases[] = {
        {"another program's message", message, "a modal dialog", Working, UnderADialog, tabGraphs, tabGraphs},
        {"the Platform Location command", platformLocation, "a modal dialog", Working, UnderADialog, tabTwoCity, tabTwoCity},
        {"another program's message", message, "a message box", Working, UnderAMessageBox(presenter), tabGraphs, tabGraphs},
        {"the Platform Location command", platformLocation, "a message box", Working, UnderAMessageBox(presenter),
         tabTwoCity, tabTwoCity},
        {"another program's message", message, "the printer run", TwoCity, {}, tabGraphs, tabGraphs},
        // The main window is disabled while the printer runs.
        {"a click", click, "the printer run", TwoCity, {}, tabGraphs, tabTwoCity},
        {"the keyboard", keyboard, "the printer run", TwoCity, {}, tabGraphs, tabGraphs},
        {"another program's message", message, "the folder search", Working,
         DuringTheFolderSearch(folder.PathOf(QStringLiteral("search"))), tabGraphs, tabGraphs},
        {"a click", click, "the folder search", Working, DuringTheFolderSearch(folder.PathOf(QStringLiteral("search"))),
         tabGraphs, tabGraphs},
        {"the keyboard", keyboard, "the folder search", Working,
         DuringTheFolderSearch(folder.PathOf(QStringLiteral("search"))), tabGraphs, tabGraphs},
        {"another program's message", message, "the wait window", Working, DuringTheWaitWindow, tabGraphs, tabGraphs},
        {"a click", click, "the wait window", Working, DuringTheWaitWindow, tabGraphs, tabGraphs},
        {"the keyboard", keyboard, "the wait window", Working, DuringTheWaitWindow, tabGraphs, tabGraphs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " during " + c.work);
        const int ownTab = c.screen == Working ? int(tabComparisonList) : int(tabTwoCity);
        form->RequestTabChange(ownTab, TTabChangeGuard::NotAsked);
        Settle();
        ASSERT_EQ(form->TabIndex(), ownTab);
        QPointer<TChildForm> working = form->child;
        TestScreen::events.clear();
        std::function<void()> asking = c.makeSource(c.asked);
        // The printer run lets events through after every word: the request
        // comes with the first of them.
        QTimer duringThePrint;
        if (c.screen == TwoCity) {
            // A new file: OK asks nothing more.
            QFile::remove(Printer().outputFileName());
            duringThePrint.setInterval(0);
            QObject::connect(&duringThePrint, &QTimer::timeout, [&] {
                if (!PrinterPrinting())
                    return;
                duringThePrint.stop();
                asking();
                TestScreen::events << QStringLiteral("asked");
            });
            duringThePrint.start();
            WhenModal<QDialog>([](QDialog* dialog) { dialog->accept(); });
        } else {
            work = c.run;
            source = [&asking] {
                asking();
                TestScreen::events << QStringLiteral("asked");
            };
        }

        form->PrintItem->trigger();
        if (c.screen == TwoCity)
            TestScreen::events << QStringLiteral("work ended");
        EXPECT_EQ(TestScreen::events.mid(0, 2), QStringList({QStringLiteral("asked"), QStringLiteral("work ended")}))
            << TestScreen::events.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(form->child, working.data()) << "the screen stays until its work has ended";
        EXPECT_EQ(form->TabIndex(), ownTab);

        Settle();
        EXPECT_EQ(form->TabIndex(), c.after);
        EXPECT_EQ(working.isNull(), c.after != ownTab);
        if (c.after == tabTwoCity) {
            EXPECT_NE(qobject_cast<TTwoCityForm*>(form->child), nullptr);
        } else {
            const auto* shown = qobject_cast<TestScreen*>(form->child);
            EXPECT_TRUE(shown && shown->name == QStringLiteral("tab 1"));
        }
        EXPECT_FALSE(ProgramBusy());
    }
}

// Two requests for different tabs while a dialog is open: when it closes,
// the later request's tab shows, and the tab changes once (the earlier
// request's screen is never made).
TEST_F(ScreenWork, OfTwoRequestsWhileADialogIsOpenTheLaterWins)
{
    int moves = 0;
    const std::function<void()> graphsMessage = [this] { form->CopyDataReceived(QStringLiteral("QVB 1")); };
    const std::function<void()> twoCityMessage = [this] { form->CopyDataReceived(QStringLiteral("QVB 0")); };
    // The new location's wage data are gone: back to the first tab.
    const std::function<void()> platformLocation = [this, &moves] {
        finder.pick = folder.PathOf(++moves % 2 ? QStringLiteral("other") : QStringLiteral("platform"));
        presenter.Answer(mrYes);
        form->PlatformLocation->trigger();
    };
    const struct {
        const char* requests;
        std::function<void()> first, second;
        int after;
    } cases[] = {
        {"two messages, the graphs last", twoCityMessage, graphsMessage, tabGraphs},
        {"two messages, the first tab last", graphsMessage, twoCityMessage, tabTwoCity},
        {"a message, then Platform Location", graphsMessage, platformLocation, tabTwoCity},
        {"Platform Location, then a message", platformLocation, graphsMessage, tabGraphs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requests);
        form->RequestTabChange(tabComparisonList, TTabChangeGuard::NotAsked);
        Settle();
        ASSERT_EQ(form->TabIndex(), tabComparisonList);
        TestScreen::events.clear();
        work = UnderADialog;
        source = [&c] {
            c.first();
            c.second();
        };
        form->PrintItem->trigger();
        EXPECT_EQ(form->TabIndex(), tabComparisonList) << "nothing changes while the dialog is open";
        Settle();
        EXPECT_EQ(form->TabIndex(), c.after);
        EXPECT_EQ(TestScreen::events.filter(QStringLiteral("made ")).join(QStringLiteral(", ")).toStdString(),
                  c.after == tabGraphs ? "made tab 1" : "")
            << TestScreen::events.join(QStringLiteral(", ")).toStdString();
    }
}

// A screen replaced while a call on it is still running goes from the
// window at once but is freed only once that call has returned to the
// event loop: the loops of its work that let events through (here the
// printer run of its report) never free it.
TEST_F(ScreenWork, AReplacedScreenIsFreedOnlyAfterTheCallsOnItsStackHaveReturned)
{
    form->RequestTabChange(tabTwoCity, TTabChangeGuard::NotAsked);
    Settle();
    const QPointer<TTwoCityForm> replaced = qobject_cast<TTwoCityForm*>(form->child);
    ASSERT_FALSE(replaced.isNull());
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(folder.PathOf(QStringLiteral("printed.pdf")));
    int pumps = 0;
    bool aliveThroughTheRun = true;
    QTimer duringTheRun;
    duringTheRun.setInterval(0);
    QObject::connect(&duringTheRun, &QTimer::timeout, [&] {
        if (!PrinterPrinting())
            return;
        ++pumps;
        aliveThroughTheRun = aliveThroughTheRun && !replaced.isNull();
    });
    bool goneFromTheWindow = false;
    bool aliveAfterTheRun = false;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        form->RequestTabChange(tabGraphs, TTabChangeGuard::NotAsked);
        goneFromTheWindow = form->child != replaced && !replaced->isVisible();
        duringTheRun.start();
        replaced->CallPrintInit(QStringLiteral("Table"), QStringLiteral("ZdTwoCity.prt"), true, false);
        duringTheRun.stop();
        aliveAfterTheRun = !replaced.isNull();
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(goneFromTheWindow);
    EXPECT_GT(pumps, 0) << "the printer run let events through";
    EXPECT_TRUE(aliveThroughTheRun);
    EXPECT_TRUE(aliveAfterTheRun);
    Settle();
    EXPECT_TRUE(replaced.isNull()) << "freed from the event loop";
}

// Closing the program would free the screen and the area data under the
// work: it is refused meanwhile, as the window system refuses it under a
// modal window, and works once the work has ended.
TEST_F(ScreenWork, TheProgramDoesNotCloseWhileAScreenWorks)
{
    form->RequestTabChange(tabComparisonList, TTabChangeGuard::NotAsked);
    Settle();
    std::optional<bool> closed;
    work = UnderAMessageBox(presenter);
    source = [&] { closed = form->close(); };
    form->PrintItem->trigger();
    EXPECT_EQ(closed, std::optional<bool>(false));
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(MardoData, nullptr);
    EXPECT_EQ(TestScreen::events.last(), QStringLiteral("work ended"));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(MardoData, nullptr);
}

// While a screen writes its reports for an export, the progress window
// lets events through: the main window takes no input meanwhile (its menus
// would start other work on the screen), and afterwards the focus is back
// where it was.
TEST_F(ScreenWork, TheMainWindowTakesNoInputWhileAScreenWritesItsReports)
{
    UserFolderEnvironment env(folder.Path());
    SetMailClientCommands({folder.PathOf(QStringLiteral("none/xdg-email")), QString()});
    form->RequestTabChange(tabTwoCity, TTabChangeGuard::NotAsked);
    Settle();
    auto* screen = qobject_cast<TTwoCityForm*>(form->child);
    ASSERT_NE(screen, nullptr);
    screen->SalaryEdit->setFocus();
    std::optional<bool> enabledWhileWriting;
    QTimer whileWriting;
    whileWriting.setInterval(0);
    QObject::connect(&whileWriting, &QTimer::timeout, [&] {
        if (!BarWaitForm())
            return;
        whileWriting.stop();
        enabledWhileWriting = form->isEnabled();
    });
    whileWriting.start();
    WhenModal<TfrmTwoCityEmail>([](TfrmTwoCityEmail* email) { email->reject(); }, TModalEnd::MustClose);
    form->ExportToPDF->trigger();
    SetMailClientCommands({});
    EXPECT_EQ(enabledWhileWriting, std::optional<bool>(false));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == screen->SalaryEdit; }, 5000))
        << "the focus is on " << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName())
                                                               : "nothing");
}

// Help opened over a dialog of a screen, then the dialog and the help closed
// in either order, then two quick tab changes and help over a dialog of
// another screen: the help window holds on to no dialog and no screen that
// is gone, and stays usable.
TEST_F(ScreenWork, TheHelpWindowOutlivesTheDialogsAndScreensItWasOpenedOver)
{
    EnableTestScreen(tabComparisonList);
    const struct {
        const char* what;
        bool helpFirst;
    } orders[] = {{"the dialog closes first", false}, {"the help closes first", true}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.what);
        form->RequestTabChange(tabTwoCity, TTabChangeGuard::NotAsked);
        Settle();
        ASSERT_NE(qobject_cast<TTwoCityForm*>(form->child), nullptr);
        WhenModal<QDialog>([&](QDialog* cityDialog) {
            ShowHelpContext(5185);
            ASSERT_NE(CurrentHelpWindow(), nullptr);
            if (order.helpFirst)
                CurrentHelpWindow()->close();
            cityDialog->reject();
        });
        form->DestinationCity->trigger();
        Settle();
        ASSERT_NE(CurrentHelpWindow(), nullptr);
        EXPECT_EQ(CurrentHelpWindow()->isVisible(), !order.helpFirst);

        ASSERT_TRUE(ShowActive(*form));
        PressKey(Qt::Key_Tab, Qt::ControlModifier);
        PressKey(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(form->TabIndex(), tabComparisonList);

        QDialog levels;
        WhenModal<QDialog>([](QDialog* shown) {
            ShowHelpContext(5225);
            shown->accept();
        });
        RunModal(levels);
        Settle();
        ASSERT_NE(CurrentHelpWindow(), nullptr);
        EXPECT_TRUE(CurrentHelpWindow()->isVisible());
        EXPECT_EQ(CurrentHelpWindow()->windowHandle()->transientParent(), nullptr) << "kept above a dialog that is gone";
        EXPECT_TRUE(HelpPageShown().endsWith(QStringLiteral("5225.html"))) << HelpPageShown().toStdString();
        CurrentHelpWindow()->close();
        EXPECT_FALSE(CurrentHelpWindow()->isVisible());
    }
}

} // namespace
