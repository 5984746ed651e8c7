// The browse menu and window, the radius dialog, the average editor and its
// name dialog, the pickers' way into them, and the salary-survey list, driven
// as a user would on the small fixture.

#include "areafixture.h"
#include "surveysample.h"

#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "areas/useraves.h"
#include "foundation/shellexec.h"
#include "foundation/widgets/numedit.h"
#include "screens/pickers/arearadius.h"
#include "screens/pickers/browseareas.h"
#include "screens/pickers/inputarea.h"
#include "screens/pickers/model/pickermemory.h"
#include "screens/pickers/model/radiussearch.h"
#include "screens/surveys/salarysurveyform.h"
#include "screens/averages/userdefedit.h"
#include "support/focusshown.h"
#include "support/modaldriver.h"
#include "support/pastedtext.h"
#include "support/postedevents.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Each test gets its own runtime and data folders inside the test folder, the small area fixture
// written there, and the area database started on it. A URL opener records every address it is
// given in opened and reports success. The destructor removes the opener, closes the database and
// puts back the two environment variables saved here.
class BrowseDialogs : public testing::Test {
protected:
    BrowseDialogs()
    {
        runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", folder.Path().toUtf8());
        dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", folder.PathOf(QStringLiteral("data")).toUtf8());
        fixture.WriteTo(folder);
        InitializeMardoDataUnit();
        StartAreaDatabase();
        SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~BrowseDialogs() override
    {
        SetUrlOpener({});
        CloseAreaDatabase();
        qputenv("XDG_RUNTIME_DIR", runtime);
        qputenv("XDG_DATA_HOME", dataHome);
    }

    // Shortcut to the shared city list, which each StartAreaDatabase call in the tests reopens.
    TCities& Cities() { return *MardoData->cities; }
    static QStringList Items(const QListWidget* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    static QStringList Names(const TChosenAreas& areas)
    {
        QStringList names;
        for (const TChosenArea& a : areas)
            names << a.name;
        return names;
    }
    // found starts at -1, and that value is returned unless Find sets it to the match it finds for
    // the full name.
    int CityIndex(const char* name)
    {
        int found = -1;
        Cities().Find(QString::fromUtf8(name), true, false, found);
        return found;
    }
    // Names that CityIndex cannot find are stored with kMissingArea instead of an index, which is
    // how an average with an area no longer in the database is built. The ASSERT ends only this
    // helper on failure, not the calling test.
    void StoreAverage(const char* name, std::initializer_list<const char*> cities)
    {
        TAveAreaLists lists;
        for (const char* city : cities) {
            const int index = CityIndex(city);
            lists[agCities].append({QString::fromUtf8(city), index < 0 ? kMissingArea : index});
        }
        int idx = -1;
        ASSERT_TRUE(MardoData->userAves->AddNewAverage(QString::fromUtf8(name), lists, idx));
    }
    // Selects the cells whose names are given, as the user would with Ctrl+click.
    static void Flag(TBrowseAreaForm* form, std::initializer_list<const char*> names)
    {
        // The cells are fetched again for each name. Every cell with a matching name gets a
        // Ctrl+click at the centre of its rectangle, so the flagged cells join the selection
        // rather than replace it.
        for (const char* name : names) {
            const auto& cells = form->Cells().Cells();
            for (size_t i = 0; i < cells.size(); ++i)
                if (cells[i].name == QString::fromUtf8(name)) {
                    const QModelIndex at = form->Cells().CellIndex(int(i));
                    QTest::mouseClick(form->StringGrid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                      form->StringGrid->visualRect(at).center());
                }
        }
    }

    // boxes collects the messages shown while a test runs, which are checked through Messages, and
    // supplies the answer set with Answer. memory holds the pickers' remembered radius city and
    // radius.
    TestFolder folder;
    TRunState<TAreaPickerMemory> memory;
    AreaFixture fixture;
    ScriptedPresenter boxes;
    QList<QUrl> opened;
    QByteArray runtime, dataHome;
};

TEST_F(BrowseDialogs, CitiesOfAStateAreAddedToATableTogether)
{
    TChosenAreas chosen;
    int index = -1;
    TArea* list = nullptr;
    // Each WhenModal handler is set before the click that opens its dialog. Read from the outside
    // in, the path is picker, browse menu, states window, a second menu, the cities window, and a
    // third menu whose Add To Table ends the browse.
    WhenModal<TInpCityForm>([&](TInpCityForm* picker) {
        EXPECT_TRUE(picker->BitBtn3->isEnabled());
        WhenModal<TBrowseMenu>([&](TBrowseMenu* menu) {
            EXPECT_EQ(menu->ListHeaderLabel->text(), QStringLiteral("From The Entire Database:"));
            EXPECT_FALSE(menu->AddToTableButton->isEnabled()) << "not on the first level";
            WhenModal<TBrowseAreaForm>([&](TBrowseAreaForm* states) {
                EXPECT_EQ(states->TitlePanel->text(), QStringLiteral("All Qel States/Provinces in Database"));
                EXPECT_EQ(states->TotalPanel->text(), QStringLiteral("Total Areas = 7"));
                EXPECT_EQ(states->OkButton->text(), QStringLiteral("&Browse/Avg."));
                // Typed lowercase shows in uppercase, and the grid's current cell moves to the
                // first matching state.
                QTest::keyClicks(states->SearchEdit, QStringLiteral("mas"));
                EXPECT_EQ(states->SearchEdit->text(), QStringLiteral("MAS"));
                EXPECT_EQ(states->StringGrid->currentIndex().data().toString(), QStringLiteral("Massachusetts"));
                WhenModal<TBrowseMenu>([&](TBrowseMenu* second) {
                    EXPECT_EQ(second->ListHeaderLabel->text(), QStringLiteral("From Selected States/Provinces"));
                    EXPECT_FALSE(second->StatesButton->isEnabled());
                    EXPECT_TRUE(second->CountiesButton->isEnabled());
                    EXPECT_TRUE(second->AddToTableButton->isEnabled());
                    WhenModal<TBrowseAreaForm>([&](TBrowseAreaForm* cities) {
                        EXPECT_EQ(cities->TitlePanel->text(), QStringLiteral("All Qel Cities in the State of Massachusetts"));
                        EXPECT_EQ(cities->OkButton->text(), QStringLiteral("OK"));
                        Flag(cities, {"Springfield-Chicopee", "Boston", "Cambridge"});
                        WhenModal<TBrowseMenu>([&](TBrowseMenu* third) {
                            EXPECT_EQ(third->ListHeaderLabel->text(), QStringLiteral("From Selected Cities"));
                            EXPECT_TRUE(third->CreateUserButton->isEnabled());
                            third->AddToTableButton->click();
                        });
                        cities->OkButton->click();
                    });
                    second->CitiesButton->click();
                });
                states->OkButton->click();
            });
            menu->StatesButton->click();
        });
        picker->BitBtn3->click();
    });
    // With a chosen list passed in, the three flagged cities come back in alphabetical order.
    // index is the first of them, and no message box was raised along the way.
    ASSERT_EQ(InputCityForRole(QChar(), &Cities(), index, list, &chosen, false, false), QDialog::Accepted);
    EXPECT_EQ(list, &Cities());
    EXPECT_EQ(index, fx::Boston) << "the first alphabetically";
    EXPECT_EQ(Names(chosen), QStringList({"Boston", "Cambridge", "Springfield-Chicopee"}));
    EXPECT_EQ(chosen[2].index, fx::SpringfieldChicopee);
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

TEST_F(BrowseDialogs, TheWindowCountsItsAreasAndItsSearchKeysMoveOneCellOn)
{
    TBrowseAreaForm form;
    TBrowseCells cells;
    // The four-digit zero-padded names, AREA 0000 to AREA 1499, sort in the same order as their
    // numbers, so cell n holds area n.
    for (int i = 0; i < 1500; ++i)
        cells.push_back({QStringLiteral("AREA %1").arg(i, 4, 10, QLatin1Char('0')), i});
    form.SetCells(cells);
    // The total is printed with a thousands separator: 1500 shows as 1,500.
    EXPECT_EQ(form.TotalPanel->text(), QStringLiteral("Total Areas = 1,500"));

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const auto current = [&] { return form.Cells().CellNumber(form.StringGrid->currentIndex()); };
    // Each key is tried from the search box after setText has moved the grid to AREA 0010, cell
    // 10. Down, Page Down and End each move exactly one cell, to 11, and hand the focus to the
    // grid.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End}) {
        SCOPED_TRACE(int(key));
        form.SearchEdit->setFocus();
        form.SearchEdit->clear();
        form.SearchEdit->setText(QStringLiteral("AREA 0010"));
        ASSERT_EQ(current(), 10);
        QTest::keyClick(form.SearchEdit, key);
        EXPECT_EQ(current(), 11) << "one cell on";
        EXPECT_TRUE(form.StringGrid->hasFocus());
    }
    // On the last cell the key moves one back, as in the pickers.
    form.SearchEdit->setFocus();
    form.SearchEdit->setText(QStringLiteral("AREA 1499"));
    QTest::keyClick(form.SearchEdit, Qt::Key_Down);
    EXPECT_EQ(current(), 1498);
    // The form was shown without running modally, so done closes it here.
    form.done(mrCancel);
}

TEST_F(BrowseDialogs, ABaseCityBrowseCanMakeAnAverageButNotATable)
{
    bool isBase = true;
    TCityDataRec city{};
    WhenModal<TInpCityForm>([&](TInpCityForm* picker) {
        WhenModal<TBrowseMenu>([&](TBrowseMenu* menu) {
            WhenModal<TBrowseAreaForm>([&](TBrowseAreaForm* cities) {
                // OK with nothing selected says so and stays.
                cities->StringGrid->clearSelection();
                // With nothing selected, OK only shows the message and leaves the window open.
                cities->OkButton->click();
                EXPECT_EQ(boxes.Messages(), QStringList({"No area has been selected."}));
                EXPECT_TRUE(cities->isVisible());
                Flag(cities, {"Toronto, Ontario", "Montréal, Quebec"});
                // Add puts the flagged areas into ListBox1 in alphabetical order. A second Add
                // leaves the count at two, and Delete All is on while Delete is off.
                cities->AddButton->click();
                EXPECT_EQ(Items(cities->ListBox1), QStringList({"Montréal, Quebec", "Toronto, Ontario"}));
                cities->AddButton->click();
                EXPECT_EQ(cities->ListBox1->count(), 2) << "each area once";
                EXPECT_TRUE(cities->DelAllButton->isEnabled());
                EXPECT_FALSE(cities->DelButton->isEnabled());
                WhenModal<TBrowseMenu>([&](TBrowseMenu* second) {
                    EXPECT_FALSE(second->AddToTableButton->isEnabled()) << "no list to take them";
                    // The name typed here becomes the average's name; the record InputCity returns
                    // carries it with ", User-Defined" appended, is flagged userDef and has Canada
                    // as its country.
                    WhenModal<TGetUserDefForm>([](TGetUserDefForm* name) {
                        name->Edit1->setText(QStringLiteral("Eastern Canada"));
                        name->OkButton->click();
                    });
                    second->CreateUserButton->click();
                });
                cities->OkButton->click();
            });
            menu->CitiesButton->click();
        });
        picker->BitBtn3->click();
    });
    ASSERT_EQ(InputCity(QChar(), isBase, false, city), QDialog::Accepted);
    EXPECT_EQ(city.city.Text(), QStringLiteral("Eastern Canada, User-Defined"));
    EXPECT_TRUE(city.userDef);
    EXPECT_EQ(city.cntryIdx, fx::Canada);
    EXPECT_EQ(MardoData->userAves->Count(), 1);
}

TEST_F(BrowseDialogs, TheMenusButtonsShowTheFocus)
{
    // As the menu opens from the keyboard: its first button has the focus
    // before any key moved it.
    TBrowseMenu menu;
    ASSERT_TRUE(ShowActive(menu));
    for (QPushButton* button : {menu.CountriesButton, menu.CitiesButton, menu.BackButton}) {
        SCOPED_TRACE(button->text().toStdString());
        // Each button's focus is judged against another button of the same menu: Countries against
        // States, the others against Countries.
        EXPECT_TRUE(ShowsItsFocus(*button, button == menu.CountriesButton ? *menu.StatesButton : *menu.CountriesButton));
    }
}

TEST_F(BrowseDialogs, BackGoesUpOneLevel)
{
    int index = -1;
    TArea* list = nullptr;
    int menus = 0;
    // Countries opens the window, and its Back reopens the browse menu, so two menus are counted.
    // Escape on that menu goes back too, the picker stays open, and its BitBtn2 ends InputArea
    // with Rejected.
    WhenModal<TInpAreaForm>([&](TInpAreaForm* picker) {
        WhenModal<TBrowseMenu>([&](TBrowseMenu* menu) {
            ++menus;
            WhenModal<TBrowseAreaForm>([&](TBrowseAreaForm* countries) {
                WhenModal<TBrowseMenu>([&](TBrowseMenu* again) {
                    ++menus;
                    QTest::keyClick(again, Qt::Key_Escape); // Back
                });
                countries->BackButton->click();
            });
            menu->CountriesButton->click();
        });
        picker->BitBtn3->click();
        EXPECT_EQ(menus, 2);
        EXPECT_TRUE(picker->isVisible()) << "the picker stays open";
        picker->BitBtn2->click();
    });
    EXPECT_EQ(InputArea(QChar(), MardoData->states.get(), index, list, nullptr, false, QString()), QDialog::Rejected);
}

// "1.000" km, as a German user writes a thousand, is refused in the
// radius fields (they show no decimals), not taken as 1 km; the radius
// stays as it was in both fields.
TEST_F(BrowseDialogs, ARadiusWithAPointBeforeThreeDigitsIsRefused)
{
    TAreaRadiusForm radius;
    ASSERT_TRUE(ShowActive(radius));
    // 25 miles show as 40 km, since 25 × 1.609 is about 40.2.
    radius.MilesEdit->SetValue(25);
    ASSERT_EQ(radius.KMEdit->text(), QStringLiteral("40"));
    // The same refusal is expected from each field in turn. boxes is cleared first so that each
    // pass sees only its own message, and posted events are delivered before the checks.
    for (TNumEdit* field : {radius.KMEdit, radius.MilesEdit}) {
        SCOPED_TRACE(field == radius.KMEdit ? "kilometres" : "miles");
        boxes.Clear();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("1.000"));
        QTest::keyClick(field, Qt::Key_Return);
        DeliverPostedEvents();
        EXPECT_EQ(boxes.Messages(), QStringList{QStringLiteral("Please type numbers as 45,000.50.")});
        EXPECT_EQ(radius.MilesEdit->Value(), 25);
        EXPECT_EQ(radius.KMEdit->Value(), 40);
        EXPECT_TRUE(field->hasFocus());
    }
}

// OK clicked with the mouse while a radius field holds a text that is no
// number: the click takes the focus from the field first, which refuses the
// text; the dialog stays open on that field rather than closing with the
// radius from before.
TEST_F(BrowseDialogs, OKClickedOverARefusedRadiusKeepsTheDialogOpen)
{
    // The remembered city is preset so the dialog opens with Boston as its centre and 25 miles as
    // its radius.
    memory->LastRadiusCity = QStringLiteral("Boston, Massachusetts");
    int centre = -1;
    int miles = 0;
    WhenModal<TAreaRadiusForm>(
        [&](TAreaRadiusForm* radius) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(radius));
            ASSERT_EQ(radius->MilesEdit->Value(), 25);
            for (TNumEdit* field : {radius->KMEdit, radius->MilesEdit}) {
                SCOPED_TRACE(field == radius->KMEdit ? "kilometres" : "miles");
                boxes.Clear();
                // A text pasted over the field is followed by a click on OK, so the field loses
                // its focus only through the click.
                ClickAndPaste(field, QStringLiteral("1e5"));
                QTest::mouseClick(radius->BitBtn1, Qt::LeftButton);
                DeliverPostedEvents();
                EXPECT_TRUE(radius->isVisible()) << "closed with the radius from before";
                EXPECT_EQ(boxes.Messages(),
                          QStringList{QStringLiteral("This is not a valid numeric value.  Pleas try again.")});
                EXPECT_TRUE(field->hasFocus());
                EXPECT_EQ(radius->MilesEdit->Value(), 25);
                EXPECT_EQ(radius->KMEdit->Value(), 40);
            }
            // A valid 30 miles and a second OK close the dialog, and ChooseRadiusCity returns
            // Boston as the centre and 30 as the radius.
            ClickAndPaste(radius->MilesEdit, QStringLiteral("30"));
            QTest::mouseClick(radius->BitBtn1, Qt::LeftButton);
        },
        TModalEnd::MustClose);
    ASSERT_EQ(ChooseRadiusCity(centre, miles), QDialog::Accepted);
    EXPECT_EQ(centre, CityIndex("Boston, Massachusetts"));
    EXPECT_EQ(miles, 30);
}

