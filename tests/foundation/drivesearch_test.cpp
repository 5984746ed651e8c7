/*
 * Checks the folder-tree and drive searches and the name-list match against a small tree built
 * fresh for each test. SearchFolderTreeForFiles is driven through a table of cases, each with its
 * own accept function that records every folder it is asked about. That record lets the tests
 * check both the result and that the link to c is never followed. A separate test stops the search
 * through its cancel callback, another maps drive letters onto a test volume list, and
 * MatchesNameList is checked on its own.
 */
#include "foundation/drivesearch.h"
#include "platform/volumes.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"
#include "support/testvolumes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// root/
//   .hidden/qel.exe
//   a/notes.txt
//   b/QEL.EXE, b/readme.txt
//   c/deep/qel.exe, c/.setup.exe
//   link -> c            (a link to a folder: never entered)
class DriveSearch : public ::testing::Test {
protected:
    // Each case depends on hidden entries, letter case and the link, so every file is written
    // here, one byte each, before any test runs.
    void SetUp() override
    {
        folder.WriteFile(QStringLiteral("root/.hidden/qel.exe"), "x");
        folder.WriteFile(QStringLiteral("root/a/notes.txt"), "x");
        folder.WriteFile(QStringLiteral("root/b/QEL.EXE"), "x");
        folder.WriteFile(QStringLiteral("root/b/readme.txt"), "x");
        folder.WriteFile(QStringLiteral("root/c/deep/qel.exe"), "x");
        folder.WriteFile(QStringLiteral("root/c/.setup.exe"), "x");
        // A symbolic link to c; if the search followed it, the accept function would be asked
        // about a path containing /link, which the table test rejects.
        QFile::link(Root() + QStringLiteral("/c"), Root() + QStringLiteral("/link"));
    }
    // Clears any volume list a test set, so the single volume of DrivesAreTheVolumeList does not
    // carry into later tests.
    void TearDown() override { UseTestVolumes(std::nullopt); }

    QString Root() const { return folder.PathOf(QStringLiteral("root")); }

    TestFolder folder;
};

