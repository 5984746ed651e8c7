/*
 * Drives the two-city comparison screen through its widgets and actions under a United States test
 * territory, and checks the figures it computes, its keyboard and focus handling, its clipboard
 * text, and its printed, exported and e-mailed PDF reports. TEST_F gives each test a fresh
 * fixture, which registers the screen's settings load and save routines, starts and shows the main
 * form, and keeps the embedded TTwoCityForm in screen. A dialog the screen opens is answered by a
 * handler queued with WhenModal, so the handler must be queued before the action that opens the
 * dialog. Expected figures are recomputed with the same calculation objects (Calculator,
 * TTwoCityValues, CountryRate) and compared with the screen's Cells table. Printed output is read
 * back through the PDF page and word helpers and through the pdftotext and pdfinfo command-line
 * tools.
 */
#include "screensfixture.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/counties.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "foundation/widgets/numedit.h"
#include "platform/localesettings.h"
#include "screens/twocity/exchangerate.h"
#include "areas/useraves.h"
#include "screens/pickers/inputarea.h"
#include "screens/averages/userdefedit.h"
#include "screens/twocity/twocitygrid.h"
#include "screens/twocity/twocityform.h"
#include "screens/twocity/model/twocitysettings.h"
#include "report/personalheader.h"
#include "report/print/reportprinter.h"
#include "report/reportprocessor.h"
#include "report/widgets/printoptionforms.h"
#include "support/modaldriver.h"
#include "support/postedevents.h"
#include "support/inorder.h"
#include "support/qtprinters.h"
#include "support/userfolderenv.h"
#include "support/testterritory.h"
#include "foundation/datafiles.h"
#include "comms/mailclient.h"
#include "platform/userfolders.h"
#include "foundation/textformat.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QTabBar>
#include <QClipboard>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// Fixture that opens the main form on the two-city screen; tests reach the screen through screen,
// and through helpers and members used but not declared here, such as form, folder, presenter and
// recorder.
class TwoCityScreen : public ScreensFixture {
protected:
    TwoCityScreen()
    {
        // The territory is set before the screen starts, so the defaults the tests check (United
        // States Average, U.S. Dollars, the dollar minimum wage) come from the United States.
        UseTestTerritory(QLocale::UnitedStates);
        // The load and save routines are registered before StartAndShow, so that starting the
        // screen can go through them.
        RegisterSettingsLoadProc(LoadTwoCitySettings);
        RegisterSettingsSaveFunc(SaveTwoCitySettings);
        StartAndShow();
        // qobject_cast gives nullptr when the form's child is not a TTwoCityForm, which is why
        // many tests assert screen before going on.
        screen = qobject_cast<TTwoCityForm*>(form->child);
    }
    // Clears the test territory so the next test does not start with the United States settings.
    ~TwoCityScreen() override { UseTestTerritory(std::nullopt); }

    // Answers the city dialog that the next action opens.
    static void PickCity(const QString& typed, bool asBase)
    {
        // The radio button chooses which column the picked city fills; the typed text is searched
        // and OK takes the match. When a typed letter opens the dialog, that letter is already in
        // the search, so callers pass only the rest of the name.
        WhenModal<TInpCityForm>([typed, asBase](TInpCityForm* dialog) {
            ASSERT_NE(dialog, nullptr);
            (asBase ? dialog->BaseCityRb : dialog->DestCityRb)->setChecked(true);
            QTest::keyClicks(dialog->SearchEdit, typed);
            dialog->OkButton->click();
        });
    }
    // Puts a salary in the field and then calls SalaryEditExit directly, as if the field were
    // left, so the screen takes the value and recalculates with no key or focus event;
    // TypeIntoSalaryField, further down, only types.
    void TypeSalary(double salary)
    {
        screen->SalaryEdit->setFocus();
        screen->SalaryEdit->SetValue(salary);
        screen->SalaryEditExit();
    }
    // Looks a country up by its exact name and returns its index; found starts at -1 and Find's
    // boolean result is ignored, so callers rely on the name being present.
    int CountryIndex(const char* name) const
    {
        int found = -1;
        MardoData->countries->Find(QString::fromLatin1(name), true, false, found);
        return found;
    }

    // Set in the constructor from the main form's child; it stays nullptr when that child is not
    // the two-city screen.
    TTwoCityForm* screen = nullptr;
};

TEST_F(TwoCityScreen, StartsWithTheDefaultsAndFollowsThePickedCities)
{
    // The defaults checked here (base United States Average, a 36,000 salary, dollar labels) are
    // also the starting point of several later tests that rely on 36,000.
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->values.BaseCity.city.Text(), QStringLiteral("United States Average"));
    EXPECT_EQ(screen->SalaryEdit->Value(), 36000);
    EXPECT_EQ(screen->TitlePanel->text(), QStringLiteral("Calculations for Mid Salary Structure"));
    EXPECT_EQ(screen->InputCurLabel->text(), QStringLiteral("U.S. Dollars"));

    // A letter typed anywhere opens the city dialog with that letter.
    PickCity(QStringLiteral("ew york city"), true);
    // The queued handler types "ew york city", so the 'n' sent as a form key press, which is what
    // opens the dialog, completes "new york city".
    QChar key(u'n');
    form->FOnFormKeyPress(nullptr, key);
    EXPECT_EQ(screen->values.BaseCity.city.Text(), QStringLiteral("New York City, New York"));
    // Both the screen's values and BaseCityRec must take the picked city.
    EXPECT_EQ(BaseCityRec.city.Text(), QStringLiteral("New York City, New York"));
    EXPECT_TRUE(screen->BaseLabel->text().startsWith(QStringLiteral("New York")));

    PickCity(QStringLiteral("london, united"), false);
    // The first false selects the destination column, and the empty QChar means that no typed
    // letter starts the search.
    screen->EditCity(false, false, QChar());
    EXPECT_EQ(DestCityRec.city.Text(), QStringLiteral("London, United Kingdom"));
    EXPECT_EQ(twoCityState->CurrencyIdx[1], CountryIndex("United States"))
        << "the destination currency follows the base";

    TypeSalary(75000);
    // As the checks below use them, Cells[1][0] is the base salary, Cells[2][0] the destination
    // salary and Cells[3][0] the destination as a percentage of the base; london keeps the dollar
    // figure for the currency checks.
    const double london = screen->values.Cells[2][0];
    EXPECT_DOUBLE_EQ(london, Calculator->CitySalary(DestCityRec, twoCityState->CurrencyIdx[1]));
    // The salary is kept in dollars in the shared state, and the last posted setting must be
    // SalaryLevel with the value as text and flush set.
    EXPECT_EQ(twoCityState->BaseSalaryUS, 75000);
    EXPECT_FALSE(recorder->posts.isEmpty());
    EXPECT_EQ(recorder->posts.last().name, QStringLiteral("SalaryLevel"));
    EXPECT_EQ(recorder->posts.last().value, QStringLiteral("75000"));
    EXPECT_TRUE(recorder->posts.last().flush);

    // The destination column in pounds: the same salary at 0.75 pounds a dollar.
    const int uk = CountryIndex("United Kingdom");
    // The state is changed directly rather than through a menu, so SetCurrencyLabels and
    // CalculateVals are called here to refresh the label and the figures.
    twoCityState->CurrencyChosen[1] = true;
    twoCityState->CurrencyIdx[1] = uk;
    screen->SetCurrencyLabels();
    screen->CalculateVals();
    // With a destination currency chosen, the figure is the dollar figure times the country's
    // rate; 0.01 allows for rounding.
    EXPECT_NEAR(screen->values.Cells[2][0], london * CountryRate(uk), 0.01);
    EXPECT_EQ(screen->DestCurLabel->text(), QStringLiteral("British Pounds"));

    // A new exchange rate for the pound changes the figures.
    WhenModal<TExchgRateForm>([](TExchgRateForm* dialog) {
        ASSERT_NE(dialog, nullptr);
        dialog->RateField->SetValue(0.80);
        dialog->OkButton->click();
    });
    // EditExchangeRateOf opens the rate dialog; after its handler sets 0.80 and clicks OK, the
    // stored rate must be exactly 0.80 and the figures must be redone.
    screen->EditExchangeRateOf(uk);
    EXPECT_EQ(MardoData->countries->GetDataRec(uk).exchg.rate, 0.80);
    // The expected value works out to london × 0.75: the new rate of 0.80 multiplies and divides
    // out, leaving only the rate the city's data were made at.
    EXPECT_NEAR(screen->values.Cells[2][0], london * 0.80 * 0.75 / 0.80, 0.01)
        << "London's data were made at 0.75; today's rate restates them";
    // The percentage is recomputed with PctOfBase from the new destination figure and the 75,000
    // base, so it must follow the rate change as well.
    EXPECT_NEAR(screen->values.Cells[3][0], screen->values.PctOfBase(screen->values.Cells[2][0], 75000), 1e-9);
    // Clears the chosen flag set above, so the state no longer holds a chosen destination
    // currency.
    twoCityState->CurrencyChosen[1] = false;
}