TEST_F(BrowseDialogs, RadiusSearchAroundACity)
{
    int index = -1;
    TArea* list = nullptr;
    WhenModal<TInpCityForm>([&](TInpCityForm* picker) {
        WhenModal<TBrowseMenu>([&](TBrowseMenu* menu) {
            WhenModal<TAreaRadiusForm>([&](TAreaRadiusForm* radius) {
                // The defaults are 25 miles and 40 km; OK with no centre gives the first message.
                EXPECT_EQ(radius->MilesEdit->text(), QStringLiteral("25"));
                EXPECT_EQ(radius->KMEdit->text(), QStringLiteral("40"));
                EXPECT_TRUE(radius->AreaEdit->text().isEmpty());
                radius->BitBtn1->click();
                EXPECT_EQ(boxes.Messages().value(0), QStringLiteral("No area specified."));
                // The other field follows as a whole number. 100 km give 62 miles (100 / 1.609 is
                // about 62.1), and 62 miles give 100 km (62 × 1.609 is about 99.8), so both
                // conversions round to the nearest unit.
                radius->KMEdit->setText(QStringLiteral("100"));
                EXPECT_EQ(radius->MilesEdit->text(), QStringLiteral("62"));
                radius->MilesEdit->setText(QStringLiteral("62"));
                EXPECT_EQ(radius->KMEdit->text(), QStringLiteral("100"));
                // The centre's browse offers no radius search within this one,
                // nor the averages, which cannot be a centre.
                WhenModal<TInpAreaForm>([](TInpAreaForm* centre) {
                    WhenModal<TBrowseMenu>([](TBrowseMenu* centreMenu) {
                        EXPECT_FALSE(centreMenu->RadiusButton->isEnabled());
                        EXPECT_FALSE(centreMenu->ListUserDefButton->isEnabled());
                        EXPECT_TRUE(centreMenu->CitiesButton->isEnabled());
                        centreMenu->CancelButton->click();
                    });
                    centre->BitBtn3->click();
                    centre->BitBtn2->click();
                });
                QTest::keyClick(radius->AreaEdit, Qt::Key_B);
                EXPECT_TRUE(radius->AreaEdit->text().isEmpty());
                // An average cannot be the centre; a city can.
                WhenModal<TInpAreaForm>([](TInpAreaForm* centre) {
                    QTest::keyClicks(centre->SearchEdit, QStringLiteral("ay"));
                    centre->OkButton->click();
                });
                QTest::keyClick(radius->AreaEdit, Qt::Key_B);
                EXPECT_EQ(boxes.Messages().value(1), QStringLiteral("User-Defined Averages are not allowed here."));
                EXPECT_TRUE(radius->AreaEdit->text().isEmpty());
                // A record without a location of its own cannot be the centre either.
                WhenModal<TInpAreaForm>([](TInpAreaForm* centre) {
                    QTest::keyClicks(centre->SearchEdit, QStringLiteral("assachusetts s"));
                    centre->OkButton->click();
                });
                QTest::keyClick(radius->AreaEdit, Qt::Key_M);
                EXPECT_EQ(boxes.Messages().value(2),
                          QStringLiteral("The location of Massachusetts Statewide, United States is not known, so no "
                                         "distances can be measured from it.  Please choose a city."));
                EXPECT_TRUE(radius->AreaEdit->text().isEmpty());
                // Cleared so that the zero-radius message is the first one again.
                boxes.Clear();
                WhenModal<TInpAreaForm>([](TInpAreaForm* centre) {
                    EXPECT_EQ(centre->SearchEdit->text(), QStringLiteral("b"));
                    QTest::keyClicks(centre->SearchEdit, QStringLiteral("os"));
                    centre->OkButton->click();
                });
                QTest::keyClick(radius->AreaEdit, Qt::Key_B);
                EXPECT_EQ(radius->AreaEdit->text(), QStringLiteral("Boston, Massachusetts"));
                radius->MilesEdit->setText(QStringLiteral("0"));
                radius->BitBtn1->click();
                EXPECT_EQ(boxes.Messages().value(0), QStringLiteral("Radius must be a value greater than zero."));
                // Within 1 mile of Boston the list holds Boston and Cambridge. Typing "cam" picks
                // Cambridge, and the OK below this handler runs the search whose window the
                // handler drives.
                radius->MilesEdit->setText(QStringLiteral("1"));
                WhenModal<TBrowseAreaForm>([&](TBrowseAreaForm* around) {
                    EXPECT_EQ(around->TitlePanel->text(), QStringLiteral("Listing Of Cities Within 1 Miles Of Boston, Massachusetts"));
                    QStringList names;
                    for (const TBrowseCell& cell : around->Cells().Cells())
                        names << cell.name;
                    EXPECT_EQ(names, QStringList({"Boston, Massachusetts", "Cambridge, Massachusetts"}));
                    QTest::keyClicks(around->SearchEdit, QStringLiteral("cam"));
                    around->OkButton->click();
                });
                radius->BitBtn1->click();
            });
            menu->RadiusButton->click();
        });
        picker->BitBtn3->click();
    });
    // The fixture is rewritten and the database restarted before the browse above actually runs,
    // so its handlers see these changes.
    CloseAreaDatabase();
    fixture.cities[fx::MassachusettsStatewide].latitude = 0;
    fixture.cities[fx::MassachusettsStatewide].longitude = 0;
    fixture.WriteTo(folder);
    StartAreaDatabase();
    StoreAverage("Bayside", {"Boston, Massachusetts"});
    ASSERT_EQ(InputCityForRole(QChar(), &Cities(), index, list, nullptr, false, true), QDialog::Accepted);
    EXPECT_EQ(list, &Cities());
    EXPECT_EQ(index, CityIndex("Cambridge, Massachusetts"));
    // The centre and the radius used are kept in memory after the search.
    EXPECT_EQ(memory->LastRadiusCity, QStringLiteral("Boston, Massachusetts"));
    EXPECT_EQ(memory->LastRadius, 1);

    // The next browse is no radius search.
    WhenModal<TInpCityForm>([](TInpCityForm* picker) {
        // The next browse enters the menu as a plain browse, with the radius search and the
        // averages available again; cancelling the menu and the picker returns Rejected.
        WhenModal<TBrowseMenu>([](TBrowseMenu* menu) {
            EXPECT_TRUE(menu->RadiusButton->isEnabled());
            EXPECT_TRUE(menu->ListUserDefButton->isEnabled());
            menu->CancelButton->click();
        });
        picker->BitBtn3->click();
        picker->BitBtn2->click();
    });
    EXPECT_EQ(InputCityForRole(QChar(), &Cities(), index, list, nullptr, false, true), QDialog::Rejected);
}

