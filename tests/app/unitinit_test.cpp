/*
 * Tests how the program's units start and stop. Settings load and save procedures must register in
 * the program's order and unregister when the units go. Per-run screen state must be made fresh
 * with the units and be unreachable once they are gone. The proxy unit must start empty, and the
 * area unit must install the posting recorder. On closing, the single-instance lock must be free
 * before the recorder's last pass ends. Units are brought up and down either by constructing and
 * destroying TProgramUnits or by InitializeUnits and FinalizeUnits.
 */
#include "areas/settingshub.h"
#include "comms/ombrantactivityrecorder.h"
#include "comms/proxysettings.h"
#include "comms/settingskeys.h"
#include "foundation/singleinstance.h"
#include "support/loopbackhttpserver.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"
#include "support/userfolderenv.h"
#include "unitinit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <atomic>
#include <memory>
#include <gtest/gtest.h>
#include <thread>

namespace {

// True when every entry of Part appears in Whole, in Whole's order.
bool InOrderWithin(const QStringList& part, const QStringList& whole)
{
    // Each entry is searched for from just past the previous match, so order counts. For example,
    // {a, c} is within {a, b, c}: a is found at 0, then c at 2. But {c, a} is not: after c at 2
    // the search for a starts at 3 and fails.
    qsizetype from = 0;
    for (const QString& unit : part) {
        from = whole.indexOf(unit, from);
        if (from < 0)
            return false;
        ++from;
    }
    return true;
}

TEST(UnitInit, RegistersTheSettingsProceduresInTheProgramsOrder)
{
    TestFolder folder;
    auto units = std::make_unique<TProgramUnits>();
    // The units' constructor registers the procedures, so the lists are read while the units live.
    const QStringList loads = SettingsLoadOrder();
    const QStringList saves = SettingsSaveOrder();
    EXPECT_TRUE(InOrderWithin(loads, {QStringLiteral("personal report header"), QStringLiteral("two-city screen"),
                                      QStringLiteral("main window")}))
        << loads.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(InOrderWithin(saves, {QStringLiteral("personal report header"), QStringLiteral("prevailing wage screen"),
                                      QStringLiteral("two-city screen"), QStringLiteral("comparison list"),
                                      QStringLiteral("main window")}))
        << saves.join(QStringLiteral(", ")).toStdString();
    // The main window comes last in both lists.
    EXPECT_EQ(loads.value(loads.size() - 1), QStringLiteral("main window"));
    EXPECT_EQ(saves.value(saves.size() - 1), QStringLiteral("main window"));
    EXPECT_EQ(SettingsLoadProcCount(), loads.size());
    EXPECT_EQ(SettingsSaveFuncCount(), saves.size());
    EXPECT_TRUE(SaveSettings()) << "the main window's save function agrees";
    // Destroying the units unregisters every load procedure.
    units.reset();
    EXPECT_EQ(SettingsLoadProcCount(), 0);
}

// What the screens keep for the run lives exactly as long as the units:
// a new run starts from fresh state, and nothing reaches the old one.
TEST(UnitInit, TheScreensStateLivesWithTheUnits)
{
    TestFolder folder;
    auto units = std::make_unique<TProgramUnits>();
    // Every per-run store gets a value that differs from its initial one, so a fresh store can be
    // told apart from the old.
    TwoCityState().CurrencyChosen[1] = true;
    GraphState().GraphKind = gkCostOfLiving;
    PrevWageSession().LibraryFolder = folder.PathOf(QStringLiteral("library/"));
    PrevWageSession().WageReportMemory.company = QStringLiteral("left over");
    AreaPickerMemory().LastRadius = 1;
    RememberedPrintChecks().TwoCity[0] = false;
    ReportMailMemory(QStringLiteral("E-Mail Graph")).checks = {false, true};
    FileDialogFolders().lastFolder[size_t(TFileKind::CityList)] = folder.PathOf(QStringLiteral("lists"));
    units.reset();
    // Once the units are gone, each accessor throws std::logic_error instead of reaching the old
    // state.
    EXPECT_THROW(TwoCityState(), std::logic_error);
    EXPECT_THROW(GraphState(), std::logic_error);
    EXPECT_THROW(PrevWageSession(), std::logic_error);
    EXPECT_THROW(AreaPickerMemory(), std::logic_error);
    EXPECT_THROW(RememberedPrintChecks(), std::logic_error);
    EXPECT_THROW(ReportMailMemory(QStringLiteral("E-Mail Graph")), std::logic_error);
    EXPECT_THROW(FileDialogFolders(), std::logic_error);
    units = std::make_unique<TProgramUnits>();
    // New units bring every store back to its initial value, none of the values set above.
    EXPECT_FALSE(TwoCityState().CurrencyChosen[1]);
    EXPECT_EQ(GraphState().GraphKind, gkSalary);
    EXPECT_TRUE(PrevWageSession().LibraryFolder.isEmpty());
    EXPECT_TRUE(PrevWageSession().WageReportMemory.company.isEmpty());
    EXPECT_EQ(AreaPickerMemory().LastRadius, kDefaultRadiusMiles);
    EXPECT_TRUE(RememberedPrintChecks().TwoCity[0]);
    EXPECT_EQ(ReportMailMemory(QStringLiteral("E-Mail Graph")).checks, QList<bool>{true});
    EXPECT_TRUE(FileDialogFolders().lastFolder[size_t(TFileKind::CityList)].isEmpty());
}

TEST(UnitInit, TheProxyUnitStartsEmpty)
{
    // A value left from before must be cleared by InitializeUnits.
    ProxySettings.address = QStringLiteral("left over");
    InitializeUnits();
    EXPECT_TRUE(ProxySettings.address.isEmpty());
    FinalizeUnits();
}

TEST(UnitInit, TheAreaUnitMakesThePostingRecorder)
{
    TestFolder folder;
    InitializeUnits();
    // The recorder exists only between InitializeUnits and FinalizeUnits, and it is null
    // afterwards.
    EXPECT_NE(dynamic_cast<TOmbrantActivityRecorder*>(ActivityRecorder), nullptr);
    FinalizeUnits();
    EXPECT_EQ(ActivityRecorder, nullptr);
    // Outside the program's start-up the silent stand-in is made again.
    EXPECT_EQ(dynamic_cast<TOmbrantActivityRecorder*>(MakeActivityRecorder().get()), nullptr);
}

// Closing with the usage service hanging: once every file and setting is
// written the single-instance lock is free, before the recorder waits for
// its last pass, so a new start in that time runs as the program (opens its
// own window) rather than handing its request to the closing one.
TEST(UnitInit, ANewStartWhileTheRecorderWaitsRunsOnItsOwn)
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    TestFolder folder;
    const UserFolderEnvironment ownRuntimeFolder(folder.Path());
    // The application name is set before the instance check, and the test expects the lock file
    // under the fixed name below.
    QCoreApplication::setApplicationName(QStringLiteral("Zentrimo"));
    LoopbackHttpServer service;
    // The service takes each request but never answers, so the recorder's post hangs until closing
    // gives up on it.
    service.SetHandler([](const RecordedRequest&) {
        ScriptedAnswer silent;
        silent.never = true;
        return silent;
    });
    // The codes and the service address are written before the units start, so that the recorder's
    // posts reach the loopback server.
    Setting::ProgramCode.Write(QStringLiteral("ZD"));
    Setting::CustomerCode.Write(QStringLiteral("C-100"));
    Setting::AccountNumber.Write(QStringLiteral("4711"));
    Setting::ActivityServiceURL.Write(service.Base() + QLatin1Char('/'));

