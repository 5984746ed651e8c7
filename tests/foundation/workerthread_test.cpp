// The worker thread of background work: its name, what it hands back to
// the GUI thread, and how it ends (a grace period, the stop request, the
// join).

#include "foundation/workerthread.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <pthread.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(WorkerThread, TheJobRunsOnANamedThreadAndHandsItsResultBackThroughTheEventLoop)
{
    QObject receiver;
    QString name;
    bool onAThreadOfItsOwn = false;
    bool handedBack = false;
    bool backOnTheGuiThread = false;
    TWorkerThread worker("zentrimo test worker");
    ASSERT_TRUE(worker.Start([&](std::stop_token) {
        char seen[16] = {};
        // Sixteen bytes hold the longest name the system keeps: 15 characters and the NUL, so a
        // 20-character name comes back cut.
        pthread_getname_np(pthread_self(), seen, sizeof seen);
        name = QString::fromLatin1(seen);
        onAThreadOfItsOwn = QThread::currentThread() != receiver.thread();
        HandBack(&receiver, [&] {
            handedBack = true;
            backOnTheGuiThread = QThread::currentThread() == receiver.thread();
        });
    }));
    // Joining first makes sure that every value the job wrote is complete before the checks read
    // it.
    worker.Join();
    EXPECT_EQ(name, QStringLiteral("zentrimo test w")) << "the first 15 characters";
    EXPECT_TRUE(onAThreadOfItsOwn);
    EXPECT_FALSE(handedBack) << "queued: it waits for the event loop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return handedBack; }, 10000));
    EXPECT_TRUE(backOnTheGuiThread);

    // A call handed back to a receiver freed meanwhile never runs.
    auto gone = std::make_unique<QObject>();
    bool ran = false;
    TWorkerThread late("late answer");
    ASSERT_TRUE(late.Start([&](std::stop_token) { HandBack(gone.get(), [&] { ran = true; }); }));
    late.Join();
    gone.reset();
    // Delivers what the worker posted; the receiver was freed before this, so its queued call must
    // have gone with it.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ran);
}

TEST(WorkerThread, StoppingGivesTheJobItsGraceThenRequestsTheStopAndWaitsForTheEnd)
{
    constexpr auto kForever = std::chrono::hours(1);
    const struct {
        const char* what;
        std::chrono::milliseconds jobTakes;
        std::chrono::milliseconds grace;
        bool byDestructor;
        bool stopRequested;
    } cases[] = {
        { "a job that ends within its grace", 100ms, 10s, false, false },
        { "a job still busy after its grace", kForever, 300ms, false, true },
        { "a job freed with its worker", kForever, 0ms, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool sawStop = false;
        bool ended = false;
        auto worker = std::make_unique<TWorkerThread>("stopping");
        ASSERT_TRUE(worker->Start([&](std::stop_token stop) {
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            // The predicate never holds, so the wait ends either after jobTakes or as soon as the
            // stop is requested; a kForever job therefore ends only through the stop request.
            wake.wait_for(lock, stop, c.jobTakes, [] { return false; });
            // Records which of the two ended the wait.
            sawStop = stop.stop_requested();
            // Still running a while after the request: the stop waits for it.
            if (sawStop)
                std::this_thread::sleep_for(200ms);
            ended = true;
        }));
        const Clock::time_point start = Clock::now();
        // Resetting the pointer runs the destructor, which the third case expects to request the
        // stop without any grace and to join.
        if (c.byDestructor)
            worker.reset();
        else
            worker->Stop(c.grace);
        const auto waited = Clock::now() - start;
        EXPECT_TRUE(ended) << "joined, never left running";
        EXPECT_EQ(sawStop, c.stopRequested);
        // With a 300 ms grace and a job that then sleeps 200 ms more, the wait is at least 300 ms;
        // the first case's 100 ms job ends well inside its 10 s grace.
        if (c.stopRequested)
            EXPECT_GE(waited, c.grace) << "the job had its grace";
        else
            EXPECT_LT(waited, c.grace) << "no longer than the job took";
    }
}

TEST(WorkerThread, RunsOneJobAndItsStopRequestCanBeHandedOnBeforeItStarts)
{
    TWorkerThread idle("never started");
    const Clock::time_point start = Clock::now();
    // A worker that never started has no thread, so Stop returns without spending the grace.
    idle.Stop(10s);
    EXPECT_LT(Clock::now() - start, 10s) << "nothing to wait for";

    TWorkerThread worker("one job");
    // Taken before Start, the token still receives the stop requested later, so a caller can hand
    // it on early.
    const std::stop_token cancelTest = worker.StopToken();
    EXPECT_FALSE(worker.Started());
    bool secondRan = false;
    ASSERT_TRUE(worker.Start([](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait(lock, stop, [] { return false; });
    }));
    EXPECT_TRUE(worker.Started());
    EXPECT_FALSE(worker.Start([&](std::stop_token) { secondRan = true; }));
    EXPECT_FALSE(cancelTest.stop_requested());
    // This job ends only when its stop is requested, so the return of Stop shows that the request
    // reached the token taken earlier.
    worker.Stop();
    EXPECT_TRUE(cancelTest.stop_requested());
    EXPECT_FALSE(worker.Start([&](std::stop_token) { secondRan = true; }));
    EXPECT_FALSE(secondRan);
}

} // namespace