TEST_F(BrowseDialogs, NameDialogRefusesBadNames)
{
    StoreAverage("Bay", {"Boston, Massachusetts"});
    QString name;
    WhenModal<TGetUserDefForm>([&](TGetUserDefForm* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Create User-Defined Average"));
        EXPECT_EQ(dialog->Edit1->maxLength(), 60);
        // Each name is refused with the dialog still open and the text left as typed. "A" is too
        // short, and "bay" and "Bay " both clash with the stored "Bay", so the clash ignores case
        // and outer blanks. The comma is refused, and of "Łódź" only Ł and ź are named.
        for (const char* typed : {"A", "bay", "Bay ", "Cape, Islands", "Łódź Test"}) {
            dialog->Edit1->setText(QString::fromUtf8(typed));
            dialog->OkButton->click();
            EXPECT_TRUE(dialog->isVisible()) << typed;
            EXPECT_EQ(dialog->Edit1->text(), QString::fromUtf8(typed)) << "what was typed stays";
        }
        // Two leading blanks, 57 letters and one trailing blank make 60 characters, exactly
        // maxLength, so setText keeps all of them; the accepted name is the 57 letters.
        dialog->Edit1->setText(QStringLiteral("  ") + QString(57, QLatin1Char('N')) + QStringLiteral(" "));
        dialog->OkButton->click();
    }, TModalEnd::MustClose);
    ASSERT_EQ(GetUserDefName(name), QDialog::Accepted);
    EXPECT_EQ(name, QString(57, QLatin1Char('N'))) << "without its leading and trailing blanks";
    EXPECT_EQ(boxes.Messages(), QStringList({"Name must be two or more characters in length.", "This name is already being used.",
                                             "This name is already being used.",
                                             "Commas are not allowed in User-Defined Average names.",
                                             "The characters Ł ź cannot be stored in User-Defined Average names."}));
    // With the second argument true the dialog asks for a restored average's name. Cancel returns
    // Rejected.
    WhenModal<TGetUserDefForm>([](TGetUserDefForm* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Restore User-Defined Average"));
        EXPECT_EQ(dialog->Label1->text(), QStringLiteral("Please Enter a Name For the Restored User-Defined Average"));
        dialog->CancelButton->click();
    });
    EXPECT_EQ(GetUserDefName(name, true), QDialog::Rejected);
}

