// The prevailing-wage data with the sample sibling's own position library
// (librovuro.so as the build makes it): the position last analysed, the
// position picker, the checks of the prevailing-wage tab; the ZIP-code
// search and the city dialog's ZIP button; the Library menu's commands.

#include "areafixture.h"
#include "prevwagefixture.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "foundation/folderfinder.h"
#include "foundation/myexceptions.h"
#include "foundation/shellexec.h"
#include "platform/pathcase.h"
#include "platform/volumes.h"
#include "screens/pickers/inputarea.h"
#include "screens/shell/librarymenu.h"
#include "screens/prevwage/model/prevwagedata.h"
#include "screens/shell/model/settingskeys.h"
#include "screens/pickers/zipsearchform.h"
#include "foundation/settingskeys.h"
#include "support/modaldriver.h"
#include "support/qtprinters.h"
#include "support/scriptedfinder.h"
#include "support/scriptedpresenter.h"
#include "support/testvolumes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

class PrevWageScreens : public testing::Test {
protected:
    PrevWageScreens()
    {
        // An empty list of test volumes means the test folder starts on no network drive.
        UseTestVolumes(QList<Volume>{});
        AreaFixture().WriteTo(folder);
        InitializeMardoDataUnit();
        StartAreaDatabase();
        // Each test begins with sibling data that uses the library produced by the build.
        data.Write(folder, QStringLiteral("platform"), QStringLiteral("zudodida"),
                   QStringLiteral(ZENTRIMO_SIBLING_DIR "/librovuro.so"));
        // Files have just been written, so the cached letter case of paths is cleared. Every later
        // change to files in these tests is followed by the same call.
        ClearPathCaseCache();
    }
    // Teardown runs in reverse order of setup: database, data unit, then the test volumes.
    ~PrevWageScreens() override
    {
        CloseAreaDatabase();
        FinalizeMardoDataUnit();
        UseTestVolumes(std::nullopt);
    }
    // The record is dereferenced unchecked, so i must be a valid city index.
    const TCityDataRec& City(int i) const { return *MardoData->cities->Rec(i); }
    // The path ends in a slash, matching how the session stores SiblingFolder.
    QString Sibling() const { return folder.PathOf(QStringLiteral("zudodida/")); }
    // The test's folder on a network drive of its own.
    void OnNetworkDrive() const
    {
        // The folder is reported as an nfs4 volume. The loader's question "is on a network drive"
        // in the tests below shows it treats this as a network drive.
        UseTestVolumes(QList<Volume>{{folder.Path(), QStringLiteral("nfs4"), {}, true, false}});
    }
    // The sibling found as the prevailing-wage tab finds it, and its library.
    bool LoadLibrary()
    {
        // The library is unloaded first because LoadPositionLibrary keeps one that is already
        // loaded, as the end of the first test shows.
        UnloadPositionLibrary();
        // The library is loaded only if the sibling is found.
        return SiblingDataAvailable(QString(), false, true) && LoadPositionLibrary();
    }

    // A new run: the analysis starts over with nothing found.
    void NewSession()
    {
        // The old run state is destroyed before the new one is built, so the two never exist
        // together.
        session.reset();
        session.emplace();
    }

    TestFolder folder;
    std::optional<TRunState<TPrevWageSession>> session{std::in_place};
    // Answers are queued and used in the order the message boxes appear; every message shown is
    // recorded.
    ScriptedPresenter boxes;
    PrevWageFixture data;
};

