/*
 * Tests how the platform library folder is judged and searched for. A folder qualifies when it
 * holds the required files and a DataDate.txt at least as recent as a required date.
 * FindPlatformLibrary tries, in turn, the incoming folder, the registry value
 * Software\QEL\Platform\Location, the folder beside the program, the program's parent folder,
 * fixed folders on the drives and a disc's root. When none qualifies it can ask through a message
 * box and a folder picker, then store the pick. Drives installs test volumes; the path-case cache
 * must be cleared after any change on disk, because paths resolve regardless of letter case.
 */
#include "areas/librarylocator.h"
#include "foundation/folderfinder.h"
#include "foundation/messagedialog.h"
#include "platform/pathcase.h"
#include "platform/registry.h"
#include "platform/volumes.h"
#include "samplelibrary.h"
#include "support/qtprinters.h"
#include "support/scriptedfinder.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"
#include "support/testvolumes.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The data date written into each sample library; a library qualifies when this is on or after the
// required date.
const QDate LibraryDate(2017, 10, 1);

class LibraryLocator : public ::testing::Test {
protected:
    void TearDown() override { UseTestVolumes(std::nullopt); }

    // Drive C and the further drives, each a folder of the test.
    void Drives(const QList<std::pair<QString, QString>>& mountsAndTypes, bool removableD = false)
    {
        QList<Volume> volumes;
        for (const auto& [mount, type] : mountsAndTypes) {
            QDir().mkpath(folder.PathOf(mount));
            // The first mount is never removable, since volumes is still empty then; with
            // removableD every later one is.
            volumes << Volume{folder.PathOf(mount), type, {}, true, removableD && !volumes.isEmpty()};
        }
        UseTestVolumes(volumes);
        // New folders were just made, so cached path spellings could be stale.
        ClearPathCaseCache();
    }

    QString Location()
    {
        Registry registry;
        if (!registry.OpenKey(QStringLiteral("Software\\QEL\\Platform"), false) ||
            !registry.ValueExists(QStringLiteral("Location")))
            return QStringLiteral("<none>");
        return registry.ReadString(QStringLiteral("Location"));
    }

    void SetLocation(const QString& value)
    {
        Registry registry;
        // The key is written in lower case but read in Location with capitals, so key names match
        // without regard to case.
        registry.OpenKey(QStringLiteral("software\\qel\\platform"), true);
        registry.WriteString(QStringLiteral("Location"), value);
    }

    TestFolder folder;
    ScriptedPresenter boxes;
};

TEST_F(LibraryLocator, FolderTest)
{
    const QString installed = MakeSampleLibrary(folder.PathOf(QStringLiteral("installed")), LibraryDate);
    const QString disc = MakeSampleLibrary(folder.PathOf(QStringLiteral("disc")), LibraryDate, LibraryLayout::Disc);
    const QString noLauncher = MakeSampleLibrary(folder.PathOf(QStringLiteral("nolauncher")), LibraryDate);
    // Per the case "the first file is never tested", removing the launcher does not disqualify the
    // folder.
    QFile::remove(noLauncher + QStringLiteral("/QEL.exe"));
    const QString lacksFile = MakeSampleLibrary(folder.PathOf(QStringLiteral("lacks")), LibraryDate);
    QFile::remove(lacksFile + QStringLiteral("/PL/ZPSocDes.idx"));
    const QString noDate = MakeSampleLibrary(folder.PathOf(QStringLiteral("nodate")), LibraryDate);
    QFile::remove(noDate + QStringLiteral("/PL/DataDate.txt"));
    const QString badDate = MakeSampleLibrary(folder.PathOf(QStringLiteral("baddate")), LibraryDate);
    folder.WriteFile(QStringLiteral("baddate/PL/DataDate.txt"), "sometime");
    // A date in "sub" does not stand in for a broken one in "PL".
    folder.WriteFile(QStringLiteral("baddate/sub/DataDate.txt"), "10/01/2017");
    ClearPathCaseCache();

    const struct {
        const char* what;
        QString folder;
        QDate required;
        bool qualifies;
    } cases[] = {
        {"installed, as recent as required", installed, LibraryDate, true},
        {"with a trailing slash", installed + QLatin1Char('/'), LibraryDate, true},
        {"older than required", installed, QDate(2017, 10, 2), false},
        {"a disc layout", disc, QDate(2016, 1, 1), true},
        {"the first file is never tested", noLauncher, LibraryDate, true},
        {"a required file missing", lacksFile, LibraryDate, false},
        {"no data date", noDate, LibraryDate, false},
        {"a data date that is no date", badDate, LibraryDate, false},
        {"no folder at all", QString(), LibraryDate, false},
        {"a folder that does not exist", folder.PathOf(QStringLiteral("missing")), LibraryDate, false},
    };
    // Both functions must agree. Try writes the cleaned path with exactly one trailing slash, and
    // only on success: "installed/" becomes "installed" plus "/". On failure the result is left as
    // it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsPlatformLibraryFolder(c.folder, SampleRequiredFiles(), c.required), c.qualifies);
        QString result = QStringLiteral("unchanged");
        EXPECT_EQ(TryPlatformLibraryFolder(c.folder, SampleRequiredFiles(), c.required, result), c.qualifies);
        EXPECT_EQ(result, c.qualifies ? QDir::cleanPath(c.folder) + QLatin1Char('/') : QStringLiteral("unchanged"));
    }
    EXPECT_EQ(LibraryDataDate(disc), LibraryDate);
}