// The name is printed: what is pasted into it stays on one line, and the
// checks see the name that is stored.
TEST_F(BrowseDialogs, NameDialogKeepsAPastedNameOnOneLine)
{
    StoreAverage("Bay Area", {"Boston, Massachusetts"});
    QString name;
    WhenModal<TGetUserDefForm>([](TGetUserDefForm* dialog) {
        // The form feed is pasted as a blank, so the name reads "Bay Area", which is refused as
        // already in use.
        QApplication::clipboard()->setText(QStringLiteral("Bay\fArea"));
        dialog->Edit1->setFocus();
        dialog->Edit1->paste();
        dialog->OkButton->click();
        EXPECT_TRUE(dialog->isVisible()) << "the name in use, once on one line";
        dialog->Edit1->clear();
        // Carriage return and line feed become two blanks, and the tab and U+0085 one each. The
        // last character becomes a blank that trimming removes, which gives "North  Shore and
        // Cape".
        QApplication::clipboard()->setText(QStringLiteral("North\r\nShore\tand\u0085Cape\u001e"));
        dialog->Edit1->paste();
        dialog->OkButton->click();
    }, TModalEnd::MustClose);
    ASSERT_EQ(GetUserDefName(name), QDialog::Accepted);
    // The control character at the end became a blank, which the name loses as
    // every outer blank.
    EXPECT_EQ(name, QStringLiteral("North  Shore and Cape"));
    EXPECT_EQ(boxes.Messages(), QStringList{QStringLiteral("This name is already being used.")});
}

