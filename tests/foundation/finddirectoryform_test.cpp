/*
 * Drives the folder-finder form through its public widgets against a private drive built in the
 * fixture. A test volume list makes that folder the only drive, and a scripted presenter records
 * the message boxes the form would show. Each test calls Setup with a request and shows the form,
 * then types, sets folders or clicks buttons. It checks the edit text, which buttons are enabled,
 * the result code and the recorded messages. The cases cover when OK is enabled, the drive search
 * with Search Next and Abort Search, the required-files label and download link, where the form
 * opens, and the ways it closes.
 */
#include "foundation/drivesearch.h"
#include "foundation/widgets/finddirectoryform.h"
#include "support/environmentvalue.h"
#include "support/modaldriver.h"
#include "platform/pathcase.h"
#include "platform/volumes.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"
#include "support/testvolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A drive of its own (the only volume, drive C):
//   apps/lib1 and apps/lib2: qel.exe and pl/data.dat
//   discs: the disc layout, data in sub/ and no qel.exe
//   empty
class FindDirectory : public ::testing::Test {
protected:
    // The two library folders differ only in letter case, discs holds data.dat under sub and no
    // qel.exe, and empty holds only a readme, so each request below has folders that pass and
    // folders that fail.
    void SetUp() override
    {
        for (const char* file : {"drive/apps/lib1/qel.exe", "drive/apps/lib1/pl/data.dat", "drive/apps/lib2/QEL.EXE",
                                 "drive/apps/lib2/PL/data.dat", "drive/discs/sub/data.dat", "drive/empty/readme.txt"})
            folder.WriteFile(QString::fromLatin1(file), "x");
        // Made the only volume so drive searches stay inside the test folder.
        UseTestVolumes(QList<Volume>{{Drive(), QStringLiteral("ext4"), {}, true, false}});
        // Each test starts from an empty path-case cache, since earlier tests built other trees at
        // other paths.
        ClearPathCaseCache();
    }
    void TearDown() override { UseTestVolumes(std::nullopt); }

    QString Drive() const { return folder.PathOf(QStringLiteral("drive")); }
    QString On(const char* relative) const { return Drive() + QLatin1Char('/') + QString::fromLatin1(relative); }

    // The library test of the data library's locator: every name after the
    // first in the folder or in its "sub" folder.
    static bool LibraryTest(const QString& candidate, const QStringList& names)
    {
        // The loop skips the first name and stops at the first empty one. For the requests here it
        // checks only pl\data.dat: in discs, pl/data.dat is missing but sub/data.dat exists, so
        // discs passes, while empty has neither and fails.
        for (int i = 1; i < names.size() && !names[i].isEmpty(); ++i) {
            // Keeps only the last path part, data.dat here, for the fallback inside the sub
            // folder.
            const QString file = ToSlashes(names[i]).section(QLatin1Char('/'), -1);
            if (!QFileInfo::exists(ResolveBelow(candidate, names[i])) &&
                !QFileInfo::exists(ResolveBelow(candidate, QStringLiteral("sub/") + file)))
                return false;
        }
        return true;
    }

    // Every test asks for qel.exe and pl\data.dat, written with a backslash; allFiles demands all
    // names, and dirOk, when given, is the caller's own folder test.
    FindDirectoryRequest Request(bool allFiles, TFDdirOkFunc dirOk = {}) const
    {
        FindDirectoryRequest request;
        request.caption = QStringLiteral("Enter folder");
        request.names = {QStringLiteral("qel.exe"), QStringLiteral("pl\\data.dat")};
        request.mask = QStringLiteral("*.*");
        request.allFiles = allFiles;
        request.dirOk = std::move(dirOk);
        // Read-only and hidden files count as well as archive ones.
        request.fileAttr = faReadOnly | faHidden | faArchive;
        return request;
    }

    TestFolder folder;
    ScriptedPresenter boxes;
};