TEST_F(TwoCityScreen, ACityNameTypedWholeAndEnterPicksThatCity)
{
    ASSERT_NE(screen, nullptr);
    // Longer names that begin so sort first ("Chicago Heights, Illinois").
    const std::pair<const char*, const char*> cases[] = {
        {"Chicago", "Chicago, Illinois"}, {"Miami", "Miami, Florida"}, {"San Diego", "San Diego, California"}};
    // Each case opens the dialog with the name's first letter sent as a form key press; the
    // handler types the rest and presses Return instead of clicking OK, so Return must pick the
    // exact name and not the first, longer match.
    for (const auto& [typed, picked] : cases) {
        SCOPED_TRACE(typed);
        const QString name = QString::fromLatin1(typed);
        WhenModal<TInpCityForm>([name](TInpCityForm* dialog) {
            ASSERT_NE(dialog, nullptr);
            dialog->DestCityRb->setChecked(true);
            QTest::keyClicks(dialog->SearchEdit, name.mid(1));
            QTest::keyClick(dialog->SearchEdit, Qt::Key_Return);
        });
        QChar key = name.at(0);
        form->FOnFormKeyPress(nullptr, key);
        EXPECT_EQ(DestCityRec.city.Text(), QString::fromLatin1(picked));
        EXPECT_EQ(screen->values.DestCity.city.Text(), QString::fromLatin1(picked));
    }
}

// The base and the destination are averages; the editor changes the base
// while the destination is selected, then OK.
TEST_F(TwoCityScreen, AveragesInUseShowTheirNewFiguresAfterTheEditor)
{
    ASSERT_NE(screen, nullptr);
    // While env lives, the user folders point at the test folder, so the averages stored below are
    // written there.
    UserFolderEnvironment env(folder.Path());
    TUserAves& aves = *MardoData->userAves;
    // Stores a user-defined average built from whole city names; each city must be found, and
    // AddNewAverage must succeed and give the new average's index.
    const auto store = [&](const char* name, std::initializer_list<const char*> cities) {
        TAveAreaLists areas;
        for (const char* city : cities) {
            int index = -1;
            ASSERT_TRUE(MardoData->cities->Find(QString::fromLatin1(city), true, false, index));
            areas[agCities].append({QString::fromLatin1(city), index});
        }
        int idx = -1;
        ASSERT_TRUE(aves.AddNewAverage(QString::fromLatin1(name), areas, idx));
    };
    store("Coast", {"Boston, Massachusetts", "Miami, Florida"});
    store("Inland", {"Denver, Colorado", "Dallas, Texas"});
    // The first pass puts Coast in the base column and the second puts Inland in the destination;
    // the search is typed as "<name>, User", and once picked a name reads "<name>, User-Defined".
    for (const bool base : {true, false}) {
        PickCity(base ? QStringLiteral("Coast, User") : QStringLiteral("Inland, User"), base);
        screen->EditCity(base, false, QChar());
    }
    ASSERT_EQ(screen->values.BaseCity.city.Text(), QStringLiteral("Coast, User-Defined"));
    ASSERT_EQ(screen->values.DestCity.city.Text(), QStringLiteral("Inland, User-Defined"));
    // Keeps the destination figure, so the test can show that the editor's change reached the
    // screen.
    const double before = screen->values.Cells[2][0];

    // The editor opens on Coast, the base average; Seattle is added to it, then Inland is made
    // current before OK, so the edited average is not the one selected when OK is clicked.
    WhenModal<TUserDefEditForm>([](TUserDefEditForm* editor) {
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->AveNameList->currentText(), QStringLiteral("Coast"));
        int seattle = -1;
        ASSERT_TRUE(MardoData->cities->Find(QStringLiteral("Seattle, Washington"), true, false, seattle));
        editor->Editor().AddAreas(agCities, *MardoData->cities, {{QStringLiteral("Seattle, Washington"), seattle}});
        editor->AveNameList->setCurrentIndex(editor->AveNameList->findText(QStringLiteral("Inland")));
        editor->OkButton->click();
    }, TModalEnd::MustClose);
    form->UserDefinedAverage->trigger();

    // The figures are those of the averages as they are stored now.
    const int coast = aves.IndexOfName(QStringLiteral("Coast"));
    // fresh recomputes both columns from the averages as they are now stored, with the screen's
    // salary, so each figure of columns 1 to 3 must match what the screen shows.
    TTwoCityValues fresh;
    fresh.SetBaseCity(*aves.Rec(coast), screen->SalaryEdit->Value());
    fresh.SetDestCity(*aves.Rec(aves.IndexOfName(QStringLiteral("Inland"))));
    fresh.CalculateVals(screen->SalaryEdit->Value());
    for (int column = 1; column <= 3; ++column)
        for (int figure = 0; figure < 4; ++figure)
            EXPECT_DOUBLE_EQ(screen->values.Cells[column][figure], fresh.Cells[column][figure]) << column << figure;
    EXPECT_NE(screen->values.Cells[2][0], before);
    // BaseCityRec must carry the edited average's salary coefficients as well as the screen
    // values.
    EXPECT_EQ(BaseCityRec.salEq[2].coef, aves.Rec(coast)->salEq[2].coef);
    // The base member list must be the stored Coast list, with Seattle after the two original
    // cities.
    QStringList members;
    for (const TMemberArea& m : screen->values.BaseCityList)
        members << m.fullName;
    EXPECT_EQ(members, QStringList({"Boston, Massachusetts", "Miami, Florida", "Seattle, Washington"}));

    // Deleting the destination while it is shown: the United States average
    // takes its place, and the user is told.
    presenter.Clear();
    WhenModal<TUserDefEditForm>([](TUserDefEditForm* editor) {
        ASSERT_NE(editor, nullptr);
        editor->AveNameList->setCurrentIndex(editor->AveNameList->findText(QStringLiteral("Inland")));
        editor->DelUsrButton->click(); // Yes by default
        editor->OkButton->click();
    }, TModalEnd::MustClose);
    form->UserDefinedAverage->trigger();
    // Both the record and the screen values fall back to the national average of the deleted
    // average's country.
    EXPECT_EQ(DestCityRec.city.Text(), QStringLiteral("United States Average"));
    EXPECT_EQ(screen->values.DestCity.city.Text(), QStringLiteral("United States Average"));
    EXPECT_EQ(presenter.Messages().value(1),
              QStringLiteral("These User-Defined Averages were deleted while in use and have been replaced by their "
                             "country's national average:\r\n\r\nDestination city: Inland, User-Defined replaced by "
                             "United States Average"));
}

