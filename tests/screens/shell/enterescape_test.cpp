// Enter and Escape in every window the program opens, typed as the keyboard
// types them: into the control that has the focus once the window shows.
// Enter does what the window names as its default (OK, Yes, Close, or what
// the window's own rule says, such as "next field"), and nothing else: no
// web page opens, no other button is pressed. Escape cancels (Cancel, No,
// or closes the window).

#include "screensfixture.h"

#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "comms/emailaccounts.h"
#include "comms/settingskeys.h"
#include "comms/widgets/emailaccountdlg.h"
#include "comms/widgets/emailpassworddlg.h"
#include "comms/widgets/installinfoform.h"
#include "comms/widgets/smtpdialogs.h"
#include "foundation/folderfinder.h"
#include "foundation/messagedialog.h"
#include "foundation/widgets/exceptform.h"
#include "foundation/widgets/finddirectoryform.h"
#include "foundation/widgets/messageform.h"
#include "foundation/widgets/modalwindow.h"
#include "platform/pathcase.h"
#include "platform/volumes.h"
#include "report/print/reportprinter.h"
#include "report/widgets/customreportform.h"
#include "report/widgets/printersetupform.h"
#include "report/widgets/printoptionforms.h"
#include "report/widgets/rpcprevform.h"
#include "screens/averages/userdefedit.h"
#include "screens/comparison/citylistdialogs.h"
#include "screens/comparison/model/citytable.h"
#include "screens/comparison/saltableform.h"
#include "screens/graphs/informationdialog.h"
#include "screens/pickers/arearadius.h"
#include "screens/pickers/browseareas.h"
#include "screens/pickers/inputarea.h"
#include "screens/pickers/zipsearchform.h"
#include "screens/prevwage/prevwageform.h"
#include "screens/shell/updatedialogform.h"
#include "screens/twocity/exchangerate.h"
#include "support/modaldriver.h"
#include "support/postedevents.h"
#include "support/samplecities.h"
#include "support/tabchain.h"
#include "support/testvolumes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

namespace {

// Turns a window's result into the word the expected strings use. 0 is what QDialog::reject gives,
// so a window closed by Cancel or Escape reads "cancelled". Any other unnamed result comes out as
// its number.
QString ResultName(int result)
{
    switch (result) {
    case 0: return QStringLiteral("cancelled");
    case mrOk: return QStringLiteral("OK");
    case mrCancel: return QStringLiteral("Cancel");
    case mrYes: return QStringLiteral("Yes");
    case mrNo: return QStringLiteral("No");
    default: return QString::number(result);
    }
}

// Drops the mnemonic marks so "&OK" reads "OK" in the narrated text. Every '&' is removed, so a
// doubled "&&" loses both.
QString Caption(const QAbstractButton* button)
{
    QString text = button->text();
    return text.remove(QLatin1Char('&'));
}

// Each test runs the program in a folder holding the library tree, the sibling program's tree and
// the built report and help files, with one stored e-mail account. The main form is started and
// shown, and Boston is the destination city, so that every screen and menu item in the cases has
// data behind it.
class EnterAndEscape : public ScreensFixture {
protected:
    EnterAndEscape()
    {
        // An empty volume list is set before anything is copied or started.
        UseTestVolumes(QList<Volume>{});
        folder.CopyTree(QStringLiteral(ZENTRIMO_LIBRARY_DIR), QStringLiteral("platform"));
        folder.CopyTree(QStringLiteral(ZENTRIMO_SIBLING_DIR), QStringLiteral("zudodida"));
        folder.CopyBuiltFiles({QStringLiteral("ZdTwoCity.prt"), QStringLiteral("GraphComp.prt"),
                               QStringLiteral("ZdUserDef.prt"), QStringLiteral("ZdGraph.prt"),
                               QStringLiteral("ZdTable.prt"), QStringLiteral("ZDMethodUS.pdf"),
                               QStringLiteral("oes2.rtf"), QStringLiteral("jobzone1.rtf"),
                               QStringLiteral("jobzone2.rtf"), QStringLiteral("jobzone3.rtf"),
                               QStringLiteral("jobzone4.rtf"), QStringLiteral("jobzone5.rtf"),
                               QStringLiteral("ZPCertMethod.pdf"), QStringLiteral("blank.html")});
        // Runs after the copies and before the start, so what is cached of the folder's paths is
        // not from before the copies.
        ClearPathCaseCache();
        StoreOneEmailAccount();
        // A printer that writes PDF files and has none yet: OK asks for one.
        Printer().setOutputFormat(QPrinter::PdfFormat);
        Printer().setOutputFileName(QString());
        // The program is started first, then the destination city is set on the running program.
        StartAndShow();
        DestCityRec = PickedCity(QStringLiteral("Boston, Massachusetts"));
    }
    // Steps in reverse of the set-up. The fixture's own presenter comes back first, since the
    // second test swaps it. The form is freed and Settle lets the pending events run before the
    // city table goes. The test volumes are dropped last.
    ~EnterAndEscape() override
    {
        SetMessagePresenter(&presenter);
        form.reset();
        Settle();
        FreeCityTable();
        UseTestVolumes(std::nullopt);
    }

