/*
 * Tests for the area and city picker dialogs: type-ahead search, the key that opened a picker, the
 * city role and last-cities file, tab order and a fixed role. The fixture points XDG_RUNTIME_DIR
 * at a per-test folder, writes the area fixture there, builds TMardoData and publishes it through
 * the global MardoData. Its destructor undoes both. Tests that open a modal picker through
 * InputArea, InputCity or InputCityForRole first register the interaction with WhenShown, because
 * those calls block until the dialog closes.
 */
#include "areafixture.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/states.h"
#include "platform/userfolders.h"
#include "screens/pickers/inputarea.h"
#include "screens/pickers/model/lastcities.h"
#include "screens/pickers/model/pickermemory.h"
#include "support/modaldriver.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

class Pickers : public testing::Test {
protected:
    Pickers()
    {
        // Keeps the caller's value so the destructor can put it back after the test.
        runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", folder.Path().toUtf8());
        // The fixture is written before TMardoData is built and SetVData runs below.
        AreaFixture().WriteTo(folder);
        data = std::make_unique<TMardoData>();
        data->SetVData();
        // Published globally for the picker code; the fixture still owns it through `data`.
        MardoData = data.get();
    }
    ~Pickers() override
    {
        // Cleared in the body, before the `data` member is destroyed, so the global never points
        // at a freed object.
        MardoData = nullptr;
        qputenv("XDG_RUNTIME_DIR", runtime);
    }

    // Runs `interact` on the modal dialog once it shows; a dialog that the
    // interaction did not close is closed as a failure, so no test hangs.
    static void WhenShown(std::function<void(QDialog*)> interact)
    {
        WhenModal<QDialog>(std::move(interact), TModalEnd::MustClose);
    }
    // Display text of the grid's current row, which is how these tests read the highlighted area.
    QString RowName(const TInpAreaBaseForm& form) const
    {
        return form.DrawGrid->currentIndex().data().toString();
    }

    TestFolder folder;
    TRunState<TAreaPickerMemory> memory;
    std::unique_ptr<TMardoData> data;
    QByteArray runtime;
};

TEST_F(Pickers, TypeAheadFollowsTheSearchText)
{
    // Built directly rather than through a modal call, so the test can drive it step by step
    // without WhenShown.
    TInpCityForm form;
    form.SetAreaList(data->cities.get());
    form.show();
    form.activateWindow();
    // Key clicks only reach the form once it is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.FoundLabel->text(), QStringLiteral("Cities Found"));
    EXPECT_EQ(RowName(form), QStringLiteral("Boston, Massachusetts"));

    // Each key narrows the match: "s" lands on the first name beginning with it, and "spr" then
    // moves on to Springfield.
    QTest::keyClicks(form.SearchEdit, QStringLiteral("s"));
    EXPECT_EQ(RowName(form), QStringLiteral("Saint Louis, Missouri"));
    QTest::keyClicks(form.SearchEdit, QStringLiteral("pr"));
    EXPECT_EQ(RowName(form), QStringLiteral("Springfield-Chicopee, Massachusetts"));
    EXPECT_TRUE(form.NoMatchLabel->isHidden());
    // Nothing begins with the text: the selection stays, and the search
    // field says so.
    const QColor typedColour = form.SearchEdit->palette().color(QPalette::Text);
    QTest::keyClicks(form.SearchEdit, QStringLiteral("xq"));
    EXPECT_EQ(RowName(form), QStringLiteral("Springfield-Chicopee, Massachusetts"));
    EXPECT_EQ(form.SearchEdit->text(), QStringLiteral("sprxq"));
    EXPECT_FALSE(form.NoMatchLabel->isHidden());
    EXPECT_EQ(form.NoMatchLabel->text(), QStringLiteral("No match"));
    EXPECT_EQ(form.SearchEdit->palette().color(QPalette::Text), QColor(Qt::red));

    // Down moves into the list; there Backspace shortens the search text.
    QTest::keyClick(form.SearchEdit, Qt::Key_Down);
    EXPECT_TRUE(form.DrawGrid->hasFocus());
    EXPECT_EQ(RowName(form), QStringLiteral("Toronto, Ontario"));
    // Two presses remove the "xq" that matched nothing, leaving "spr", which matches again and
    // moves the focus back to the search field.
    QTest::keyClick(form.DrawGrid, Qt::Key_Backspace);
    QTest::keyClick(form.DrawGrid, Qt::Key_Backspace);
    EXPECT_EQ(form.SearchEdit->text(), QStringLiteral("spr"));
    EXPECT_TRUE(form.SearchEdit->hasFocus());
    EXPECT_EQ(RowName(form), QStringLiteral("Springfield-Chicopee, Massachusetts"));
    EXPECT_TRUE(form.NoMatchLabel->isHidden());
    EXPECT_EQ(form.SearchEdit->palette().color(QPalette::Text), typedColour);

    // Letters typed while a button has the focus continue the search.
    form.SearchEdit->clear();
    form.BitBtn2->setFocus();
    // The key goes to the button, not the search field, yet it lands in the cleared search text.
    QTest::keyClick(form.BitBtn2, Qt::Key_L);
    EXPECT_EQ(form.SearchEdit->text(), QStringLiteral("l"));
    EXPECT_EQ(RowName(form), QStringLiteral("London, United Kingdom"));

    // Up on the first row returns to the search field with its text selected.
    form.SetCurrentRow(0);
    form.DrawGrid->setFocus();
    QTest::keyClick(form.DrawGrid, Qt::Key_Up);
    EXPECT_TRUE(form.SearchEdit->hasFocus());
    EXPECT_EQ(form.SearchEdit->selectedText(), QStringLiteral("l"));
}