TEST_F(TwoCityScreen, CopiesItsTableInTheClipboardLayout)
{
    ASSERT_NE(screen, nullptr);
    // With destination Boston and a 60,000 salary, the expected lines below are built from the
    // screen's own cell and label texts, so this test checks the layout rather than the figures.
    PickCity(QStringLiteral("boston"), false);
    screen->EditCity(false, false, QChar());
    TypeSalary(60000);
    // A tab separator gives the spreadsheet layout; the rows are then split on CRLF.
    screen->CopyToClipboard(QLatin1Char('\t'), {});
    const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    const TTwoCityValues& v = screen->values;
    const QString avg = v.AverageString();
    const QStringList expected = {
        QStringLiteral("Qel's Zentrimo"),
        lines.value(1), // today's date
        QString(),
        screen->TitlePanel->text(),
        QStringLiteral("\t\t\t"),
        QStringLiteral("Base City's Base Salary Level\tBase City:\tDestination City:\tDestination City"),
        QStringLiteral("U.S. Dollars\t") + screen->BaseLabel->text() + QStringLiteral("\t") + screen->DestLabel->text() +
            QStringLiteral("\tas a Percentage of"),
        QStringLiteral("60,000\tU.S. Dollars\tU.S. Dollars\tBase City"),
        QStringLiteral("\t\t\t"),
        QStringLiteral("Salary\t60,000\t") + v.Cell(2, 0).text + QStringLiteral("\t") + v.Cell(3, 0).text,
        avg + QStringLiteral("\t100.0 %\t") + v.Cell(2, 1).text + QStringLiteral("\t"),
        QStringLiteral("\t\t\t"),
        QStringLiteral("Cost of Living\t60,000\t") + v.Cell(2, 3).text + QStringLiteral("\t") + v.Cell(3, 3).text,
        avg + QStringLiteral("\t100.0 %\t") + v.Cell(2, 4).text + QStringLiteral("\t"),
        QStringLiteral("\t\t\t"),
        QStringLiteral("Area Included\tUnited States Average\tBoston, Massachusetts\t"),
        QString(),
        lines.value(17), // the data date
        QString(),
        QStringLiteral("Qel Account Number: \tNA"),
    };
    ASSERT_GE(lines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;
    EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("Today's Date: \t")));
    EXPECT_EQ(lines.value(17), QStringLiteral("Data as of: \tOctober 1, 2017"));

    // For text files every cell is padded to 35 characters.
    screen->CopyToClipboard(QLatin1Char(' '), {});
    const QStringList padded = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    EXPECT_EQ(padded.value(9).left(36), QStringLiteral("Salary").leftJustified(35) + QLatin1Char(' '));
}

// Types Text into the salary field as the user does: the field has the
// focus and its text is replaced, nothing more (it is not left).
void TypeIntoSalaryField(TTwoCityForm* screen, const QString& text)
{
    // Selecting everything first makes the typed text replace the shown salary instead of being
    // added to it.
    screen->SalaryEdit->setFocus();
    screen->SalaryEdit->selectAll();
    QTest::keyClicks(screen->SalaryEdit, text);
}

TEST_F(TwoCityScreen, EnterInTheSalaryFieldRecomputes)
{
    ASSERT_NE(screen, nullptr);
    // The window must be active so that key clicks reach the form's focused widget.
    ASSERT_TRUE(ShowActive(*form));
    TypeIntoSalaryField(screen, QStringLiteral("70000"));
    // Return alone, with no focus change, must apply the typed 70,000 to both the base column and
    // the dollar salary in the state.
    QTest::keyClick(screen->SalaryEdit, Qt::Key_Return);
    EXPECT_EQ(screen->values.Cells[1][0], 70000);
    EXPECT_EQ(twoCityState->BaseSalaryUS, 70000);

    // Right after the city dialog closed the screen has the keys again.
    PickCity(QStringLiteral("boston"), false);
    screen->EditCity(false, false, QChar());
    // After the dialog closes, the form has to be the active window again with the salary field
    // focused, so the next keys sent to the focus widget reach the field.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), 1000));
    ASSERT_EQ(QApplication::focusWidget(), screen->SalaryEdit);
    TypeIntoSalaryField(screen, QStringLiteral("80000"));
    // Sent to whatever has the focus rather than to SalaryEdit itself, to show that Return reaches
    // the field through ordinary focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(screen->values.Cells[1][0], 80000);
    EXPECT_DOUBLE_EQ(screen->values.Cells[2][0], Calculator->CitySalary(DestCityRec, twoCityState->CurrencyIdx[1]));
}

// Keys typed into the salary field reach it while its window is not the
// active one, as without a window manager after a dialog (a script's keys
// sent to the window): Return applies the salary typed then too.
TEST_F(TwoCityScreen, EnterInTheSalaryFieldAppliesItWhileTheWindowIsNotActive)
{
    ASSERT_NE(screen, nullptr);
    // Each case opens something from the screen and comes back: the two city dialogs are closed
    // with Escape, and the clipboard action is triggered with no dialog handler queued.
    const struct {
        const char* after;
        std::function<void()> dialog;
        double salary;
    } cases[] = {
        {"the destination city dialog",
         [this] {
             WhenModal<TInpCityForm>([](TInpCityForm* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); },
                                     TModalEnd::MustClose);
             form->DestinationCity->trigger();
         },
         61000},
        {"the base city dialog",
         [this] {
             WhenModal<TInpCityForm>([](TInpCityForm* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); },
                                     TModalEnd::MustClose);
             form->BaseCity->trigger();
         },
         62000},
        {"Copy To Clipboard's box", [this] { form->ForSpreadsheets->trigger(); }, 63000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        ASSERT_TRUE(ShowActive(*form));
        screen->SalaryEdit->setFocus();
        c.dialog();
        // Settle is called between the steps so that the events of the dialog and of the
        // activation change are handled before the checks.
        Settle();
        // Nothing makes the window active again.
        QApplication::setActiveWindow(nullptr);
        Settle();
        // With no active window, the form must still keep SalaryEdit as its focus widget; QTest
        // then delivers the keys straight to the field.
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
        ASSERT_EQ(form->focusWidget(), screen->SalaryEdit);
        QTest::keyClicks(screen->SalaryEdit, QString::number(c.salary));
        QTest::keyClick(screen->SalaryEdit, Qt::Key_Return);
        // The salary must reach both the base column and the dollar state, which shows that Return
        // was handled while no window was active.
        EXPECT_EQ(screen->values.Cells[1][0], c.salary);
        EXPECT_EQ(twoCityState->BaseSalaryUS, c.salary);
        EXPECT_EQ(form->focusWidget(), screen->SalaryEdit) << "the field keeps the keyboard";
    }
}

TEST_F(TwoCityScreen, TabAndTypedCharactersFromTheTabRowReachTheSalaryField)
{
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ShowActive(*form));
    // Each key is pressed on the tab row: Tab and a digit must move the focus into the salary
    // field, while Escape and Backspace must leave it on the tabs.
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* focused;
    } keys[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, screen->SalaryEdit},
        {"a digit", Qt::Key_5, Qt::NoModifier, screen->SalaryEdit},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, form->Tabs},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, form->Tabs},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        // The tabs get the focus again in each pass, because Tab and the digit moved it away.
        form->Tabs->setFocus();
        QTest::keyClick(form->Tabs, k.key, k.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), k.focused);
    }
    // And back with Shift+Tab, as everywhere else.
    screen->SalaryEdit->setFocus();
    // Backtab with Shift is how QTest sends Shift+Tab; from the field it must go back to the tab
    // row.
    QTest::keyClick(screen->SalaryEdit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->Tabs);
}

