// The user-defined average editor's rules and its saving on leaving an
// average, on the small fixture, with message boxes scripted.

#include "areafixture.h"

#include "areas/cities.h"
#include "areas/counties.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "areas/useraves.h"
#include "foundation/messagedialog.h"
#include "screens/averages/model/averagesinuse.h"
#include "screens/comparison/model/citytable.h"
#include "screens/averages/model/userdefeditor.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The byte size of one stored average record. The file starts with an 8-byte header, so the second
// record begins at byte 8 + kRecord.
constexpr int kRecord = 6550;

class Editor : public testing::Test {
protected:
    Editor()
    {
        dataHome = qgetenv("XDG_DATA_HOME");
        // The variable is saved first so the destructor can put it back. It is set before the
        // fixture is written and the database started, so both use the test folder.
        qputenv("XDG_DATA_HOME", folder.PathOf(QStringLiteral("data")).toUtf8());
        AreaFixture().WriteTo(folder);
        InitializeMardoDataUnit();
        StartAreaDatabase();
    }
    ~Editor() override
    {
        // The database is closed before the variable is restored, undoing the steps in reverse
        // order.
        CloseAreaDatabase();
        qputenv("XDG_DATA_HOME", dataHome);
    }

    TUserAves& Aves() { return *MardoData->userAves; }
    int CityIndex(const char* fullName) const
    {
        int found = -1;
        // Returns -1 when the name is not found.
        MardoData->cities->Find(QString::fromUtf8(fullName), true, false, found);
        return found;
    }
    // Builds a pick list for AddAreas. Names that are not found carry -1 as their index.
    TChosenAreas Cities(std::initializer_list<const char*> names) const
    {
        TChosenAreas chosen;
        for (const char* name : names)
            chosen << TChosenArea{QString::fromUtf8(name), CityIndex(name)};
        return chosen;
    }
    // Stores an average of these cities (names of missing cities are kept).
    void Store(const char* name, std::initializer_list<const char*> cities)
    {
        TAveAreaLists lists;
        for (const char* city : cities) {
            const int index = CityIndex(city);
            // An unknown city is stored as kMissingArea rather than -1, so the editor later
            // reports it as missing, as with "Gone Town".
            lists[agCities].append({QString::fromUtf8(city), index < 0 ? kMissingArea : index});
        }
        int idx = -1;
        // An ASSERT inside this void helper returns only from the helper, not from the test that
        // called it.
        ASSERT_TRUE(Aves().AddNewAverage(QString::fromUtf8(name), lists, idx));
    }
    // Reads the average back from the file, not from the editor, so it shows only what has
    // actually been written. The allFound flag is not checked.
    QStringList StoredCities(const char* name)
    {
        TAveAreaLists lists;
        bool allFound = true;
        Aves().LoadFromDisk(QString::fromUtf8(name), lists, allFound, true);
        QStringList names;
        for (const TAveArea& a : lists[agCities])
            names << a.name;
        return names;
    }
    static QStringList Shown(const TUserDefEditor& editor, TAveAreaGroup group)
    {
        QStringList names;
        for (const TAveArea& a : editor.Areas()[group])
            names << a.name;
        return names;
    }
    static QStringList NameList(const TUserDefEditor& editor)
    {
        QStringList names;
        for (const TAveNameEntry& e : editor.Names())
            names << e.name;
        return names;
    }
    // Returns -1 when no listed name matches.
    static int Row(const TUserDefEditor& editor, const QString& name)
    {
        for (int i = 0; i < editor.Names().size(); ++i)
            if (editor.Names()[i].name == name)
                return i;
        return -1;
    }
    // The raw bytes of VERIDURI.USR in the program folder. Comparing them before and after shows
    // whether anything was written.
    QByteArray Usr() const { return TestFolder::ReadFile(folder.ProgramFolder() + QStringLiteral("/VERIDURI.USR")); }

    TestFolder folder;
    QByteArray dataHome;
};

