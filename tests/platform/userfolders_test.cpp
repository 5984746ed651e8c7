#include "platform/userfolders.h"
#include "support/environmentvalue.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Keeps the temporary-folder variables the tests point at folders of their own.
struct TempFolderEnvironment {
    EnvironmentValue runtime{"XDG_RUNTIME_DIR"};
    EnvironmentValue tmp{"TMPDIR"};
};

int ModeOf(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

TEST(UserTempFolder, PrivateFolderUnderTheRuntimeFolder)
{
    TempFolderEnvironment environment;
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(UserTempFolder(), runtime.path() + QStringLiteral("/QEL/"));
    EXPECT_EQ(ModeOf(runtime.path() + QStringLiteral("/QEL")), 0700);
    // A second call finds the folder it made.
    EXPECT_EQ(UserTempFolder(), runtime.path() + QStringLiteral("/QEL/"));
}

TEST(UserTempFolder, WithoutRuntimeFolderAFolderNamedAfterTheUser)
{
    // A relative runtime folder counts as none: it would name another folder
    // whenever the current folder changes.
    for (const char* runtime : {static_cast<const char*>(nullptr), "relative/runtime"}) {
        SCOPED_TRACE(runtime ? runtime : "none");
        TempFolderEnvironment environment;
        QTemporaryDir tmp;
        if (runtime)
            qputenv("XDG_RUNTIME_DIR", runtime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        const QString folder = UserTempFolder();
        ASSERT_TRUE(folder.startsWith(tmp.path() + QStringLiteral("/QEL-"))) << folder.toStdString();
        EXPECT_TRUE(folder.endsWith(QLatin1Char('/')));
        EXPECT_EQ(ModeOf(folder.chopped(1)), 0700);
    }
}

TEST(UserTempFolder, RefusesAFolderOthersCanEnterOrALink)
{
    TempFolderEnvironment environment;
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString folder = runtime.path() + QStringLiteral("/QEL");

    // Made by someone else for everyone to read: never used.
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(UserTempFolder(), QString());

    // A link to a folder elsewhere: never followed.
    QDir(folder).removeRecursively();
    QTemporaryDir elsewhere;
    ::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700);
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    EXPECT_EQ(UserTempFolder(), QString());
}

} // namespace