TEST_F(TwoCityScreen, ATypedSalaryKeepsToItsBoundsHoweverTheFieldIsLeft)
{
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ShowActive(*form));
    // The lower bound comes from MinimumWageFloor for the base city and its currency, truncated to
    // whole units; the assertion pins it so that the message text below matches.
    const double minimum = std::trunc(MinimumWageFloor(screen->values.BaseCity, twoCityState->CurrencyIdx[0], 0));
    ASSERT_EQ(minimum, 15080) << "the U.S. minimum wage a year";
    // The numeric edit's own message, and then the bound is taken.
    const QString outOfBounds = QStringLiteral("Value must be between 15,080 and 999,999.");
    // For each case, used is the salary the field and the base column must end with, and told says
    // whether the bounds message must appear: 1,000 is raised to 15,080, 5,000,000 and the
    // fourteen-digit text are cut to 999,999, and 50,000 passes with no message.
    const struct {
        QString typed;
        double used;
        bool told;
    } cases[] = {
        {QStringLiteral("1000"), minimum, true},
        {QStringLiteral("5000000"), 999999, true},
        {QStringLiteral("99999999999999"), 999999, true}, // twelve digits are taken
        {QStringLiteral("50000"), 50000, false},
    };
    // Each case is left in three ways, and the value must be bounded alike whichever way is taken.
    enum Leaving { DestinationClicked, EnterPressed, FocusMoved };
    for (const auto& c : cases)
        for (const Leaving leaving : {DestinationClicked, EnterPressed, FocusMoved}) {
            SCOPED_TRACE(c.typed.toStdString() + " left by way " + std::to_string(int(leaving)));
            presenter.Clear();
            // The window is active again after the city dialog closed.
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 1000));
            // Waiting for activation first matters because the previous pass may have opened and
            // closed the city dialog.
            TypeIntoSalaryField(screen, c.typed);
            // The field takes at most 12 characters, so only twelve of the fourteen digits go in,
            // and that is still over the upper bound.
            EXPECT_LE(screen->SalaryEdit->text().size(), 12);
            switch (leaving) {
            case DestinationClicked:
                // Its dialog is left with Esc.
                WhenModal<TInpCityForm>([](TInpCityForm* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); },
                                        TModalEnd::MustClose);
                // Clicking the destination caption leaves the field before the city dialog opens;
                // the handler closes the dialog with Escape, so the checks see only the salary.
                QTest::mouseClick(screen->DestCityCaption, Qt::LeftButton);
                break;
            case EnterPressed: QTest::keyClick(screen->SalaryEdit, Qt::Key_Return); break;
            case FocusMoved: screen->Grid->setFocus(Qt::TabFocusReason); break;
            }
            // The list must hold exactly the bounds message when the value was out of range and
            // nothing otherwise, whichever way the field was left.
            EXPECT_EQ(presenter.Messages(), c.told ? QStringList{outOfBounds} : QStringList());
            EXPECT_EQ(screen->SalaryEdit->Value(), c.used);
            EXPECT_EQ(screen->values.Cells[1][0], c.used);
            // The percentage is recomputed from the bounded salary, so the base column and the
            // comparison must agree.
            EXPECT_NEAR(screen->values.Cells[3][0], screen->values.PctOfBase(screen->values.Cells[2][0], c.used), 1e-9);
        }
}

// A text that is no salary (a decimal comma, a point for thousands, words
// pasted in) is refused with its message, and the salary shown stays,
// however the field is read; it is never taken as 0 and raised to the
// lowest salary.
TEST_F(TwoCityScreen, ATextThatIsNoSalaryIsRefusedHoweverTheFieldIsRead)
{
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ShowActive(*form));
    ASSERT_EQ(screen->SalaryEdit->Value(), 36000);
    // These are the two messages a refusal can show; each text below is paired with one of them.
    const QString separators = QStringLiteral("Please type numbers as 45,000.50.");
    const QString notANumber = QStringLiteral("This is not a valid numeric value.  Pleas try again.");
    // Typed texts go in by key clicks, and pasted ones through the clipboard and paste(), which
    // puts the whole text in at once. A comma or point in the wrong place gets the separators
    // message, and text with letters gets the other one.
    const struct {
        QString typed;
        QString pasted;
        QString message;
    } texts[] = {
        {QStringLiteral("45000,5"), {}, separators},
        {QStringLiteral("85.000"), {}, separators},
        {{}, QStringLiteral("1.000.000"), separators},
        {{}, QStringLiteral("abc"), notANumber},
        {{}, QStringLiteral("Level 3: 52000"), notANumber},
    };
    // A letter and a click open the city dialog while the field still has
    // the focus; Enter and moving the focus leave the field.
    enum Reading { LetterTyped, DestinationClicked, EnterPressed, FocusMoved };
    // Each text is read in four ways: a letter and a caption click would open the city dialog
    // while the field still has the focus, and Enter and a focus move leave the field.
    for (const auto& t : texts)
        for (const Reading reading : {LetterTyped, DestinationClicked, EnterPressed, FocusMoved}) {
            SCOPED_TRACE((t.typed + t.pasted).toStdString() + " read by way " + std::to_string(int(reading)));
            presenter.Clear();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 1000));
            TypeIntoSalaryField(screen, t.typed);
            if (!t.pasted.isEmpty()) {
                QGuiApplication::clipboard()->setText(t.pasted);
                screen->SalaryEdit->paste();
            }
            bool cityDialogOpened = false;
            // A city-dialog handler stands ready, so if any of the four ways let the refused text
            // through, the dialog would open and set the flag; QPointer tracks the handler's timer
            // so that it can be deleted if it never fired.
            QPointer<QTimer> cityDialog = WhenModal<TInpCityForm>([&cityDialogOpened](TInpCityForm* dialog) {
                cityDialogOpened = true;
                dialog->reject();
            });
            switch (reading) {
            // A letter typed on the screen would open the city dialog; Key_B must not do so here,
            // because the field's text is refused first.
            case LetterTyped: QTest::keyClick(screen->SalaryEdit, Qt::Key_B); break;
            case DestinationClicked: QTest::mouseClick(screen->DestCityCaption, Qt::LeftButton); break;
            case EnterPressed: QTest::keyClick(screen->SalaryEdit, Qt::Key_Return); break;
            case FocusMoved: screen->Grid->setFocus(Qt::TabFocusReason); break;
            }
            // A refused entry gets the focus back once the focus change is done.
            DeliverPostedEvents();
            // Deleting the unused handler's timer keeps it from answering a later city dialog; if
            // the timer is already gone, the QPointer is null and the delete does nothing.
            delete cityDialog.data();
            EXPECT_FALSE(cityDialogOpened);
            // There must be exactly one message, the one paired with the text, and no change
            // anywhere: the field value, the dollar state and the base column all stay at 36,000.
            EXPECT_EQ(presenter.Messages(), QStringList{t.message});
            EXPECT_EQ(screen->SalaryEdit->Value(), 36000);
            EXPECT_EQ(twoCityState->BaseSalaryUS, 36000);
            EXPECT_EQ(screen->values.Cells[1][0], 36000);
            EXPECT_TRUE(screen->SalaryEdit->hasFocus());
            EXPECT_EQ(screen->SalaryEdit->text(), QStringLiteral("36,000")) << "the old salary, to be typed over";
            // Back in the field, the salary shown is taken: the click opens the city dialog.
            cityDialog = WhenModal<TInpCityForm>([&cityDialogOpened](TInpCityForm* dialog) {
                cityDialogOpened = true;
                dialog->reject();
            });
            // With the old salary back in the field, the same click is now accepted and opens the
            // city dialog.
            QTest::mouseClick(screen->DestCityCaption, Qt::LeftButton);
            delete cityDialog.data();
            EXPECT_TRUE(cityDialogOpened) << "the refused text still refuses";
        }
}