TEST_F(Pickers, TheKeyThatOpenedThePickerIsNotLost)
{
    int index = -1;
    TArea* list = nullptr;
    // Registered before InputArea, whose modal loop does not return until the dialog closes.
    WhenShown([](QDialog* dialog) {
        auto* form = static_cast<TInpAreaBaseForm*>(dialog);
        EXPECT_EQ(form->SearchEdit->text(), QStringLiteral("s"));
        QTest::keyClicks(form->SearchEdit, QStringLiteral("aint"));
        form->OkButton->click();
    });
    // The opening 's' is already in the field, so typing "aint" makes "saint", which selects Saint
    // Louis.
    EXPECT_EQ(InputArea(u's', data->cities.get(), index, list, nullptr, false, QString()), QDialog::Accepted);
    EXPECT_EQ(index, fx::SaintLouis);
    EXPECT_EQ(list, data->cities.get());

    WhenShown([](QDialog* dialog) {
        auto* form = static_cast<TInpAreaForm*>(dialog);
        // The list's type name for its first record (a province here).
        EXPECT_EQ(form->PromptLabel->text(), QStringLiteral("Enter Beginning Letters of Province"));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Input Province"));
        EXPECT_EQ(form->SearchEdit->text(), QString()) << "a control character types nothing";
        QTest::keyClicks(form->SearchEdit, QStringLiteral("mi"));
        QTest::keyClick(form->SearchEdit, Qt::Key_Return);
    });
    // A tab opens the picker but adds no text, and here the states list is used instead of the
    // cities.
    EXPECT_EQ(InputArea(u'\t', data->states.get(), index, list, nullptr, false, QString()), QDialog::Accepted);
    EXPECT_EQ(index, fx::Missouri);

    // Cancel leaves the out values as they were.
    WhenShown([](QDialog* dialog) { static_cast<TInpAreaBaseForm*>(dialog)->BitBtn2->click(); });
    // Rejected leaves `index` at Missouri from the previous call.
    EXPECT_EQ(InputArea(u'b', data->cities.get(), index, list, nullptr, false, QString()), QDialog::Rejected);
    EXPECT_EQ(index, fx::Missouri);
    // A null character and a space do not open a picker, but a digit does.
    EXPECT_FALSE(OpensPicker(QChar(0)));
    EXPECT_FALSE(OpensPicker(u' '));
    EXPECT_TRUE(OpensPicker(u'7'));
}