TEST_F(PrevWageScreens, TheLibraryStartsAtThePositionLastAnalysed)
{
    const struct {
        const char* what;
        std::optional<QString> saved;
        uint16_t position;
    } cases[] = {
        {"nothing saved: an accountant", std::nullopt, 1},
        {"a saved title", QStringLiteral("CHIEF EXECUTIVES"), 2},
        {"an alternate title in any letter case", QStringLiteral("chief executive"), 2},
        {"a title the library does not know: the first position", QStringLiteral("ASTRONAUT"), 1},
        {"an empty title", QString(), 1},
    };
    // Each case reloads the library with a different saved title. Titles are matched regardless of
    // letter case and against alternate titles. An unknown or empty title falls back to record 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.saved)
            Setting::PeltoPos.Write(*c.saved);
        else
            Setting::PeltoPos.Remove();
        ASSERT_TRUE(LoadLibrary()) << boxes.Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(PrevWageSession().SiblingFolder, Sibling());
        EXPECT_TRUE(PrevWageSession().PositionLibraryLoaded);
        EXPECT_EQ(PrevWageSession().CurrentPosition.recordNumber, c.position);
    }
    // This is a reference into the session, so after the reload below it reads the position just
    // loaded, not the last case's.
    const TPosition& accountant = PrevWageSession().CurrentPosition;
    Setting::PeltoPos.Remove();
    ASSERT_TRUE(LoadLibrary());
    EXPECT_EQ(accountant.title, QStringLiteral("ACCOUNTANTS AND AUDITORS"));
    EXPECT_EQ(accountant.dotCode, 132011001);
    EXPECT_EQ(accountant.nocCode, 1111);
    EXPECT_EQ(accountant.altNumber, 100001);
    EXPECT_EQ(accountant.dotFlag, 0);
    EXPECT_EQ(accountant.nationalSalary, 78820);
    EXPECT_EQ(accountant.socNumber, 132011);
    EXPECT_EQ(PrevWageSession().SvpDigit, '7');
    // The same position yields a DOT-style code and a SOC-style code depending on the arguments.
    EXPECT_EQ(PrevWageSession().PositionLibrary.JobCodeStr(0, 1, 1, 1), QByteArray("132-011.001"));
    EXPECT_EQ(PrevWageSession().PositionLibrary.JobCodeStr(1, 1, 0, 1), QByteArray("13-2011"));
    EXPECT_EQ(PrevWageSession().PositionLibrary.ReadLongDescription(1),
              QByteArray("{\\rtf1\\ansi {\\b ACCOUNTANTS AND AUDITORS}\\par}"));
    EXPECT_TRUE(boxes.Boxes().isEmpty());

    // Loaded once: a second load keeps the library and the position.
    Setting::PeltoPos.Write(QStringLiteral("CHIEF EXECUTIVES"));
    EXPECT_TRUE(LoadPositionLibrary());
    EXPECT_EQ(PrevWageSession().CurrentPosition.recordNumber, 1);
}

