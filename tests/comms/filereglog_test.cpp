/*
 * Tests the file-and-registry log that TInstallInfo writes for an installation, along with
 * TLogFiles, IsSecretSettingName and ResolveShortcutTarget. The FileRegLog fixture makes a fresh
 * folder for each test and builds a UserFolderEnvironment on its path. The first test compares the
 * written log, line by line, with kInstallationLog, after putting the folder's path in place of
 * each <root>. The others check where the log goes, that the log and its folder go away with the
 * TInstallInfo, and the case with no program folder. Every TInstallInfo here calls OmbrantInfo
 * before AddFilesAndRegistryLog.
 */
#include "installfixture.h"

#include "comms/filereglog.h"
#include "comms/installinfo.h"
#include "comms/settingskeys.h"
#include "foundation/settingskeys.h"
#include "platform/registry.h"
#include "platform/userfolders.h"
#include "support/testfolder.h"
#include "support/userfolderenv.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class FileRegLog : public ::testing::Test {
protected:
    FileRegLog() : env(folder.Path()) {}

    // Declared before env, because env's constructor reads folder's path and members are built in
    // declaration order; env is destroyed first.
    TestFolder folder;
    UserFolderEnvironment env;
};

// The log of the fixture installation, written by hand from the layout:
// <root> stands for the test's folder. Every target in the shortcut
// section is long enough to fill its column whatever the folder's name.
const char* const kInstallationLog =
"*** Shortcuts ***\r\n"
        "  Zentrimo                           <root>/programs/Qel/Zentrimo/zentrimo <root>/desktop/Zentrimo.desktop\r\n"
        "  Kwil                                                                  <root>/desktop/Kwil.desktop\r\n"
        "  Qel's Duvizazo Raveriv             <root>/shared/Qel Duvizazo Raveriv/qel <root>/applications/Qel's Duvizazo Raveriv.desktop\r\n"
        "  Qel Update                         <root>/shared/Qel Duvizazo Raveriv/PL/QelUpdate <root>/applications/Qel Update.desktop\r\n"
        "\r\n"
        "*** Installed Ombrant Files ***\r\n"
        "  <root>/programs/Qel/Kwil/\r\n"
        "    kwil.ini                           03/05/2024 02:07:09 pm    12                 \r\n"
        "\r\n"
        "  <root>/programs/Qel/Zentrimo/\r\n"
        "    .hidden                            03/05/2024 02:07:09 pm    0              H    \r\n"
        "    readme.txt                         03/05/2024 02:07:09 pm    2,048              \r\n"
        "    Veriduri.cry                       03/05/2024 02:07:09 pm    1,234              \r\n"
        "    zentrimo                           12/31/2023 12:30:05 am    5                  0.0.0.0\r\n"
        "\r\n"
        "*** Duvizazo Raveriv Files ***\r\n"
        "  <root>/shared/Qel Duvizazo Raveriv/\r\n"
        "    qel                                03/05/2024 02:07:09 pm    5                  0.0.0.0\r\n"
        "\r\n"
        "  <root>/shared/Qel Duvizazo Raveriv/PL/\r\n"
        "    DataDate.txt                       03/05/2024 02:07:09 pm    10                 \r\n"
        "    QelUpdate                          03/05/2024 02:07:09 pm    5                  0.0.0.0\r\n"
        "\r\n"
        "  <root>/shared/Qel Duvizazo Raveriv/pl/\r\n"
        "    setup log DVD.txt                  03/05/2024 02:07:09 pm    20                 \r\n"
        "\r\n"
        "  <root>/shared/Qel Duvizazo Raveriv/PL/sub/\r\n"
        "    oes.dat                            03/05/2024 02:07:09 pm    1,000,000          \r\n"
        "\r\n"
        "*** Registry ***\r\n"
        "  HKEY_CURRENT_USER\\Software\\QEL\\mardo\r\n"
        "    base city                                    01 42 1F C3 A9 \r\n"
        "    dest city                                    7F 78 C2 85 \r\n"
        "    flags                                        0xFFFFFFFF (4294967295)\r\n"
        "    notes                                        \r\n"
        "    ratio                                        00 00 00 00 00 00 F8 3F \r\n"
        "    scrambled                                    01 AB \r\n"
        "    window left                                  0x00000001 (1)\r\n"
        "\r\n"
        "\r\n"
        "  HKEY_CURRENT_USER\\Software\\QEL\\platform\r\n"
        "    activityservicekey                           ********\r\n"
        "    kwildir                                      <root>/programs/Qel/Kwil\r\n"
        "    location                                     <root>/shared/Qel Duvizazo Raveriv/\r\n"
        "    proxypassword                                ********\r\n"
        "    proxyuser                                    ana\r\n"
        "    smtppassword                                 \r\n"
        "    veriduridir                                  <root>/programs/Qel/Zentrimo/\r\n"
        "\r\n"
        "  HKEY_CURRENT_USER\\Software\\QEL\\\r\n"
        "    installed                                    yes\r\n"
        "\r\n"
        "*** End Log ***\r\n";