    // Returns at once when that tab already shows a screen. Otherwise it sends the same text a
    // message from outside would carry (tab 3 gives "QVB 3"). An ASSERT here only leaves this
    // helper, and the case that called it goes on.
    void ShowTab(int tab)
    {
        if (form->TabIndex() == tab && form->child)
            return;
        form->CopyDataReceived(QStringLiteral("QVB %1").arg(tab));
        Settle();
        ASSERT_EQ(form->TabIndex(), tab);
    }

    // Opens a window with Open and, once it shows (and Before has run on it),
    // types Key into the control that has the focus. What followed, in
    // words: the buttons pressed, the windows and boxes opened over it
    // (each closed at once), the web pages opened, whether the focus moved
    // on, and how the window closed, or that it stayed open (it is then
    // closed).
    template <class Window = QWidget>
    QString AfterKey(const std::function<void()>& open, Qt::Key key, const std::function<void(QWidget*)>& before)
    {
        // Phrases in the order they happened, joined with ", ", e.g. "presses OK, closes: OK".
        QStringList what;
        bool shown = false;
        // All the typing happens in this handler while open() runs. The window must be closed
        // here, or open() would not come back.
        WhenModal<Window>([&](Window* window) {
            shown = true;
            EXPECT_TRUE(ShowActive(*window));
            Settle();
            if (before)
                before(window);
            // Only buttons whose own window is this one are watched, so buttons of windows
            // embedded in it are not reported as pressed by it.
            for (QAbstractButton* button : window->template findChildren<QAbstractButton*>())
                if (button->window() == window)
                    QObject::connect(button, &QAbstractButton::pressed, window,
                                     [&what, button] { what << QStringLiteral("presses ") + Caption(button); });
            // Stays -1 unless the window is a QDialog that emits finished.
            int result = -1;
            if (auto* dialog = qobject_cast<QDialog*>(window))
                QObject::connect(dialog, &QDialog::finished, window, [&result](int r) { result = r; });
            // Follows the window's deletion, so the checks after the key never touch a freed
            // window.
            const QPointer<QWidget> keep = window;
            // Emptied here, so only pages opened by this key are reported.
            opened.clear();
            // Only boxes added after this count belong to this key.
            const qsizetype boxesBefore = presenter.Boxes().size();
            // Taken before the key: the key goes to this control, or to the window when nothing
            // has the focus. It is compared again afterwards to tell whether the focus moved on.
            QWidget* focused = QApplication::focusWidget();
            // Any window that opens over this one while the key is handled is named by its title
            // and dismissed at once, so the key press can return. It is deleted right after the
            // key, so it catches no later window.
            const QPointer<QTimer> over = WhenModalOver(window, [&what](QWidget* question) {
                what << QStringLiteral("asks \"") + question->windowTitle() + QLatin1Char('"');
                if (auto* dialog = qobject_cast<QDialog*>(question))
                    dialog->reject();
                else
                    question->close();
            });
            QTest::keyClick(focused ? focused : window, key);
            delete over.data();
            // Events the key posted, such as a deferred close, are delivered before anything is
            // checked.
            DeliverPostedEvents();
            for (qsizetype i = boxesBefore; i < presenter.Boxes().size(); ++i)
                what << QStringLiteral("says \"") + presenter.Boxes()[i].message + QLatin1Char('"');
            for (const QUrl& url : std::as_const(opened))
                what << QStringLiteral("opens ") + url.toString();
            // Still visible means the key left it open. The focus is compared only after it is
            // active again, up to two seconds, since a box over it had taken the keyboard.
            if (keep && keep->isVisible()) {
                // A window opened over it gives the keyboard back.
                (void)QTest::qWaitFor([&keep] { return QApplication::activeWindow() == keep; }, 2000);
                if (QApplication::focusWidget() != focused)
                    what << QStringLiteral("moves the focus on");
                what << QStringLiteral("stays open");
                // Closed by reject or close here, so the next run of the same case starts with no
                // window left.
                if (auto* dialog = qobject_cast<QDialog*>(keep.data()))
                    dialog->reject();
                else
                    keep->close();
            } else {
                // Closed by the key itself: a Cancel button's reject gives result 0, so "closes:
                // cancelled".
                what << QStringLiteral("closes: ") + ResultName(result);
            }
        });
        // Opened only after the handler is in place, so the handler is waiting when the window
        // shows.
        open();
        Settle();
        // The handler never ran: the action opened no window of the type asked for.
        if (!shown)
            return QStringLiteral("no window opened");
        return what.join(QStringLiteral(", "));
    }

