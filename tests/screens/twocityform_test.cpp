/*
 * Tests the two-city screen by driving its form the way a user would. The fixture sets a test
 * country code, initializes the two-city unit, registers its settings load and save routines, and
 * shows the form, keeping its child as `screen`. A modal dialog blocks the call that opens it, so
 * each test queues its answer with `PickCity` or `QTimer::singleShot` before that call. Exchange
 * rates, currency choices and the `BaseCityRec`/`DestCityRec` records are globals the screen reads
 * and writes, so the tests check them alongside the screen's own `values`.
 */
#include "screensfixture.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "foundation/widgets/numedit.h"
#include "platform/localesettings.h"
#include "screens/exchangerate.h"
#include "screens/inputarea.h"
#include "screens/twocitygrid.h"
#include "screens/twocityform.h"
#include "screens/twocitysettings.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

class TwoCityScreen : public ScreensFixture {
protected:
    TwoCityScreen()
    {
        // The country code stays set for the fixture's whole life; the destructor resets it to
        // `std::nullopt` so the next test starts without it.
        SetWindowsCountryCodeForTesting(1);
        InitializeTwoCityUnit();
        RegisterSettingsLoadProc(LoadTwoCitySettings);
        RegisterSettingsSaveFunc(SaveTwoCitySettings);
        StartAndShow();
        // `qobject_cast` yields null if the child is not a `TTwoCityForm`, which is why each test
        // asserts `screen` first.
        screen = qobject_cast<TTwoCityForm*>(form->child);
    }
    ~TwoCityScreen() override { SetWindowsCountryCodeForTesting(std::nullopt); }

    // Answers the city dialog that the next action opens.
    static void PickCity(const QString& typed, bool asBase)
    {
        // A zero-delay timer fires inside the dialog's own event loop, once the dialog is the
        // active modal widget. A failed `ASSERT_NE` in here only leaves the lambda, not the test.
        QTimer::singleShot(0, [typed, asBase] {
            auto* dialog = qobject_cast<TInpCityForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            (asBase ? dialog->BaseCityRb : dialog->DestCityRb)->setChecked(true);
            QTest::keyClicks(dialog->SearchEdit, typed);
            dialog->OkButton->click();
        });
    }
    void TypeSalary(double salary)
    {
        screen->SalaryEdit->setFocus();
        screen->SalaryEdit->SetValue(salary);
        // `SetValue` alone does not take the salary up; the exit handler is called directly, as
        // leaving the field would, so the figures and the posted `SalaryLevel` follow.
        screen->SalaryEditExit();
    }
    int CountryIndex(const char* name) const
    {
        // `found` starts at -1, so -1 comes back if `Find` leaves it unchanged.
        int found = -1;
        MardoData->countries->Find(QString::fromLatin1(name), true, false, found);
        return found;
    }

    TTwoCityForm* screen = nullptr;
};

TEST_F(TwoCityScreen, StartsWithTheDefaultsAndFollowsThePickedCities)
{
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->values.BaseCity.city.Text(), QStringLiteral("United States Average"));
    EXPECT_EQ(screen->SalaryEdit->Value(), 36000);
    EXPECT_EQ(screen->TitlePanel->text(), QStringLiteral("Calculations for Mid Salary Structure"));
    EXPECT_EQ(screen->InputCurLabel->text(), QStringLiteral("U.S. Dollars"));

    // A letter typed anywhere opens the city dialog with that letter.
    PickCity(QStringLiteral("ew york city"), true);
    QChar key(u'n');
    // The key press supplies the first letter, and the queued dialog types the rest: 'n' plus "ew
    // york city".
    form->FOnFormKeyPress(nullptr, key);
    EXPECT_EQ(screen->values.BaseCity.city.Text(), QStringLiteral("New York City, New York"));
    EXPECT_EQ(BaseCityRec.city.Text(), QStringLiteral("New York City, New York"));
    EXPECT_TRUE(screen->BaseLabel->text().startsWith(QStringLiteral("New York")));

    PickCity(QStringLiteral("london, united"), false);
    screen->EditCity(false, false, QChar());
    EXPECT_EQ(DestCityRec.city.Text(), QStringLiteral("London, United Kingdom"));
    // Picking a destination city leaves its currency index on the base's country.
    EXPECT_EQ(CurrencyIdx[1], CountryIndex("United States")) << "the destination currency follows the base";

    TypeSalary(75000);
    const double london = screen->values.Cells[2][0];
    EXPECT_DOUBLE_EQ(london, Calculator->CitySalary(DestCityRec, CurrencyIdx[1]));
    EXPECT_EQ(BaseSalaryUS, 75000);
    EXPECT_FALSE(recorder->posts.isEmpty());
    EXPECT_EQ(recorder->posts.last().name, QStringLiteral("SalaryLevel"));
    EXPECT_EQ(recorder->posts.last().value, QStringLiteral("75000"));
    EXPECT_TRUE(recorder->posts.last().flush);

    // The destination column in pounds: the same salary at 0.75 pounds a dollar.
    const int uk = CountryIndex("United Kingdom");
    // `CurrencyChosen` and `CurrencyIdx` are globals; the flag is cleared at the end of the test
    // so later tests do not inherit pounds.
    CurrencyChosen[1] = true;
    CurrencyIdx[1] = uk;
    screen->SetCurrencyLabels();
    // Labels are set before recalculating so that both reflect the new currency index.
    screen->CalculateVals();
    EXPECT_NEAR(screen->values.Cells[2][0], london * CountryRate(uk), 0.01);
    EXPECT_EQ(screen->DestCurLabel->text(), QStringLiteral("British Pounds"));

    // A new exchange rate for the pound changes the figures.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TExchgRateForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->RateField->SetValue(0.80);
        dialog->OkButton->click();
    });
    screen->EditExchangeRateOf(uk);
    EXPECT_EQ(MardoData->countries->GetDataRec(uk).exchg.rate, 0.80);
    // The stored data were made at 0.75, so the figure is the new rate times 0.75/0.80. That gives
    // 0.80 × 0.75 / 0.80 = 0.75, leaving the column where it stood.
    EXPECT_NEAR(screen->values.Cells[2][0], london * 0.80 * 0.75 / 0.80, 0.01)
        << "London's data were made at 0.75; today's rate restates them";
    // Row 3 is the destination figure as a percentage of the 75000 base salary.
    EXPECT_NEAR(screen->values.Cells[3][0], screen->values.PctOfBase(screen->values.Cells[2][0], 75000), 1e-9);
    CurrencyChosen[1] = false;
}

TEST_F(TwoCityScreen, CopiesItsTableInTheClipboardLayout)
{
    ASSERT_NE(screen, nullptr);
    PickCity(QStringLiteral("boston"), false);
    screen->EditCity(false, false, QChar());
    TypeSalary(60000);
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
    // Asserting the size first keeps `lines[i]` in range in the loop.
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

} // namespace