TEST_F(PrevWageScreens, ALibraryThatCannotBeUsedIsNotLoaded)
{
    struct Case {
        const char* what;
        std::function<void()> spoil;
        QString message;
        // The message begins so (the rest depends on how the library was built).
        bool prefix = false;
    };
    // This path is spoiled in place by the first case; the data are rewritten before every case.
    const QString library = Sibling() + QStringLiteral("librovuro.so");
    const Case cases[] = {
        // Loaded, its parts past the end of the file would be mapped, and the
        // first touch of them kills the program (SIGBUS). The first 16 KB of
        // it end inside its loaded parts however it was built (a build with
        // debugging information has them all in its first half).
        {"a library cut short",
         [&] { ASSERT_TRUE(QFile::resize(library, 16 * 1024)); },
         QStringLiteral("Error loading Tarvel DLL files.\r\rThe file ") + library +
             QStringLiteral(" is damaged: it holds "),
         true},
        {"a folder other users may change",
         [this] { ::chmod(QFile::encodeName(Sibling()).constData(), 0777); },
         QStringLiteral("Error loading Tarvel DLL files.\r\rThe folder ") + folder.PathOf(QStringLiteral("zudodida")) +
             QStringLiteral(" may be changed by other users.")},
        {"a library other users may change",
         [this] { ::chmod(QFile::encodeName(Sibling() + QStringLiteral("librovuro.so")).constData(), 0757); },
         QStringLiteral("Error loading Tarvel DLL files.\r\rThe file ") + Sibling() +
             QStringLiteral("librovuro.so may be changed by other users.")},
        {"a position file that disagrees with the library",
         [this] {
             QFile pdt(Sibling() + QStringLiteral("ZudodIda.pdt"));
             ASSERT_TRUE(pdt.open(QIODevice::ReadWrite));
             // Four bytes inside the position file are overwritten, and the library then rejects
             // it with the salary-data message.
             pdt.seek(11);
             pdt.write(QByteArray(4, '\x7F'));
         },
         QStringLiteral("Error reading salary data.  Please update your Tarvel.")},
        // Either file may be at fault: a bad number, or positions cut short.
        {"a position file without the position",
         [this] { ASSERT_TRUE(QFile::resize(Sibling() + QStringLiteral("ZudodIda.pdt"), 50)); },
         QStringLiteral("The file ") + Sibling() + QStringLiteral("ZudodIda.pos or the file ") + Sibling() +
             QStringLiteral("ZudodIda.pdt is damaged: position 1 has the record number 1, beyond the 0 records of the "
                            "positions.")},
        // The library's list holds nothing it can read: it gives no number.
        {"a damaged list of the library's positions",
         [this] {
             QFile list(Sibling() + QStringLiteral("ZudodIda.pos"));
             // The list is replaced by one line with no record number.
             ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
             list.write("damaged\n");
         },
         QStringLiteral("The file ") + Sibling() + QStringLiteral("ZudodIda.pos is damaged: position 1 has no record "
                                                                 "number.")},
        {"a library on a network drive the user chose not to load",
         [this] {
             OnNetworkDrive();
             // The user answers No to loading from the network drive.
             boxes.Answer(mrNo);
         },
         folder.PathOf(QStringLiteral("zudodida")) + QStringLiteral(" is on a network drive. Run programs from it?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The data are rewritten to undo the previous case's spoiling. The folder mode is reset to
        // 0755 separately, because a 0777 left by the folder case would otherwise carry over.
        data.Write(folder, QStringLiteral("platform"), QStringLiteral("zudodida"),
                   QStringLiteral(ZENTRIMO_SIBLING_DIR "/librovuro.so"));
        ::chmod(QFile::encodeName(Sibling()).constData(), 0755);
        c.spoil();
        boxes.Clear();
        EXPECT_FALSE(LoadLibrary());
        // A prefix case must still show exactly one message.
        if (c.prefix) {
            ASSERT_EQ(boxes.Messages().size(), 1);
            EXPECT_TRUE(boxes.Messages().at(0).startsWith(c.message)) << boxes.Messages().at(0).toStdString();
        } else {
            EXPECT_EQ(boxes.Messages(), QStringList{c.message});
        }
        EXPECT_FALSE(PrevWageSession().PositionLibraryLoaded);
        EXPECT_FALSE(PrevWageSession().PositionLibrary.Loaded());
    }
    ::chmod(QFile::encodeName(Sibling()).constData(), 0755);

    // Allowed once, it is loaded without asking again in this run.
    boxes.Clear();
    // The last case left the folder on a network drive, so this Yes answers the same question, and
    // the second load does not ask again.
    boxes.Answer(mrYes);
    EXPECT_TRUE(LoadLibrary());
    EXPECT_TRUE(LoadLibrary());
    EXPECT_EQ(boxes.Messages().size(), 1);
}

TEST_F(PrevWageScreens, ThePositionPickerOffersTheLibrarysPositions)
{
    ASSERT_TRUE(LoadLibrary());
    // The handler is registered before ChooseNewPosition opens the dialog and runs while it is
    // modal. MustClose requires the dialog to be closed by the handler.
    WhenModal<QDialog>(
        [](QDialog* picker) {
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Select Position"));
            auto* list = picker->findChild<QListWidget*>();
            ASSERT_TRUE(list);
            EXPECT_EQ(list->count(), 3);
            EXPECT_EQ(list->currentItem()->text(), QStringLiteral("ACCOUNTANTS AND AUDITORS")) << "the current one";
            // Typing "so" selects the first title that matches. Up then reaches CHIEF EXECUTIVES,
            // which shows the list order, and Down returns to the software title before accepting.
            QTest::keyClicks(picker->findChild<QLineEdit*>(), QStringLiteral("so"));
            EXPECT_EQ(list->currentItem()->text(), QStringLiteral("SOFTWARE DEVELOPERS, APPLICATIONS"));
            QTest::keyClick(picker->findChild<QLineEdit*>(), Qt::Key_Up);
            EXPECT_EQ(list->currentItem()->text(), QStringLiteral("CHIEF EXECUTIVES"));
            QTest::keyClick(picker->findChild<QLineEdit*>(), Qt::Key_Down);
            picker->accept();
        },
        TModalEnd::MustClose);
    const std::optional<TPositionRec> chosen = ChooseNewPosition();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->title, QStringLiteral("SOFTWARE DEVELOPERS, APPLICATIONS"));
    EXPECT_EQ(chosen->recordNumber, 3);
    EXPECT_EQ(chosen->dotCode, 151132003);
    // The chosen record is loaded into the session's current position.
    ASSERT_TRUE(LoadPositionRecord(chosen->recordNumber, PrevWageSession().CurrentPosition, false));
    EXPECT_EQ(PrevWageSession().CurrentPosition.socNumber, 151132);

    // Cancelling returns nothing and leaves the current position as it was.
    WhenModal<QDialog>([](QDialog* picker) { picker->reject(); }, TModalEnd::MustClose);
    EXPECT_FALSE(ChooseNewPosition());
    EXPECT_EQ(PrevWageSession().CurrentPosition.recordNumber, 3);
}

TEST_F(PrevWageScreens, TheImmigrationTabsChecks)
{
    // A destination city must be set before the checks, which also find its wage area.
    DestCityRec = City(fx::Boston);
    EXPECT_TRUE(PrevWageStartChecks());
    ASSERT_TRUE(PrevWageTabChecks()) << boxes.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(PrevWageSession().PositionLibraryLoaded);
    EXPECT_TRUE(PrevWageSession().PrevWageDataLoaded);
    EXPECT_EQ(PrevWageSession().OesAreaIndex->Rec(PrevWageSession().FoundAreaIndex)->areaCode, pw::Boston);
    EXPECT_EQ(OesAreaDisplayName(), QStringLiteral("Boston-Cambridge-Nashua, MA-NH Necta"));

    // An unusable library: the user is asked for a newer sibling.
    NewSession();
    ::chmod(QFile::encodeName(Sibling()).constData(), 0777);
    // The first answer dismisses the loader's message; the second declines the search for a newer
    // sibling.
    boxes.Answer(mrOk);
    boxes.Answer(mrNo);
    EXPECT_FALSE(PrevWageTabChecks());
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_EQ(boxes.Messages()[1],
              QStringLiteral("An out of date Tarvel was found.\r\rWould you like to search for a newer one?"));
    ::chmod(QFile::encodeName(Sibling()).constData(), 0755);

    // A library on a network drive that the user chose not to load: the tab
    // stays closed, and no newer sibling is offered.
    NewSession();
    OnNetworkDrive();
    boxes.Clear();
    boxes.Answer(mrNo);
    EXPECT_FALSE(PrevWageTabChecks());
    EXPECT_EQ(boxes.Messages(), QStringList{folder.PathOf(QStringLiteral("zudodida")) +
                                            QStringLiteral(" is on a network drive. Run programs from it?")});
}

class ZipSearch : public PrevWageScreens {
protected:
    QString Row(const TZipSearchForm& form) const
    {
        // The first grid row's two cells, joined with " | ".
        return form.Grid->item(0, 0)->text() + QStringLiteral(" | ") + form.Grid->item(0, 1)->text();
    }
    QString Named(int city) const { return MardoData->cities->FullAreaName(city, false); }
};

TEST_F(ZipSearch, FindsTheClosestAreaOfACode)
{
    // The ZIP search needs the sibling data, found the way the tab finds it.
    ASSERT_TRUE(SiblingDataAvailable(QStringLiteral("search by Zip Code"), true, false));
    TZipSearchForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ZIP Code Search (for U.S., Canada and U.K. only)"));
    // OK stays disabled until a search has found an area.
    EXPECT_FALSE(form.OkButton->isEnabled());
    const struct {
        const char* typed;
        int city;
        const char* poOffice;
        bool canadian;
        const char* codeUsed; // the note when the code typed is not listed
    } cases[] = {
        {"02108", fx::Boston, "Boston, Massachusetts", false, ""},
        {"m5v 2t6", fx::Toronto, "Toronto, Ontario", true, ""},
        {"M5V2T6", fx::Toronto, "Toronto, Ontario", true, ""},
        {"SW1A 1AA", fx::London, "London, United Kingdom", false, ""},
        {"02108-1234", fx::Boston, "Boston, Massachusetts", false, ""}, // ZIP+4: its five digits
        // Between 02108 and 02139: a neighbour, and which code it is.
        {"02120", fx::Boston, "Boston, Massachusetts", false,
         "02120 is not listed; the area shown is that of the listed code 02108."},
        {"63101", fx::SaintLouis, "Saint Louis, Missouri", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        form.ZipEdit->clear();
        QTest::keyClicks(form.ZipEdit, QString::fromLatin1(c.typed));
        // The edit changes typed letters to capitals.
        EXPECT_EQ(form.ZipEdit->text(), QString::fromLatin1(c.typed).toUpper());
        form.SearchButton->click();
        EXPECT_EQ(form.AreaIndex, c.city);
        EXPECT_EQ(Row(form), Named(c.city) + QStringLiteral(" | ") + QString::fromLatin1(c.poOffice));
        EXPECT_TRUE(form.OkButton->isEnabled());
        EXPECT_EQ(form.lblCanadianMessage->isVisibleTo(&form), c.canadian);
        // An empty note in the table means the label stays hidden.
        EXPECT_EQ(form.lblCodeUsed->isVisibleTo(&form), *c.codeUsed != 0);
        if (*c.codeUsed) {
            EXPECT_EQ(form.lblCodeUsed->text(), QString::fromLatin1(c.codeUsed));
        }
        EXPECT_TRUE(boxes.Boxes().isEmpty());
    }
}

TEST_F(ZipSearch, SaysWhatItCannotShow)
{
    ASSERT_TRUE(SiblingDataAvailable(QString(), false, false));
    TZipSearchForm form;
    QTest::keyClicks(form.ZipEdit, QStringLiteral("02108"));
    form.SearchButton->click();
    const QString boston = Row(form);

    // A city the area filter hides: the earlier result stays, OK does not.
    form.ZipEdit->setText(QStringLiteral("H2X 3Y7"));
    // The US-only filter hides the Canadian city. The filter is restored straight after the click
    // so that the later steps see every area.
    MardoData->SetVDataFilter(vdfUS);
    form.SearchButton->click();
    MardoData->SetVDataFilter(vdfAll);
    EXPECT_EQ(boxes.Messages(), QStringList{QStringLiteral(
                                    "Qel Closest Matching Area is not available.  Please see Options|Filter Areas menu.")});
    // AreaIndex is cleared and OK is disabled, but the grid still shows the Boston row.
    EXPECT_EQ(form.AreaIndex, -1);
    EXPECT_FALSE(form.OkButton->isEnabled());
    EXPECT_EQ(Row(form), boston);

    boxes.Clear();
    // A code of blanks counts as no code at all.
    form.ZipEdit->setText(QStringLiteral("   "));
    form.SearchButton->click();
    EXPECT_EQ(boxes.Messages(), QStringList{QStringLiteral("Please enter a Zip Code")});
    EXPECT_EQ(Row(form), boston);

    // An empty file, then none.
    const QString zipFile = folder.PathOf(QStringLiteral("platform/PL/zipdata.dat"));
    // An empty file finds nothing; a missing file throws instead.
    ASSERT_TRUE(QFile::resize(zipFile, 0));
    boxes.Clear();
    form.ZipEdit->setText(QStringLiteral("02108"));
    form.SearchButton->click();
    EXPECT_EQ(boxes.Messages(), QStringList{QStringLiteral("ZIP Code not found.")});
    QFile::remove(zipFile);
    // The cache is cleared so that the removal of the file is seen.
    ClearPathCaseCache();
    try {
        // The slot is called directly so that its exception reaches the test.
        form.SearchButtonClick();
        ADD_FAILURE() << "searched without a file";
    } catch (const EMyException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The ZIP code file zipdata.dat was not found in the folder ") +
                                   folder.PathOf(QStringLiteral("platform/PL/")));
    }
}

TEST_F(ZipSearch, TheCityDialogTakesTheCityOfACode)
{
    int index = -1;
    TArea* list = nullptr;
    // Cancel in the search keeps the city dialog open; OK closes it with
    // the search's city.
    WhenModal<TInpCityForm>(
        [](TInpCityForm* dialog) {
            EXPECT_TRUE(dialog->ZipCodeButton->isEnabled());
            WhenModal<TZipSearchForm>([](TZipSearchForm* search) { search->BitBtn2->click(); }, TModalEnd::MustClose);
            dialog->ZipCodeButton->click();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_FALSE(dialog->ZipSearchUsed);
            WhenModal<TZipSearchForm>(
                [](TZipSearchForm* search) {
                    QTest::keyClicks(search->ZipEdit, QStringLiteral("63101"));
                    search->SearchButton->click();
                    search->OkButton->click();
                },
                TModalEnd::MustClose);
            dialog->ZipCodeButton->click();
            EXPECT_TRUE(dialog->ZipSearchUsed);
        },
        TModalEnd::MustClose);
    // The city dialog returns both the chosen index and the list it belongs to.
    ASSERT_EQ(InputCityForRole(QChar(), MardoData->cities.get(), index, list, nullptr, false, true), QDialog::Accepted);
    EXPECT_EQ(index, fx::SaintLouis);
    EXPECT_EQ(list, MardoData->cities.get());

    // Without the data library no search shows.
    QDir(folder.PathOf(QStringLiteral("platform"))).removeRecursively();
    ClearPathCaseCache();
    NewSession();
    boxes.Answer(mrNo);
    EXPECT_EQ(RunZipSearch(index), 0);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].endsWith(
        QStringLiteral("to search by Zip Code\n\nWould you like to download or search manually for \"Qel's Duvizazo "
                       "Raveriv\" data?")))
        << boxes.Messages()[0].toStdString();
}

