/*
 * Drives the exchange-rate dialog through EditExchangeRate and checks five things: what it shows
 * on opening, that Default restores the data's rate and date, that a typed rate is stored only on
 * OK, that Cancel changes nothing, and that a zero or non-numeric rate keeps the dialog open. Each
 * test builds a copy of the fixture's Canada record with a chosen rate. It then registers a
 * WhenModal script before calling EditExchangeRate, so the script acts on the dialog while it runs
 * modally. Finally it checks the result code and the record the call leaves behind.
 */
#include "areafixture.h"

#include "areas/countries.h"
#include "areas/mardodata.h"
#include "foundation/widgets/numedit.h"
#include "screens/twocity/exchangerate.h"
#include "support/modaldriver.h"
#include "support/pastedtext.h"
#include "support/postedevents.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Writes the area fixture into a test folder and creates a fresh data unit, published through the
// global MardoData. The destructor body clears that global before the unique_ptr member frees the
// unit, so the global never points at freed data.
class ExchangeRate : public testing::Test {
protected:
    ExchangeRate()
    {
        AreaFixture().WriteTo(folder);
        data = std::make_unique<TMardoData>();
        MardoData = data.get();
    }
    ~ExchangeRate() override { MardoData = nullptr; }

    // rec is a local copy of Canada's record with only the rate and date overridden, so every test
    // starts from the same date and a rate of its choosing while the loaded data keeps its own
    // values.
    TCountriesDataRec Canada(double rate) const
    {
        TCountriesDataRec rec = data->countries->GetDataRec(fx::Canada);
        rec.exchg.rate = rate;
        rec.exchg.date = 43000; // 09/22/2017
        return rec;
    }

    TestFolder folder;
    std::unique_ptr<TMardoData> data;
};

TEST_F(ExchangeRate, OpensOnTheRecord)
{
    struct Case {
        double rate;
        bool red;
    };
    // Red when the rate differs from the data's rate in the first two decimals.
    for (const Case& c : {Case{1.25, false}, Case{1.253, false}, Case{1.26, true}, Case{1.30, true}}) {
        TExchgRateForm form;
        form.Open(Canada(c.rate));
        EXPECT_EQ(form.RateIsRed(), c.red) << c.rate;
        EXPECT_EQ(form.CountryLabel->text(), QStringLiteral("Canadian Dollar"));
        EXPECT_EQ(form.CurLabel->text(), QStringLiteral("Canadian Dollars"));
        EXPECT_EQ(form.DateField->date(), QDate(2017, 9, 22));
        // The 0.005 tolerance lets 1.253 pass even though the field shows 1.25, which is half a
        // cent from the record.
        EXPECT_NEAR(form.RateField->Value(), c.rate, 0.005) << "shown with two decimals";
    }
}

TEST_F(ExchangeRate, DefaultRestoresTheDataRateAndDate)
{
    TCountriesDataRec rec = Canada(1.40);
    // The script is registered before EditExchangeRate so it runs once the dialog is up; its final
    // OK click is what ends the modal loop with Accepted.
    WhenModal<TExchgRateForm>([](TExchgRateForm* form) {
        ASSERT_NE(form, nullptr);
        form->DefaultButton->click();
        EXPECT_FALSE(form->RateIsRed());
        EXPECT_EQ(form->RateField->Value(), 1.25);
        EXPECT_EQ(form->DateField->date(), QDate(2017, 10, 1));
        form->OkButton->click();
    });
    ASSERT_EQ(EditExchangeRate(rec), QDialog::Accepted);
    EXPECT_EQ(rec.exchg.rate, 1.25);
    // 43009 is 43000 plus nine days, the nine days from 22 September to 1 October 2017 that the
    // date field showed after Default.
    EXPECT_EQ(rec.exchg.date, 43009.0);
}

TEST_F(ExchangeRate, TypedRateIsStoredCancelChangesNothing)
{
    TCountriesDataRec rec = Canada(1.25);
    WhenModal<TExchgRateForm>([](TExchgRateForm* form) {
        // The window must be active for the simulated keys to reach the field, and selectAll makes
        // the typed text replace the old rate instead of adding to it.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->RateField->setFocus();
        form->RateField->selectAll();
        QTest::keyClicks(form->RateField, QStringLiteral("1.3"));
        // Enter moves on to the next field instead of pressing OK.
        QTest::keyClick(form->RateField, Qt::Key_Return);
        EXPECT_FALSE(form->RateField->hasFocus());
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->RateIsRed());
        form->OkButton->click();
    });
    ASSERT_EQ(EditExchangeRate(rec), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(rec.exchg.rate, 1.3);

    // The second run edits the field and cancels, so the record must still match this snapshot in
    // both rate and date.
    const TCountriesDataRec before = rec;
    WhenModal<TExchgRateForm>([](TExchgRateForm* form) {
        form->RateField->SetValue(9.99);
        form->CancelButton->click();
    });
    EXPECT_EQ(EditExchangeRate(rec), QDialog::Rejected);
    EXPECT_EQ(rec.exchg.rate, before.exchg.rate);
    EXPECT_EQ(rec.exchg.date, before.exchg.date);
}

TEST_F(ExchangeRate, ARateOfZeroIsRefused)
{
    TCountriesDataRec rec = Canada(1.25);
    ScriptedPresenter boxes;
    // boxes captures the messages the dialog reports, so the refusal can be checked through
    // Messages() while the dialog is still open.
    WhenModal<TExchgRateForm>([&boxes](TExchgRateForm* form) {
        form->RateField->SetValue(0);
        form->OkButton->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(boxes.Messages(), QStringList({kRateMustBePositive}));
        // Cancel ends the modal loop, and the record keeps 1.25 because the refused zero never
        // reached it.
        form->CancelButton->click();
    });
    EXPECT_EQ(EditExchangeRate(rec), QDialog::Rejected);
    EXPECT_EQ(rec.exchg.rate, 1.25);
}

// OK clicked with the mouse while the rate holds a text that is no number:
// the click takes the focus from the field first, which refuses the text;
// the dialog stays open on the field and keeps no rate for the typed one.
TEST_F(ExchangeRate, OKClickedOverARefusedRateKeepsTheDialogOpen)
{
    TCountriesDataRec rec = Canada(1.25);
    ScriptedPresenter boxes;
    WhenModal<TExchgRateForm>(
        [&boxes](TExchgRateForm* form) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            ClickAndPaste(form->RateField, QStringLiteral("Level 3: 52000"));
            QTest::mouseClick(form->OkButton, Qt::LeftButton);
            // Delivers the events queued by the click and the focus change before the dialog's
            // state is checked.
            DeliverPostedEvents();
            EXPECT_TRUE(form->isVisible()) << "closed with the rate from before";
            EXPECT_EQ(boxes.Messages(),
                      QStringList{QStringLiteral("This is not a valid numeric value.  Pleas try again.")});
            EXPECT_TRUE(form->RateField->hasFocus());
            EXPECT_DOUBLE_EQ(form->RateField->Value(), 1.25);
            // The rate typed again is what OK takes.
            ClickAndPaste(form->RateField, QStringLiteral("1.31"));
            QTest::mouseClick(form->OkButton, Qt::LeftButton);
        },
        TModalEnd::MustClose);
    ASSERT_EQ(EditExchangeRate(rec), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(rec.exchg.rate, 1.31);
}

} // namespace
