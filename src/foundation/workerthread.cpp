/*
 * Runs one job on a named std::thread. Stop waits on a condition variable for the job's end flag
 * during the grace period, then requests stop and joins.
 */
#include "workerthread.h"

#include <pthread.h>
#include <system_error>

namespace {

// The longest thread name the system keeps, its terminating zero aside.
constexpr std::size_t kThreadNameLength = 15;

} // namespace

TWorkerThread::TWorkerThread(std::string name) : name_(std::move(name))
{
}

TWorkerThread::~TWorkerThread()
{
    Stop();
}

bool TWorkerThread::Start(TJob job)
{
    if (started_)
        return false;
    try {
        thread_ = std::thread([this, job = std::move(job)] {
            // Linux keeps at most 15 characters and the call fails on a longer name, so the name
            // is cut.
            pthread_setname_np(pthread_self(), name_.substr(0, kThreadNameLength).c_str());
            job(stop_.get_token());
            {
                std::lock_guard lock(lock_);
                // The flag is set under the lock before notifying, so a Stop inside wait_for
                // cannot miss the end.
                finished_ = true;
            }
            ended_.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    // Set only once the thread exists, so a failed Start can be tried again.
    started_ = true;
    return true;
}

void TWorkerThread::Stop(std::chrono::milliseconds grace)
{
    if (!thread_.joinable())
        return;
    if (grace.count() > 0) {
        std::unique_lock lock(lock_);
        ended_.wait_for(lock, grace, [this] { return finished_; });
    }
    stop_.request_stop();
    thread_.join();
}

void TWorkerThread::Join()
{
    if (thread_.joinable())
        thread_.join();
}