TEST_F(Pickers, TheCityDialogRemembersTheRoleAndTheLastCities)
{
    bool isBase = true;
    TCityDataRec city{};
    WhenShown([](QDialog* dialog) {
        auto* form = static_cast<TInpCityForm*>(dialog);
        EXPECT_TRUE(form->BaseCityRb->isChecked());
        EXPECT_TRUE(form->ZipCodeButton->isEnabled());
        form->DestCityRb->setChecked(true);
        QTest::keyClicks(form->SearchEdit, QStringLiteral("montr"));
        Q_EMIT form->DrawGrid->doubleClicked(form->DrawGrid->currentIndex());
    });
    // QChar() opens the dialog with no key pre-typed.
    ASSERT_EQ(InputCity(QChar(), isBase, true, city), QDialog::Accepted);
    EXPECT_FALSE(isBase);
    // Choosing the destination role is stored in the shared picker memory as false.
    EXPECT_FALSE(memory->RememberedCityRole);
    EXPECT_EQ(city.city.Text(), QStringLiteral("Montréal, Quebec"));
    EXPECT_EQ(city.cityCode, 8);

    // A new file: "ZD", the base field left as zero bytes, the destination in capitals.
    const QByteArray file = TestFolder::ReadFile(LastCitiesFileName());
    // The 104 bytes are the 2 header bytes plus two 51-byte fields: the base field at offset 2 and
    // the destination field at 2 + 51 = 53.
    ASSERT_EQ(file.size(), 104);
    EXPECT_EQ(file.left(2), QByteArray("ZD"));
    EXPECT_EQ(file.mid(2, 51), QByteArray(51, '\0'));
    EXPECT_EQ(file.mid(53, 17), QByteArray("\x10MONTR\xC9" "AL, QUEBEC"));

    // The remembered role is offered next time; the base field is written,
    // the destination field kept.
    WhenShown([](QDialog* dialog) {
        auto* form = static_cast<TInpCityForm*>(dialog);
        EXPECT_TRUE(form->DestCityRb->isChecked());
        form->BaseCityRb->setChecked(true);
        // Enter takes the highlighted city also when the text matches no name.
        QTest::keyClicks(form->SearchEdit, QStringLiteral("bosx"));
        EXPECT_FALSE(form->NoMatchLabel->isHidden());
        QTest::keyClick(form->SearchEdit, Qt::Key_Return);
    });
    // Same call, same isBase, but the dialog now opens with the role remembered from the first
    // run.
    ASSERT_EQ(InputCity(QChar(), isBase, true, city), QDialog::Accepted);
    EXPECT_TRUE(isBase);
    const QByteArray after = TestFolder::ReadFile(LastCitiesFileName());
    // The base field at offset 2 now holds the city chosen by Enter, even though "bosx" matched no
    // name.
    EXPECT_EQ(after.mid(2, 22), QByteArray("\x15" "BOSTON, MASSACHUSETTS"));
    // Everything from offset 53 to the end is byte-for-byte the destination field written by the
    // first call.
    EXPECT_EQ(after.mid(53), file.mid(53));
}

TEST_F(Pickers, TabGoesThroughTheCityDialogInItsOrder)
{
    WhenShown([](QDialog* dialog) {
        auto* form = static_cast<TInpCityForm*>(dialog);
        ASSERT_TRUE(ShowActive(*form));
        // The expected order runs from the search field through the grid and buttons to the base
        // radio button, then wraps.
        const QList<QWidget*> order = {form->SearchEdit, form->DrawGrid, form->OkButton,   form->BitBtn3,
                                       form->ZipCodeButton, form->BitBtn2, form->HelpButton, form->BaseCityRb};
        for (qsizetype step = 0; step < order.size(); ++step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(QApplication::focusWidget(), order[step]);
            // The key goes to whichever widget holds the focus at that step, so each move is
            // checked against the list.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(QApplication::focusWidget(), form->SearchEdit) << "round to the search field";
        // Closing here makes InputCity return Rejected, which the check below expects.
        form->reject();
    });
    bool isBase = true;
    TCityDataRec city{};
    EXPECT_EQ(InputCity(QChar(), isBase, true, city), QDialog::Rejected);
}

TEST_F(Pickers, AFixedRoleDisablesTheOther)
{
    int index = -1;
    TArea* list = nullptr;
    WhenShown([](QDialog* dialog) {
        auto* form = static_cast<TInpCityForm*>(dialog);
        EXPECT_TRUE(form->BaseCityRb->isChecked());
        EXPECT_FALSE(form->DestCityRb->isEnabled());
        QTest::keyClicks(form->SearchEdit, QStringLiteral("tor"));
        form->OkButton->click();
    });
    // The final true fixes the role to base, so the destination button is disabled inside the
    // dialog.
    EXPECT_EQ(InputCityForRole(QChar(), data->cities.get(), index, list, nullptr, false, true), QDialog::Accepted);
    EXPECT_EQ(index, fx::Toronto);
    // A fixed role neither changes the remembered role nor writes the last-cities file.
    EXPECT_TRUE(memory->RememberedCityRole) << "unchanged";
    EXPECT_FALSE(QFile::exists(LastCitiesFileName())) << "no file is written";
}

} // namespace
