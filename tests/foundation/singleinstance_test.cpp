// Two real processes of the probe program share one per-user folder.
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class SingleInstance : public ::testing::Test {
protected:
    std::unique_ptr<QProcess> Start(const QStringList& args)
    {
        auto probe = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        probe->setProcessEnvironment(env);
        probe->start(QStringLiteral(INSTANCE_PROBE), args);
        EXPECT_TRUE(probe->waitForStarted(10000));
        return probe;
    }

    // The probe's next line of output.
    static QString NextLine(QProcess& probe)
    {
        while (!probe.canReadLine())
            if (!probe.waitForReadyRead(20000))
                return QStringLiteral("<nothing>");
        return QString::fromUtf8(probe.readLine()).trimmed();
    }

    static int Finish(QProcess& probe)
    {
        EXPECT_TRUE(probe.waitForFinished(20000));
        return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    }

    QString LockFile() const { return runtime.path() + QStringLiteral("/QEL/ZentrimoMutex1.lock"); }

    QTemporaryDir runtime;
    QString runtimeFolder = runtime.path();
};

TEST_F(SingleInstance, SecondStartHandsItsRequestToTheFirstAndEnds)
{
    auto first = Start({QStringLiteral("run")});
    ASSERT_EQ(NextLine(*first), QStringLiteral("first"));
    EXPECT_TRUE(QFileInfo::exists(LockFile()));

    auto second = Start({QStringLiteral("run")});
    EXPECT_EQ(NextLine(*second), QStringLiteral("second"));
    EXPECT_EQ(Finish(*second), 0);

    EXPECT_EQ(NextLine(*first), QStringLiteral("activate"));
    EXPECT_EQ(Finish(*first), 0);
    // The first instance gave its lock up when it ended.
    EXPECT_FALSE(QFileInfo::exists(LockFile()));
}

TEST_F(SingleInstance, TabSwitchTextReachesTheRunningInstance)
{
    // A local socket's path holds at most 107 bytes: a runtime folder this
    // deep would put the socket out of reach, were it kept there.
    const QString deep = runtime.path() + QStringLiteral("/") + QString(110, QLatin1Char('r'));
    ASSERT_TRUE(QDir().mkdir(deep));
    ASSERT_TRUE(QFile::setPermissions(deep, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_GE(QFile::encodeName(deep).size(), 108);
    const struct {
        const char* what;
        QString folder;
    } cases[] = {
        {"an ordinary runtime folder", runtime.path()},
        {"a runtime folder too deep for a socket", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runtimeFolder = c.folder;
        auto where = Start({QStringLiteral("folder")});
        const QString guardFolder = NextLine(*where);
        Finish(*where);
        ASSERT_FALSE(guardFolder.isEmpty()) << "guarded";

        auto first = Start({QStringLiteral("run")});
        ASSERT_EQ(NextLine(*first), QStringLiteral("first"));
        auto sender = Start({QStringLiteral("send"), QStringLiteral("QVB2 \u00E9")});
        EXPECT_EQ(NextLine(*sender), QStringLiteral("sent"));
        Finish(*sender);
        EXPECT_EQ(NextLine(*first), QStringLiteral("copydata:QVB2 \u00E9"));
        EXPECT_EQ(Finish(*first), 0);

        // With nobody running there is nobody to send to.
        auto lonely = Start({QStringLiteral("send"), QStringLiteral("QVB1")});
        EXPECT_EQ(NextLine(*lonely), QStringLiteral("nobody"));
        Finish(*lonely);
        if (!guardFolder.startsWith(runtime.path()))
            QDir().rmdir(guardFolder);
    }
}

// A start while the running instance is exiting: its event loop has ended,
// it still holds the guard while it writes its files, and nobody reads the
// request. The start waits for the guard and becomes the running instance
// itself: it opens a window of its own rather than none.
TEST_F(SingleInstance, AStartWhileTheRunningOneExitsRunsOnceTheGuardIsFree)
{
    auto exiting = Start({QStringLiteral("exiting")});
    ASSERT_EQ(NextLine(*exiting), QStringLiteral("first"));
    auto next = Start({QStringLiteral("run")});
    // Given no answer, the new start waits; the old one ends meanwhile.
    EXPECT_FALSE(next->waitForReadyRead(1000)) << next->readAll().toStdString();
    exiting->write("\n");
    EXPECT_EQ(Finish(*exiting), 0);
    EXPECT_EQ(NextLine(*next), QStringLiteral("first"));

    // It is the running instance now, and answers as one.
    auto third = Start({QStringLiteral("run")});
    EXPECT_EQ(NextLine(*third), QStringLiteral("second"));
    EXPECT_EQ(Finish(*third), 0);
    EXPECT_EQ(NextLine(*next), QStringLiteral("activate"));
    EXPECT_EQ(Finish(*next), 0);
}

// An instance that holds the guard and neither answers nor ends within the
// wait: the new start says so and ends, rather than running beside it.
TEST_F(SingleInstance, AStartSaysSoWhenTheRunningOneNeitherAnswersNorEnds)
{
    auto stuck = Start({QStringLiteral("exiting")});
    ASSERT_EQ(NextLine(*stuck), QStringLiteral("first"));
    auto next = Start({QStringLiteral("run"), QStringLiteral("500")});
    EXPECT_EQ(NextLine(*next), QStringLiteral("not answering"));
    EXPECT_EQ(Finish(*next), 0);
    EXPECT_TRUE(QString::fromUtf8(next->readAllStandardError())
                    .contains(QStringLiteral("Zentrimo is already running, but it does not answer.")));
    stuck->write("\n");
    EXPECT_EQ(Finish(*stuck), 0);
}

TEST_F(SingleInstance, CrashedInstanceLeavesNoBlockingLock)
{
    auto crashed = Start({QStringLiteral("run")});
    ASSERT_EQ(NextLine(*crashed), QStringLiteral("first"));
    crashed->kill();
    crashed->waitForFinished(20000);
    // The lock file and the socket stay behind, as after a real crash.
    ASSERT_TRUE(QFileInfo::exists(LockFile()));

    auto next = Start({QStringLiteral("run")});
    ASSERT_EQ(NextLine(*next), QStringLiteral("first"));
    auto second = Start({QStringLiteral("run")});
    EXPECT_EQ(NextLine(*second), QStringLiteral("second"));
    Finish(*second);
    EXPECT_EQ(NextLine(*next), QStringLiteral("activate"));
    EXPECT_EQ(Finish(*next), 0);
}

} // namespace