// The fixed places are found whatever the letter case of their folders.
TEST_F(LibraryLocator, FoundOnAFixedDriveWithoutTheRegistryAndWithoutAsking)
{
    // The same folder in three letter cases; each pass rebuilds drive d so only one copy exists at
    // a time.
    for (const char* installed : {"d/QEL/Platform", "d/qel/platform", "d/program files/Qel/PLATFORM"}) {
        SCOPED_TRACE(installed);
        QDir(folder.PathOf(QStringLiteral("d"))).removeRecursively();
        Drives({{QStringLiteral("c"), QStringLiteral("ext4")}, {QStringLiteral("d"), QStringLiteral("ext4")}});
        MakeSampleLibrary(folder.PathOf(QString::fromLatin1(installed)), LibraryDate);
        ClearPathCaseCache();
        QString found;
        EXPECT_TRUE(
            FindPlatformLibrary(QStringLiteral("view wages."), SampleRequiredFiles(), true, false, found, LibraryDate));
        EXPECT_EQ(found, folder.PathOf(QString::fromLatin1(installed)) + QLatin1Char('/'));
        EXPECT_TRUE(boxes.Boxes().isEmpty());
        EXPECT_EQ(Location(), QStringLiteral("<none>"));
    }
}

// A folder named in another letter case than the disk's (a value written on
// another system, a path typed by hand) is the folder on disk.
TEST_F(LibraryLocator, StoredAndGivenFoldersInAnotherLetterCase)
{
    Drives({{QStringLiteral("c"), QStringLiteral("ext4")}});
    const QString stored = MakeSampleLibrary(folder.PathOf(QStringLiteral("Shared/Library")), LibraryDate);
    ClearPathCaseCache();
    const QString typed = folder.PathOf(QStringLiteral("SHARED/library"));
    EXPECT_TRUE(IsPlatformLibraryFolder(typed, SampleRequiredFiles(), LibraryDate));
    EXPECT_EQ(LibraryDataDate(typed), LibraryDate);

    // The fourth argument true makes the incoming value of found the first candidate; the result
    // carries the disk's spelling, not the typed one.
    QString found = typed;
    EXPECT_TRUE(FindPlatformLibrary({}, SampleRequiredFiles(), false, true, found, LibraryDate));
    EXPECT_EQ(found, stored + QLatin1Char('/'));
    // A stored Location in the wrong case resolves the same way.
    SetLocation(typed);
    found.clear();
    EXPECT_TRUE(FindPlatformLibrary({}, SampleRequiredFiles(), false, false, found, LibraryDate));
    EXPECT_EQ(found, stored + QLatin1Char('/'));
}