TEST_F(BrowseDialogs, EditorAddsThroughThePickerAndReturnsTheAverage)
{
    StoreAverage("Bay", {"Boston, Massachusetts"});
    TCityDataRec rec{};
    WhenModal<TUserDefEditForm>([&](TUserDefEditForm* editor) {
        // The editor opens on the only stored average, with nothing deleted to load or restore.
        EXPECT_EQ(editor->AveNameList->currentText(), QStringLiteral("Bay"));
        EXPECT_EQ(Items(editor->CitiesList), QStringList({"Boston, Massachusetts"}));
        EXPECT_FALSE(editor->cbLoadDeleted->isEnabled()) << "nothing deleted";
        EXPECT_FALSE(editor->lblNoRestore->isVisible());
        // AddCitiesButton runs the area picker. Cambridge, found by typing "cam", is added after
        // Boston.
        WhenModal<TInpAreaForm>([editor](TInpAreaForm* picker) {
            EXPECT_FALSE(editor->OkButton->isVisible()) << "OK steps aside while the picker runs";
            QTest::keyClicks(picker->SearchEdit, QStringLiteral("cam"));
            picker->OkButton->click();
        });
        editor->AddCitiesButton->click();
        EXPECT_TRUE(editor->OkButton->isVisible());
        EXPECT_EQ(Items(editor->CitiesList), QStringList({"Boston, Massachusetts", "Cambridge, Massachusetts"}));
        editor->OkButton->click();
    }, TModalEnd::MustClose);
    ASSERT_EQ(EditUserDefinedAverages(rec, false, QString()), QDialog::Accepted);
    EXPECT_EQ(rec.city.Text(), QStringLiteral("Bay, User-Defined"));
    TAveAreaLists stored;
    bool allFound = true;
    // The average stored on disk now holds both cities.
    EXPECT_EQ(MardoData->userAves->LoadFromDisk(QStringLiteral("Bay"), stored, allFound, true), 2);

    // Cancel returns no average and keeps the last changes out.
    WhenModal<TUserDefEditForm>([](TUserDefEditForm* editor) {
        // Deleting asks a question that the scripted default answers No. Cancel then returns
        // Rejected and leaves rec's city name empty even though "Bay" was passed in.
        editor->CitiesList->item(0)->setSelected(true);
        editor->DelCitiesButton->click(); // the scripted answer: No (the default)
        editor->CancelButton->click();
    });
    EXPECT_EQ(EditUserDefinedAverages(rec, false, QStringLiteral("Bay")), QDialog::Rejected);
    EXPECT_TRUE(rec.city.Text().isEmpty());
}

