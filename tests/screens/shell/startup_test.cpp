/*
 * Checks how the program starts on the sample data and how each failure during the start ends it.
 * Each test calls the fixture's Start, which returns false when the program ends during its
 * creation. A hook registered with RegisterSettingsLoadProc runs while the settings load, which
 * lets a test record the program's state at that moment or inject an Abort there. WhenModal
 * callbacks, including CloseErrorForm, must be scheduled before the step that opens a modal
 * window, because that window blocks until the callback closes it.
 */
#include "screensfixture.h"

#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "foundation/myexceptions.h"
#include "foundation/systemservices.h"
#include "foundation/widgets/exceptform.h"
#include "foundation/widgets/hyperlinklabel.h"
#include "support/modaldriver.h"
#include "platform/registry.h"
#include "screens/shell/model/datadate.h"
#include "screens/shell/splashform.h"
#include "screens/twocity/twocityform.h"
#include "screens/shell/updatedialogform.h"
#include "support/qtprinters.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

using StartUp = ScreensFixture;

// Writes another date into the countries file's header.
void SetDataFileDate(const TestFolder& folder, const QByteArray& date)
{
    // Opening ReadWrite rather than WriteOnly keeps the rest of the file intact; the header's date
    // starts after its first byte.
    QFile file(folder.ProgramFolder() + QStringLiteral("/Veriduri.cry"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(1));
    // The date must be exactly ten characters, such as "07/01/2017", or the write count fails this
    // check.
    ASSERT_EQ(file.write(date), 10);
}

QString RegistryText(const QString& key, const QString& name)
{
    Registry registry;
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(name))
        return QStringLiteral("<none>");
    return registry.ReadString(name);
}

// Closes the next error form and gives its message.
QPointer<QTimer> CloseErrorForm(QString& message)
{
    // The message is captured by reference, so the caller's string must outlive the timer. BitBtn1
    // is clicked only after mes1 has been copied.
    return WhenModal([&message](QWidget* modal) {
        auto* errorForm = qobject_cast<TExceptForm*>(modal);
        ASSERT_TRUE(errorForm);
        message = errorForm->mes1->text();
        errorForm->BitBtn1->click();
    });
}

TEST_F(StartUp, OpensOnTheSampleData)
{
    // Each check pushes one of two words, so a single list comparison shows the state at load time
    // and the order of the checks.
    QStringList seenByLoad;
    RegisterSettingsLoadProc([&] {
        // The date is read and checked, and the splash shows, before the
        // area database loads; the first screen comes later.
        seenByLoad << (DataDate() == QDate(2017, 10, 1) ? QStringLiteral("date read") : QStringLiteral("no date"));
        seenByLoad << (CurrentSplash() && CurrentSplash()->isVisible() ? QStringLiteral("splash") : QStringLiteral("no splash"));
        seenByLoad << (MardoData ? QStringLiteral("database") : QStringLiteral("no database"));
        seenByLoad << (SettingsRegistry ? QStringLiteral("key open") : QStringLiteral("key closed"));
        // No child screen exists yet, because the first screen is built only when the window is
        // first shown.
        seenByLoad << (form->child ? QStringLiteral("screen") : QStringLiteral("no screen"));
    });
    ASSERT_TRUE(Start());
    EXPECT_EQ(seenByLoad, QStringList({QStringLiteral("date read"), QStringLiteral("splash"), QStringLiteral("database"),
                                       QStringLiteral("key open"), QStringLiteral("no screen")}));

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zentrimo\u00AE"));
    EXPECT_EQ(form->StatusPanels[0]->text(), QStringLiteral("Data as of: October 01, 2017"));
    EXPECT_EQ(form->StatusPanels[2]->text(), QStringLiteral("File:"));
    ASSERT_NE(CurrentSplash(), nullptr);
    EXPECT_EQ(CurrentSplash()->WaitLabel->text(), QStringLiteral("Loading over 9,600 geographic areas. Please wait."));
    EXPECT_EQ(CurrentSplash()->DataDateLabel->text(), QStringLiteral("October 1, 2017"));
    // The splash may be freed only after the creation has made this release call, and its timer's
    // tick is also required.
    EXPECT_TRUE(CurrentSplash()->OkToFreeSplashScreen) << "the creation made its release call";
    EXPECT_FALSE(form->AllowTabControlChange);

    const QStringList captions = {QStringLiteral("Two City Comparison"), QStringLiteral("Graphs"),
                                  QStringLiteral("Comparison List"), QStringLiteral("Immigration Analysis")};
    ASSERT_EQ(form->Tabs->count(), int(captions.size()));
    for (int tab = 0; tab < form->Tabs->count(); ++tab) {
        EXPECT_EQ(form->Tabs->tabText(tab), captions[tab]);
        EXPECT_TRUE(form->Tabs->isTabEnabled(tab)) << "every tab has its screen";
    }
    // With no command-line argument, the two-city tab is chosen.
    EXPECT_EQ(form->TabIndex(), tabTwoCity);
    EXPECT_EQ(BaseCityRec.city.Text(), QStringLiteral("United States Average"));
    EXPECT_EQ(DownloadAddress(), QStringLiteral("https://www.qel.example/download/10012017"));
    // A first start writes nothing to the settings before its window shows.
    EXPECT_FALSE(QFile::exists(Registry::Folder() + QStringLiteral("/current-user.ini")));
    EXPECT_TRUE(presenter.Boxes().isEmpty());

    // The splash goes at its timer's tick; then tabs may change.
    TickSplashTimer();
    EXPECT_EQ(CurrentSplash(), nullptr);
    EXPECT_TRUE(form->AllowTabControlChange);

    // The first showing builds the two-city screen; then the program's key
    // is made and the program folder recorded for the maker's programs.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Settle();
    EXPECT_NE(qobject_cast<TTwoCityForm*>(form->child), nullptr);
    EXPECT_EQ(form->ScreenName(), QStringLiteral("Two City Comparison"));
    // The recorded folder ends with a slash.
    EXPECT_EQ(RegistryText(QStringLiteral("\\Software\\Qel\\Platform"), QStringLiteral("VeridUriDir")),
              folder.ProgramFolder() + QLatin1Char('/'));
    Registry registry;
    EXPECT_TRUE(registry.KeyExists(QStringLiteral("\\Software\\QEL\\Mardo")));
}