TEST_F(TwoCityScreen, ChangingAndRestoringCurrenciesKeepsTheDollarSalary)
{
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ShowActive(*form));
    const int us = CountryIndex("United States");
    const int germany = CountryIndex("Germany");
    // Answers the country picker with the typed search and OK; the currency actions open this
    // picker.
    const auto pickCountry = [](const QString& typed) {
        WhenModal<TInpAreaForm>(
            [typed](TInpAreaForm* dialog) {
                QTest::keyClicks(dialog->SearchEdit, typed);
                dialog->OkButton->click();
            },
            TModalEnd::MustClose);
    };

    // 85,000 U.S. dollars typed, then Change All Currencies to Germany.
    TypeIntoSalaryField(screen, QStringLiteral("85000"));
    // 85,000 is only typed, not applied; Change All Currencies must take it as dollars before
    // converting, since BaseSalaryUS ends at 85,000.
    pickCountry(QStringLiteral("germany"));
    screen->ChangeAllCurrencies->trigger();
    EXPECT_EQ(twoCityState->CurrencyIdx[0], germany);
    EXPECT_EQ(twoCityState->CurrencyIdx[1], germany);
    EXPECT_TRUE(twoCityState->CurrencyChosen[0] && twoCityState->CurrencyChosen[1]);
    EXPECT_EQ(screen->InputCurLabel->text(), QStringLiteral("Euros"));
    EXPECT_EQ(screen->DestCurLabel->text(), QStringLiteral("Euros"));
    // The field now shows the salary in euros, rounded to a whole unit: 85,000 times Germany's
    // rate, rounded by nearbyint.
    EXPECT_EQ(screen->SalaryEdit->Value(), std::nearbyint(85000 * CountryRate(germany)));
    // The dollar salary stays at 85,000, while the base column shows the converted figure that the
    // field displays.
    EXPECT_EQ(twoCityState->BaseSalaryUS, 85000);
    EXPECT_EQ(screen->values.Cells[1][0], screen->SalaryEdit->Value());
    // Kept to compare with the percentage after the currencies are restored.
    const double euroPercent = screen->values.Cells[3][0];

    // Only the destination: the base stays in euros.
    pickCountry(QStringLiteral("united kingdom"));
    // Index 1 is the destination column, and only its currency and label must change.
    screen->ChangeCurrency(1);
    EXPECT_EQ(twoCityState->CurrencyIdx[0], germany);
    EXPECT_EQ(screen->DestCurLabel->text(), QStringLiteral("British Pounds"));
    EXPECT_EQ(twoCityState->BaseSalaryUS, 85000);

    // A cancelled picker changes nothing.
    WhenModal<TInpAreaForm>([](TInpAreaForm* dialog) { dialog->reject(); }, TModalEnd::MustClose);
    // The rejected picker must leave the base currency, index 0, as it was.
    screen->ChangeCurrency(0);
    EXPECT_EQ(twoCityState->CurrencyIdx[0], germany);

    // Restore: both columns follow the base city again, the salary in dollars.
    screen->RestoreCurrencyDefault->trigger();
    // Restoring clears both chosen flags, so both indexes go back to the base city's country and
    // the field shows the dollar salary again.
    EXPECT_FALSE(twoCityState->CurrencyChosen[0] || twoCityState->CurrencyChosen[1]);
    EXPECT_EQ(twoCityState->CurrencyIdx[0], us);
    EXPECT_EQ(twoCityState->CurrencyIdx[1], us);
    EXPECT_EQ(screen->SalaryEdit->Value(), 85000);
    EXPECT_EQ(screen->InputCurLabel->text(), QStringLiteral("U.S. Dollars"));
    EXPECT_EQ(screen->values.Cells[1][0], 85000);
    EXPECT_NEAR(screen->values.Cells[3][0], euroPercent, 1e-6) << "the comparison does not depend on the currency";
}

TEST_F(TwoCityScreen, AEuroRateChangesEveryEuroCountry)
{
    ASSERT_NE(screen, nullptr);
    // The rate dialog is opened for Germany, and its handler sets a rate of 0.90 and an effective
    // date before OK.
    const int germany = CountryIndex("Germany");
    const QDate effective(2017, 11, 15);
    WhenModal<TExchgRateForm>(
        [effective](TExchgRateForm* dialog) {
            dialog->RateField->SetValue(0.90);
            dialog->DateField->setDate(effective);
            dialog->OkButton->click();
        },
        TModalEnd::MustClose);
    screen->EditExchangeRateOf(germany);
    int euroCountries = 0;
    // Each country record is checked: those whose currency text is EURO, in any letter case, must
    // carry the new rate and date, and all others must still hold their base rate.
    for (int i = 0; i < MardoData->countries->Count(); ++i) {
        const TCountriesDataRec rec = MardoData->countries->GetDataRec(i);
        SCOPED_TRACE(rec.name.Text().toStdString());
        if (rec.curncy.Text().compare(QLatin1String("EURO"), Qt::CaseInsensitive) == 0) {
            ++euroCountries;
            EXPECT_EQ(rec.exchg.rate, 0.90);
            // The date is stored in the records' date-time form, hence the DateToDateTimeValue
            // conversion.
            EXPECT_EQ(rec.exchg.date, DateToDateTimeValue(effective));
        } else {
            EXPECT_EQ(rec.exchg.rate, rec.baseExchg) << "other currencies keep their rates";
        }
    }
    // At least seven euro countries must be found, so the loop cannot pass by matching none.
    EXPECT_GE(euroCountries, 7);
}

TEST_F(TwoCityScreen, CountiesNamesTheCountiesOfBothCities)
{
    ASSERT_NE(screen, nullptr);
    // The base, Boston, has a county; the destination, a national average, has none and must show
    // as "(no county)".
    PickCity(QStringLiteral("boston"), true);
    screen->EditCity(true, false, QChar());
    PickCity(QStringLiteral("united kingdom average"), false);
    screen->EditCity(false, false, QChar());
    presenter.Clear();
    screen->CountiesItem->trigger();
    ASSERT_EQ(presenter.Messages().size(), 1);
    // The expected county name is read through the base record's countyIdx rather than written
    // out.
    const QString counties = MardoData->counties->GetDataRec(BaseCityRec.countyIdx).name.Text();
    EXPECT_EQ(presenter.Messages().constFirst(),
              QStringLiteral("Boston, Massachusetts is in the county of ") + counties +
                  QStringLiteral(".\r\n\r\nUnited Kingdom Average is in the county of (no county)."));
}

TEST_F(TwoCityScreen, EveryReportFitsLetterAndA4InBothOrientations)
{
    // The report templates are copied into the test folder from the built files before anything
    // prints.
    folder.CopyBuiltFiles({QStringLiteral("ZdTwoCity.prt"), QStringLiteral("GraphComp.prt"), QStringLiteral("ZdUserDef.prt")});
    PickCity(QStringLiteral("new york city"), true);
    screen->EditCity(true, false, QChar());
    PickCity(QStringLiteral("london, united"), false);
    screen->EditCity(false, false, QChar());
    TypeSalary(75000);
    // FillGraphVals fills the graph values from the table, so the graph comparison report has data
    // to print.
    screen->graph = FillGraphVals(screen->values);

    QPrinter& printer = Printer();
    // PDF output lets each print be read back page by page.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const struct {
        QString templateName;
        bool landscape; // the orientation the report prints in
    } reports[] = {
        {QStringLiteral("ZdTwoCity.prt"), false},
        {QStringLiteral("GraphComp.prt"), true},
        {QStringLiteral("ZdUserDef.prt"), false},
    };
    const struct {
        const char* name;
        QPageSize::PageSizeId id;
    } papers[] = {{"Letter", QPageSize::Letter}, {"A4", QPageSize::A4}};
    // Each template is printed on Letter and A4, in portrait and in landscape, except that the
    // landscape-only graph report skips portrait.
    for (const auto& report : reports)
        for (const auto& paper : papers)
            for (bool landscape : {false, true}) {
                // The graph comparison is as wide as a landscape page: it only prints so.
                if (report.landscape && !landscape)
                    continue;
                // Each combination gets its own file name, such as ZdTwoCity.prt-A4-portrait.pdf,
                // which the text check after the loop reads again.
                const QString name = report.templateName + QLatin1Char('-') + QLatin1String(paper.name) +
                                     (landscape ? QStringLiteral("-landscape") : QStringLiteral("-portrait"));
                SCOPED_TRACE(name.toStdString());
                const QString pdf = folder.PathOf(name + QStringLiteral(".pdf"));
                printer.setOutputFileName(pdf);
                printer.setPageSize(QPageSize(paper.id));
                screen->ReportProc->Orientation =
                    landscape ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait;
                screen->CallPrintInit(QStringLiteral("Fit"), report.templateName, true, true);
                const QList<PdfPage> pages = PdfPages(pdf);
                // A print that is not exactly one page is reported and skipped, because the checks
                // below read only the first page.
                if (pages.size() != 1) {
                    ADD_FAILURE() << pages.size() << " pages";
                    continue;
                }
                const PdfPage& page = pages.constFirst();
                const QSizeF expected = QPageSize(paper.id).size(QPageSize::Point);
                // The page width in points must match the paper within 1 point, with width and
                // height swapped in landscape.
                EXPECT_NEAR(page.size.width(), landscape ? expected.height() : expected.width(), 1);
                // The footer stands near the page's real bottom, on the page.
                QRectF footer;
                EXPECT_TRUE(FooterNearTheBottom(page, &footer));
                // In the orientation the report prints in, every word is on the page
                // and nothing runs into the footer.
                if (landscape != report.landscape || footer.isNull())
                    continue;
                // Body words are those ending more than 1 point above the footer's top, and the
                // lowest of them must stay more than 4 points above it; every word must also lie
                // inside the page rectangle.
                double lowestBody = 0;
                for (const PdfWord& w : page.words) {
                    EXPECT_TRUE(QRectF(QPointF(0, 0), page.size).contains(w.box)) << w.text.toStdString();
                    if (w.box.bottom() < footer.top() - 1)
                        lowestBody = std::max(lowestBody, w.box.bottom());
                }
                EXPECT_LT(lowestBody, footer.top() - 4);
            }
    // The full names fit their columns; nothing is shortened.
    const QString table = ToolOutput(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-layout"), folder.PathOf(QStringLiteral("ZdTwoCity.prt-A4-portrait.pdf")),
                                      QStringLiteral("-")});
    // pdftotext -layout keeps the columns in place, and "-" sends the text to standard output for
    // ToolOutput; both full city names must appear with no ellipsis.
    EXPECT_TRUE(table.contains(QStringLiteral("New York City, New York"))) << table.toStdString();
    EXPECT_FALSE(table.contains(QStringLiteral("Account"))) << "no account number, no label";
    EXPECT_TRUE(table.contains(QStringLiteral("London, United Kingdom"))) << table.toStdString();
    EXPECT_FALSE(table.contains(QStringLiteral("..."))) << table.toStdString();
}