    ASSERT_EQ(EnforceSingleInstance(), TInstanceStart::Run);
    ASSERT_NE(InstanceGuard(), nullptr);
    const QString lock = InstanceGuardFolder() + QStringLiteral("ZentrimoMutex1.lock");
    ASSERT_TRUE(QFileInfo::exists(lock));
    InitializeUnits();
    ActivityRecorder->Post(QStringLiteral("Two City Comparison"), QStringLiteral("BaseCity"), QStringLiteral("Boston"),
                           true);
    // The post must have reached the service before closing begins, so that closing really finds a
    // hanging call.
    ASSERT_TRUE(service.WaitForRequests(1)) << "the recorder's call now hangs";

    std::atomic<bool> closed{false};
    bool freeWhileClosing = false;
    QString newStart;
    // The starter polls every 5 ms until the lock file is gone. If that happens before
    // FinalizeUnits has returned, the lock counts as freed while closing. The starter then runs
    // the probe with "run" and reads its first line.
    std::thread starter([&] {
        while (QFileInfo::exists(lock) && !closed)
            std::this_thread::sleep_for(5ms);
        freeWhileClosing = !closed;
        QProcess probe;
        // Every wait is bounded, and the probe is killed afterwards, so a stuck probe cannot hang
        // the test.
        probe.start(QStringLiteral(INSTANCE_PROBE), {QStringLiteral("run")});
        if (probe.waitForStarted(10000) && probe.waitForReadyRead(20000))
            newStart = QString::fromUtf8(probe.readLine()).trimmed();
        probe.kill();
        probe.waitForFinished(10000);
    });
    const Clock::time_point closing = Clock::now();
    // Closing is timed: it must give the recorder at least its send time on close and stay under 5
    // seconds.
    FinalizeUnits();
    const auto waited = Clock::now() - closing;
    // closed is set only after FinalizeUnits returns. It also ends the polling loop if the lock
    // file never goes.
    closed = true;
    starter.join();
    // The test's own instance is released only after the starter has finished.
    ReleaseSingleInstance();

    EXPECT_TRUE(freeWhileClosing) << "the lock was free before the recorder was done";
    EXPECT_EQ(newStart, QStringLiteral("first")) << "the new start is the running instance";
    EXPECT_GE(waited, TOmbrantActivityRecorder::kSendTimeOnClose) << "the recorder gave its last pass its time";
    EXPECT_LT(waited, 5s);
}

} // namespace
