#include "foundation/outputfile.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Until the commit the new file has no name (where the file system has
// unnamed files, as the usual Linux ones do): a program killed while it
// writes leaves the old file as it was and nothing beside it.
TEST(TOutputFile, HasNoNameUntilItIsCommitted)
{
    TestFolder folder;
    const QString out = folder.PathOf(QStringLiteral("out"));
    const QString target = folder.WriteFile(QStringLiteral("out/report.pdf"), "an older report");
    {
        TOutputFile file(target);
        file.Device().write("a newer report");
        EXPECT_EQ(Entries(out), QStringList{QStringLiteral("report.pdf")}) << "written, not yet committed";
        EXPECT_EQ(TestFolder::ReadFile(target), QByteArray("an older report"));
    }
    EXPECT_EQ(Entries(out), QStringList{QStringLiteral("report.pdf")}) << "dropped uncommitted";
    EXPECT_EQ(TestFolder::ReadFile(target), QByteArray("an older report"));

    TOutputFile file(target);
    file.Device().write("a newer report");
    file.Commit();
    EXPECT_EQ(Entries(out), QStringList{QStringLiteral("report.pdf")});
    EXPECT_EQ(TestFolder::ReadFile(target), QByteArray("a newer report"));
}

// Files once written in place (the personal header file) keep what the
// user gave them when they are written whole: their permissions, and the
// file a link names (the link stays).
TEST(TOutputFile, KeepsThePermissionsAndLinksOfTheFileItReplaces)
{
    TestFolder folder;
    const QString kept = folder.WriteFile(QStringLiteral("kept.txt"), "old");
    QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    const QFileDevice::Permissions before = QFileInfo(kept).permissions();
    SaveOutputFile(kept, "new");
    EXPECT_EQ(TestFolder::ReadFile(kept), QByteArray("new"));
    EXPECT_EQ(QFileInfo(kept).permissions(), before);

    const QString target = folder.WriteFile(QStringLiteral("elsewhere/target.txt"), "old");
    const QString link = folder.PathOf(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    SaveOutputFile(link, "through the link");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(TestFolder::ReadFile(target), QByteArray("through the link"));
}

} // namespace