TEST_F(PrevWageScreens, PlatformLocationNamesTheLibraryAndChangesIt)
{
    // The finder records each folder request and answers with pick.
    ScriptedFinder finder;
    const QString shipped = folder.PathOf(QStringLiteral("platform"));
    const QString other = data.Write(folder, QStringLiteral("other"), QStringLiteral("zudodida"),
                                     QStringLiteral(ZENTRIMO_SIBLING_DIR "/librovuro.so"));
    ClearPathCaseCache();
    const QString question = QStringLiteral("Qel's Duvizazo Raveriv is located at ") + shipped +
                             QStringLiteral("\r\rWould you like to change this location?");

    // Declining the change asks nothing of the finder.
    boxes.Answer(mrNo);
    EXPECT_FALSE(ChangePlatformLocation());
    EXPECT_EQ(boxes.Messages(), QStringList{question});
    EXPECT_TRUE(finder.requests.isEmpty());

    DestCityRec = City(fx::Boston);
    // Data are loaded first, so the change must free them.
    ASSERT_TRUE(LoadPrevWageData(false, false));
    boxes.Clear();
    boxes.Answer(mrYes);
    finder.pick = other;
    EXPECT_TRUE(ChangePlatformLocation()) << "the screen showing the old data must go";
    EXPECT_EQ(boxes.Messages(), QStringList{question});
    ASSERT_EQ(finder.requests.size(), 1);
    // The folder picker starts at the current location.
    EXPECT_EQ(finder.requests[0].startDir, shipped + QLatin1Char('/'));
    EXPECT_EQ(PrevWageSession().LibraryFolder, other + QLatin1Char('/'));
    // The new location is saved with a trailing slash.
    EXPECT_EQ(Setting::Location.Read(), other + QLatin1Char('/'));
    EXPECT_FALSE(PrevWageSession().PrevWageDataLoaded) << "the data of the old library are freed";
    EXPECT_FALSE(PrevWageSession().OesAreaIndex);

    // No library anywhere: the locator asks.
    Setting::Location.Remove();
    for (const QString& gone : {shipped, other})
        QDir(gone).removeRecursively();
    ClearPathCaseCache();
    NewSession();
    boxes.Clear();
    boxes.Answer(mrNo);
    EXPECT_FALSE(ChangePlatformLocation());
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].startsWith(QStringLiteral("Cannot find \"Qel's Duvizazo Raveriv\" dated October 2017")));
}