TEST_F(DriveSearch, FilesFirstThenSubFoldersInNameOrder)
{
    // One row of the table: names and mask go to the search unchanged, attr decides whether hidden
    // files count, and refused lists the folders the accept function turns down.
    struct Case {
        const char* what;
        QStringList names;
        QString mask;
        int attr;
        QStringList refused; // folders (relative to root) the accept function refuses
        QString folder;      // expected, relative to root; empty: nothing found
        QString foundName;
    };
    // The rows rely on name order: .hidden sorts before a, b and c, so refusing folders one by one
    // moves the result deeper, from .hidden to b to c/deep and finally to nothing.
    const Case cases[] = {
        {"hidden folders are searched, and first in name order", {QStringLiteral("qel.exe")}, QStringLiteral("*.*"),
         faArchive, {}, QStringLiteral(".hidden"), QStringLiteral("qel.exe")},
        {"names match in any letter case", {QStringLiteral("qel.exe")}, QStringLiteral("*.*"), faArchive,
         {QStringLiteral(".hidden")}, QStringLiteral("b"), QStringLiteral("QEL.EXE")},
        {"a refused folder is left for its sub-folders", {QStringLiteral("qel.exe")}, QStringLiteral("*.*"), faArchive,
         {QStringLiteral(".hidden"), QStringLiteral("b")}, QStringLiteral("c/deep"), QStringLiteral("qel.exe")},
        {"nothing acceptable", {QStringLiteral("qel.exe")}, QStringLiteral("*.*"), faArchive,
         {QStringLiteral(".hidden"), QStringLiteral("b"), QStringLiteral("c/deep")}, QString(), QString()},
        {"no names: the mask decides", {}, QStringLiteral("*.TXT"), faArchive, {}, QStringLiteral("a"),
         QStringLiteral("notes.txt")},
        {"hidden files only with the hidden attribute", {QStringLiteral(".setup.exe")}, QStringLiteral("*.exe"),
         faArchive | faHidden, {}, QStringLiteral("c"), QStringLiteral(".setup.exe")},
        {"hidden files left out otherwise", {QStringLiteral(".setup.exe")}, QStringLiteral("*.exe"), faArchive, {},
         QString(), QString()},
        {"a mask with a folder part starts there", {QStringLiteral("qel.exe")}, QStringLiteral("c/*.exe"), faArchive,
         {}, QStringLiteral("c/deep"), QStringLiteral("qel.exe")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList asked;
        const auto accept = [&](const QString& candidate) {
            asked << candidate;
            // Turns the absolute candidate back into a path relative to root, e.g. Root() +
            // "/c/deep" becomes "c/deep", to compare it with refused.
            return !c.refused.contains(candidate.mid(Root().size() + 1));
        };
        // Both outputs start as "stale", so the rows that expect nothing prove the search clears
        // them rather than leaving them as they were.
        QString found = QStringLiteral("stale");
        QString foundName = QStringLiteral("stale");
        const QString mask = c.mask.contains(QLatin1Char('/')) ? Root() + QLatin1Char('/') + c.mask : c.mask;
        SearchFolderTreeForFiles(Root(), c.names, mask, accept, foundName, c.attr, found);
        EXPECT_EQ(found, c.folder.isEmpty() ? QString() : Root() + QLatin1Char('/') + c.folder);
        EXPECT_EQ(foundName, c.foundName);
        // Every folder offered to the accept function is checked, not just the result, because a
        // followed link could still end in the expected folder.
        for (const QString& candidate : asked)
            EXPECT_FALSE(candidate.contains(QStringLiteral("/link"))) << "entered the link";
    }
}

TEST_F(DriveSearch, CancelStopsTheSearch)
{
    int asked = 0;
    bool cancelled = false;
    // Asks for cancelling from inside the first accept call and refuses that folder, so only the
    // cancel check can keep the search from offering a second one.
    const auto cancelAtOnce = [&](const QString&) {
        ++asked;
        cancelled = true;
        return false;
    };
    QString found;
    QString foundName;
    SearchFolderTreeForFiles(Root(), {QStringLiteral("qel.exe")}, QStringLiteral("*.*"), cancelAtOnce, foundName,
                             faArchive, found, [&] { return cancelled; });
    EXPECT_EQ(found, QString());
    // A single call shows the cancel callback is consulted before the next folder is offered.
    EXPECT_EQ(asked, 1);
}

TEST_F(DriveSearch, DrivesAreTheVolumeList)
{
    // The test root is the only volume, so drive c reaches it and there is no drive D.
    UseTestVolumes(QList<Volume>{{Root(), QStringLiteral("ext4"), {}, true, false}});
    QString found;
    QString foundName;
    SearchDriveForFiles(u'c', {QStringLiteral("readme.txt")}, QStringLiteral("*.*"), {}, foundName, faArchive, found);
    EXPECT_EQ(found, Root() + QStringLiteral("/b"));
    // found and foundName still hold the first call's result here; the expectations show that a
    // search on a missing drive resets both to empty.
    SearchDriveForFiles(u'D', {QStringLiteral("readme.txt")}, QStringLiteral("*.*"), {}, foundName, faArchive, found);
    EXPECT_EQ(found, QString());
    EXPECT_EQ(foundName, QString());
}

TEST(MatchesNameList, EmptyListOrFirstNameMatchesEverything)
{
    // An empty list, or a list whose first name is empty, matches anything; otherwise the name
    // must equal one entry in any letter case and as a whole name, so qel.exe.bak does not match
    // qel.exe.
    const struct {
        QString name;
        QStringList names;
        bool matches;
    } cases[] = {
        {QStringLiteral("any.dat"), {}, true},
        {QStringLiteral("any.dat"), {QString(), QStringLiteral("x")}, true},
        {QStringLiteral("QEL.exe"), {QStringLiteral("mardo.cnt"), QStringLiteral("qel.EXE")}, true},
        {QStringLiteral("qel.exe.bak"), {QStringLiteral("qel.exe")}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesNameList(c.name, c.names), c.matches) << c.name.toStdString();
}

} // namespace
