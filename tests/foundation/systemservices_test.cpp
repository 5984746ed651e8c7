/*
 * Checks the process, settings and display helpers against what the system reports directly: /proc
 * links for the running and parent executables, the effective user id for administrator rights,
 * and stored settings for the data folder and web address.
 */
#include "foundation/datafiles.h"
#include "foundation/systemservices.h"
#include "platform/registry.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"
#include "zentrimo_version.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Resolves the /proc/self/exe link to the full path of the running test program, which the parent,
// version and folder checks compare against.
QString OwnExecutable()
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

TEST(ParentProcessPath, NamesTheExecutableThatStartedAProcess)
{
    EXPECT_EQ(OwnParentProcessPath(), QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(::getppid())));
    EXPECT_FALSE(OwnParentProcessPath().isEmpty());

    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("10")});
    ASSERT_TRUE(child.waitForStarted());
    EXPECT_EQ(ParentProcessPath(pid_t(child.processId())), OwnExecutable());
    child.kill();
    child.waitForFinished();

    EXPECT_EQ(ParentProcessPath(0), QString());
    // After kill and waitForFinished the pid no longer exists, and like pid 0 it yields an empty
    // string rather than a stale path.
    EXPECT_EQ(ParentProcessPath(pid_t(child.processId())), QString()); // gone now
}

TEST(RecordDataFolder, WritesOnlyAMissingValue)
{
    TestFolder folder;
    RecordDataFolder(QStringLiteral("VeridUriDir"));
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\QEL\\Platform"), false));
    EXPECT_EQ(registry.ReadString(QStringLiteral("VeridUriDir")), DataPath(QString()));
    EXPECT_TRUE(registry.ReadString(QStringLiteral("VeridUriDir")).endsWith(QLatin1Char('/')));

    registry.WriteString(QStringLiteral("VeridUriDir"), QStringLiteral("/opt/other/"));
    // The second call, with the name in other case and a value already present, must leave
    // /opt/other/ in place; the key is then reopened in lower case and still finds that value.
    RecordDataFolder(QStringLiteral("veriduridir"));
    Registry reread;
    reread.OpenKey(QStringLiteral("software\\qel\\platform"), false);
    EXPECT_EQ(reread.ReadString(QStringLiteral("VeridUriDir")), QStringLiteral("/opt/other/"));
}

TEST(VersionText, OwnExecutableHasTheBuildVersionOthersNone)
{
    TestFolder folder;
    const QString text = folder.WriteFile(QStringLiteral("readme.txt"), "not a program");
    // The own executable reports the build version with a fourth part of 0, while a text file and
    // a missing file both give 0.0.0.0.
    EXPECT_EQ(VersionText(OwnExecutable()), QStringLiteral(ZENTRIMO_VERSION) + QStringLiteral(".0"));
    EXPECT_EQ(VersionText(text), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(VersionText(folder.PathOf(QStringLiteral("missing.exe"))), QStringLiteral("0.0.0.0"));
}

TEST(ModuleFolder, IsTheExecutablesFolder)
{
    EXPECT_EQ(ModuleFolder(), QFileInfo(OwnExecutable()).path() + QLatin1Char('/'));
}

TEST(ScaleByDpi, RoundsHalvesToEven)
{
    // Each case is x * dpi / 96 with halves rounded to even: 218 at 144 is exactly 327, 3 at 48 is
    // 1.5 and becomes 2, 5 at 48 is 2.5 and becomes 2, and -3 at 48 is -1.5 and becomes -2.
    const struct {
        int x, dpi, scaled;
    } cases[] = {
        {218, 96, 218}, {218, 144, 327}, {1, 48, 0}, {3, 48, 2}, {5, 48, 2}, {-3, 48, -2}, {100, 120, 125},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleByDpiAt(c.x, c.dpi), c.scaled) << c.x << " at " << c.dpi;
    EXPECT_EQ(ScaleByDpi(218), 218);
}

TEST(MakerWebAddress, FromTheSettingsOrTheDefault)
{
    TestFolder folder;
    EXPECT_EQ(MakerWebAddress(), QStringLiteral("https://www.qel.example"));
    Registry registry;
    registry.OpenKey(QStringLiteral("Software\\QEL\\Platform"), true);
    registry.WriteString(QStringLiteral("WebSiteURL"), QStringLiteral(" https://qel.test/ "));
    EXPECT_EQ(MakerWebAddress(), QStringLiteral("https://qel.test/"));
}

TEST(Administrator, RootIsBothOthersAtMostListed)
{
    EXPECT_EQ(IsUserAdmin(), ::geteuid() == 0);
    if (IsUserAdmin()) {
        EXPECT_TRUE(IsAdmin());
    }
    EXPECT_TRUE(IsWinNT());
    EXPECT_TRUE(HasGetProductInfo());
}

} // namespace