TEST_F(StartUp, AnUnusableSettingsStoreEndsTheProgramOnceItsWindowShows)
{
    // A plain file named "blocked" stands where the settings folder would be made, so the folder
    // blocked/QEL can never be created.
    folder.WriteFile(QStringLiteral("blocked"), "a file where the settings folder should be");
    Registry::SetFolder(folder.PathOf(QStringLiteral("blocked/QEL")));
    ASSERT_TRUE(Start());
    QString message;
    // The error appears only once the window shows, which is why Start still succeeds.
    CloseErrorForm(message);
    TickSplashTimer();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Settle();
    EXPECT_EQ(message, QStringLiteral("Error reading system registry."));
    EXPECT_FALSE(form->isVisible()) << "the program ends";
}

TEST_F(StartUp, TheSplashWaitsForTheCreationWhenItsTimerComesFirst)
{
    bool ticked = false;
    RegisterSettingsLoadProc([&] {
        // The tick arrives while the creation is still running and has not made its release call,
        // so the splash must stay. Settle then lets the deferred release happen.
        CurrentSplash()->Timer1Timer();
        ticked = true;
        EXPECT_NE(CurrentSplash(), nullptr) << "the creation has not released it yet";
    });
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ticked);
    Settle();
    EXPECT_EQ(CurrentSplash(), nullptr);
    EXPECT_TRUE(form->AllowTabControlChange);
}

TEST_F(StartUp, ADataDateOfAnotherUpdateEndsTheProgram)
{
    // This date differs from the program's date of 2017-10-01, which the first test reads from the
    // unchanged file.
    SetDataFileDate(folder, "07/01/2017");
    bool loaded = false;
    RegisterSettingsLoadProc([&] { loaded = true; });
    QStringList seen;
    bool splashInFront = true;
    // The dialog's title and its three texts are recorded before the link and OK are clicked.
    // splashInFront records whether the splash was still visible while the dialog was up.
    WhenModal([&seen, &splashInFront](QWidget* modal) {
        auto* dialog = qobject_cast<TUpdateDialogForm*>(modal);
        ASSERT_TRUE(dialog);
        splashInFront = CurrentSplash() && CurrentSplash()->isVisible();
        seen << dialog->windowTitle() << dialog->MessageLabel->text() << dialog->DownloadLabel->text()
             << dialog->UpdateLink->text();
        dialog->UpdateLink->Click();
        dialog->OkButton->click();
    });
    EXPECT_FALSE(Start());
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0], QStringLiteral("Error"));
    EXPECT_EQ(seen[1], QStringLiteral("Database date and program date do not match. Files cannot be combined from "
                                      "different quarterly updates."));
    EXPECT_EQ(seen[2], QStringLiteral("Please download and install the latest update from the Qel website."));
    EXPECT_TRUE(seen[3].contains(QStringLiteral("https://www.qel.example/updates")));
    // Clicking the link opens exactly one address.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://www.qel.example/updates"))});
    // The panel still shows the date from the file, so the date is read and shown before it is
    // compared.
    EXPECT_EQ(form->StatusPanels[0]->text(), QStringLiteral("Data as of: July 01, 2017"));
    EXPECT_FALSE(loaded) << "the area database was never loaded";
    EXPECT_EQ(MardoData, nullptr);
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << "nothing shown after the dialog";
    EXPECT_FALSE(splashInFront) << "the splash does not cover the dialog";
}

