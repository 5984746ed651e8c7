// The main menu's user-defined average and salary-survey items on the
// program's sample data.

#include "screensfixture.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/useraves.h"
#include "screens/surveys/salarysurveyform.h"
#include "screens/averages/userdefedit.h"
#include "support/modaldriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// A screen that records the records the average editor hands it.
class UpdatedScreen : public TChildForm {
public:
    using TChildForm::TChildForm;
    // Records the city text of every record the editor hands to the screen, in order.
    void UpdateScreen(const TCityDataRec& dataRec) override { updates << dataRec.city.Text(); }
    // The list is static because the screen is made by the factory lambda below, so the test has
    // no handle on the instance. The fixture clears it for each test.
    static QStringList updates;
};
QStringList UpdatedScreen::updates;

class AverageMenus : public ScreensFixture {
protected:
    AverageMenus()
    {
        // Points the data home at the test folder, so averages written here stay out of the user's
        // own data.
        qputenv("XDG_DATA_HOME", folder.PathOf(QStringLiteral("data")).toUtf8());
        UpdatedScreen::updates.clear();
        // Replaces the factory of the tabTwoCity screen, so the main form builds an UpdatedScreen
        // that logs each update.
        TabScreenClass(tabTwoCity).create = [](QWidget* parent) -> TChildForm* { return new UpdatedScreen(parent); };
    }
    int City(const char* name) const
    {
        // Returns -1 when Find does not match the name.
        int found = -1;
        MardoData->cities->Find(QString::fromUtf8(name), true, false, found);
        return found;
    }
};

TEST_F(AverageMenus, TheEditorRunsFromEditAndHelpAndTheScreenIsUpdated)
{
    StartAndShow();
    TAveAreaLists areas;
    for (const char* name : {"Austin, Texas", "Houston, Texas"})
        areas[agCities].append({QString::fromUtf8(name), City(name)});
    int idx = -1;
    ASSERT_TRUE(MardoData->userAves->AddNewAverage(QStringLiteral("Texas Two"), areas, idx));
    // Both averages hold the same two cities. "Texas Three" is added last, and the editor opens on
    // it.
    ASSERT_TRUE(MardoData->userAves->AddNewAverage(QStringLiteral("Texas Three"), areas, idx));

    // Emitting aboutToShow makes the menu set its items' enabled state, just as it would before it
    // opens.
    Q_EMIT form->HelpMenu->aboutToShow();
    EXPECT_FALSE(form->RestoreDeletedAverages->isEnabled()) << "nothing deleted yet";
    ASSERT_TRUE(form->UserDefinedAverage->isEnabled());
    // The handler runs when the editor opens as a modal dialog. MustClose requires the dialog to
    // have closed by the time the trigger returns.
    WhenModal<TUserDefEditForm>([](TUserDefEditForm* editor) {
        EXPECT_EQ(editor->AveNameList->currentText(), QStringLiteral("Texas Three"));
        EXPECT_FALSE(editor->cbLoadDeleted->isChecked());
        // After the deletion the editor shows "Texas Two". The load-deleted box becomes available
        // because a deleted average now exists.
        editor->DelUsrButton->click(); // Yes by default
        EXPECT_EQ(editor->AveNameList->currentText(), QStringLiteral("Texas Two"));
        EXPECT_TRUE(editor->cbLoadDeleted->isEnabled());
        editor->OkButton->click();
    }, TModalEnd::MustClose);
    form->UserDefinedAverage->trigger();
    // OK updates the screen once, with the full name of the average left shown: its name followed
    // by ", User-Defined".
    EXPECT_EQ(UpdatedScreen::updates, QStringList({"Texas Two, User-Defined"}));

    Q_EMIT form->HelpMenu->aboutToShow();
    ASSERT_TRUE(form->RestoreDeletedAverages->isEnabled());
    // Opened through Restore Deleted Averages, the editor starts with the deleted averages loaded
    // and shown. The New button then reads Restore.
    WhenModal<TUserDefEditForm>([](TUserDefEditForm* editor) {
        EXPECT_TRUE(editor->cbLoadDeleted->isChecked());
        EXPECT_EQ(editor->AveNameList->currentText(), QStringLiteral("(DELETED AVERAGE #001)"));
        EXPECT_EQ(editor->NewButton->text(), QStringLiteral("&Restore"));
        EXPECT_FALSE(editor->DelUsrButton->isEnabled());
        // The nested handler answers the name dialog that the Restore button opens.
        WhenModal<TGetUserDefForm>([](TGetUserDefForm* name) {
            name->Edit1->setText(QStringLiteral("Texas Again"));
            name->OkButton->click();
        });
        editor->NewButton->click();
        EXPECT_EQ(editor->AveNameList->currentText(), QStringLiteral("Texas Again"));
        // After the restore no deleted average is left, so the load-deleted box is turned off.
        EXPECT_FALSE(editor->cbLoadDeleted->isEnabled()) << "nothing left to restore";
        editor->CancelButton->click();
    }, TModalEnd::MustClose);
    form->RestoreDeletedAverages->trigger();
    // Cancel also updates the screen. Here the city text it passes is empty.
    EXPECT_EQ(UpdatedScreen::updates.size(), 2) << "updated whatever the editor ended with";
    EXPECT_TRUE(UpdatedScreen::updates.last().isEmpty());
    EXPECT_TRUE(MardoData->userAves->Deleted.isEmpty());
    Q_EMIT form->HelpMenu->aboutToShow();
    EXPECT_FALSE(form->RestoreDeletedAverages->isEnabled());
}

TEST_F(AverageMenus, SalarySurveysOfTheSampleData)
{
    StartAndShow();
    // The base is a Texas city and the destination an Ontario city. The survey list takes its
    // title from the region of whichever radio button is checked.
    MardoData->cities->GetDataRec(City("Austin, Texas"), BaseCityRec);
    MardoData->cities->GetDataRec(City("Toronto, Ontario"), DestCityRec);
    ASSERT_TRUE(form->SalarySurveys->isEnabled());
    WhenModal<TSalarySurveyForm>([](TSalarySurveyForm* list) {
        EXPECT_TRUE(list->BaseRB->isChecked());
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Surveys for the State of Texas"));
        ASSERT_GT(list->ListView1->rowCount(), 2);
        EXPECT_EQ(list->ListView1->item(0, 1)->text(), QStringLiteral("QEL Survey Services"));
        // Each row carries a web address, which is read here through RowAddress.
        EXPECT_TRUE(list->RowAddress(0).toString().startsWith(QStringLiteral("https://www.qel.example/")));
        list->DestinationRB->setChecked(true);
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Surveys for the Province of Ontario"));
        list->close();
    }, TModalEnd::MustClose);
    form->SalarySurveys->trigger();
    // Opening and closing the survey list raised no message box.
    EXPECT_TRUE(presenter.Boxes().isEmpty());
}

} // namespace