TEST_F(BrowseDialogs, AnAverageWithMissingAreasIsOfferedForEditing)
{
    // "Gone Town, Missouri" is not found, so the stored average holds one missing area.
    StoreAverage("Lost", {"Boston, Massachusetts", "Gone Town, Missouri"});
    const QString question = QStringLiteral("This User-Defined Average contains areas that are no longer in the database "
                                            "and should be edited before use.\r\n\r\nWould you like to edit this "
                                            "User-Defined Average now?");
    const auto pickLost = [](TInpCityForm* picker) {
        QTest::keyClicks(picker->SearchEdit, QStringLiteral("lost"));
        picker->OkButton->click();
    };
    int index = -1;
    TArea* list = nullptr;
    // Answered No, the question is asked once and the chosen average is still returned.
    boxes.Answer(mrNo);
    WhenModal<TInpCityForm>(pickLost);
    ASSERT_EQ(InputCityForRole(QChar(), &Cities(), index, list, nullptr, false, true), QDialog::Accepted);
    EXPECT_EQ(boxes.Messages(), QStringList({question}));
    EXPECT_EQ(Cities().Rec(index)->city.Text(), QStringLiteral("Lost"));

    // Yes opens the editor on it; a new average added there moves the
    // others, and the chosen one is still returned.
    boxes.Clear();
    boxes.Answer(mrYes);
    // Answered Yes, the editor opens on Lost with lblNoRestore shown. A new average Alpha with
    // Springfield added there makes two averages, and Lost is still the one InputCityForRole
    // returns.
    WhenModal<TInpCityForm>([&](TInpCityForm* picker) {
        WhenModal<TUserDefEditForm>([](TUserDefEditForm* editor) {
            EXPECT_EQ(editor->AveNameList->currentText(), QStringLiteral("Lost"));
            EXPECT_TRUE(editor->lblNoRestore->isVisible());
            WhenModal<TGetUserDefForm>([](TGetUserDefForm* name) {
                name->Edit1->setText(QStringLiteral("Alpha"));
                name->OkButton->click();
            });
            editor->NewButton->click();
            WhenModal<TInpAreaForm>([](TInpAreaForm* picker2) {
                QTest::keyClicks(picker2->SearchEdit, QStringLiteral("spr"));
                picker2->OkButton->click();
            });
            editor->AddCitiesButton->click();
            editor->OkButton->click();
        });
        pickLost(picker);
    });
    ASSERT_EQ(InputCityForRole(QChar(), &Cities(), index, list, nullptr, false, true), QDialog::Accepted);
    EXPECT_EQ(Cities().Rec(index)->city.Text(), QStringLiteral("Lost"));
    EXPECT_EQ(MardoData->userAves->Count(), 2);
}

