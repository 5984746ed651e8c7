/*
 * Tests StartWatchedProgram, which starts a program and later reports how it went through a
 * callback holding a TWatchedEnd. Each case writes a small shell script into a test folder and
 * starts it with a 300 ms watch. The test then lets the event loop run until the report comes. A
 * program that has not ended when the watch runs out counts as started, so it reports ok with exit
 * code 0. The second test shows that the report is dropped when the asker object is freed first.
 */
#include "foundation/watchedprogram.h"
#include "support/testfolder.h"

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

// The watch period of a test, short enough that a helper which sleeps
// outlasts it by far.
constexpr std::chrono::milliseconds kShortWatch = 300ms;

TEST(WatchedProgram, TheExitStatusOrStillRunningDecides)
{
    TestFolder folder;
    const struct {
        const char* name;
        QByteArray script; // empty: no such program
        bool ok;
        int exitCode;
    } cases[] = {
        {"ends with 0", "#!/bin/sh\nexit 0\n", true, 0},
        {"ends with 3", "#!/bin/sh\nexit 3\n", false, 3},
        {"killed", "#!/bin/sh\nkill -9 $$\n", false, -1},
        {"still running: it started the program", "#!/bin/sh\nsleep 3\nexit 4\n", true, 0},
        {"not there", "", false, -1},
    };
    // Numbers the helpers, so each case writes its own script instead of overwriting the last one.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = QStringLiteral("helper%1").arg(++n);
        // An empty script leaves only a path with no file behind it, so the start fails and
        // reports ok false with exit code -1.
        const QString path =
            c.script.isEmpty() ? folder.PathOf(program) : folder.WriteScript(program, c.script);
        std::optional<TWatchedEnd> end;
        int calls = 0;
        StartWatchedProgram(path, {QStringLiteral("an argument")}, nullptr, [&](const TWatchedEnd& e) {
            end = e;
            ++calls;
        }, kShortWatch);
        // The callback is deferred to the event loop, so nothing may be set right after the call
        // returns.
        EXPECT_FALSE(end.has_value()) << "only from the event loop";
        ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }, 10000));
        EXPECT_EQ(end->ok, c.ok);
        EXPECT_EQ(end->exitCode, c.exitCode);
        // Waits past the 300 ms watch so that a second report, given in that span, would be
        // counted.
        QTest::qWait(400);
        EXPECT_EQ(calls, 1) << "once";
    }
}

TEST(WatchedProgram, NobodyHearsWhenTheAskerIsGone)
{
    TestFolder folder;
    const QString failing = folder.WriteScript(QStringLiteral("fails"), "#!/bin/sh\nexit 4\n");
    auto asker = std::make_unique<QObject>();
    bool told = false;
    bool toldOther = false;
    StartWatchedProgram(failing, {}, asker.get(), [&](const TWatchedEnd&) { told = true; }, kShortWatch);
    // The same script with no asker serves as a clock: once this one is heard, the first one has
    // had time to end too.
    StartWatchedProgram(failing, {}, nullptr, [&](const TWatchedEnd&) { toldOther = true; }, kShortWatch);
    asker.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toldOther; }, 10000));
    QTest::qWait(100);
    EXPECT_FALSE(told);
}

} // namespace