TEST_F(StartUp, AMissingCountriesFileIsShownAndEndsTheProgram)
{
    // Without the countries file, the date cannot be read, and the start fails before the area
    // database loads.
    QFile::remove(folder.ProgramFolder() + QStringLiteral("/Veriduri.cry"));
    QString message;
    CloseErrorForm(message);
    EXPECT_FALSE(Start());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error opening file: "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Veriduri.cry"))) << message.toStdString();
}

TEST_F(StartUp, AnAreaDatabaseThatFailsToLoadEndsTheProgram)
{
    QFile::remove(folder.ProgramFolder() + QStringLiteral("/MARDO.DAT"));
    QString message;
    CloseErrorForm(message);
    EXPECT_FALSE(Start());
    EXPECT_TRUE(message.contains(QStringLiteral("MARDO.DAT"))) << message.toStdString();
    EXPECT_EQ(MardoData, nullptr);
}

TEST_F(StartUp, AnAbortWhileTheSettingsLoadEndsTheProgramSilently)
{
    // An Abort while the settings load ends the start without any box being shown.
    RegisterSettingsLoadProc([] { Abort(); });
    EXPECT_FALSE(Start());
    EXPECT_TRUE(presenter.Boxes().isEmpty());
    EXPECT_EQ(MardoData, nullptr);
}

TEST_F(StartUp, AnAbortWhileTheFirstTabIsChosenLetsTheStartGoOn)
{
    EnableTestScreen(tabImmigration);
    // The Abort thrown while the first tab is chosen is absorbed: the start falls back to the
    // two-city tab and keeps the loaded database.
    TabScreenClass(tabImmigration).startChecks = []() -> bool { Abort(); };
    // The second argument asks for the immigration tab.
    EXPECT_TRUE(Start({QStringLiteral("zentrimo"), QStringLiteral("ZIDEZORE")}));
    EXPECT_EQ(form->TabIndex(), tabTwoCity);
    EXPECT_NE(MardoData, nullptr);
}

TEST_F(StartUp, TheCommandLineOpensTheImmigrationTabForAUSDestination)
{
    // Only the first row meets every condition: the exact upper-case argument, a U.S. destination
    // and prevailing-wage data. Each other row breaks exactly one of them and lands on the
    // two-city tab.
    const struct {
        const char* what;
        QString argument;
        bool usDestination;
        bool dataFound;
        int tab;
    } cases[] = {
        {"all met", QStringLiteral("ZIDEZORE"), true, true, tabImmigration},
        {"lower case", QStringLiteral("zidezore"), true, true, tabTwoCity},
        {"a Canadian destination", QStringLiteral("ZIDEZORE"), false, true, tabTwoCity},
        {"no prevailing-wage data", QStringLiteral("ZIDEZORE"), true, false, tabTwoCity},
        {"no argument", QString(), true, true, tabTwoCity},
    };
    EnableTestScreen(tabImmigration);
    for (const auto& c : cases) {
        // Capturing c by reference is valid because each case finishes within its own loop
        // iteration.
        TabScreenClass(tabImmigration).startChecks = [&c] { return c.dataFound; };
        // FormCreate is called directly on a fresh form, so each case runs the creation with its
        // own arguments.
        form = std::make_unique<TMainForm>();
        if (c.usDestination)
            RegisterSettingsLoadProc([] { DestCityRec = MardoData->cities->UsNatCity; });
        QStringList arguments{QStringLiteral("zentrimo")};
        if (!c.argument.isEmpty())
            arguments << c.argument;
        ASSERT_TRUE(form->FormCreate(arguments)) << c.what;
        EXPECT_EQ(form->TabIndex(), c.tab) << c.what;
        // The next case starts afresh.
        form.reset();
        // Finalizing and reinitializing the data unit discards the loaded database and
        // DestCityRec, so the next case loads from nothing.
        FinalizeMardoDataUnit();
        InitializeMardoDataUnit();
    }
}

TEST_F(StartUp, ARefusedFirstChangeBuildsTheRestoredTabsScreen)
{
    // The test screen refuses the tab change, so the immigration tab chosen at start is never
    // built; on showing, the restored two-city screen is built instead.
    EnableTestScreen(tabImmigration, [] { return false; });
    TabScreenClass(tabImmigration).startChecks = [] { return true; };
    RegisterSettingsLoadProc([] { DestCityRec = MardoData->cities->UsNatCity; });
    ASSERT_TRUE(Start({QStringLiteral("zentrimo"), QStringLiteral("ZIDEZORE")}));
    ASSERT_EQ(form->TabIndex(), tabImmigration);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Settle();
    EXPECT_EQ(form->TabIndex(), tabTwoCity);
    EXPECT_NE(qobject_cast<TTwoCityForm*>(form->child), nullptr);
    EXPECT_TRUE(TestScreen::events.isEmpty()) << "the prevailing-wage screen was never made";
}

} // namespace
