// The program from the keyboard alone: Tab and Shift+Tab leave every grid
// (the arrows move between its cells), F1 opens each dialog's own help
// page, the question of an action that cannot be undone has No as its
// answer on Enter, and Tab runs through each dialog as it is laid out.

#include "screensfixture.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/countries.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "comms/emailaccounts.h"
#include "comms/mailprogramstandin.h"
#include "comms/widgets/emailaccountdlg.h"
#include "foundation/widgets/helpwindow.h"
#include "screens/pickers/arearadius.h"
#include "screens/pickers/browseareas.h"
#include "screens/comparison/citylistdialogs.h"
#include "screens/twocity/exchangerate.h"
#include "screens/pickers/inputarea.h"
#include "screens/averages/userdefedit.h"
#include "screens/surveys/salarysurveyform.h"
#include "screens/comparison/saltableform.h"
#include "screens/comparison/saltablegrid.h"
#include "screens/comparison/model/citytable.h"
#include "screens/pickers/zipsearchform.h"
#include "support/modaldriver.h"
#include "support/tabchain.h"
#include "support/focusshown.h"
#include "comms/widgets/installinfoform.h"
#include "comms/widgets/proxysetupform.h"
#include "report/widgets/customreportform.h"
#include "screens/graphs/relstatsform.h"
#include "screens/prevwage/wagereportsetup.h"
#include "report/widgets/printoptionforms.h"
#include "screens/graphs/informationdialog.h"
#include "screens/shell/updatedialogform.h"
#include "support/postedevents.h"
#include "support/samplecities.h"
#include "platform/pathcase.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// Every test here starts with the program running and its main window shown, so `form` and the
// fixture's helpers are ready before the test body runs.
class Keyboard : public ScreensFixture {
protected:
    Keyboard() { StartAndShow(); }
};

// Names a control for comparison and for failure messages. A button goes by its caption and any
// other widget by its class name. Null becomes "nothing", so an expected stop that is missing
// still compares, and a failure reads as a caption rather than a pointer.
std::string NameOf(const QWidget* widget)
{
    if (!widget)
        return "nothing";
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().toStdString();
    return widget->metaObject()->className();
}

