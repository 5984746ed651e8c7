// The usage-activity recorder and its posting thread, sending to a service
// of the test's that records each pass.

#include "comms/ombrantactivityrecorder.h"
#include "comms/ombrantactivityservice.h"
#include "comms/soapenvelope.h"

#include <QLocale>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The identity each recorder from MakeRecorder gets unless a test passes another; its three parts
// are expected back as the record's OmbrantCode, LicenseCode and QelAccountId.
const TAccountIdentity kIdentity { QStringLiteral("ZD"), QStringLiteral("C-100"), QStringLiteral("4711") };
const QString kKey = QStringLiteral("test-key");

// One successful call as the fake service received it: the record and the key it was given.
struct Pass {
    OmbrantActivity activity;
    QString key;
};

// What the fake service saw, shared with the test; it outlives the
// recorder when the thread does.
struct ServiceLog {
    std::mutex mutex;
    std::condition_variable changed;
    QList<Pass> passes;
    // Counts every call, including failed and cancelled ones, while passes holds only calls that
    // succeeded.
    int calls = 0;
    // Calls wait while the gate is closed: until it opens, or, when they
    // honour it, until the cancel test says so.
    bool gateOpen = true;
    // When false, a call waiting at a closed gate ignores cancellation and ends only when Open is
    // called.
    bool honourCancel = true;
    // Set by a call that gave up because the recorder asked it to stop.
    bool sawCancel = false;
    // Makes each call throw a SOAP fault once past the gate, so nothing is added to passes.
    bool fail = false;
    // Set by FakeService's destructor, so a test can tell the recorder has destroyed its service.
    bool serviceFreed = false;

    // Waits on the shared mutex until condition holds or the timeout runs out, and returns the
    // condition's last result; the condition runs with the mutex held, so it may read the fields
    // directly.
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, condition);
    }
    // Setting the flag under the lock and then notifying wakes any call waiting at the gate.
    void Open()
    {
        {
            std::lock_guard lock(mutex);
            gateOpen = true;
        }
        changed.notify_all();
    }
    // Copied under the lock, so the test can read it while the recorder's thread may still be
    // adding to passes.
    QList<Pass> Passes()
    {
        std::lock_guard lock(mutex);
        return passes;
    }
};

// Stands in for the SOAP service: each call is logged to the shared ServiceLog, and the recorder's
// cancel query is kept to be polled while the gate is closed.
class FakeService : public OmbrantActivityServiceSoap {
public:
    FakeService(std::shared_ptr<ServiceLog> log, std::function<bool()> cancelled)
        : log_(std::move(log)), cancelled_(std::move(cancelled))
    {
    }
    ~FakeService() override
    {
        std::lock_guard lock(log_->mutex);
        log_->serviceFreed = true;
        log_->changed.notify_all();
    }

    // The call is counted and announced before it waits at the gate, so a test can wait on calls
    // to know the thread is inside a call.
    ActionResult SaveOmbrantActivity(const OmbrantActivity& activity, const QString& key) override
    {
        std::unique_lock lock(log_->mutex);
        ++log_->calls;
        log_->changed.notify_all();
        // The cancel query is not tied to the condition variable, so the loop wakes at least every
        // 20 ms to check it.
        while (!log_->gateOpen) {
            if (log_->honourCancel && cancelled_()) {
                log_->sawCancel = true;
                throw ESoapError(QStringLiteral("cancelled"));
            }
            log_->changed.wait_for(lock, 20ms);
        }
        // A failure is thrown only after the gate opens, and a failed call never reaches passes.
        if (log_->fail)
            throw ESoapFault(QStringLiteral("refused"));
        log_->passes << Pass { activity, key };
        log_->changed.notify_all();
        ActionResult result;
        result.Sucess = true;
        return result;
    }

private:
    std::shared_ptr<ServiceLog> log_;
    std::function<bool()> cancelled_;
};

