#pragma once
// Background work: one job on a thread of its own, so that the GUI thread
// goes on meanwhile (network calls, reading the area data). The job is
// given a stop request; whatever it has for the GUI thread goes there as a
// queued call (HandBack). Its owner ends it with Stop: a grace period in
// which the job may end by itself, then the stop request, then the join.
// A worker thread is never left running (never detached): it cannot meet
// the program's objects being freed at exit.
//
// A job catches its own failures: the thread is their edge, and a failure
// that escapes it ends the program.

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>

class TWorkerThread {
public:
    using TJob = std::function<void(std::stop_token stop)>;

    // Name: what the system's thread lists and a debugger show (its first
    // 15 characters). Nothing runs before Start.
    explicit TWorkerThread(std::string name);
    // Stop without grace.
    ~TWorkerThread();
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // Runs Job on the thread. False, with nothing run, when a job was
    // started already or the system gives no thread now (a later Start
    // may succeed).
    bool Start(TJob job);
    bool Started() const { return started_; }

    // The job's stop request, to be handed on before the job starts (a
    // network call's cancel test).
    std::stop_token StopToken() const { return stop_.get_token(); }
    void RequestStop() { stop_.request_stop(); }

    // Lets the job end by itself for at most Grace, then requests it to
    // stop and waits until the thread has ended. Jobs honour the request
    // within a moment: a network call asks its cancel test at least every
    // 100 ms.
    void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(0));
    // Waits until the job has ended by itself.
    void Join();

private:
    const std::string name_;
    std::stop_source stop_;
    std::mutex lock_;
    std::condition_variable ended_;
    bool finished_ = false;
    bool started_ = false;
    std::thread thread_;
};

// Runs Call on Receiver's thread (the GUI thread), from its event loop,
// after what was queued there before; never once Receiver is freed. The
// worker that hands back to Receiver is stopped before Receiver goes: its
// owner's Stop comes first.
template <typename Call> void HandBack(QObject* receiver, Call&& call)
{
    QMetaObject::invokeMethod(receiver, std::forward<Call>(call), Qt::QueuedConnection);
}