// The control the focus goes to when Key is pressed in From.
QWidget* FocusAfter(QWidget* from, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Focus has to land on From first. A control that cannot take it (hidden, disabled or with no
    // focus policy) yields null here instead of whatever control happened to hold the focus.
    from->setFocus(Qt::OtherFocusReason);
    // Focus changes arrive as posted events, so they are delivered before focusWidget is read;
    // otherwise the check would see the focus from before.
    DeliverPostedEvents();
    if (QApplication::focusWidget() != from)
        return nullptr;
    // The key goes to From itself, as a real key press would, and the posted events are delivered
    // again so that the resulting focus move has happened.
    QTest::keyClick(from, key, modifiers);
    DeliverPostedEvents();
    return QApplication::focusWidget();
}

// Tab and Shift+Tab in Grid go to Next and Previous; Right and Down move
// the current cell inside it.
void ExpectTabLeavesTheGrid(QAbstractItemView* grid, QWidget* next, QWidget* previous)
{
    // The arrow check needs at least one row to set a current cell on. An empty or missing model
    // stops the check here instead of comparing indexes that are all invalid.
    ASSERT_NE(grid->model(), nullptr);
    ASSERT_GE(grid->model()->rowCount(), 1);
    // An item view whose tabKeyNavigation is on keeps Tab for itself to step between cells. This
    // check passes only when Tab leaves the grid for Next, and Shift+Tab for Previous.
    EXPECT_EQ(NameOf(FocusAfter(grid, Qt::Key_Tab)), NameOf(next));
    EXPECT_EQ(NameOf(FocusAfter(grid, Qt::Key_Tab, Qt::ShiftModifier)), NameOf(previous));
    grid->setFocus();
    // A grid of one column has no cell to its right, so Down is used there. With two or more
    // columns, Right moves the current cell from (0,0) to (0,1).
    const Qt::Key arrow = grid->model()->columnCount() > 1 ? Qt::Key_Right : Qt::Key_Down;
    // Starting from (0,0) gives the "moved" check its meaning: any current cell other than (0,0)
    // after the arrow shows that the arrow moved it.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, arrow);
    EXPECT_EQ(QApplication::focusWidget(), grid) << "an arrow stays in the grid";
    EXPECT_NE(grid->currentIndex(), grid->model()->index(0, 0)) << "and moves to the next cell";
}

TEST_F(Keyboard, TabAndShiftTabLeaveEveryGrid)
{
    {
        SCOPED_TRACE("ZIP Code Search");
        TZipSearchForm zip;
        ASSERT_TRUE(ShowActive(zip));
        // A disabled button is never a Tab stop. With OK enabled, Tab from the grid reaches it
        // first, and Shift+Tab goes back to Search.
        zip.OkButton->setEnabled(true); // as after a search
        ExpectTabLeavesTheGrid(zip.Grid, zip.OkButton, zip.SearchButton);
    }
    {
        SCOPED_TRACE("Browse Areas");
        // The checks run inside the dialog's own modal loop. WhenModal arms them for the next
        // dialog of this type, and the call below opens the dialog, returning only once the
        // callback has rejected it.
        WhenModal<TBrowseAreaForm>(
            [](TBrowseAreaForm* browse) {
                ASSERT_TRUE(ShowActive(*browse));
                ExpectTabLeavesTheGrid(browse->StringGrid, browse->OkButton, browse->SearchEdit);
                // Rejecting ends the modal loop, which lets BrowseAreaList return to the test.
                static_cast<QDialog*>(browse)->reject();
            },
            TModalEnd::MustClose);
        TCities* cities = MardoData->cities.get();
        BrowseAreaList(QChar(), cities, nullptr, cities, nullptr, false, false, TRadiusBrowse::None);
    }
    {
        SCOPED_TRACE("Salary Surveys");
        WhenModal<TSalarySurveyForm>(
            [](TSalarySurveyForm* surveys) {
                ASSERT_TRUE(ShowActive(*surveys));
                // Of an exclusive group of radio buttons, only the checked one is a Tab stop. That
                // one button is therefore both the next and the previous stop around the list.
                QRadioButton* checked = surveys->BaseRB->isChecked() ? surveys->BaseRB : surveys->DestinationRB;
                ExpectTabLeavesTheGrid(surveys->ListView1, checked, checked);
                surveys->reject();
            },
            TModalEnd::MustClose);
        ShowSalarySurveys(false);
    }
    {
        SCOPED_TRACE("Comparison List");
        // The comparison list is switched to directly, with no question asked, so that the check
        // starts on that screen.
        form->RequestTabChange(tabComparisonList, TTabChangeGuard::NotAsked);
        Settle();
        ASSERT_TRUE(ShowActive(*form));
        // The grid draws itself; the row of tabs is the window's other stop.
        QWidget* grid = qobject_cast<TSalTableForm*>(form->child)->Grid;
        // These compare pointers, not names: both directions must land on the main window's own
        // row of tabs.
        EXPECT_EQ(FocusAfter(grid, Qt::Key_Tab), form->Tabs);
        EXPECT_EQ(FocusAfter(grid, Qt::Key_Tab, Qt::ShiftModifier), form->Tabs);
    }
}

// Ctrl+Tab round the screens: each new screen's first control has the
// focus, and shows it, so the keys go where the user sees them go.
TEST_F(Keyboard, AfterCtrlTabTheScreensFirstControlHasTheFocusShown)
{
    // The screens visited below need these trees in the test folder. The path cache is cleared
    // after copying so that path lookups see the copied folders.
    folder.CopyTree(QStringLiteral(ZENTRIMO_LIBRARY_DIR), QStringLiteral("platform"));
    folder.CopyTree(QStringLiteral(ZENTRIMO_SIBLING_DIR), QStringLiteral("zudodida"));
    ClearPathCaseCache();
    // A U.S. destination is picked because the immigration tab refuses any other (see the main
    // window tests), and a refusal would leave the tab index short of the expected one.
    DestCityRec = PickedCity(QStringLiteral("Boston, Massachusetts"));
    ASSERT_TRUE(ShowActive(*form));
    // Ctrl+Tab steps one tab per pass from the two-city tab. The list is therefore the tab order
    // starting after the first tab, and it ends back on the two-city tab.
    for (const int tab : {tabGraphs, tabComparisonList, tabImmigration, tabTwoCity}) {
        SCOPED_TRACE(form->Tabs->tabText(tab).toStdString());
        PressKey(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(form->TabIndex(), tab);
        // The focus widget only means something once the window is active again after the screen
        // change.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(form->child->isAncestorOf(focused)) << "the focus is on " << NameOf(focused);
        EXPECT_TRUE(ShowsItsFocus(*focused, *form->Tabs)) << NameOf(focused);
        // The focus is set again with the Tab reason before the next Ctrl+Tab, as if the user had
        // reached this control by the keyboard.
        focused->setFocus(Qt::TabFocusReason);
    }
}

// F1 anywhere in a dialog opens the dialog's own page (the one its Help
// button names, or the dialog's where the two differ).
TEST_F(Keyboard, F1OpensEachDialogsOwnHelpPage)
{
    // The dialogs write into these locals, and the lambdas capture them by reference, so they are
    // declared before the table and outlive every case.
    TCities* cities = MardoData->cities.get();
    TCityDataRec city{};
    bool base = true;
    int index = -1;
    int radius = 0;
    TArea* chosen = nullptr;
    QString name;
    TCountriesDataRec country = MardoData->countries->GetDataRec(0);
    TEmailAccounts accounts;
    // Each row holds a name for the trace, the help topic number its page is named after, and the
    // call that opens the dialog modally.
    const struct {
        const char* dialog;
        int topic;
        std::function<void()> open;
    } cases[] = {
        {"Input City", 5185, [&] { InputCity(QChar(), base, false, city); }},
        {"Input State", 5350,
         [&] { InputArea(QChar(), MardoData->states.get(), index, chosen, nullptr, false, QString(), TRadiusBrowse::None); }},
        {"ZIP Code Search", 5245, [] { TZipSearchForm().exec(); }},
        {"Modify Income Levels", 5225, [] { TIncomeLevelsForm().exec(); }},
        {"E-mail Account Information", 4415, [&] { TEmailAccountDlg(accounts).exec(); }},
        {"Browse Areas Menu", 5125,
         [&] { ShowBrowseMenu(nullptr, cities, nullptr, nullptr, true, false, false, TRadiusBrowse::None); }},
        {"Browse Areas", 5115,
         [&] { BrowseAreaList(QChar(), cities, nullptr, cities, nullptr, false, false, TRadiusBrowse::None); }},
        {"Cities Within a Radius", 5250, [&] { ChooseRadiusCity(index, radius); }},
        {"Edit User-Defined Averages", 5135, [&] { EditUserDefinedAverages(city, false, QString()); }},
        {"Create User-Defined Average", 64, [&] { GetUserDefName(name); }},
        {"Exchange Rate", 5370, [&] { EditExchangeRate(country); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Each case starts without a help window, so that a page left open by the case before
        // cannot make this one pass.
        FreeHelpWindow();
        WhenModal(
            [](QWidget* dialog) {
                ASSERT_TRUE(ShowActive(*dialog));
                QWidget* focus = QApplication::focusWidget();
                // F1 goes to the control that has the focus, as the keyboard would send it. The
                // dialog itself receives it only when nothing has the focus.
                QTest::keyClick(focus ? focus : dialog, Qt::Key_F1);
                // done() is the QDialog way to close; every dialog in the table is reached here
                // only as a QWidget.
                static_cast<QDialog*>(dialog)->done(QDialog::Rejected);
            },
            TModalEnd::MustClose);
        // The open call blocks until the callback closes the dialog. Settle then lets the help
        // window show its page, which must be help/<topic>.html in the program folder (topic 5185
        // gives help/5185.html).
        c.open();
        Settle();
        EXPECT_EQ(HelpPageShown(), QDir(folder.ProgramFolder()).filePath(QStringLiteral("help/%1.html").arg(c.topic)));
    }
}

// Enter answers a question with its default button: for an action that
// cannot be undone, No. (The presenter answers with the default as Enter
// would.)
TEST_F(Keyboard, EnterKeepsWhatCannotBeUndone)
{
    // The comparison list is the screen whose table holds cities, and the test needs a table that
    // is not empty so that keeping it can be seen.
    form->RequestTabChange(tabComparisonList, TTabChangeGuard::NotAsked);
    Settle();
    auto* list = qobject_cast<TSalTableForm*>(form->child);
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(CityTable->IsEmpty());
    // The presenter records each question and answers it with the box's default, as Enter would.
    // The table surviving the answer shows that the default is No.
    list->DeleteEntireTable1->trigger();
    ASSERT_EQ(presenter.Messages().value(0), QStringLiteral("Delete Entire Table?"));
    EXPECT_EQ(presenter.Boxes().constFirst().defaultResult, mrNo);
    EXPECT_FALSE(CityTable->IsEmpty()) << "Enter keeps the table";

    // A second irreversible action, in a dialog of its own: one account is added so that there is
    // something to delete.
    TEmailAccounts accounts;
    TEmailAccountRec ann;
    ann.displayName.Assign(QStringLiteral("Ann"));
    accounts.Add(ann);
    TEmailAccountDlg dialog(accounts);
    dialog.ShowEntry(0);
    dialog.chkDelete->click();
    // The presenter is not cleared between the two questions, so this one is the second message
    // recorded, at index 1.
    ASSERT_EQ(presenter.Messages().value(1), QStringLiteral("Are you sure you want to delete this acccount?"));
    EXPECT_EQ(presenter.Boxes().value(1).defaultResult, mrNo);
    EXPECT_EQ(accounts.Count(), 1) << "Enter keeps the account";
}

// The circle Tab runs in Window from its first stop, as names.
QStringList TabCircle(QWidget& window, const QString& first)
{
    QStringList names = ControlNames(TabChain());
    const qsizetype at = names.indexOf(first);
    if (at > 0)
        names = names.mid(at) + names.mid(0, at);
    Q_UNUSED(window);
    return names;
}

// Every stop of Tab shows where the focus is.
void ExpectEveryStopShowsItsFocus()
{
    // Each stop is checked against the stop after it, and the modulo wraps the last stop round to
    // the first. At least two stops are required, since a chain of one would compare a control
    // with itself.
    const QList<QWidget*> stops = TabChain();
    ASSERT_GE(stops.size(), 2);
    for (qsizetype i = 0; i < stops.size(); ++i)
        EXPECT_TRUE(ShowsItsFocus(*stops[i], *stops[(i + 1) % stops.size()])) << ControlName(stops[i]).toStdString();
}

// Tab runs top to bottom and left to right (down a column of controls,
// then down the next), reaches every control that can be used and shows
// where it is at every stop.
TEST_F(Keyboard, TabRunsThroughEachDialogAsItIsLaidOut)
{
    // The e-mail form needs an account to offer, so one is stored before any dialog opens.
    StoreOneEmailAccount();
    // A desktop without a mail program: the e-mail form sends through the
    // SMTP account, so its sender is among the stops.
    MailProgramStandIn noMailProgram(folder.Path(), false);
    // These files are copied so that the print, export and e-mail forms find them; their check
    // boxes are among the expected stops.
    folder.CopyBuiltFiles({QStringLiteral("ZdTwoCity.prt"), QStringLiteral("GraphComp.prt"),
                           QStringLiteral("ZdUserDef.prt"), QStringLiteral("ZDMethodUS.pdf")});
    TCityDataRec city{};
    bool base = true;
    TEmailAccounts accounts;
    // The export and e-mail cases both begin their circles with these three boxes.
    const QStringList twoCityBoxes = {"Two City Table Comparison", "Two City Graph Comparison", "Methodology"};
    const struct {
        const char* dialog;
        std::function<void()> open;
        // The stops expected, in Tab order, starting from the dialog's first.
        QStringList circle;
    } cases[] = {
        {"Print Selection", [] { TTwoCityPrintSetupForm().exec(); },
         {"QComboBox", "Print Table", "Print Graph Comparison", "Print User Defined City List", "Print Methodology",
          "Printer Setup", "Personalize", "OK", "Cancel"}},
        {"Wage Report Setup", [] { TWageReportSetup().exec(); },
         QStringList{"QComboBox", "Print OES Data", "Print Census Data", "Print SOC Description", "Print Methodology",
                     "Print Immigration Analysis Methodology", "Print Job Zone", "FNameEdit", "LNameEdit", "TitleEdit",
                     "CompanyEdit", "AddressEdit", "Address2Edit", "CityEdit", "StateEdit", "ZipEdit", "CountryEdit",
                     "PhoneEdit", "FaxEdit", "EmailEdit", "InvNumEdit", "Printer Setup", "Personalize", "OK", "Cancel"}},
        {"Proxy Server Setup",
         [] {
             TProxySetupForm proxy;
             // With the box checked, the proxy fields are enabled. Disabled widgets are never Tab
             // stops, so this is what puts the fields into the circle.
             proxy.UseProxyCB->setChecked(true);
             proxy.exec();
         },
         {"Use a proxy server", "QLineEdit", "Auto Detect", "QLineEdit", "QLineEdit", "QLineEdit", "OK", "Cancel"}},
        {"Export to PDF", [&] { form->ExportToPDF->trigger(); },
         twoCityBoxes + QStringList{"TabControl1", "QToolButton", "QToolButton", "QComboBox", "PreviewPDF", "Export",
                                    "Close"}},
        {"E-Mail Two City Comparison", [&] { form->EMailCurrentScreen->trigger(); },
         twoCityBoxes + QStringList{"qt_tabwidget_tabbar", "From:", "cbFrom", "QEL Data Manager",
                                    "QEL Programming Manager", "Recipient", "CC", "BCC", "MessageSubject",
                                    "MessageText", "Send E-Mail"}},
        {"Input City", [&] { InputCity(QChar(), base, false, city); },
         {"Base City", "TSearchEdit", "QListView", "OK", "Browse", "ZIP Search", "Cancel", "Help"}},
        {"Installation Information", [] { ShowInstallInfo(std::nullopt, true); },
         {"Save", "Print", "Select All", "E-Mail QEL", "QTextBrowser"}},
        {"Reliability Statistics",
         [] { ShowRelStats(QStringLiteral("Boston, MA"), 3, 1234, QStringLiteral("Boston & Cambridge"), 193); },
         {"THyperlinkLabel", "THyperlinkLabel", "Close"}},
        {"Edit User-Defined Averages (none yet)", [&] { EditUserDefinedAverages(city, false, QString()); },
         {"QComboBox", "New", "QListWidget", "QListWidget", "QListWidget", "OK", "Cancel", "Help"}},
        {"Browse Areas", [&] {
             TCities* cities = MardoData->cities.get();
             BrowseAreaList(QChar(), cities, nullptr, cities, nullptr, false, false, TRadiusBrowse::None);
         },
         {"QLineEdit", "TBrowseGrid", "OK", "Back", "Cancel", "Help", "Add Area(s)", "QListWidget"}},
        {"Exchange Rate",
         [&] {
             TCountriesDataRec country = MardoData->countries->GetDataRec(0);
             EditExchangeRate(country);
         },
         {"TNumEdit", "QDateEdit", "OK", "Cancel", "Default", "Help"}},
        {"Import Not Found",
         [] {
             ShowImportNotFound({QStringLiteral("Paris,"), QStringLiteral("Atlantis,,MA")},
                                QStringLiteral("/data/cities.csv"), QLatin1Char(','));
         },
         {"QPlainTextEdit", "Save", "Copy", "Exit"}},
        {"Missing Areas", [] { ShowMissingAreas({QStringLiteral("ATLANTIS, MASSACHUSETTS")}); },
         {"QPlainTextEdit", "OK"}},
        {"Information", [] { ShowInformationDialog(); }, {"THyperlinkLabel", "OK"}},
        {"E-mail Account Information", [&] { TEmailAccountDlg(accounts).exec(); },
         {"ComboBox1", "edtDisplayName", "edtEmail", "edtServer", "edtUserName", "edtPassword",
          "SMTP Server Requires Authentication", "Delete the selected acccount.", "OK", "Cancel", "Help"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        WhenModal(
            [&c](QWidget* dialog) {
                ASSERT_TRUE(ShowActive(*dialog));
                // The control focused on opening is kept, because the walk moves the focus; the
                // focus is set back on it before the dialog is closed.
                QWidget* first = QApplication::focusWidget();
                ASSERT_NE(first, nullptr);
                const QString separator = QStringLiteral(" | ");
                // The circles are compared as joined strings, so that a failure prints both the
                // expected and the actual order in full.
                EXPECT_EQ(TabCircle(*dialog, c.circle.constFirst()).join(separator).toStdString(),
                          c.circle.join(separator).toStdString());
                ExpectEveryStopShowsItsFocus();
                first->setFocus();
                static_cast<QDialog*>(dialog)->done(QDialog::Rejected);
            },
            TModalEnd::MustClose);
        c.open();
        Settle();
    }
}

} // namespace