class ActivityRecorderTest : public ::testing::Test {
protected:
    // The factory lambda keeps its own copy of the log pointer, so each service keeps its log
    // alive, and a recorder made before a test replaces the fixture's log goes on writing to the
    // old one.
    std::unique_ptr<TOmbrantActivityRecorder> MakeRecorder(
        bool sort = true, std::optional<TAccountIdentity> identity = kIdentity)
    {
        auto made = std::make_unique<TOmbrantActivityRecorder>(
            sort,
            [log = log](
                std::function<bool()> cancelled) { return std::make_unique<FakeService>(log, std::move(cancelled)); },
            kKey);
        made->SetAccountIdentity(identity);
        return made;
    }

    // Waits for at least count successful passes, up to WaitFor's default of 10 s.
    bool WaitForPasses(int count)
    {
        return log->WaitFor([&] { return log->passes.size() >= count; });
    }

    static QStringList Lines(const Pass& pass) { return pass.activity.Parameters(); }

    std::shared_ptr<ServiceLog> log = std::make_shared<ServiceLog>();
};

// Each case posts its pairs without flushing and with sorting off, so the sent lines keep the
// order in which names first appeared.
TEST_F(ActivityRecorderTest, ALaterValueReplacesItsNameInPlace)
{
    // Worked cases: Boston, Paris, Denver leave Denver in BaseCity's first place; BaseCity does
    // not replace BaseCityId=12 because the name is matched with its "="; only ASCII letters fold,
    // so "État" and "état" stay two lines.
    const struct {
        const char* what;
        QList<QPair<const char*, const char*>> posts;
        QStringList sent;
    } cases[] = {
        { "the second value, in the first line's place",
            { { "BaseCity", "Boston" }, { "DestinationCity", "Paris" }, { "BaseCity", "Denver" } },
            { QStringLiteral("BaseCity=Denver"), QStringLiteral("DestinationCity=Paris") } },
        { "the \"=\" belongs to the name", { { "BaseCityId", "12" }, { "BaseCity", "Boston" } },
            { QStringLiteral("BaseCityId=12"), QStringLiteral("BaseCity=Boston") } },
        { "letter case is ignored, the new spelling kept",
            { { "BaseCity", "Boston" }, { "JobId", "7" }, { "basecity", "Denver" } },
            { QStringLiteral("basecity=Denver"), QStringLiteral("JobId=7") } },
        { "only A to Z fold", { { "\u00c9tat", "1" }, { "\u00e9tat", "2" } },
            { QStringLiteral("\u00c9tat=1"), QStringLiteral("\u00e9tat=2") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's recorder went out of scope at the end of its loop body and this
        // case's is not made yet, so passes is cleared without the lock.
        log->passes.clear();
        auto recorder = MakeRecorder(false);
        for (const auto& [name, value] : c.posts)
            recorder->Post(
                QStringLiteral("Two City Comparison"), QString::fromUtf8(name), QString::fromUtf8(value), false);
        recorder->FlushBuffer();
        ASSERT_TRUE(WaitForPasses(1));
        EXPECT_EQ(Lines(log->Passes()[0]), c.sent);
    }
}

// Three posts to two screens, flushed by the third, are expected as one pass named after the last
// screen, with its lines sorted as text; the second flush carries only its own line.
TEST_F(ActivityRecorderTest, OnePassPerFlushUnderTheLatestScreenWithTheLinesSorted)
{
    auto recorder = MakeRecorder();
    recorder->Post(QStringLiteral("Immigration Analysis"), QStringLiteral("JobId"), 7, false);
    recorder->Post(QStringLiteral("Two City Comparison"), QStringLiteral("DestinationCity"),
        QStringLiteral("Paris, France"), false);
    recorder->Post(
        QStringLiteral("Two City Comparison"), QStringLiteral("BaseCity"), QStringLiteral("Boston, MA"), true);
    ASSERT_TRUE(WaitForPasses(1));
    recorder->Post(QStringLiteral("Graphs"), QStringLiteral("SalaryLevel"), 75000.0, true);
    ASSERT_TRUE(WaitForPasses(2));

    const QList<Pass> passes = log->Passes();
    ASSERT_EQ(passes.size(), 2);
    EXPECT_EQ(Lines(passes[0]), (QStringList { QStringLiteral("BaseCity=Boston, MA"),
                                    QStringLiteral("DestinationCity=Paris, France"), QStringLiteral("JobId=7") }));
    EXPECT_EQ(passes[0].activity.ScreenName(), QStringLiteral("Two City Comparison"));
    EXPECT_EQ(passes[0].activity.OmbrantCode(), QStringLiteral("ZD"));
    EXPECT_EQ(passes[0].activity.LicenseCode(), QStringLiteral("C-100"));
    EXPECT_EQ(passes[0].activity.QelAccountId(), QStringLiteral("4711"));
    EXPECT_EQ(passes[0].key, kKey);
    // The usage time is expected to be the time of sending, to within a minute.
    EXPECT_LE(std::abs(passes[0].activity.UsageDateTime.secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(Lines(passes[1]), QStringList { QStringLiteral("SalaryLevel=75000") }) << "sent lines are not sent again";
    EXPECT_EQ(passes[1].activity.ScreenName(), QStringLiteral("Graphs"));
}

// The German default locale would write a decimal comma and another date order; the expected text
// is the same as under the C locale.
TEST_F(ActivityRecorderTest, ValuesBecomeTextOneWayWhateverTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto recorder = MakeRecorder(false);
    recorder->Post(QStringLiteral("S"), QStringLiteral("When"), QDateTime(QDate(2017, 3, 15), QTime(9, 30)), false);
    recorder->Post(QStringLiteral("S"), QStringLiteral("Salary"), 1234.4, false);
    recorder->Post(QStringLiteral("S"), QStringLiteral("Tie"), 2.5, false);
    recorder->Post(QStringLiteral("S"), QStringLiteral("Large"), 1234567.5L, false);
    recorder->Post(QStringLiteral("S"), QStringLiteral("Count"), 7, false);
    recorder->Post(QStringLiteral("S"), QStringLiteral("Negative"), -12, true);
    // Restored before the assertions, so a failing ASSERT cannot leave the German locale in place
    // for later tests.
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(WaitForPasses(1));
    // Worked: the date gives month/day/year; doubles are rounded to whole numbers with halves
    // going to the even neighbour, so 1234.4 gives 1234, 2.5 gives 2 and 1234567.5 gives 1234568.
    EXPECT_EQ(Lines(log->Passes()[0]),
        (QStringList { QStringLiteral("When=03/15/2017"), QStringLiteral("Salary=1234"), QStringLiteral("Tie=2"),
            QStringLiteral("Large=1234568"), QStringLiteral("Count=7"), QStringLiteral("Negative=-12") }));
}

TEST_F(ActivityRecorderTest, TheThreadStartsWithTheFirstFlushThatHasLines)
{
    auto recorder = MakeRecorder();
    recorder->FlushBuffer();
    EXPECT_FALSE(recorder->ThreadStarted()) << "an empty buffer neither wakes nor starts the thread";
    recorder->Post(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"), false);
    EXPECT_FALSE(recorder->ThreadStarted()) << "a post without flush only buffers";
    recorder->FlushBuffer();
    // Checked right after the flush with no wait, so the thread is expected to start within the
    // flushing call itself.
    EXPECT_TRUE(recorder->ThreadStarted());
    ASSERT_TRUE(WaitForPasses(1));

    auto flushingPost = MakeRecorder();
    // A post with its flush flag set is expected to start the thread just as FlushBuffer does.
    flushingPost->Post(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"), true);
    EXPECT_TRUE(flushingPost->ThreadStarted());
}

TEST_F(ActivityRecorderTest, NothingIsRecordedWithoutAnIdentityOrAService)
{
    // Without an identity, neither the flushing post nor the explicit flush starts the thread.
    auto anonymous = MakeRecorder(true, std::nullopt);
    anonymous->Post(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"), true);
    anonymous->FlushBuffer();
    EXPECT_FALSE(anonymous->ThreadStarted());

    // Taking the identity away again turns posting off.
    auto withdrawn = MakeRecorder();
    withdrawn->SetAccountIdentity(std::nullopt);
    withdrawn->Post(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"), true);
    EXPECT_FALSE(withdrawn->ThreadStarted());
    // Given back, only what is posted from then on is recorded.
    withdrawn->SetAccountIdentity(kIdentity);
    withdrawn->Post(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("2"), true);
    ASSERT_TRUE(WaitForPasses(1));
    // The "A" line posted while the identity was withdrawn is not expected to appear.
    EXPECT_EQ(Lines(log->Passes()[0]), QStringList { QStringLiteral("B=2") });

    // An empty factory leaves the recorder no way to make a service, so nothing starts even with
    // an identity set.
    TOmbrantActivityRecorder serviceless(true, {}, kKey);
    serviceless.SetAccountIdentity(kIdentity);
    serviceless.Post(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"), true);
    EXPECT_FALSE(serviceless.ThreadStarted());

    // With no thread ever started, freeing takes no time.
    const Clock::time_point start = Clock::now();
    anonymous.reset();
    EXPECT_LT(Clock::now() - start, 1s);
    // Only the withdrawn recorder's "B" post reached the service; anonymous and serviceless made
    // no call.
    EXPECT_EQ(log->calls, 1);
}

TEST_F(ActivityRecorderTest, AFailedPassIsDroppedAndTheNextFlushSendsOnlyNewLines)
{
    auto recorder = MakeRecorder();
    // Set without the lock because the recorder's thread does not exist yet; it starts with the
    // flushing post below.
    log->fail = true;
    recorder->Post(QStringLiteral("S"), QStringLiteral("Lost"), QStringLiteral("1"), true);
    // Waits on the call count, not on passes, since a failing call never adds a pass.
    ASSERT_TRUE(log->WaitFor([&] { return log->calls == 1; }));
    {
        // The thread now exists, so the flag is changed under the mutex.
        std::lock_guard lock(log->mutex);
        log->fail = false;
    }
    recorder->Post(QStringLiteral("S"), QStringLiteral("Kept"), QStringLiteral("2"), true);
    ASSERT_TRUE(WaitForPasses(1));
    // The dropped "Lost" line is not expected to be sent again with the next flush.
    EXPECT_EQ(Lines(log->Passes()[0]), QStringList { QStringLiteral("Kept=2") });
}

TEST_F(ActivityRecorderTest, AFlushDuringAPassGoesOutInTheNextPass)
{
    auto recorder = MakeRecorder();
    // Closed before the first flush starts the thread, so no lock is needed.
    log->gateOpen = false;
    recorder->Post(QStringLiteral("S"), QStringLiteral("First"), QStringLiteral("1"), true);
    // Once calls is 1, the thread is held inside the first call with only First in that pass.
    ASSERT_TRUE(log->WaitFor([&] { return log->calls == 1; }));
    // The thread is inside its call: these wait for the next pass.
    recorder->Post(QStringLiteral("S"), QStringLiteral("Second"), QStringLiteral("2"), false);
    recorder->Post(QStringLiteral("S"), QStringLiteral("Third"), QStringLiteral("3"), true);
    log->Open();
    ASSERT_TRUE(WaitForPasses(2));
    const QList<Pass> passes = log->Passes();
    EXPECT_EQ(Lines(passes[0]), QStringList { QStringLiteral("First=1") });
    // One unflushed and one flushed line posted during the first call are expected together in the
    // second pass.
    EXPECT_EQ(Lines(passes[1]), (QStringList { QStringLiteral("Second=2"), QStringLiteral("Third=3") }));
}

TEST_F(ActivityRecorderTest, AFullBufferDropsItsOldestLines)
{
    auto recorder = MakeRecorder(false);
    // Five more than the limit: with sorting off, the oldest five, Name0 to Name4, are expected to
    // be dropped, so the pass begins at Name5 and ends at the last one posted.
    const int posted = TOmbrantActivityRecorder::kMaxBufferedLines + 5;
    for (int i = 0; i < posted; ++i)
        recorder->Post(QStringLiteral("S"), QStringLiteral("Name%1").arg(i), i, false);
    recorder->FlushBuffer();
    ASSERT_TRUE(WaitForPasses(1));
    const QStringList lines = Lines(log->Passes()[0]);
    ASSERT_EQ(lines.size(), TOmbrantActivityRecorder::kMaxBufferedLines);
    EXPECT_EQ(lines.first(), QStringLiteral("Name5=5"));
    EXPECT_EQ(lines.last(), QStringLiteral("Name%1=%1").arg(posted - 1));
}

TEST_F(ActivityRecorderTest, ClosingSendsWhatIsStillBuffered)
{
    auto recorder = MakeRecorder();
    recorder->Post(QStringLiteral("S"), QStringLiteral("First"), QStringLiteral("1"), true);
    ASSERT_TRUE(WaitForPasses(1));
    recorder->Post(QStringLiteral("Graphs"), QStringLiteral("Unflushed"), QStringLiteral("2"), false);
    // Destroying the recorder is expected to send the unflushed line as its own pass under its
    // screen and to release the service before returning, so passes are read here without waiting.
    recorder.reset();
    const QList<Pass> passes = log->Passes();
    ASSERT_EQ(passes.size(), 2);
    EXPECT_EQ(Lines(passes[1]), QStringList { QStringLiteral("Unflushed=2") });
    EXPECT_EQ(passes[1].activity.ScreenName(), QStringLiteral("Graphs"));
    EXPECT_TRUE(log->serviceFreed);
}

// Two kinds of stuck call: one that notices cancellation, and one that ends only when a helper
// thread opens the gate 2 s after kSendTimeOnClose has run out.
TEST_F(ActivityRecorderTest, ClosingGivesTheLastPassItsTimeThenStopsTheCallAndJoinsTheThread)
{
    // Later than closing ever waited before it left a thread running.
    constexpr auto kCallEndsLater = 2s;
    const struct {
        const char* what;
        bool honourCancel;
    } cases[] = {
        { "a call that ends when told to stop", true },
        { "a call that ends only on its own", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new log for each case, so the earlier case's recorder and service cannot touch this
        // case's counters.
        log = std::make_shared<ServiceLog>();
        log->gateOpen = false;
        log->honourCancel = c.honourCancel;
        auto recorder = MakeRecorder();
        recorder->Post(QStringLiteral("S"), QStringLiteral("Stuck"), QStringLiteral("1"), true);
        ASSERT_TRUE(log->WaitFor([&] { return log->calls == 1; }));
        // The call ends a fixed time after closing began, whenever the
        // thread that ends it gets to run.
        const Clock::time_point start = Clock::now();
        std::thread callEnds;
        if (!c.honourCancel)
            callEnds = std::thread([this, start, kCallEndsLater] {
                std::this_thread::sleep_until(start + TOmbrantActivityRecorder::kSendTimeOnClose + kCallEndsLater);
                log->Open();
            });
        recorder.reset();
        const auto waited = Clock::now() - start;
        // Closing is expected to allow at least kSendTimeOnClose before it stops the call.
        EXPECT_GE(waited, TOmbrantActivityRecorder::kSendTimeOnClose) << "a last pass had its time to send";
        // Joined, never left running: what the thread kept is freed.
        EXPECT_TRUE(log->serviceFreed);
        if (c.honourCancel) {
            EXPECT_TRUE(log->sawCancel);
            // A call that honours cancellation is expected to end well within 5 s.
            EXPECT_LT(waited, 5s);
        } else {
            // Closing is expected to wait for a call that ends on its own rather than leave the
            // thread running.
            EXPECT_GE(waited, TOmbrantActivityRecorder::kSendTimeOnClose + kCallEndsLater) << "closing waited for it";
            callEnds.join();
        }
    }
}

} // namespace