class SurveyList : public BrowseDialogs {
protected:
    SurveyList()
    {
        // The database is closed so that the fixture can be rewritten with survey sections before
        // it opens again.
        CloseAreaDatabase();
        QByteArray file;
        // Each section is appended to one byte array. Its state records where the section starts
        // and how long it is: the first starts at 0, the second at the first section's length.
        const auto section = [&](int state, const std::vector<mkdata::Survey>& surveys) {
            const QByteArray bytes = mkdata::SurveySectionBytes(surveys);
            fixture.states[size_t(state)].surveySeek = int32_t(file.size());
            fixture.states[size_t(state)].surveyLen = int32_t(bytes.size());
            file += bytes;
        };
        section(fx::AllCanada, {{"Canada Pay", "Maple Council", "https://maple.example/pay"},
                                {"QEL Canada Survey", "QEL Survey Services", "https://www.qel.example/ca"},
                                {"Benefits", "Acme Forum", ""}});
        section(fx::Ontario, {{"Ontario Pay", "Lakes Council", "https://lakes.example"}});
        fixture.WriteTo(folder);
        folder.WriteFile(QStringLiteral("program/VeridUri.sva"), file);
        StartAreaDatabase();
        // Paris is the base and Canada's average the destination.
        BaseCityRec = *Cities().Rec(fx::Paris);
        DestCityRec = *Cities().Rec(fx::CanadaAverage);
    }
    static QStringList Column(const QTableWidget* table, int column)
    {
        QStringList texts;
        for (int r = 0; r < table->rowCount(); ++r)
            texts << table->item(r, column)->text();
        return texts;
    }
};