TEST_F(PrevWageScreens, LoadLibraryStartsTheLibrarysProgram)
{
    const QString unable = QStringLiteral("Unable to load Qel's Duvizazo Raveriv");
    // The sample library holds no program, so only the "unable" message appears.
    LoadLibraryProgram();
    EXPECT_EQ(boxes.Messages(), QStringList{unable}) << "the sample library has no program";

    const QString ran = folder.PathOf(QStringLiteral("ran"));
    // The script writes its working folder to "ran". Owner-only permissions keep it from being
    // writable by others.
    const QString program = folder.WriteFile(QStringLiteral("platform/qel"),
                                             "#!/bin/sh\npwd > '" + QFile::encodeName(ran) + "'\n");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ClearPathCaseCache();
    boxes.Clear();
    LoadLibraryProgram();
    EXPECT_TRUE(boxes.Boxes().isEmpty()) << boxes.Messages().join(QLatin1Char('|')).toStdString();
    // The program runs on its own, so the test polls up to 500 × 10 ms, that is 5 s, for its
    // output.
    for (int i = 0; i < 500 && !QFile::exists(ran); ++i)
        QTest::qWait(10);
    EXPECT_EQ(TestFolder::ReadFile(ran).trimmed(), QFile::encodeName(folder.PathOf(QStringLiteral("platform"))))
        << "it runs in the library's folder";

    // A program that other users could have replaced is not started.
    ::chmod(QFile::encodeName(program).constData(), 0777);
    boxes.Clear();
    LoadLibraryProgram();
    EXPECT_EQ(boxes.Messages(), QStringList{unable + QStringLiteral("\r\rThe file ") + program +
                                            QStringLiteral(" may be changed by other users.")});

    // One on a network drive runs only when the user says so.
    ::chmod(QFile::encodeName(program).constData(), 0755);
    QFile::remove(ran);
    OnNetworkDrive();
    const QString question =
        folder.PathOf(QStringLiteral("platform")) + QStringLiteral(" is on a network drive. Run programs from it?");
    boxes.Clear();
    boxes.Answer(mrNo);
    LoadLibraryProgram();
    EXPECT_EQ(boxes.Messages(), QStringList{question}) << "declined: nothing more to say";
    boxes.Answer(mrYes);
    LoadLibraryProgram();
    for (int i = 0; i < 500 && !QFile::exists(ran); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(QFile::exists(ran));
    // The volume list is emptied again so that the removal below is judged on a local drive.
    UseTestVolumes(QList<Volume>{});

    // No library: the locator asks, and the answer No is a failure.
    QDir(folder.PathOf(QStringLiteral("platform"))).removeRecursively();
    ClearPathCaseCache();
    NewSession();
    boxes.Clear();
    boxes.Answer(mrNo);
    LoadLibraryProgram();
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_EQ(boxes.Messages()[1], unable);
}

} // namespace