TEST_F(Editor, NameRules)
{
    Store("Bay", {"Boston, Massachusetts"});
    Store("Great Lakes", {"Toronto, Ontario"});
    // The name is 59 y's followed by one z: exactly 60 characters.
    Store(QString(59, QLatin1Char('y')).append(QLatin1Char('z')).toUtf8().constData(), {"Boston, Massachusetts"});
    // Stored with a trailing blank before names were trimmed.
    Store("Det Tol ", {"Boston, Massachusetts"});
    // The filter hides the Canadian average; its name is taken all the same.
    MardoData->SetVDataFilter(vdfUS);
    struct Case {
        QString name;
        QString problem;
    };
    // An empty problem string means the name is accepted. For example, "Cape, Islands" fails only
    // because of its comma, and a 60-character name passes.
    const Case cases[] = {
        {"A", "Name must be two or more characters in length."},
        {"", "Name must be two or more characters in length."},
        {"bay", "This name is already being used."},
        {"Great Lakes", "This name is already being used."},
        {"Cape, Islands", "Commas are not allowed in User-Defined Average names."},
        {"Ab", ""},
        {QString(60, QLatin1Char('x')), ""},
        // The file holds Windows-1252 only: "Łódź" and "Żódź" would both be
        // stored as "?ód?", the second over the first.
        {QStringLiteral("Łódź Test"), "The characters Ł ź cannot be stored in User-Defined Average names."},
        {QStringLiteral("Żódź Test"), "The characters Ż ź cannot be stored in User-Defined Average names."},
        {QStringLiteral("Łódz Test"), "The character Ł cannot be stored in User-Defined Average names."},
        {QStringLiteral("Lódz Test"), ""},
        // Names are compared as they are stored: cut to 60 characters.
        {QString(59, QLatin1Char('y')) + QStringLiteral("zz"), "This name is already being used."},
        // Leading and trailing blanks go before the rules, and names are
        // compared without them: no two names look alike.
        {" A ", "Name must be two or more characters in length."},
        {"  ", "Name must be two or more characters in length."},
        {"Bay ", "This name is already being used."},
        {" bay", "This name is already being used."},
        {"Det Tol", "This name is already being used."},
        {"Det Tol  ", "This name is already being used."},
        {"  Ab  ", ""},
        {" " + QString(60, QLatin1Char('x')) + " ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The rules are checked against the stored averages, including the one the filter hides.
        EXPECT_EQ(UserDefNameProblem(Aves(), c.name), c.problem);
    }
    // TypedAverageName removes the blanks at both ends and keeps those inside the name.
    EXPECT_EQ(TypedAverageName(QStringLiteral("  Det Tol ")), QStringLiteral("Det Tol"));
    // The average stored with its blank is named as it always was.
    EXPECT_GE(Aves().IndexOfName(QStringLiteral("Det Tol , User-Defined")), 0);
}

TEST_F(Editor, OverlapsAndRefusedStates)
{
    const TMardoData& d = *MardoData;
    // The fx indices come from the area fixture.
    const int boston = fx::Boston, cambridge = fx::Cambridge;
    struct Case {
        const char* what;
        std::initializer_list<std::pair<TAveAreaGroup, int>> listed;
        TAveAreaGroup group;
        int index;
        TOverlap overlap;
    };
    const Case cases[] = {
        {"a state around a listed city", {{agCities, boston}}, agStates, fx::Massachusetts, TOverlap::AreasWithin},
        {"a state around a listed county", {{agCounties, fx::Middlesex}}, agStates, fx::Massachusetts, TOverlap::AreasWithin},
        {"another state", {{agCities, boston}}, agStates, fx::Missouri, TOverlap::None},
        {"a county around a listed city", {{agCities, cambridge}}, agCounties, fx::Middlesex, TOverlap::AreasWithin},
        {"a county in a listed state", {{agStates, fx::Massachusetts}}, agCounties, fx::Middlesex, TOverlap::ContainedBy},
        {"a city in a listed state", {{agStates, fx::Massachusetts}}, agCities, boston, TOverlap::ContainedBy},
        {"a city in a listed county", {{agCounties, fx::Middlesex}}, agCities, cambridge, TOverlap::ContainedBy},
        {"a city elsewhere", {{agCounties, fx::Middlesex}}, agCities, fx::SaintLouis, TOverlap::None},
        {"a missing area overlaps nothing", {{agCities, kMissingArea}}, agStates, fx::Massachusetts, TOverlap::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAveAreaLists lists;
        for (const auto& [group, index] : c.listed)
            lists[group].append({QStringLiteral("x"), index});
        // The cases show the direction of each result. AreasWithin means the new area surrounds an
        // area already listed, and ContainedBy means the new area lies inside one already listed.
        EXPECT_EQ(FindOverlap(d, lists, c.group, c.index), c.overlap);
    }
    // The text is the county's name as stored, followed by its state. That is why the two Saint
    // Louis counties differ in case.
    EXPECT_EQ(OverlapAreaText(d, agCounties, fx::SaintLouisCity), QStringLiteral("Saint Louis city County, Missouri"));
    EXPECT_EQ(OverlapAreaText(d, agCounties, fx::SaintLouisCounty), QStringLiteral("SAINT LOUIS COUNTY, Missouri"));
    EXPECT_EQ(OverlapAreaText(d, agCities, boston), QStringLiteral("Boston, Massachusetts"));
    // The question names the area three times, with blank-line breaks made of "\r\n" pairs.
    EXPECT_EQ(OverlapQuestion(TOverlap::AreasWithin, QStringLiteral("Massachusetts")),
              QStringLiteral("Areas within Massachusetts already exist in this average.\r\n\r\n"
                             "Overlapping areas can cause unintended results when calculating the average.\r\n\r\n"
                             "Are you sure you want to include Massachusetts in this average?"));
    EXPECT_TRUE(OverlapQuestion(TOverlap::ContainedBy, QStringLiteral("Boston, Massachusetts"))
                    .startsWith(QStringLiteral("Areas in this average already contain Boston, Massachusetts.\r\n\r\n")));

    // The national entries are refused as states.
    for (int state : {fx::AllCanada, fx::AllUS, fx::UKEntry})
        EXPECT_TRUE(InvalidAverageState(*d.states->Rec(state))) << state;
    EXPECT_FALSE(InvalidAverageState(*d.states->Rec(fx::Ontario)));
    TStateDataRec all = *d.states->Rec(fx::Ontario);
    all.name.Assign(QStringLiteral("All Ontario Cities"));
    // A copy of a valid state is refused once it is renamed "All Ontario Cities", so the refusal
    // depends on the name at least in part.
    EXPECT_TRUE(InvalidAverageState(all));
}

TEST_F(Editor, AddingAreasFollowsTheRules)
{
    Store("Bay", {"Boston, Massachusetts"});
    TUserDefEditor editor(*MardoData);
    editor.Open(false, QStringLiteral("Bay"));
    EXPECT_EQ(Shown(editor, agCities), QStringList({"Boston, Massachusetts"}));
    ScriptedPresenter boxes;

    // The same city twice counts once; an average is refused once per pick.
    editor.AddAreas(agCities, *MardoData->cities,
                    Cities({"Cambridge, Massachusetts", "Cambridge, Massachusetts", "Bay, User-Defined", "Bay, User-Defined"}));
    EXPECT_EQ(Shown(editor, agCities), QStringList({"Boston, Massachusetts", "Cambridge, Massachusetts"}));
    // fTotal counts the areas across all groups: Boston and Cambridge make 2.
    EXPECT_EQ(editor.fTotal, 2);
    EXPECT_TRUE(editor.fModified);
    EXPECT_EQ(boxes.Messages(), QStringList({"User-Defined Averages cannot be used in other User-Defined Averages."}));

    // The national entries are no states; the overlap question decides.
    boxes.Clear();
    // Answers are used in the order the boxes appear: Ok closes the invalid-state notice, and No
    // declines the overlap question about Massachusetts.
    boxes.Answer(mrOk);
    boxes.Answer(mrNo);
    editor.AddAreas(agStates, *MardoData->states,
                    {{QStringLiteral("All U.S. States"), fx::AllUS}, {QStringLiteral("Massachusetts"), fx::Massachusetts}});
    ASSERT_EQ(boxes.Boxes().size(), 2);
    EXPECT_EQ(boxes.Messages()[0], QStringLiteral("The area selected is not a valid state."));
    EXPECT_EQ(boxes.Boxes()[1].type, TMsgDlgType::mtConfirmation);
    EXPECT_TRUE(boxes.Messages()[1].startsWith(QStringLiteral("Areas within Massachusetts already exist")));
    EXPECT_TRUE(Shown(editor, agStates).isEmpty());
    boxes.Clear();
    // This time Yes adds Massachusetts, taking fTotal to 3.
    boxes.Answer(mrYes);
    editor.AddAreas(agStates, *MardoData->states, {{QStringLiteral("Massachusetts"), fx::Massachusetts}});
    EXPECT_EQ(Shown(editor, agStates), QStringList({"Massachusetts"}));

    // A county without cities is left out.
    boxes.Clear();
    editor.AddAreas(agCounties, *MardoData->counties, {{QStringLiteral("SAINT LOUIS COUNTY"), fx::SaintLouisCounty}});
    EXPECT_EQ(boxes.Messages(),
              QStringList({"The area SAINT LOUIS COUNTY, Missouri currently does not contain cities in the database "
                           "and therefore will be excluded from the average."}));
    // The county without cities is excluded, so fTotal stays at 3.
    EXPECT_EQ(editor.fTotal, 3);

    // The hundredth area is the last: the rest of the pick is skipped.
    boxes.Clear();
    // fTotal is forced to 99. Paris makes 100, a warning follows, and Toronto and London are never
    // tried, so only one box appears.
    editor.fTotal = 99;
    editor.AddAreas(agCities, *MardoData->cities, Cities({"Paris, France", "Toronto, Ontario", "London, United Kingdom"}));
    EXPECT_EQ(editor.fTotal, 100) << boxes.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Shown(editor, agCities).contains(QStringLiteral("Paris, France")));
    EXPECT_FALSE(Shown(editor, agCities).contains(QStringLiteral("Toronto, Ontario")));
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(boxes.Messages()[0], QStringLiteral("A maximum of 100 areas has been reached."));
}

TEST_F(Editor, DeletingAreasAsksFirst)
{
    Store("Bay", {"Boston, Massachusetts", "Cambridge, Massachusetts", "Springfield-Chicopee, Massachusetts"});
    TUserDefEditor editor(*MardoData);
    // An empty name opens the first listed average, which here is Bay.
    editor.Open(false, QString());
    ScriptedPresenter boxes;
    // An empty selection gives a notice and asks nothing.
    editor.DeleteAreas(agCities, {});
    EXPECT_EQ(boxes.Messages(), QStringList({"You must first select one or more areas."}));
    boxes.Clear();
    // No answer is scripted, so the box's default of No is taken. Nothing is deleted and fModified
    // stays false.
    editor.DeleteAreas(agCities, {0, 2});
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Confirm"));
    EXPECT_EQ(boxes.Boxes()[0].message, QStringLiteral("Are you sure you want to delete the selected areas?"));
    EXPECT_EQ(boxes.Boxes()[0].defaultResult, mrNo);
    EXPECT_EQ(editor.fTotal, 3) << "No by default";
    EXPECT_FALSE(editor.fModified);
    boxes.Answer(mrYes);
    // Rows 0 and 2 are Boston and Springfield-Chicopee, so only Cambridge is left.
    editor.DeleteAreas(agCities, {0, 2});
    EXPECT_EQ(Shown(editor, agCities), QStringList({"Cambridge, Massachusetts"}));
    EXPECT_EQ(editor.fTotal, 1);
    EXPECT_TRUE(editor.fModified);
}

TEST_F(Editor, AnAverageIsSavedWhenTheUserLeavesIt)
{
    Store("Bay", {"Boston, Massachusetts"});
    Store("River", {"Saint Louis, Missouri"});
    TUserDefEditor editor(*MardoData);
    editor.Open(false, QStringLiteral("Bay"));
    ScriptedPresenter boxes;
    // The added area is held only in the editor until the average is left.
    editor.AddAreas(agCities, *MardoData->cities, Cities({"Cambridge, Massachusetts"}));
    EXPECT_EQ(StoredCities("Bay"), QStringList({"Boston, Massachusetts"})) << "not on every change";
    // Choosing River first writes Bay to the file, then loads River and clears fModified. No box
    // is shown.
    ASSERT_TRUE(editor.AveNameListChange(Row(editor, QStringLiteral("River"))));
    EXPECT_EQ(StoredCities("Bay"), QStringList({"Boston, Massachusetts", "Cambridge, Massachusetts"}));
    EXPECT_EQ(editor.fDefName, QStringLiteral("River"));
    EXPECT_EQ(Shown(editor, agCities), QStringList({"Saint Louis, Missouri"}));
    EXPECT_FALSE(editor.fModified);
    EXPECT_TRUE(boxes.Boxes().isEmpty());

    // Leaving without OK (Cancel) keeps the shown average's last changes out.
    editor.AddAreas(agCities, *MardoData->cities, Cities({"Boston, Massachusetts"}));
    EXPECT_EQ(StoredCities("River"), QStringList({"Saint Louis, Missouri"}));

    // OK saves the shown average and returns it named in full.
    EXPECT_EQ(editor.CloseWithOk(), TUserDefEditor::TClose::Ok);
    // Boston, added second, is read back before Saint Louis, so the stored order is not the order
    // in which areas were added.
    EXPECT_EQ(StoredCities("River"), QStringList({"Boston, Massachusetts", "Saint Louis, Missouri"}));
    TCityDataRec rec;
    // SelectedAverage fills the record with the full name and the userDef flag.
    ASSERT_TRUE(editor.SelectedAverage(rec));
    EXPECT_EQ(rec.city.Text(), QStringLiteral("River, User-Defined"));
    EXPECT_TRUE(rec.userDef);
}

TEST_F(Editor, NamesAreSortedAsEveryListWithAccentsFolded)
{
    Store("Reuse Test", {"Boston, Massachusetts"});
    Store("Région Test", {"Toronto, Ontario"});
    Store("bay", {"Cambridge, Massachusetts"});
    TUserDefEditor editor(*MardoData);
    editor.Open(false, QString());
    // Names sort without regard to case and with accents folded. "Région" sorts as "Region", which
    // comes before "Reuse" because g precedes u, and "bay" comes first despite its lower case.
    EXPECT_EQ(NameList(editor), QStringList({"bay", "Région Test", "Reuse Test"}));
    EXPECT_EQ(editor.fDefName, QStringLiteral("bay"));
}

TEST_F(Editor, OkOnAnEmptyAverageAsksAndKeepsTheStoredOne)
{
    Store("Bay", {"Boston, Massachusetts"});
    const QByteArray before = Usr();
    TUserDefEditor editor(*MardoData);
    editor.Open(false, QStringLiteral("Bay"));
    ScriptedPresenter boxes;
    boxes.Answer(mrYes);
    editor.DeleteAreas(agCities, {0});
    boxes.Clear();
    boxes.Answer(mrNo);
    // With every area deleted, OK asks first. No keeps the editor open.
    EXPECT_EQ(editor.CloseWithOk(), TUserDefEditor::TClose::Stay);
    EXPECT_EQ(boxes.Messages(), QStringList({"The current average does not contain any areas.  Exit anyway?\r\n\r\n"
                                             "(Clicking \"Yes\" will restore the old average.)"}));
    boxes.Answer(mrYes);
    // Yes closes the editor without saving, and the file's bytes are exactly as they were before.
    EXPECT_EQ(editor.CloseWithOk(), TUserDefEditor::TClose::Ignore);
    EXPECT_EQ(Usr(), before);
}

TEST_F(Editor, NewAveragesAreWrittenWhenLeftWithAreas)
{
    Store("Bay", {"Boston, Massachusetts", "Gone Town, Massachusetts"});
    TUserDefEditor editor(*MardoData);
    editor.Open(false, QString());
    // "Gone Town" is not in the fixture, so it was stored as missing.
    EXPECT_TRUE(editor.AnyMissing());
    EXPECT_EQ(editor.MissingNote(), QStringLiteral("Areas in red are no longer available and should be updated or removed"));
    ScriptedPresenter boxes;
    editor.AddAreas(agCities, *MardoData->cities, Cities({"Cambridge, Massachusetts"}));

    // New saves the average left behind with the names of its missing areas.
    ASSERT_TRUE(editor.BeginNewOrRestore());
    editor.FinishNew(QStringLiteral("Gateway"));
    EXPECT_EQ(StoredCities("Bay"),
              QStringList({"Boston, Massachusetts", "Cambridge, Massachusetts", "Gone Town, Massachusetts"}));
    EXPECT_EQ(NameList(editor), QStringList({"Bay", "Gateway"}));
    EXPECT_TRUE(editor.fNew);
    EXPECT_EQ(editor.fTotal, 0);

    // Left empty, nothing is written; with areas it is.
    ASSERT_TRUE(editor.AveNameListChange(Row(editor, QStringLiteral("Bay"))));
    EXPECT_EQ(Aves().Count(), 1);
    ASSERT_TRUE(editor.AveNameListChange(Row(editor, QStringLiteral("Gateway"))));
    EXPECT_TRUE(editor.fNew);
    editor.AddAreas(agCities, *MardoData->cities, Cities({"Saint Louis, Missouri"}));
    // Once it has an area, leaving Gateway writes it, making two stored averages.
    ASSERT_TRUE(editor.AveNameListChange(Row(editor, QStringLiteral("Bay"))));
    EXPECT_EQ(Aves().Count(), 2);
    EXPECT_EQ(StoredCities("Gateway"), QStringList({"Saint Louis, Missouri"}));
    EXPECT_EQ(NameList(editor), QStringList({"Bay", "Gateway"}));
    EXPECT_EQ(editor.fDefName, QStringLiteral("Bay"));
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

TEST_F(Editor, DeletedAveragesAreRestoredAtTheirOldRecord)
{
    Store("Bay", {"Boston, Massachusetts"});
    Store("River", {"Saint Louis, Missouri"});
    Store("Border", {"Toronto, Ontario"});
    TUserDefEditor editor(*MardoData);
    editor.Open(false, QStringLiteral("River"));
    ScriptedPresenter boxes;
    // No answer is scripted, and the average is deleted. The editor then shows the first remaining
    // name, Bay.
    editor.DeleteAverage();
    EXPECT_EQ(boxes.Messages(), QStringList({"Are you sure you want to delete selected average?"}));
    EXPECT_EQ(NameList(editor), QStringList({"Bay", "Border"}));
    EXPECT_EQ(editor.fDefName, QStringLiteral("Bay"));
    ASSERT_TRUE(editor.DeletedExist());

    // Loading the deleted averages lists each under a numbered placeholder ahead of the others and
    // shows the deleted average's areas.
    ASSERT_TRUE(editor.SetLoadDeleted(true));
    EXPECT_EQ(NameList(editor), QStringList({"(DELETED AVERAGE #001)", "Bay", "Border"}));
    EXPECT_TRUE(editor.ShowingDeleted());
    EXPECT_EQ(Shown(editor, agCities), QStringList({"Saint Louis, Missouri"}));
    EXPECT_EQ(editor.MissingNote(),
              QStringLiteral("Areas in red are no longer available and will be removed from restored averages"));

    // Changes to a deleted average are kept only by restoring it.
    boxes.Clear();
    // Boston is added to the deleted average. The restore keeps it.
    editor.AddAreas(agCities, *MardoData->cities, Cities({"Boston, Massachusetts"}));
    ASSERT_TRUE(editor.BeginNewOrRestore());
    editor.FinishRestore(QStringLiteral("River Again"));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Messages().join(QLatin1Char('|')).toStdString();
    const QByteArray usr = Usr();
    // The restored name sits at the start of the second record, where River had been: one byte
    // holding 11, the name's length, then its 11 characters.
    EXPECT_EQ(usr.mid(8 + kRecord, 12), QByteArray("\x0b" "River Again")) << "its old record, the second";
    EXPECT_TRUE(Aves().Deleted.isEmpty());
    EXPECT_EQ(NameList(editor), QStringList({"Bay", "Border", "River Again"}));
    EXPECT_EQ(editor.fDefName, QStringLiteral("River Again"));
    EXPECT_EQ(StoredCities("River Again"), QStringList({"Boston, Massachusetts", "Saint Louis, Missouri"}));
    int found = -1;
    // The restored average is found again among the cities under its full name.
    EXPECT_TRUE(MardoData->cities->Find(QStringLiteral("River Again, User-Defined"), true, false, found));
}

TEST_F(Editor, LeavingAChangedAverageForADeletedOneSavesItInItsOwnRecord)
{
    Store("Bay", {"Boston, Massachusetts"});
    Store("River", {"Saint Louis, Missouri"});
    TUserDefEditor editor(*MardoData);
    ScriptedPresenter boxes;
    editor.Open(false, QStringLiteral("River"));
    editor.DeleteAverage();
    editor.SetLoadDeleted(true);
    ASSERT_TRUE(editor.AveNameListChange(Row(editor, QStringLiteral("Bay"))));
    editor.AddAreas(agCities, *MardoData->cities, Cities({"Cambridge, Massachusetts"}));
    // Leaving the changed Bay for a deleted average writes Bay into its own record. The deleted
    // average is left as it was, still ready to be restored.
    ASSERT_TRUE(editor.AveNameListChange(Row(editor, QStringLiteral("(DELETED AVERAGE #001)"))));
    EXPECT_EQ(StoredCities("Bay"), QStringList({"Boston, Massachusetts", "Cambridge, Massachusetts"}));
    EXPECT_EQ(Aves().Count(), 1);
    EXPECT_EQ(Aves().Deleted.size(), 1) << "the deleted one is still there to restore";
    EXPECT_TRUE(editor.ShowingDeleted());
    EXPECT_EQ(Shown(editor, agCities), QStringList({"Saint Louis, Missouri"}));
}

TEST_F(Editor, LeavingAChangedDeletedAverageAsksWhetherToRestoreIt)
{
    const QString question = QStringLiteral(
        "The areas of this deleted average have been changed.  Restore the average with these changes?\r\n\r\n"
        "(Clicking \"No\" discards the changes.)");
    const struct {
        const char* what;
        int answer;
        // A null name makes the hook return false, as when the name dialog is cancelled.
        const char* name; // typed in the name dialog; none: the dialog is cancelled
        bool left;        // the editor went on to the other average
        QStringList names;
    } cases[] = {
        {"Yes restores", mrYes, "River Again", true, {"Bay", "River Again"}},
        {"Yes, then no name: stays", mrYes, nullptr, false, {"(DELETED AVERAGE #001)", "Bay"}},
        {"No discards", mrNo, nullptr, true, {"(DELETED AVERAGE #001)", "Bay"}},
        {"Cancel stays", mrCancel, nullptr, false, {"(DELETED AVERAGE #001)", "Bay"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new file and a restarted database, so no case sees what an
        // earlier one stored.
        QFile::remove(folder.ProgramFolder() + QStringLiteral("/VERIDURI.USR"));
        CloseAreaDatabase();
        StartAreaDatabase();
        Store("Bay", {"Boston, Massachusetts"});
        Store("River", {"Saint Louis, Missouri"});
        TUserDefEditor editor(*MardoData);
        ScriptedPresenter boxes;
        editor.Open(false, QStringLiteral("River"));
        editor.DeleteAverage();
        ASSERT_TRUE(editor.SetLoadDeleted(true));
        ASSERT_TRUE(editor.ShowingDeleted());
        editor.AddAreas(agCities, *MardoData->cities, Cities({"Boston, Massachusetts"}));
        QStringList asked;
        // The hook replaces the name dialog. It records the name offered to it and either fills in
        // the case's name or reports a cancel.
        editor.askRestoreName = [&](QString& name) {
            asked << name;
            if (!c.name)
                return false;
            name = QString::fromLatin1(c.name);
            return true;
        };
        boxes.Clear();
        boxes.Answer(c.answer);

        EXPECT_EQ(editor.AveNameListChange(Row(editor, QStringLiteral("Bay"))), c.left);
        EXPECT_EQ(boxes.Messages(), QStringList{question});
        // The name is asked for only after Yes.
        EXPECT_EQ(asked.size(), c.answer == mrYes ? 1 : 0);
        EXPECT_EQ(NameList(editor), c.names);
        EXPECT_EQ(editor.fDefName, c.left ? QStringLiteral("Bay") : QStringLiteral("(DELETED AVERAGE #001)"));
        EXPECT_EQ(editor.ShowingDeleted(), !c.left);
        // Staying keeps the deleted average shown, with the added Boston still present.
        if (!c.left) {
            EXPECT_TRUE(editor.fModified) << "the changes are still there";
            EXPECT_EQ(Shown(editor, agCities), QStringList({"Boston, Massachusetts", "Saint Louis, Missouri"}));
        }
        if (c.answer == mrYes && c.name) {
            EXPECT_EQ(StoredCities("River Again"), QStringList({"Boston, Massachusetts", "Saint Louis, Missouri"}));
            EXPECT_TRUE(Aves().Deleted.isEmpty());
        } else {
            EXPECT_EQ(Aves().Deleted.size(), 1);
            EXPECT_EQ(Aves().Count(), 1);
        }
    }
}

TEST_F(Editor, AveragesInUseAreReadAgainAfterTheEditor)
{
    Store("Bay", {"Boston, Massachusetts"});
    Store("River", {"Saint Louis, Missouri"});
    Store("Still", {"Cambridge, Massachusetts"});
    // Builds a record the way the screens hold an average: the stored data under its full name.
    const auto inUse = [this](const char* name) {
        const int i = Aves().IndexOfName(QString::fromLatin1(name));
        TCityDataRec rec = *Aves().Rec(i);
        rec.city.Assign(Aves().FullAreaName(i, false));
        return rec;
    };
    // The base is Bay, the destination River; the list holds both and more.
    BaseCityRec = inUse("Bay");
    DestCityRec = inUse("River");
    // CityTable is a global. FreeTable frees it when the test ends, even if an ASSERT ends the
    // test early.
    CityTable = new TCityTable;
    struct FreeTable {
        ~FreeTable() { FreeCityTable(); }
    } freeTable;
    CityTable->SetBaseCity(inUse("Bay"));
    CityTable->SetCityRow(0, inUse("Still"));
    CityTable->SetCityRow(1, inUse("River"));
    // The zip code on row 1 is set so the test can check that it survives the row's replacement.
    CityTable->SetRowZipCode(1, QStringLiteral("63101"));
    CityTable->SetCityRow(2, inUse("Bay"));
    // Modified is cleared so the later check shows that the replacement set it.
    CityTable->Modified = false;
    const QString stillBefore = CityTable->TableValue(0, 2);
    const float bayCoefBefore = BaseCityRec.salEq[0].coef;

    // Bay gets Cambridge and is left for River, which is deleted; OK on Bay.
    TUserDefEditor editor(*MardoData);
    ScriptedPresenter boxes;
    editor.Open(false, QStringLiteral("Bay"));
    editor.AddAreas(agCities, *MardoData->cities, Cities({"Cambridge, Massachusetts"}));
    ASSERT_TRUE(editor.AveNameListChange(Row(editor, QStringLiteral("River"))));
    editor.DeleteAverage();
    // Bay was saved with Cambridge and River was deleted, so both names are reported as changed.
    EXPECT_EQ(editor.ChangedNames(), QStringList({"Bay", "River"}));
    boxes.Clear();

    // Each average in use whose name is in the list is read again. A deleted one is replaced by
    // its country's national average and reported by where it was used. Table row index 1 is
    // reported as row 2.
    const QList<TAverageReplacement> replaced = RereadAveragesInUse(editor.ChangedNames());
    const QList<TAverageReplacement> expected = {
        {"Destination city", "River, User-Defined", "United States Average"},
        {"Comparison list row 2", "River, User-Defined", "United States Average"},
    };
    EXPECT_EQ(replaced, expected);
    EXPECT_EQ(boxes.Messages(),
              QStringList{QStringLiteral("These User-Defined Averages were deleted while in use and have been replaced "
                                         "by their country's national average:\r\n"
                                         "\r\nDestination city: River, User-Defined replaced by United States Average"
                                         "\r\nComparison list row 2: River, User-Defined replaced by United States Average")});
    // Bay's figures are those of Boston and Cambridge now, wherever it is used.
    const TCityDataRec bay = inUse("Bay");
    EXPECT_EQ(BaseCityRec.city.Text(), QStringLiteral("Bay, User-Defined"));
    EXPECT_EQ(BaseCityRec.salEq[0].coef, bay.salEq[0].coef);
    EXPECT_NE(bay.salEq[0].coef, bayCoefBefore);
    EXPECT_EQ(CityTable->BaseCity.salEq[0].coef, bay.salEq[0].coef);
    EXPECT_EQ(CityTable->Row(2)->Data.salEq[0].coef, bay.salEq[0].coef);
    EXPECT_EQ(CityTable->CityName(2), QStringLiteral("Bay, User-Defined"));
    EXPECT_EQ(DestCityRec.city.Text(), QStringLiteral("United States Average"));
    EXPECT_EQ(CityTable->CityName(1), QStringLiteral("United States Average"));
    EXPECT_EQ(CityTable->ZipCode(1), QStringLiteral("63101"));
    EXPECT_TRUE(CityTable->Modified) << "a row holds another area";
    EXPECT_EQ(CityTable->CityName(0), QStringLiteral("Still, User-Defined"));
    // Still's own average did not change, yet its value differs because its row is compared
    // against the new base figures.
    EXPECT_NE(CityTable->TableValue(0, 2), stillBefore) << "recalculated against the new base";

    // Nothing changed: nothing is read again or said.
    boxes.Clear();
    // An empty list reads nothing again and shows no message.
    EXPECT_TRUE(RereadAveragesInUse({}).isEmpty());
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_F(Editor, RestoringNeedsAreasThatStillExist)
{
    // The only city in Lost is missing.
    Store("Lost", {"Gone Town, Massachusetts"});
    TUserDefEditor editor(*MardoData);
    ScriptedPresenter boxes;
    editor.Open(false, QString());
    editor.DeleteAverage();
    editor.SetLoadDeleted(true);
    ASSERT_TRUE(editor.ShowingDeleted());
    EXPECT_TRUE(editor.AnyMissing());
    boxes.Clear();
    // Missing areas are dropped from a restored average, so nothing is left to restore, and the
    // restore is refused with a notice.
    EXPECT_FALSE(editor.BeginNewOrRestore());
    EXPECT_EQ(boxes.Messages(), QStringList({"Please first add some areas to average"}));
    EXPECT_EQ(editor.fTotal, 0);
}

TEST_F(Editor, AFailedSaveChangesNothingAndSaysSo)
{
    Store("Bay", {"Boston, Massachusetts"});
    Store("River", {"Saint Louis, Missouri"});
    // A file still in the layout of before April 2011 cannot be written to.
    QByteArray old = Usr();
    old.replace(0, 8, QByteArray::fromHex("00000000609EE340")); // 40179: 1 January 2010
    folder.WriteFile(QStringLiteral("program/VERIDURI.USR"), old);
    TUserDefEditor editor(*MardoData);
    editor.Open(false, QStringLiteral("Bay"));
    ScriptedPresenter boxes;
    editor.AddAreas(agCities, *MardoData->cities, Cities({"Cambridge, Massachusetts"}));
    const TCityDataRec inMemory = *Aves().Rec(0);
    // Choosing River tries to write Bay first. The write fails, so the editor returns false and
    // stays where it was.
    EXPECT_FALSE(editor.AveNameListChange(Row(editor, QStringLiteral("River"))));
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].type, TMsgDlgType::mtError);
    EXPECT_TRUE(boxes.Messages()[0].contains(QStringLiteral("cannot be changed"))) << boxes.Messages()[0].toStdString();
    EXPECT_EQ(Usr(), old);
    // The in-memory record is compared byte for byte with its copy taken before the failed save.
    EXPECT_EQ(std::memcmp(Aves().Rec(0), &inMemory, sizeof inMemory), 0);
    EXPECT_EQ(editor.fDefName, QStringLiteral("Bay")) << "the changed average stays shown";
    EXPECT_TRUE(editor.fModified);
    EXPECT_EQ(Shown(editor, agCities), QStringList({"Boston, Massachusetts", "Cambridge, Massachusetts"}));

    // A new average is not listed when it cannot be saved.
    boxes.Clear();
    ASSERT_TRUE(editor.BeginNewOrRestore());
    // A new average is not listed when it cannot be saved, and Bay stays shown.
    editor.FinishNew(QStringLiteral("Gateway"));
    EXPECT_EQ(NameList(editor), QStringList({"Bay", "River"}));
    EXPECT_EQ(editor.fDefName, QStringLiteral("Bay"));
}

TEST_F(Editor, AreasHiddenByTheRegionFilterAreNotMissing)
{
    Store("Mixed", {"Toronto, Ontario"});
    // The filter hides Ontario from view, but the stored average's area is still found by the
    // editor.
    MardoData->SetVDataFilter(vdfUS);
    TUserDefEditor editor(*MardoData);
    editor.Open(false, QString());
    EXPECT_EQ(Shown(editor, agCities), QStringList({"Toronto, Ontario"}));
    EXPECT_FALSE(editor.AnyMissing());
    // Opening the editor leaves the region filter as it found it.
    EXPECT_EQ(MardoData->VDataFilter(), vdfUS);
}

} // namespace