// A user-defined average's name in the table's header: shortened, when it
// does not fit, to its column, which stays clear of the other city's.
TEST_F(TwoCityScreen, LongNamesFitTheirHeaderColumns)
{
    folder.CopyBuiltFiles({QStringLiteral("ZdTwoCity.prt")});
    int newYork = -1;
    ASSERT_TRUE(MardoData->cities->Find(QStringLiteral("New York City, New York"), true, false, newYork));
    // The average is a copy of New York's record with userDef set and a new name, so both columns
    // have the same figures and only the header names differ.
    const TCityDataRec city = *MardoData->cities->Rec(newYork);
    TCityDataRec average = city;
    average.userDef = true;
    average.city.Assign(QStringLiteral("Bay Area Offices"));
    // The name columns end at their tabs, 1060 and 1620 units right of the
    // 300-unit margin (300 units an inch); a column and the next keep
    // 0.15 inch between them.
    constexpr double kBaseEnd = (300 + 1060) * 72 / 300.0;
    // Worked out: the base column ends at (300 + 1060) × 72 / 300 = 326.4 points, the destination
    // at 1920 × 72 / 300 = 460.8 points, and the gap is 0.15 × 72 = 10.8 points.
    constexpr double kDestEnd = (300 + 1620) * 72 / 300.0;
    constexpr double kGap = 0.15 * 72;
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setPageSize(QPageSize(QPageSize::Letter));
    // The average takes each column in turn, and each arrangement is both printed through
    // CallPrintInit and exported with PrintToPDF on an 8.5 by 11 inch page.
    for (const bool averageIsBase : {true, false}) {
        screen->SetBaseCity(averageIsBase ? average : city);
        screen->SetDestCity(averageIsBase ? city : average);
        TypeSalary(75000);
        for (const bool exported : {false, true}) {
            SCOPED_TRACE(testing::Message() << (averageIsBase ? "base" : "destination") << " "
                                            << (exported ? "exported" : "printed"));
            const QString pdf = folder.PathOf(QStringLiteral("table.pdf"));
            screen->ReportProc->Orientation = TPrinterOrientation::poPortrait;
            if (exported) {
                screen->ReportProc->TxtFileName = QStringLiteral("ZdTwoCity.prt");
                screen->ReportProc->PrintToPDF(pdf, QStringLiteral("Qel Brenmoor"), QStringLiteral("Zentrimo"), 0, 8.5, 11);
            } else {
                Printer().setOutputFileName(pdf);
                screen->CallPrintInit(QStringLiteral("Table"), QStringLiteral("ZdTwoCity.prt"), true, false);
            }
            const QList<PdfPage> pages = PdfPages(pdf);
            ASSERT_FALSE(pages.isEmpty());
            // The header line: the words level with "Destination".
            const auto destination = std::find_if(pages[0].words.cbegin(), pages[0].words.cend(),
                                                  [](const PdfWord& w) { return w.text == QLatin1String("Destination"); });
            // The header line is found by the word "Destination"; words whose top lies within 2
            // points of it make up the line.
            ASSERT_NE(destination, pages[0].words.cend());
            double baseRight = 0, destLeft = kDestEnd, destRight = 0;
            QStringList names;
            for (const PdfWord& w : pages[0].words) {
                if (std::abs(w.box.top() - destination->box.top()) > 2 || w.text == QLatin1String("Destination"))
                    continue;
                names << w.text;
                // A word ending by the base column's end, plus 1 point, belongs to the base name
                // and any other word to the destination; destLeft starts at the destination
                // column's end, so a missing destination word cannot shrink the gap.
                if (w.box.right() <= kBaseEnd + 1) {
                    baseRight = std::max(baseRight, w.box.right());
                } else {
                    destLeft = std::min(destLeft, w.box.left());
                    destRight = std::max(destRight, w.box.right());
                }
            }
            const QString header = names.join(QLatin1Char(' '));
            EXPECT_TRUE(header.contains(QStringLiteral("New York City, New York"))) << header.toStdString();
            // Only "Bay Area" is required, since the name may be shortened to fit, while the New
            // York name must appear whole.
            EXPECT_TRUE(header.contains(QStringLiteral("Bay Area"))) << header.toStdString();
            // The destination name must start at least 10.8 points after the base name ends, and
            // must not pass its column's end by more than 1 point.
            EXPECT_GE(destLeft - baseRight, kGap) << header.toStdString();
            EXPECT_LE(destRight, kDestEnd + 1) << header.toStdString();
        }
    }
}