TEST_F(SurveyList, OpensOnTheCityThatHasSurveys)
{
    WhenModal<TSalarySurveyForm>([&](TSalarySurveyForm* form) {
        // The list opens on the destination's Canadian surveys, three of them.
        EXPECT_TRUE(form->DestinationRB->isChecked()) << "the base in France has none";
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Common Surveys For All Canadian Cities"));
        EXPECT_EQ(Column(form->ListView1, 1), QStringList({"QEL Survey Services", "Acme Forum", "Maple Council"}));
        EXPECT_EQ(form->StaticText3->text(), QStringLiteral("Total Salary Surveys = 3"));

        // Two clicks on "Source": ascending, then descending.
        form->ListView1->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(Column(form->ListView1, 1), QStringList({"Acme Forum", "Maple Council", "QEL Survey Services"}));
        form->ListView1->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(Column(form->ListView1, 1), QStringList({"QEL Survey Services", "Maple Council", "Acme Forum"}));
        EXPECT_EQ(form->ListView1->horizontalHeader()->sortIndicatorSection(), 1);
        EXPECT_EQ(form->ListView1->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        EXPECT_EQ(form->SortColumn, 1);

        // The address of a row opens in the browser; a row without one has no link.
        QWidget* viewport = form->ListView1->viewport();
        // After the descending sort, row 1 is Maple Council, whose address cell shows a pointing
        // hand and opens its address through the recorded opener. Row 2 has no address: it shows
        // an arrow and opens nothing.
        const QRect maple = form->ListView1->visualItemRect(form->ListView1->item(1, 2));
        QTest::mouseMove(viewport, maple.center());
        EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, maple.center());
        EXPECT_EQ(opened, QList<QUrl>({QUrl(QStringLiteral("https://maple.example/pay"))}));
        const QRect none = form->ListView1->visualItemRect(form->ListView1->item(2, 2));
        QTest::mouseMove(viewport, none.center());
        EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, none.center());
        EXPECT_EQ(opened.size(), 1);
        EXPECT_EQ(form->FindCurrentColumn(10000), -1);

        // The column cuts long addresses short: the whole one is its tooltip,
        // and its pop-up menu copies it.
        EXPECT_EQ(form->ListView1->item(1, 2)->toolTip(), QStringLiteral("https://maple.example/pay"));
        EXPECT_EQ(form->ListView1->item(2, 2)->toolTip(), QString());
        // The clipboard is preset so that the copy below is seen to replace it. The menu does not
        // appear over the row without an address and does appear over Maple's; CopyAddressItem
        // then puts Maple's address on the clipboard.
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        Q_EMIT form->ListView1->customContextMenuRequested(none.center());
        EXPECT_FALSE(form->AddressPopupMenu->isVisible()) << "no address to copy";
        Q_EMIT form->ListView1->customContextMenuRequested(maple.center());
        EXPECT_TRUE(form->AddressPopupMenu->isVisible());
        form->AddressPopupMenu->hide();
        form->CopyAddressItem->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("https://maple.example/pay"));
        // Sorting moves the texts, and the tooltips with them.
        form->ListView1->horizontalHeader()->sectionClicked(2);
        for (int r = 0; r < form->ListView1->rowCount(); ++r)
            EXPECT_EQ(form->ListView1->item(r, 2)->toolTip(), form->ListView1->item(r, 2)->text());

        // The base city's radio button stays selectable: it has no surveys.
        form->BaseRB->setChecked(true);
        EXPECT_EQ(form->ListView1->rowCount(), 0);
        EXPECT_EQ(boxes.Messages(), QStringList({"Surveys not available for Paris, France at this time."}));
        form->close();
    }, TModalEnd::MustClose);
    // The handler above runs inside this call.
    ShowSalarySurveys(false);

    // With neither the base nor the destination having surveys, one message covers both areas and
    // names neither.
    BaseCityRec = *Cities().Rec(fx::Paris);
    DestCityRec = *Cities().Rec(fx::FranceAverage);
    boxes.Clear();
    ShowSalarySurveys(true);
    EXPECT_EQ(boxes.Messages(), QStringList({"Surveys not available for these areas at this time."}));
}

} // namespace