    // The screen's own menu item of that caption.
    QAction* FindAction(const char* caption) const
    {
        // Matches the text exactly, mnemonic '&' included, so captions are written as "&Find
        // Text". When nothing matches, the failure is recorded and a new action owned by the
        // screen is returned, so trigger() does nothing and the other cases still run.
        for (QAction* action : form->child->findChildren<QAction*>())
            if (action->text() == QLatin1String(caption))
                return action;
        ADD_FAILURE() << "no item " << caption;
        return new QAction(form->child);
    }

    // Tab round the window once: the focus is back where it started.
    static void TabRound(QWidget* window)
    {
        // The chain comes from TabChain(). The check is that once it has run, the focus sits on
        // the chain's first control.
        const QList<QWidget*> chain = TabChain();
        ASSERT_FALSE(chain.isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), chain.constFirst())
            << "Tab never came back to the first control of " << window->windowTitle().toStdString();
    }
};

// Each case opens its window twice, once for Return and once for Escape, and compares the narrated
// outcome with the one it expects.
TEST_F(EnterAndEscape, EnterDoesWhatEachWindowNamesAndEscapeCancels)
{
    // The out-parameters the pickers and editors write into. They live for the whole loop, as the
    // lambdas capture them by reference.
    int index = -1;
    int radius = 0;
    QString name;
    TCountriesDataRec country = MardoData->countries->GetDataRec(0);
    TCities* cities = MardoData->cities.get();
    TEmailAccounts accounts;
    TEmailAccountRec ann;
    ann.displayName.Assign(QStringLiteral("Ann"));
    accounts.Add(ann);
    WidgetFolderFinder finder;
    // With a PDF printer and no file name, OK asks for a file. That question is rejected by the
    // helper, so the print window stays open.
    const QString printFile = QStringLiteral("presses OK, asks \"Print to File\", stays open");
    const QString cancelled = QStringLiteral("closes: cancelled");
    TWidgetSmtpDialogs smtpDialogs;
    int comboBoxIdx = 0;
    TEmailAccountRec entered;
    // Opens the account editor on the single account "Ann", at index 0.
    const auto editAccounts = [&] { smtpDialogs.EditAccounts(nullptr, accounts, 0, comboBoxIdx, entered); };
    // OK checks the fields and takes the focus to the first one empty.
    const QString accountOk =
        QStringLiteral("presses OK, says \"All fields are required.\", moves the focus on, stays open");
    // For windows whose rule for Enter is to go to the next field: nothing is pressed and the
    // window stays.
    const QString nextField = QStringLiteral("moves the focus on, stays open");
    const struct {
        const char* window;
        // tab selects the screen to show first; -1 uses whatever screen is showing.
        int tab; // the screen it opens from; -1 any
        std::function<void()> open;
        QString enter, escape;
        std::function<void(QWidget*)> before = {};
    } cases[] = {
        // File menu
        {"Two City Comparison Print Selection", tabTwoCity, [this] { form->PrintItem->trigger(); }, printFile, cancelled},
        {"Graph Print", tabGraphs, [this] { form->PrintItem->trigger(); }, printFile, cancelled},
        {"Salary Comparison Table Print Selection", tabComparisonList, [this] { form->PrintItem->trigger(); },
         printFile, cancelled},
        // Nothing ticked yet (the first print of a run): OK cannot print, and
        // the focus is on the first box; Space ticks it, and then Enter prints.
        {"Print Prevailing Wage Report", tabImmigration, [this] { form->PrintItem->trigger(); }, "stays open",
         cancelled},
        {"Print Prevailing Wage Report, a box ticked", tabImmigration, [this] { form->PrintItem->trigger(); },
         printFile, cancelled,
         [](QWidget* dialog) {
             // Space is typed only while OK is disabled, so a run that finds a box already ticked
             // types nothing before Enter.
             if (!qobject_cast<TPrinterSetupForm*>(dialog)->OkButton->isEnabled())
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
         }},
        {"Wage Report Setup (Ctrl+F11)", tabImmigration,
         [this] {
             // The shortcut is typed into the main form's focused control, the way the keyboard
             // would deliver it.
             ASSERT_TRUE(ShowActive(*form));
             QWidget* focused = QApplication::focusWidget();
             QTest::keyClick(focused ? focused : form.get(), Qt::Key_F11, Qt::ControlModifier);
         },
         nextField, cancelled},
        {"Personalize Report", -1, [] { PersonalizeReport(); }, nextField, cancelled},
        {"Export to PDF", tabTwoCity, [this] { form->ExportToPDF->trigger(); },
         "presses Export, asks \"Save PDF File As\", stays open", cancelled},
        {"Print preview", -1,
         [] { ShowPrintPreview(QStringLiteral("Preview"), QSizeF(8.5, 11), 1, [](QImage&, int, int) {}, [](int) {}); },
         "stays open", cancelled},
        // Edit menu and the pickers
        {"Input City", tabTwoCity, [this] { form->BaseCity->trigger(); }, "presses OK, closes: OK", cancelled},
        {"ZIP Code Search", -1, [&] { RunZipSearch(index); },
         "presses Search, says \"Please enter a Zip Code\", stays open", cancelled},
        {"Browse Areas Menu", -1,
         [&] { ShowBrowseMenu(nullptr, cities, nullptr, nullptr, true, false, false, TRadiusBrowse::None); },
         "stays open", cancelled},
        {"Browse Areas", -1,
         [&] { BrowseAreaList(QChar(), cities, nullptr, cities, nullptr, false, false, TRadiusBrowse::None); },
         "presses OK, says \"No area has been selected.\", stays open", cancelled},
        {"Cities Within a Radius", -1, [&] { ChooseRadiusCity(index, radius); }, nextField, cancelled},
        {"Edit User-Defined Averages", tabTwoCity, [this] { form->UserDefinedAverage->trigger(); }, nextField,
         cancelled},
        {"Create User-Defined Average", -1, [&] { GetUserDefName(name); },
         "presses OK, says \"Name must be two or more characters in length.\", stays open", cancelled},
        {"Exchange Rate", -1, [&] { EditExchangeRate(country); }, nextField, cancelled},
        // View menu
        {"Salary Surveys", tabTwoCity, [this] { form->SalarySurveys->trigger(); }, "stays open", cancelled},
        {"Reliability Statistics", tabGraphs, [this] { form->ReliabilityStatistics->trigger(); },
         "presses Close, closes: OK", cancelled},
        {"Information (a link in its text)", -1, [] { ShowInformationDialog(); }, "presses OK, closes: OK", cancelled},
        // The comparison list
        {"Modify Income Levels", tabComparisonList, [] { EditIncomeLevels(); }, nextField, cancelled},
        {"Import Not Found", -1,
         [] {
             // One line that was not found, a file path and ',' as the separator: enough for the
             // window to list and offer to save.
             ShowImportNotFound({QStringLiteral("Paris,")}, QStringLiteral("/data/cities.csv"), QLatin1Char(','));
         },
         "presses Save, asks \"Save Not Found Cities To CSV File\", stays open", cancelled},
        {"Missing Areas", -1, [] { ShowMissingAreas({QStringLiteral("ATLANTIS, MASSACHUSETTS")}); },
         "presses OK, closes: OK", cancelled},
        // Library and Internet menus, Help menu
        {"Enter folder containing \"Qel's Duvizazo Raveriv\"", -1,
         [&] {
             // The finder is set only while the menu item runs. The answer Yes is queued first, so
             // the "change this location?" question leads on to the folder window. Its Escape
             // gives Cancel as the result, not 0.
             SetFolderFinder(&finder);
             presenter.Answer(mrYes);
             form->PlatformLocation->trigger();
             SetFolderFinder(nullptr);
         },
         "presses OK, closes: OK", "closes: Cancel"},
        {"Proxy Server Setup", -1, [this] { form->ProxyServerSetup->trigger(); }, "presses OK, closes: OK", cancelled},
        {"Installation Information", -1, [this] { form->InstallationInformation->trigger(); }, "stays open",
         cancelled},
        {"E-mail Account Information", -1, editAccounts, accountOk, cancelled},
        {"E-mail Account Information, after Tab round it", -1, editAccounts, accountOk,
         cancelled, TabRound},
        {"E-mail Authentication", -1,
         [&] {
             // The user name is filled in and the password left empty.
             QString user = QStringLiteral("ann");
             QString password;
             smtpDialogs.AskPassword(nullptr, 1, user, password);
         },
         "presses OK, closes: OK", cancelled},
        // The sibling program's position picker, a window of its library
        {"Select Position", tabImmigration,
         [this] { QTest::mouseClick(qobject_cast<TPrevWageForm*>(form->child)->pospaintbox, Qt::LeftButton); },
         "presses OK, closes: OK", cancelled},
        // The comparison list's questions for a line of text
        {"Find Text", tabComparisonList, [this] { FindAction("&Find Text")->trigger(); },
         "presses OK, closes: OK", cancelled},
        {"Go to row", tabComparisonList, [this] { FindAction("&Go to Row")->trigger(); },
         "presses OK, closes: OK", cancelled},
        // At start, and on failures
        {"Error (data-date mismatch)", -1, [] { ShowUpdateDialog(); }, "presses OK, closes: OK", cancelled},
        {"Error form", -1,
         [] {
             // An error form with nothing set, run modally.
             TExceptForm dialog;
             RunModal(dialog);
         },
         "presses OK, closes: OK", cancelled},
    };
    // The presenter is emptied per case, so only that case's boxes are counted. Each key opens the
    // window anew, so Enter's outcome cannot affect Escape's.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        if (c.tab >= 0)
            ShowTab(c.tab);
        presenter.Clear();
        // Compared as std::string, so a failure prints both narrations in full.
        EXPECT_EQ(AfterKey(c.open, Qt::Key_Return, c.before).toStdString(), c.enter.toStdString()) << "Enter";
        EXPECT_EQ(AfterKey(c.open, Qt::Key_Escape, c.before).toStdString(), c.escape.toStdString()) << "Escape";
    }
}