// Gives the tests one call to read a TLogFiles' lines for comparison.
QStringList Lines(const TLogFiles& files)
{
    return files.Lines();
}

} // namespace

TEST_F(FileRegLog, OfAnInstallationListsItsEntriesFilesAndSettingsWithSecretsMasked)
{
    const InstallationFixture installation(folder);
    TInstallInfo info(std::nullopt);
    // The table has one tab-separated row per installed program: name, date, version and folder.
    const QString table = info.OmbrantInfo();
    info.AddFilesAndRegistryLog(installation.ShortcutFolders());

    // Kwil's folder lacks its program: only Zentrimo is installed.
    EXPECT_EQ(table, QStringLiteral("Zentrimo\t10/01/2017\t0.0.0.0\t") + installation.zentrimo);
    // The ".txt" log wins over the ".log" one; the library's log found
    // through Zentrimo's and Kwil's rows is listed once; two different DVD
    // logs are both listed.
    EXPECT_EQ(Lines(info.LogFiles),
              QStringList({QStringLiteral("DVD Installation Log File=") + installation.setupLogs + QStringLiteral("setup log DVD.txt"),
                           QStringLiteral("DVD Installation Log File=") + installation.library + QStringLiteral("pl/setup log DVD.txt"),
                           QStringLiteral("File and Registry Log=") + info.FileRegLogFileName,
                           QStringLiteral("PL Internet Installation Log File=") + installation.setupLogs + QStringLiteral("setup.PL.log"),
                           QStringLiteral("ZD Internet Installation Log File=") + installation.setupLogs + QStringLiteral("setup log ZD.txt")}));

    // Read as bytes so the secret checks below look at exactly what was written.
    const QByteArray log = TestFolder::ReadFile(info.FileRegLogFileName);
    QString expected = QString::fromUtf8(kInstallationLog);
    expected.replace(QStringLiteral("<root>"), folder.Path());
    // Both texts end in CRLF, so splitting gives each a final empty element and the counts still
    // match.
    const QStringList actualLines = QString::fromUtf8(log).split(QStringLiteral("\r\n"));
    const QStringList expectedLines = expected.split(QStringLiteral("\r\n"));
    // Asserted first so the loop can index both lists; on a mismatch the whole log is printed.
    ASSERT_EQ(actualLines.size(), expectedLines.size()) << log.toStdString();
    // Compared line by line with a 1-based number, so a failure points to the first differing line
    // rather than one long string.
    for (qsizetype i = 0; i < actualLines.size(); ++i)
        EXPECT_EQ(actualLines[i].toStdString(), expectedLines[i].toStdString()) << "line " << i + 1;
    // No secret anywhere, and the log lies in the user's own temporary
    // folder, not the program folder.
    EXPECT_FALSE(log.contains(InstallationFixture::kProxyPassword));
    EXPECT_FALSE(log.contains(InstallationFixture::kServiceKey));
    EXPECT_TRUE(info.FileRegLogFileName.startsWith(UserTempFolder())) << info.FileRegLogFileName.toStdString();
}