TEST_F(LibraryLocator, SearchOrder)
{
    // dvd and usb are both removable here; only the DVD's disc-layout root is still searched.
    Drives({{QStringLiteral("c"), QStringLiteral("ext4")},
            {QStringLiteral("dvd"), QStringLiteral("iso9660")},
            {QStringLiteral("usb"), QStringLiteral("vfat")}},
           true);
    const QString current = MakeSampleLibrary(folder.PathOf(QStringLiteral("current")), LibraryDate);
    const QString stored = MakeSampleLibrary(folder.PathOf(QStringLiteral("stored")), LibraryDate);
    const QString onDisc = MakeSampleLibrary(folder.PathOf(QStringLiteral("dvd")), LibraryDate, LibraryLayout::Disc);
    MakeSampleLibrary(folder.PathOf(QStringLiteral("c/Program Files/QEL/Platform")), LibraryDate);
    MakeSampleLibrary(folder.PathOf(QStringLiteral("usb/QEL/Platform")), LibraryDate);
    ClearPathCaseCache();
    const QStringList files = SampleRequiredFiles();

    // The incoming folder wins over the other copies.
    QString found = current;
    EXPECT_TRUE(FindPlatformLibrary({}, files, false, true, found, LibraryDate));
    EXPECT_EQ(found, current + QLatin1Char('/'));

    // With the fourth argument false, the incoming folder is skipped and the stored Location wins.
    SetLocation(stored);
    found = current;
    EXPECT_TRUE(FindPlatformLibrary({}, files, false, false, found, LibraryDate));
    EXPECT_EQ(found, stored + QLatin1Char('/'));

    // A stored folder that is gone is passed over, and C's Program Files copy is taken.
    SetLocation(folder.PathOf(QStringLiteral("gone")));
    EXPECT_TRUE(FindPlatformLibrary({}, files, false, false, found, LibraryDate));
    EXPECT_EQ(found, folder.PathOf(QStringLiteral("c/Program Files/QEL/Platform/")));

    // Without C's copy the disc's root comes next; the removable drive
    // never counts.
    QDir(folder.PathOf(QStringLiteral("c/Program Files"))).removeRecursively();
    ClearPathCaseCache();
    EXPECT_TRUE(FindPlatformLibrary({}, files, false, false, found, LibraryDate));
    EXPECT_EQ(found, onDisc + QLatin1Char('/'));
    // With no disc either, the copy on the removable usb drive is ignored and the search fails. No
    // box appears because asking was not allowed.
    QDir(onDisc).removeRecursively();
    ClearPathCaseCache();
    found.clear();
    EXPECT_FALSE(FindPlatformLibrary({}, files, false, false, found, LibraryDate));
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

TEST_F(LibraryLocator, TheLibraryBuiltBesideTheProgramComesFirstWhenNoneIsRecorded)
{
    Drives({{QStringLiteral("c"), QStringLiteral("ext4")}});
    MakeSampleLibrary(folder.PathOf(QStringLiteral("c/QEL/Platform")), LibraryDate);
    const QString shipped = MakeSampleLibrary(folder.PathOf(QStringLiteral("platform")), LibraryDate);
    const QString stored = MakeSampleLibrary(folder.PathOf(QStringLiteral("stored")), LibraryDate);
    ClearPathCaseCache();
    // The shipped folder is the one named "platform" in the test folder, beside the program.
    EXPECT_EQ(ShippedLibraryFolder(), shipped + QLatin1Char('/'));
    QString found;
    EXPECT_TRUE(FindPlatformLibrary({}, SampleRequiredFiles(), false, false, found, LibraryDate));
    EXPECT_EQ(found, shipped + QLatin1Char('/'));
    // A recorded location takes its place.
    SetLocation(stored);
    EXPECT_TRUE(FindPlatformLibrary({}, SampleRequiredFiles(), false, false, found, LibraryDate));
    EXPECT_EQ(found, stored + QLatin1Char('/'));
    // Once any Location is recorded, even one that is gone, the shipped folder is no longer tried
    // and C's copy is taken.
    SetLocation(folder.PathOf(QStringLiteral("gone")));
    EXPECT_TRUE(FindPlatformLibrary({}, SampleRequiredFiles(), false, false, found, LibraryDate));
    EXPECT_EQ(found, folder.PathOf(QStringLiteral("c/QEL/Platform/")));
}

TEST_F(LibraryLocator, ProgramInsideTheLibraryFindsItsParentFolder)
{
    Drives({{QStringLiteral("c"), QStringLiteral("ext4")}});
    // The program folder is <test folder>/program.
    MakeSampleLibrary(folder.Path(), LibraryDate);
    ClearPathCaseCache();
    // The parent is returned with a trailing slash, and it qualifies because a library was built
    // there.
    EXPECT_EQ(ProgramParentFolder(), folder.Path() + QLatin1Char('/'));
    QString found;
    EXPECT_TRUE(FindPlatformLibrary({}, SampleRequiredFiles(), false, false, found, LibraryDate));
    EXPECT_EQ(found, folder.Path() + QLatin1Char('/'));
}

TEST_F(LibraryLocator, TooOldEverywhereAsksWithTheRequiredMonth)
{
    Drives({{QStringLiteral("c"), QStringLiteral("ext4")}});
    MakeSampleLibrary(folder.PathOf(QStringLiteral("c/QEL/Platform")), LibraryDate);
    ClearPathCaseCache();
    // C's copy is dated 1 October 2017, so nothing qualifies; the message names only the month,
    // "March 2018".
    const QDate required(2018, 3, 15);
    const QString ask = QStringLiteral("\n\nWould you like to download or search manually for \"Qel's Duvizazo Raveriv\" data?");
    const struct {
        QString purpose;
        bool askUser;
        QString message;
    } cases[] = {
        {QStringLiteral("use the \"Immigration Analysis\" page."), true,
         QStringLiteral("Cannot find \"Qel's Duvizazo Raveriv\".\n\nYou must have \"Qel's Duvizazo Raveriv\" dated March "
                        "2018 or later in your DVD drive or installed to your hard disk to use the \"Immigration "
                        "Analysis\" page.") + ask},
        {QString(), true, QStringLiteral("Cannot find \"Qel's Duvizazo Raveriv\" dated March 2018 or later.") + ask},
        {QStringLiteral("anything"), false, QString()},
    };
    // A non-empty purpose is worked into the longer sentence, and an empty one gives the short
    // form. With askUser false no box appears. Answering No makes the search fail.
    for (const auto& c : cases) {
        ScriptedPresenter asked;
        asked.Answer(mrNo);
        QString found;
        EXPECT_FALSE(FindPlatformLibrary(c.purpose, SampleRequiredFiles(), c.askUser, false, found, required));
        EXPECT_EQ(asked.Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (!c.message.isEmpty()) {
            EXPECT_EQ(asked.Boxes()[0].type, TMsgDlgType::mtConfirmation);
            EXPECT_EQ(asked.Boxes()[0].buttons, TMsgDlgButtons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
        }
    }
}

// A library whose date file is damaged is there all the same: the question
// names the damaged file instead of saying that no library was found, and
// a named pipe in the date file's place does not hold the search up.
TEST_F(LibraryLocator, ADamagedDateFileIsNamed)
{
    Drives({{QStringLiteral("c"), QStringLiteral("ext4")}});
    const QString library = MakeSampleLibrary(folder.PathOf(QStringLiteral("c/QEL/Platform")), LibraryDate);
    const QString dateFile = library + QStringLiteral("/PL/DataDate.txt");
    const QString ask = QStringLiteral("\n\nWould you like to download or search manually for \"Qel's Duvizazo Raveriv\" data?");
    const struct {
        const char* what;
        std::function<void()> spoil;
        QString detail;
    } cases[] = {
        {"random bytes", [&] { folder.WriteFile(QStringLiteral("c/QEL/Platform/PL/DataDate.txt"), "\x8f\x03q\xe2\x11"); },
         QStringLiteral("it holds no date")},
        {"longer than any date file", [&] { folder.WriteFile(QStringLiteral("c/QEL/Platform/PL/DataDate.txt"), QByteArray(300, '1')); },
         QStringLiteral("it holds no date")},
        {"a named pipe", [&] { folder.MakeNamedPipe(QStringLiteral("c/QEL/Platform/PL/DataDate.txt")); },
         QStringLiteral("it is no regular file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils the same date file in turn, replacing what the previous case left.
        c.spoil();
        ClearPathCaseCache();
        ScriptedPresenter asked;
        asked.Answer(mrNo);
        QString found;
        EXPECT_FALSE(FindPlatformLibrary(QStringLiteral("use the \"Immigration Analysis\" page."), SampleRequiredFiles(),
                                         true, false, found, LibraryDate));
        // The question names the full path of the date file and the kind of damage, rather than
        // saying no library was found.
        EXPECT_EQ(asked.Messages(), QStringList{QStringLiteral("The file ") + dateFile + QStringLiteral(" is damaged: ") +
                                                c.detail + QLatin1Char('.') + ask});
    }
}

TEST_F(LibraryLocator, YesLetsTheUserPickAndThePickIsKept)
{
    Drives({{QStringLiteral("c"), QStringLiteral("ext4")}});
    // Neither the search nor the pick may take the old copy on drive C.
    MakeSampleLibrary(folder.PathOf(QStringLiteral("c/QEL/Platform")), LibraryDate);
    const QDate required(2018, 1, 1);
    const QString library = MakeSampleLibrary(folder.PathOf(QStringLiteral("Library")), required, LibraryLayout::Disc);
    ClearPathCaseCache();
    ScriptedFinder finder;
    // The user picks the disc layout's sub folder; the kept folder is the library root above it.
    finder.pick = library + QStringLiteral("/sub/");
    boxes.Answer(mrYes);
    // The picker opens at the incoming value of found.
    QString found = folder.PathOf(QStringLiteral("start"));
    EXPECT_TRUE(FindPlatformLibrary({}, SampleRequiredFiles(), true, false, found, required));
    EXPECT_TRUE(finder.refused.isEmpty()) << finder.refused.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(found, library + QLatin1Char('/'));
    // A successful pick is written to Location, with a trailing slash.
    EXPECT_EQ(Location(), library + QLatin1Char('/'));

    ASSERT_EQ(finder.requests.size(), 1);
    const FindDirectoryRequest& request = finder.requests[0];
    EXPECT_EQ(request.caption, QStringLiteral("Enter folder containing \"Qel's Duvizazo Raveriv\""));
    EXPECT_EQ(request.startDir, folder.PathOf(QStringLiteral("start")));
    EXPECT_EQ(request.mask, QStringLiteral("*.*"));
    EXPECT_FALSE(request.allFiles);
    EXPECT_EQ(request.names, SampleRequiredFiles());
    // The finder accepts only what the folder test accepts, with the same date.
    ASSERT_TRUE(request.dirOk);
    EXPECT_TRUE(request.dirOk(library, request.names));
    EXPECT_FALSE(request.dirOk(folder.PathOf(QStringLiteral("c/QEL/Platform")), request.names)); // dated 2017
    EXPECT_FALSE(request.dirOk(folder.PathOf(QStringLiteral("c/QEL/Platform/PL")), request.names));
}

TEST_F(LibraryLocator, PickedFoldersAsStored)
{
    MakeSampleLibrary(folder.PathOf(QStringLiteral("media/dvd")), LibraryDate, LibraryLayout::Disc);
    MakeSampleLibrary(folder.PathOf(QStringLiteral("media/Disc")), LibraryDate, LibraryLayout::Disc);
    QDir(folder.PathOf(QStringLiteral("media/Disc"))).rename(QStringLiteral("sub"), QStringLiteral("Sub"));
    MakeSampleLibrary(folder.PathOf(QStringLiteral("srv/Pubsub")), LibraryDate);
    MakeSampleLibrary(folder.PathOf(QStringLiteral("srv/lib")), LibraryDate);
    ClearPathCaseCache();
    const struct {
        const char* pick;
        const char* stored; // empty: the finder refuses the pick
    } cases[] = {
        {"media/dvd/sub", "media/dvd/"},
        {"media/Disc/Sub/", "media/Disc/"},
        {"srv/Pubsub", "srv/Pubsub/"},
        {"srv/lib/", "srv/lib/"},
        {"srv/lib/PL", ""},
        {"media", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick);
        SetLocation(QStringLiteral("/before/"));
        ScriptedFinder finder;
        finder.pick = folder.PathOf(QString::fromLatin1(c.pick));
        QString folderSeen;
        const QString stored = *c.stored ? folder.PathOf(QString::fromLatin1(c.stored)) : QStringLiteral("/before/");
        // On refusal the call returns false, leaves folderSeen empty and Location unchanged.
        EXPECT_EQ(AskPlatformLibraryFolder(SampleRequiredFiles(), LibraryDate, folderSeen), *c.stored != 0);
        EXPECT_EQ(finder.refused.isEmpty(), *c.stored != 0);
        EXPECT_EQ(folderSeen, *c.stored ? stored : QString());
        EXPECT_EQ(Location(), stored);
    }
    // A finder with no pick cancels: the call fails, the passed folder keeps its value, and
    // Location stays "/kept/".
    ScriptedFinder cancelling;
    SetLocation(QStringLiteral("/kept/"));
    QString untouched = QStringLiteral("/before/");
    EXPECT_FALSE(AskPlatformLibraryFolder(SampleRequiredFiles(), LibraryDate, untouched));
    EXPECT_EQ(untouched, QStringLiteral("/before/"));
    EXPECT_EQ(Location(), QStringLiteral("/kept/"));
}

} // namespace