TEST_F(FindDirectory, OkIsEnabledByTheTestThatAcceptsTheFolder)
{
    const struct {
        const char* what;
        bool allFiles;
        bool libraryTest;
        const char* folder;
        bool ok;
    } cases[] = {
        {"all files present", true, false, "apps/lib1", true},
        {"all files in other letter case", true, false, "apps/lib2", true},
        {"a disc layout lacks files where all are required", true, false, "discs", false},
        {"the caller's test accepts the disc layout", false, true, "discs", true},
        {"the caller's test refuses an empty folder", false, true, "empty", false},
        {"no test at all", false, false, "empty", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFindDirectoryForm form;
        // Converting the static function to TFDdirOkFunc gives the library test, and an empty
        // TFDdirOkFunc means no caller test at all.
        form.Setup(Request(c.allFiles, c.libraryTest ? TFDdirOkFunc(LibraryTest) : TFDdirOkFunc()));
        form.show();
        form.SetDirectory(On(c.folder));
        EXPECT_EQ(form.Edit1->text(), On(c.folder));
        // With allFiles false and no caller test, any existing folder enables OK, even empty.
        EXPECT_EQ(form.BitBtn1->isEnabled(), c.ok);
        // An enabled OK is never refused.
        form.BitBtn1->click();
        // Clicking a disabled button does nothing, so a refused folder leaves the form open with
        // result 0, while an accepted one closes it with mrOk.
        EXPECT_EQ(form.isVisible(), !c.ok);
        EXPECT_EQ(form.result(), c.ok ? int(mrOk) : 0);
        if (c.ok) {
            EXPECT_EQ(form.ChosenFolder(), On(c.folder));
        }
    }
    // No row shows a message box, either on setting the folder or on OK.
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

TEST_F(FindDirectory, DriveSearchFindsEachQualifyingFolderOnce)
{
    TFindDirectoryForm form;
    form.Setup(Request(true));
    form.show();
    // Starting in empty, Search Next has no series to continue yet.
    form.SetDirectory(On("empty"));
    EXPECT_FALSE(form.SearchNextBtn->isEnabled());

    // The drive search goes in name order, so apps/lib1 comes before apps/lib2; discs and empty
    // fail because allFiles demands every name.
    form.SearchBtn->click();
    EXPECT_EQ(form.Edit1->text(), On("apps/lib1"));
    EXPECT_EQ(form.Directory(), On("apps/lib1"));
    EXPECT_TRUE(form.BitBtn1->isEnabled());
    EXPECT_TRUE(form.SearchNextBtn->isEnabled());
    // Abort Search is off again once the search has returned.
    EXPECT_FALSE(form.StopBtn->isEnabled());

    form.SearchNextBtn->click();
    EXPECT_EQ(form.Edit1->text(), On("apps/lib2"));

    // A third step in the series has nothing left: OK and Search Next go off and a message says
    // so.
    form.SearchNextBtn->click();
    EXPECT_FALSE(form.BitBtn1->isEnabled());
    EXPECT_FALSE(form.SearchNextBtn->isEnabled());

    // "Search Entire Drive" starts the series again.
    form.SearchBtn->click();
    EXPECT_EQ(form.Edit1->text(), On("apps/lib1"));
    // One message per click, in order: found, found, none left, found again.
    EXPECT_EQ(boxes.Messages(), QStringList({QStringLiteral("A valid folder has been found."),
                                             QStringLiteral("A valid folder has been found."),
                                             QStringLiteral("No other folders on this drive contain the proper files."),
                                             QStringLiteral("A valid folder has been found.")}));
    // A folder found by the search closes with OK.
    form.BitBtn1->click();
    EXPECT_EQ(form.result(), int(mrOk));
}

TEST_F(FindDirectory, DriveSearchWithNothingToFind)
{
    TFindDirectoryForm form;
    // Only nothing.exe is required, and no folder on the drive has it.
    FindDirectoryRequest request = Request(true);
    request.names = {QStringLiteral("nothing.exe")};
    form.Setup(request);
    form.show();
    form.SearchBtn->click();
    EXPECT_EQ(boxes.Messages(),
              QStringList{QStringLiteral("A folder containing the proper files cannot be found on this drive.")});
    EXPECT_FALSE(form.BitBtn1->isEnabled());
}

// "Abort Search" during a search stops it where it is: nothing found, no
// message, the folder shown stays.
TEST_F(FindDirectory, AbortSearchStopsTheDriveSearch)
{
    TFindDirectoryForm form;
    int asked = 0;
    // The folder test presses Abort Search from inside the search, as a user click would arrive
    // during it, and refuses the folder so that only the stop can end the search early.
    form.Setup(Request(true, [&](const QString&, const QStringList&) {
        ++asked;
        form.StopBtn->click();
        return false;
    }));
    form.show();
    form.SetDirectory(On("empty"));
    form.SearchBtn->click();
    // asked stays at 1 only if the stop is checked before the next folder is offered.
    EXPECT_EQ(asked, 1) << "the search went on after Abort Search";
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_EQ(form.Directory(), On("empty"));
    EXPECT_FALSE(form.StopBtn->isEnabled());
    EXPECT_TRUE(form.SearchBtn->isEnabled());
}

TEST_F(FindDirectory, NamesLinkAndStartFolder)
{
    TFindDirectoryForm form;
    FindDirectoryRequest request = Request(false);
    request.names.clear();
    // Twelve names are asked for; the checks below show fNames keeps the first 11, so f12.dat
    // appears neither in the list nor in the label.
    for (int i = 1; i <= 12; ++i)
        request.names << QStringLiteral("f%1.dat").arg(i);
    // A missing start folder is reported already during Setup, before the form is shown.
    request.startDir = On("nowhere");
    // The address has spaces around it; with only f*.dat files the form shows no download link for
    // it.
    request.downloadUrl = QStringLiteral(" https://dl.qel.example ");
    form.Setup(request);
    EXPECT_EQ(boxes.Messages(), QStringList{QStringLiteral("The folder ") + On("nowhere") +
                                            QStringLiteral(" does not exist.")});
    ASSERT_EQ(form.fNames.size(), 11);
    EXPECT_EQ(form.fNames.last(), QStringLiteral("f11.dat"));
    form.show();
    // The label lists the kept names after "Required Files:", separated by commas.
    EXPECT_TRUE(form.lblFiles->text().startsWith(QStringLiteral("Required Files: f1.dat, f2.dat, ")));
    EXPECT_TRUE(form.lblFiles->text().endsWith(QStringLiteral("f10.dat, f11.dat")));
    EXPECT_FALSE(form.lblDownloadPL->isVisible()); // no product named among the files
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Enter folder"));

    // Each row gives the files and an address, and expects the link caption and the address the
    // form stores in downloadurl; the expected addresses show what the form appends to the given
    // one for each list of files, and an empty address shows no link.
    const struct {
        QStringList names;
        QString url;
        QString caption;
        QString downloadUrl;
    } links[] = {
        {{QStringLiteral("QEL.exe")}, QStringLiteral("https://dl.qel.example"),
         QStringLiteral("Click here to download the Duvizazo Raveriv."),
         QStringLiteral("https://dl.qel.example/duvizazo-raveriv-setup")},
        {{QStringLiteral("mardo.cnt"), QStringLiteral("qel.exe")}, QStringLiteral("https://dl.qel.example/"),
         QStringLiteral("Click here to download the Duvizazo Raveriv."),
         QStringLiteral("https://dl.qel.example/zentrimo-setupduvizazo-raveriv-setup")},
        {{QStringLiteral("zudodida.exe"), QStringLiteral("rovuro.dll")}, QStringLiteral("https://dl.qel.example"),
         QStringLiteral("Click here to download the Tarvel."), QStringLiteral("https://dl.qel.example/tarvel-setup")},
        {{QStringLiteral("qel.exe")}, QString(), QString(), QString()},
    };
    for (const auto& link : links) {
        TFindDirectoryForm linked;
        FindDirectoryRequest linkRequest = Request(false);
        linkRequest.names = link.names;
        linkRequest.downloadUrl = link.url;
        linked.Setup(linkRequest);
        linked.show();
        // Visibility is read after show(), so a hidden label means the form chose not to show it.
        EXPECT_EQ(linked.lblDownloadPL->isVisible(), !link.caption.isEmpty());
        if (!link.caption.isEmpty()) {
            EXPECT_TRUE(linked.lblDownloadPL->text().contains(link.caption)) << linked.lblDownloadPL->text().toStdString();
        }
        EXPECT_EQ(linked.downloadurl, link.downloadUrl);
    }
}

// Without a start folder the finder opens in the user's home folder, never
// in the current one, where a planted library would already enable OK.
TEST_F(FindDirectory, OpensInTheHomeFolderWithoutAStartFolder)
{
    // A folder holding both required files, made the current folder while the form sets up.
    folder.WriteFile(QStringLiteral("drive/planted/qel.exe"), "x");
    folder.WriteFile(QStringLiteral("drive/planted/pl/data.dat"), "x");
    QDir().mkpath(On("home"));
    // HOME points at the empty drive/home folder for this test.
    const EnvironmentValue home("HOME", QFile::encodeName(On("home")));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(On("planted")));
    TFindDirectoryForm form;
    form.Setup(Request(true));
    form.show();
    // Restored right after the form is shown, so later tests do not run from the planted folder.
    QDir::setCurrent(before);
    EXPECT_EQ(form.Directory(), On("home"));
    EXPECT_EQ(form.Edit1->text(), On("home"));
    // The home folder holds no library, so OK stays off.
    EXPECT_FALSE(form.BitBtn1->isEnabled());
}

TEST_F(FindDirectory, TypedFoldersEscapeAndCancel)
{
    TFindDirectoryForm form;
    form.Setup(Request(true));
    // Shown active so that focus changes reach the form's widgets.
    ASSERT_TRUE(ShowActive(form));
    // Types and then tabs away from the edit; the checks below show the form reads the edit when
    // focus leaves it.
    const auto typeAndLeave = [&](const QString& text) {
        form.Edit1->setFocus(Qt::TabFocusReason);
        form.Edit1->setText(text);
        form.SearchBtn->setFocus(Qt::TabFocusReason);
    };
    typeAndLeave(On("nowhere"));
    EXPECT_EQ(boxes.Messages(), QStringList{QStringLiteral("Directory not found.")});

    // A trailing slash is dropped from the stored folder.
    typeAndLeave(On("apps/lib1/"));
    EXPECT_EQ(form.Directory(), On("apps/lib1"));
    EXPECT_TRUE(form.BitBtn1->isEnabled());

    // A folder test may explain a refusal in its own words, once.
    form.Edit1->setText(On("empty"));
    // The text was changed without leaving the edit, so OK is still enabled from lib1 and the
    // check happens on the click.
    form.NotFoundMes = QStringLiteral("The library is too old.");
    form.BitBtn1->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(boxes.Messages().last(), QStringLiteral("The library is too old."));
    // After its one use, the custom message gives way to the default one.
    EXPECT_EQ(form.NotFoundMes, QStringLiteral("This folder does not contain the proper files."));

    // Escape cancels the form but does not count as cancelling a search.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), int(mrCancel));
    EXPECT_FALSE(form.SearchCancelled);

    TFindDirectoryForm cancelled;
    cancelled.Setup(Request(true));
    cancelled.show();
    // A press alone on BitBtn2 already sets SearchCancelled and closes the form with mrCancel.
    QTest::mousePress(cancelled.BitBtn2, Qt::LeftButton);
    EXPECT_TRUE(cancelled.SearchCancelled);
    EXPECT_EQ(cancelled.result(), int(mrCancel));
    EXPECT_FALSE(cancelled.isVisible());
}

} // namespace