TEST_F(TwoCityScreen, EachReportPrintsToPdf)
{
    folder.CopyBuiltFiles({QStringLiteral("ZdTwoCity.prt"), QStringLiteral("GraphComp.prt"), QStringLiteral("ZdUserDef.prt")});
    // The header fields are set so the contact block can be checked; the company name holds <, >,
    // { and } to show that such characters print as they are.
    PersonalHeader[pfFirstName] = QStringLiteral("Ann");
    PersonalHeader[pfLastName] = QStringLiteral("Analyst");
    PersonalHeader[pfCompany] = QStringLiteral("Acme <Pay> {Data}");
    PersonalHeader[pfPhone] = QStringLiteral("(555) 123-4567");
    PersonalDefaultFile = false;

    int newYork = -1;
    ASSERT_TRUE(MardoData->cities->Find(QStringLiteral("New York City, New York"), true, false, newYork));
    const int uk = CountryIndex("United Kingdom");
    // London is the first city whose name starts with London and whose country is the United
    // Kingdom; the assertion below stops the test if there is none.
    int london = 0;
    while (london < MardoData->cities->Count() &&
           !(MardoData->cities->Rec(london)->city.Text().startsWith(QStringLiteral("London")) &&
             MardoData->cities->Rec(london)->cntryIdx == uk))
        ++london;
    ASSERT_LT(london, MardoData->cities->Count());
    screen->SetBaseCity(*MardoData->cities->Rec(newYork));
    screen->SetDestCity(*MardoData->cities->Rec(london));
    TypeSalary(75000);
    // The graph must be filled before the graph template prints its values.
    screen->graph = FillGraphVals(screen->values);

    // Formats a figure with RealToText the way the reports print it, so the expected strings match
    // the printed numbers.
    const auto whole = [](double v) { return RealToText(0, 0, false, v, true); };
    const TTwoCityValues& v = screen->values;
    const TTwoCityGraph& g = screen->graph;
    const struct {
        QString templateName;
        bool landscape;
        // Strings that pdftotext's output must contain in this order, as checked by InOrder; the
        // figure texts come from the screen's own cells and graph values.
        QStringList inOrder;
    } reports[] = {
        {QStringLiteral("ZdTwoCity.prt"), false,
         {QStringLiteral("Two City Comparison"), QStringLiteral("New York City"), QStringLiteral("London"),
          QStringLiteral("Salary"), whole(v.Cells[1][0]), whole(v.Cells[2][0]), QStringLiteral("Cost of Living"),
          whole(v.Cells[1][2]), whole(v.Cells[2][2]), QStringLiteral("Questions Contact:"),
          QStringLiteral("Ann Analyst, Phone: (555) 123-4567"), QStringLiteral("Acme <Pay> {Data}"),
          QStringLiteral("Zentrimo"), QStringLiteral("Data as of October 01, 2017"), QStringLiteral("Page 1")}},
        {QStringLiteral("GraphComp.prt"), true,
         {QStringLiteral("Graph Comparison: New York City"), QStringLiteral("London"), whole(g.baseSalaries[5]),
          QStringLiteral("Salary"), whole(g.SalGraphVals[5]), QStringLiteral("Cost of Living"),
          whole(g.ColGraphVals[5]), QStringLiteral("Page 1")}},
        {QStringLiteral("ZdUserDef.prt"), false,
         {QStringLiteral("User-Defined City List"), QStringLiteral("New York City"), QStringLiteral("London"),
          QStringLiteral("Page 1 of 1")}},
    };
    for (const auto& report : reports) {
        SCOPED_TRACE(report.templateName.toStdString());
        const QString pdf = folder.PathOf(report.templateName + QStringLiteral(".pdf"));
        screen->ReportProc->TxtFileName = report.templateName;
        screen->ReportProc->Orientation =
            report.landscape ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait;
        // Each report prints straight to PDF through the report processor, on an 8.5 by 11 inch
        // page, in the orientation set above.
        screen->ReportProc->PrintToPDF(pdf, QStringLiteral("Qel Brenmoor"), QStringLiteral("Zentrimo"), 0, 8.5, 11);
        EXPECT_TRUE(InOrder(ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}),
                            report.inOrder));
        const QString info = ToolOutput(QStringLiteral("pdfinfo"), {pdf});
        // pdfinfo gives the page size in points: 612 by 792 is an 8.5 by 11 inch page upright and
        // 792 by 612 is the same page across; each report must be exactly one page.
        EXPECT_TRUE(info.contains(report.landscape ? QStringLiteral("792 x 612 pts") : QStringLiteral("612 x 792 pts")))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    }
    // Puts the personal header fields back to their defaults.
    ResetPersonalHeader();
}

// One print command into a PDF file: the ticked reports and the
// methodology in print order in one file, which replaces an existing file
// only when the user agrees.
TEST_F(TwoCityScreen, PrintsIntoOneFileAndReplacesItOnlyWhenAsked)
{
    folder.CopyBuiltFiles({QStringLiteral("ZdTwoCity.prt"), QStringLiteral("GraphComp.prt"), QStringLiteral("ZdUserDef.prt"),
                           QStringLiteral("ZDMethodUS.pdf")});
    const QByteArray older = "an older report";
    // The existing file holds known bytes, so the test can tell whether the print replaced it;
    // next is the name the file dialog must offer when the user declines.
    const QString file = folder.WriteFile(QStringLiteral("reports/two city.pdf"), older);
    const QString next = folder.PathOf(QStringLiteral("reports/two city2.pdf"));
    // The methodology's own page count sets how many pages the combined print must have.
    const int methodPages = int(PdfPages(DataPath(QStringLiteral("ZDMethodUS.pdf"))).size());
    ASSERT_GT(methodPages, 0);
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setPageSize(QPageSize(QPageSize::Letter));
    // The pages of the print: the table, the graph across, the methodology.
    const auto expectPrinted = [&](const QString& printed) {
        const QList<PdfPage> pages = PdfPages(printed);
        ASSERT_EQ(pages.size(), 2 + methodPages);
        const auto words = [&](int page) {
            QStringList texts;
            for (const PdfWord& w : pages[page].words)
                texts << w.text;
            return texts.join(QLatin1Char(' '));
        };
        EXPECT_TRUE(words(0).startsWith(QStringLiteral("Two City Comparison"))) << words(0).toStdString();
        EXPECT_TRUE(words(1).startsWith(QStringLiteral("Graph Comparison"))) << words(1).toStdString();
        EXPECT_GT(pages[1].size.width(), pages[1].size.height());
        const QString info = ToolOutput(QStringLiteral("pdfinfo"), {printed});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Printing Two City Table\\n")))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Qel.s Zentrimo\\n")))) << info.toStdString();
    };
    // answer is what the presenter returns to the replace question: Cancel prints nothing and
    // keeps the file, No opens a file dialog on the next free name and prints there, and Yes
    // prints over the file.
    const struct {
        const char* what;
        int answer;
        QString printedInto; // none: nothing printed
        QByteArray fileAfter; // none: replaced by the print
    } cases[] = {
        {"cancelled", mrCancel, {}, older},
        {"declined, then another file chosen", mrNo, next, older},
        {"agreed", mrYes, file, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Printer().setOutputFileName(file);
        presenter.Clear();
        // The answer is queued before the print, so the replace question receives it.
        presenter.Answer(c.answer);
        QString suggested;
        WhenModal<TTwoCityPrintSetupForm>(
            [](TTwoCityPrintSetupForm* dialog) {
                dialog->PrintTableCB->setChecked(true);
                dialog->PrintGraphCompCB->setChecked(true);
                dialog->Methodcb->setChecked(true);
                dialog->OkButton->click();
            },
            TModalEnd::MustClose);
        // The handler records the name offered and accepts it; it is queued in every case but only
        // No opens the file dialog, so the timer is deleted after the print.
        const QPointer<QTimer> fileDialog = WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            suggested = dialog->selectedFiles().value(0);
            static_cast<QDialog*>(dialog)->accept();
        });
        screen->PrintScreen();
        delete fileDialog;

        // The replace question comes in every case, because the printer's output file exists when
        // each print starts.
        EXPECT_EQ(presenter.Messages(), QStringList{file + QStringLiteral(" already exists.\rDo you want to replace it?")});
        EXPECT_EQ(suggested, c.answer == mrNo ? next : QString()) << "the next free name";
        if (!c.fileAfter.isEmpty()) {
            EXPECT_TRUE(TestFolder::ReadFile(file) == c.fileAfter) << "replaced";
        }
        if (!c.printedInto.isEmpty())
            expectPrinted(c.printedInto);
        // Only the No case leaves a second file in the reports folder; next is removed afterwards
        // so that each case starts with the one existing file.
        EXPECT_EQ(QDir(folder.PathOf(QStringLiteral("reports"))).entryList(QDir::Files),
                  c.answer == mrNo ? (QStringList{QStringLiteral("two city.pdf"), QStringLiteral("two city2.pdf")})
                                   : QStringList{QStringLiteral("two city.pdf")});
        QFile::remove(next);
    }
}

