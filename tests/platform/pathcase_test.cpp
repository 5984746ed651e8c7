/*
 * Tests ResolveBelow and ResolvePathCase, which match each path element against the names on disk
 * without regard to case. Backslashes count as separators. From the first element with no match
 * on, the path is kept as spelled. A second test renames a file after it was looked up, to show
 * that later lookups see the new name.
 */
#include "platform/pathcase.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(ResolvePathCase, ResolvesEachElement)
{
    TestFolder folder;
    folder.WriteFile(QStringLiteral("Lib/PL/Sub/DataDate.txt"), "x");
    const QString root = folder.Path();

    struct Case {
        const char* relative;
        const char* expected;
    };
    // A trailing slash survives resolution, and an empty relative path yields the root with one
    // slash.
    const Case cases[] = {
        {"lib/pl/sub/datadate.TXT", "Lib/PL/Sub/DataDate.txt"},
        {"LIB\\pl\\SUB", "Lib/PL/Sub"},
        {"lib/pl/New/file.txt", "Lib/PL/New/file.txt"}, // from the first miss on, as spelled
        {"lib/PL/sub/", "Lib/PL/Sub/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveBelow(root, QString::fromLatin1(c.relative)), root + QLatin1Char('/') + QString::fromLatin1(c.expected))
            << c.relative;
        EXPECT_EQ(ResolvePathCase(root + QLatin1Char('/') + QString::fromLatin1(c.relative)),
                  root + QLatin1Char('/') + QString::fromLatin1(c.expected))
            << c.relative;
    }
    EXPECT_EQ(ToSlashes(QStringLiteral("a\\b/c")), QStringLiteral("a/b/c"));
    // This relative name comes back with only its backslashes turned into slashes.
    EXPECT_EQ(ResolvePathCase(QStringLiteral("relative\\name")), QStringLiteral("relative/name"));
}

TEST(ResolvePathCase, SeesFoldersChangedAfterTheyWereListed)
{
    TestFolder folder;
    folder.WriteFile(QStringLiteral("a/One.txt"), "x");
    EXPECT_EQ(ResolveBelow(folder.Path(), QStringLiteral("a/one.TXT")), folder.PathOf(QStringLiteral("a/One.txt")));
    // Only the case changes, after folder a was already searched once; the next lookup must find
    // ONE.txt, so no earlier listing of the folder may be reused.
    QDir(folder.PathOf(QStringLiteral("a"))).rename(QStringLiteral("One.txt"), QStringLiteral("ONE.txt"));
    EXPECT_EQ(ResolveBelow(folder.Path(), QStringLiteral("a/one.TXT")), folder.PathOf(QStringLiteral("a/ONE.txt")));
}

} // namespace