TEST_F(FileRegLog, GoesWithTheReportsFolder)
{
    QString logFile;
    QString tempFolder;
    {
        TInstallInfo info(std::nullopt);
        info.OmbrantInfo();
        info.AddFilesAndRegistryLog({});
        logFile = info.FileRegLogFileName;
        tempFolder = info.TempFolder;
        EXPECT_TRUE(QFileInfo(logFile).isFile());
        // Zero only when both the group and the other read bits are clear.
        EXPECT_EQ(QFileInfo(tempFolder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(logFile));
    EXPECT_FALSE(QFileInfo::exists(tempFolder));
}

TEST_F(FileRegLog, WithoutAnyProgramFolderTheTableIsNoneFoundAndOnlyTheLogIsListed)
{
    // A relative path in this setting must yield no program folder.
    Setting::VeridUriDir.Write(QStringLiteral("relative/zentrimo"));
    TInstallInfo info(std::nullopt);
    // "(none found)" stands in for an empty table.
    EXPECT_EQ(info.OmbrantInfo(), QStringLiteral("(none found)"));
    info.AddFilesAndRegistryLog({});
    EXPECT_EQ(Lines(info.LogFiles), QStringList{QStringLiteral("File and Registry Log=") + info.FileRegLogFileName});
    const QString log = QString::fromUtf8(TestFolder::ReadFile(info.FileRegLogFileName));
    // The five sections, in order, with nothing in the three lists.
    EXPECT_TRUE(log.startsWith(QStringLiteral("*** Shortcuts ***\r\n\r\n*** Installed Ombrant Files ***\r\n\r\n"
                                              "*** Duvizazo Raveriv Files ***\r\n\r\n*** Registry ***\r\n")))
        << log.toStdString();
    // The registry section's content is left unchecked; only the blank line and the end marker
    // that close the log are.
    EXPECT_TRUE(log.endsWith(QStringLiteral("\r\n\r\n*** End Log ***\r\n")));
}

// Sorting ignores case, and so does the duplicate check. "dvd…=/b/setup log DVD.txt" is added
// before "DVD…=/B/setup log dvd.txt", which differs only in case, so only the first is kept.
// Between the two DVD entries that remain, the path decides the order (/a before /b).
TEST(LogFiles, StaySortedWithoutRegardToCaseAndListAnEntryOnce)
{
    TLogFiles files;
    files.Add(QStringLiteral("ZD Internet Installation Log File"), QStringLiteral("/a/setup log ZD.txt"));
    files.Add(QStringLiteral("dvd Installation Log File"), QStringLiteral("/b/setup log DVD.txt"));
    files.Add(QStringLiteral("DVD Installation Log File"), QStringLiteral("/B/setup log dvd.txt"));
    files.Add(QStringLiteral("DVD Installation Log File"), QStringLiteral("/a/setup log DVD.txt"));
    files.Add(QStringLiteral("File and Registry Log"), QStringLiteral("/t/File=Reg.txt"));
    EXPECT_EQ(files.Lines(), QStringList({QStringLiteral("DVD Installation Log File=/a/setup log DVD.txt"),
                                          QStringLiteral("dvd Installation Log File=/b/setup log DVD.txt"),
                                          QStringLiteral("File and Registry Log=/t/File=Reg.txt"),
                                          QStringLiteral("ZD Internet Installation Log File=/a/setup log ZD.txt")}));
    // The path holds an '=', and Name and Path still split at the first one, so index 2 gives the
    // bare name and the whole path.
    EXPECT_EQ(files.Name(2), QStringLiteral("File and Registry Log"));
    EXPECT_EQ(files.Path(2), QStringLiteral("/t/File=Reg.txt"));
}

TEST(SecretSettingName, IsAPasswordOrTheServiceKey)
{
    const struct {
        const char* name;
        bool secret;
    } cases[] = {
        {"ProxyPassword", true}, {"proxypassword", true},      {"SMTPPasswordOld", true}, {"ActivityServiceKey", true},
        {"activityservicekey", true}, {"ActivityServiceURL", false}, {"ProxyUser", false}, {"Pass", false},
    };
    for (const auto& c : cases) {
        // Names the case in any failure message.
        SCOPED_TRACE(c.name);
        // Case is ignored, and a longer name holding the word counts ("SMTPPasswordOld"). "Pass"
        // and the service's URL are not secrets.
        EXPECT_EQ(IsSecretSettingName(QLatin1String(c.name)), c.secret);
    }
}

TEST(ShortcutTarget, IsTheFirstWordOfTheCommandWithoutItsQuotes)
{
    TestFolder folder;
    const struct {
        const char* entry;
        const char* target;
    } cases[] = {
        {"[Desktop Entry]\nExec=/opt/qel/zentrimo %F\n", "/opt/qel/zentrimo"},
        {"[Desktop Entry]\nExec=\"/opt/Qel Programs/zentrimo\" --tab 2\n", "/opt/Qel Programs/zentrimo"},
        // A quote inside quotes: "\"", written "\\"" in the file's text.
        {"[Desktop Entry]\nExec=\"/opt/say \\\\\"hi\\\\\"/run\"\n", "/opt/say \"hi\"/run"},
        {"[Desktop Entry]\nName=No command\n", ""},
        {"[Other Group]\nExec=/opt/elsewhere\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case rewrites the same file, and WriteFile returns its path. A missing Exec key, an
        // Exec outside the [Desktop Entry] group, or a missing file all give an empty string.
        EXPECT_EQ(ResolveShortcutTarget(folder.WriteFile(QStringLiteral("entry.desktop"), c.entry)), QString::fromUtf8(c.target));
    }
    EXPECT_EQ(ResolveShortcutTarget(folder.PathOf(QStringLiteral("missing.desktop"))), QString());
}