// Into a PDF file the methodology goes in as its own PDF pages: its words
// stay text, and the pages chosen and the copies hold for it as for the
// reports (pages 2 and 3 of each document, twice, collated).
TEST_F(TwoCityScreen, TheMethodologyPrintsIntoAFileAsTextWithTheChosenPagesAndCopies)
{
    folder.CopyBuiltFiles({QStringLiteral("ZdTwoCity.prt"), QStringLiteral("GraphComp.prt"), QStringLiteral("ZdUserDef.prt"),
                           QStringLiteral("ZDMethodUS.pdf")});
    const QString method = DataPath(QStringLiteral("ZDMethodUS.pdf"));
    // The range from 2 to 3 needs a methodology of at least two pages to test anything.
    const int methodPages = int(PdfPages(method).size());
    ASSERT_GE(methodPages, 2);
    const QString file = folder.PathOf(QStringLiteral("printed.pdf"));
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setPageSize(QPageSize(QPageSize::Letter));
    Printer().setOutputFileName(file);
    // The expected text below holds only methodology pages, so no report page may fall in the
    // range from 2 to 3.
    Printer().setPrintRange(QPrinter::PageRange);
    Printer().setFromTo(2, 3);
    Printer().setCopyCount(2);
    WhenModal<TTwoCityPrintSetupForm>(
        [](TTwoCityPrintSetupForm* dialog) {
            dialog->PrintTableCB->setChecked(true);
            dialog->PrintGraphCompCB->setChecked(true);
            dialog->Methodcb->setChecked(true);
            dialog->OkButton->click();
        },
        TModalEnd::MustClose);
    screen->PrintScreen();

    // Extracts one page's text with pdftotext's first-page and last-page options, so the pages are
    // compared one by one.
    const auto pageText = [](const QString& pdf, int page) {
        const QString number = QString::number(page);
        return ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf,
                                                        QStringLiteral("-")});
    };
    // Collated copies: the outer loop is the copy, so the order is 2, 3, 2, 3; the page bound is
    // capped at the methodology's length.
    QStringList expected;
    for (int copy = 0; copy < 2; ++copy)
        for (int page = 2; page <= std::min(3, methodPages); ++page)
            expected << pageText(method, page);
    // An empty text would make the comparison pass trivially, so the methodology pages must yield
    // words, which shows they went in as text.
    ASSERT_FALSE(expected.join(QString()).simplified().isEmpty()) << "the methodology has words";
    QStringList printed;
    for (int page = 1; page <= int(PdfPages(file).size()); ++page)
        printed << pageText(file, page);
    EXPECT_EQ(printed, expected);
    // After the print, the printer's copy count is back at 1, so a later print does not repeat the
    // copies.
    EXPECT_EQ(Printer().copyCount(), 1);
}

TEST_F(TwoCityScreen, EachReportIsChosenByABoxOfItsPrintDialog)
{
    // Hands the screen and its print dialog class to the fixture's helper, which checks each
    // report against its box.
    ExpectReportsMatchTheirBoxes(*screen, {screen->PrintFormClass});
}

TEST_F(TwoCityScreen, ExportsItsReportsAndTheMethodologyThroughItsEmailForm)
{
    UserFolderEnvironment env(folder.Path());
    // The mail client command points into a folder this test never creates, so no mail program is
    // found; the last line of the test clears the commands.
    SetMailClientCommands({folder.PathOf(QStringLiteral("none/xdg-email")), QString()});
    folder.CopyBuiltFiles({QStringLiteral("ZdTwoCity.prt"), QStringLiteral("GraphComp.prt"), QStringLiteral("ZdUserDef.prt"),
                           QStringLiteral("ZDMethodUS.pdf")});
    // With no user-defined area in use, the user-defined list has no attachment and its box is
    // disabled.
    ASSERT_FALSE(screen->HasUserDefinedArea());
    EXPECT_TRUE(form->ExportToPDF->isEnabled());
    EXPECT_TRUE(form->EMailCurrentScreen->isEnabled());
    const QString out = folder.PathOf(QStringLiteral("exports"));
    QDir().mkpath(out);

    QStringList reports;
    WhenModal<TfrmTwoCityEmail>(
        [&](TfrmTwoCityEmail* email) {
            EXPECT_EQ(email->windowTitle(), QStringLiteral("Export to PDF"));
            // Attachments has four slots in a fixed order (table, graph, user-defined list,
            // methodology); the reports are written to the user temp folder, while the methodology
            // slot is the data file itself.
            reports = email->Attachments;
            ASSERT_EQ(reports.size(), 4);
            EXPECT_EQ(QFileInfo(reports[0]).fileName(), QStringLiteral("ZDTwoCity.pdf"));
            EXPECT_EQ(QFileInfo(reports[0]).absolutePath() + QLatin1Char('/'), UserTempFolder());
            EXPECT_EQ(QFileInfo(reports[1]).fileName(), QStringLiteral("ZDGraphComparison.pdf"));
            EXPECT_TRUE(reports[2].isEmpty()) << "no user-defined average: no list";
            EXPECT_EQ(reports[3], DataPath(QStringLiteral("ZDMethodUS.pdf")));
            // Only the table is ticked at first.
            EXPECT_TRUE(email->cbAttachment1->isChecked());
            EXPECT_FALSE(AttachmentBox(email, "GraphComp")->isChecked());
            EXPECT_FALSE(AttachmentBox(email, "ZDUserDef")->isEnabled());
            EXPECT_TRUE(AttachmentBox(email, "ZDMethodUS")->isEnabled());

            // Each ticked report in its tab: the table upright, the graph across.
            AttachmentBox(email, "GraphComp")->click();
            // Each ticked report gets a preview tab: the table's is a Letter page upright, 612 by
            // 792 points, and the graph's is across.
            email->TabControl1->setCurrentIndex(0);
            EXPECT_EQ(email->PreviewPDF->document()->pagePointSize(0).toSize(), QSize(612, 792));
            email->TabControl1->setCurrentIndex(1);
            EXPECT_EQ(email->PreviewPDF->document()->pagePointSize(0).toSize(), QSize(792, 612));
            EXPECT_EQ(email->PreviewPDF->document()->metaData(QPdfDocument::MetaDataField::Title).toString(),
                      QStringLiteral("Printing Graph Comparison"));

            // The graph's tab is exported; the table's dialog is cancelled.
            WhenModal<QFileDialog>([&](QFileDialog* table) {
                // The table's save dialog opens first; its handler queues the graph's handler
                // before rejecting, so the second dialog gets the output name and is accepted.
                WhenModal<QFileDialog>([&](QFileDialog* graph) {
                    graph->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(out + QStringLiteral("/graph.pdf"));
                    static_cast<QDialog*>(graph)->accept();
                });
                table->reject();
            });
            // Send exports the ticked reports through the queued save dialogs, and Close ends the
            // form.
            email->btnSendEmail->click();
            email->btnClose->click();
        },
        TModalEnd::MustClose);
    form->ExportToPDF->trigger();

    // There must be only one completion message, even though one of the two save dialogs was
    // cancelled.
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral("Export complete.\r\rWould you like to open file location in your file manager?")});
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {out + QStringLiteral("/graph.pdf")});
    EXPECT_TRUE(info.contains(QStringLiteral("792 x 612 pts"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Qel.s Zentrimo\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Printing Graph Comparison\\n"))))
        << info.toStdString();
    // The reports are gone; the methodology stays.
    EXPECT_FALSE(QFileInfo::exists(reports.value(0)));
    EXPECT_FALSE(QFileInfo::exists(reports.value(1)));
    EXPECT_TRUE(QFileInfo::exists(DataPath(QStringLiteral("ZDMethodUS.pdf"))));

    // The next form of the run starts with the boxes as they were left.
    WhenModal<TfrmTwoCityEmail>(
        [&](TfrmTwoCityEmail* email) {
            // The e-mail form must keep the ticks left by the export form, with the graph now
            // ticked and the user-defined list not.
            EXPECT_EQ(email->windowTitle(), QStringLiteral("E-Mail Two City Comparison"));
            EXPECT_TRUE(email->cbAttachment1->isChecked());
            EXPECT_TRUE(AttachmentBox(email, "GraphComp")->isChecked());
            EXPECT_FALSE(AttachmentBox(email, "ZDUserDef")->isChecked());
            email->reject();
        },
        TModalEnd::MustClose);
    // No mail program here: an SMTP account is set up first.
    StoreOneEmailAccount();
    // The e-mail action opens the form answered by the handler above, which rejects it; the mail
    // commands set at the start are cleared afterwards.
    form->EMailCurrentScreen->trigger();
    SetMailClientCommands({});
}

} // namespace