// The boxes with more than one button, as the desktop shows them: Enter
// answers with the box's default, Escape with Cancel, else No.
TEST_F(EnterAndEscape, EnterAnswersEachBoxWithItsDefaultAndEscapeWithCancelOrNo)
{
    // Shows real box windows instead of recording messages, so AfterKey can find each box as a
    // TMessageForm. It is set only around the two keys and restored before the checks.
    WidgetMessagePresenter boxes;
    // The file the replace case prints to; it is created in that case so the question is asked.
    const QString existing = folder.PathOf(QStringLiteral("printed.pdf"));
    const struct {
        const char* box;
        int tab;
        std::function<void()> open;
        QString enter, escape;
    } cases[] = {
        {"Delete Entire Table? (Yes, No; No)", tabComparisonList, [this] { FindAction("Delete Entire Table")->trigger(); },
         "presses No, closes: No", "closes: No"},
        {"Would you like to change this location? (Yes, No; Yes)", -1, [this] { form->PlatformLocation->trigger(); },
         "presses Yes, closes: Yes", "closes: No"},
        {"The Comparison List table has been modified.  Save changes? (Yes, No, Cancel; Yes)", tabComparisonList,
         [this] {
             // Marked as changed, so loading first asks whether to save.
             CityTable->Modified = true;
             // Yes saves: the save dialog that follows is cancelled.
             const QPointer<QTimer> save =
                 WhenModal<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
             FindAction("&Load")->trigger();
             delete save.data();
         },
         "presses Yes, closes: Yes", "closes: Cancel"},
        {"... already exists. Do you want to replace it? (Yes, No, Cancel; No)", tabTwoCity,
         [&] {
             // Creates an empty file under the printer's file name, which makes OK ask whether to
             // replace it.
             QFile(existing).open(QIODevice::WriteOnly);
             Printer().setOutputFileName(existing);
             // No asks for another file: that is cancelled, and the print
             // dialog stays open until it is closed here.
             const QPointer<QTimer> another =
                 WhenModal<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
             // Presses OK, which raises the replace box. If the print window is still visible
             // after the box has its answer, it is rejected here so the trigger returns.
             const QPointer<QTimer> print = WhenModal<TTwoCityPrintSetupForm>([](TTwoCityPrintSetupForm* dialog) {
                 dialog->OkButton->click();
                 if (dialog->isVisible())
                     dialog->reject();
             });
             // Both handlers are deleted once the trigger returns, and the file name is cleared,
             // so no later case meets them.
             form->PrintItem->trigger();
             delete another.data();
             delete print.data();
             Printer().setOutputFileName(QString());
         },
         "presses No, closes: No", "closes: Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        if (c.tab >= 0)
            ShowTab(c.tab);
        SetMessagePresenter(&boxes);
        // Only a TMessageForm is narrated. The print window and the file dialogs are handled by
        // the case's own handlers.
        const QString enter = AfterKey<TMessageForm>(c.open, Qt::Key_Return, {});
        const QString escape = AfterKey<TMessageForm>(c.open, Qt::Key_Escape, {});
        SetMessagePresenter(&presenter);
        EXPECT_EQ(enter.toStdString(), c.enter.toStdString()) << "Enter";
        EXPECT_EQ(escape.toStdString(), c.escape.toStdString()) << "Escape";
    }
}

} // namespace
