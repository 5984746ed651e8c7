#include "ombrantactivityrecorder.h"

#include "curlapi.h"
#include "ombrantactivityservice.h"
#include "settingskeys.h"

#include <QStringList>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The nice value of the posting thread: the lowest priority there is.
constexpr int kLowestPriority = 19;

// VarName followed by "=", the letters A to Z compared without their case.
bool IsLineOf(const QString& line, const QString& varName)
{
    if (line.size() <= varName.size() || line[varName.size()] != QLatin1Char('='))
        return false;
    for (qsizetype i = 0; i < varName.size(); ++i) {
        char16_t a = line[i].unicode();
        char16_t b = varName[i].unicode();
        if (a >= u'a' && a <= u'z')
            a -= u'a' - u'A';
        if (b >= u'a' && b <= u'z')
            b -= u'a' - u'A';
        if (a != b)
            return false;
    }
    return true;
}

bool LessIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

struct TOmbrantActivityRecorder::TPostActivity {
    // Cancelled: the posting thread's stop request; once it is made,
    // closing no longer waits for a call under way.
    TPostActivity(bool sortVariables, const TActivityServiceMaker& makeService, QString accessKey,
        std::stop_token cancelled)
        : SortVariables(sortVariables), AccessKey(std::move(accessKey))
    {
        Service = makeService([cancelled] { return cancelled.stop_requested(); });
    }

    void Execute(const std::stop_token& cancelled);

    const bool SortVariables;
    const QString AccessKey;
    std::unique_ptr<OmbrantActivityServiceSoap> Service;

    // ActivityLock guards everything down to Terminated.
    std::mutex ActivityLock;
    std::condition_variable SuspendEventSet;
    bool SuspendEvent = false; // manual reset: set, there is something to send
    QStringList Buffer;
    QString ScreenName;
    std::optional<TAccountIdentity> Identity;
    bool Terminated = false;

    // The posting thread's own.
    OmbrantActivity Activity;
};

void TOmbrantActivityRecorder::TPostActivity::Execute(const std::stop_token& cancelled)
{
    setpriority(PRIO_PROCESS, id_t(gettid()), kLowestPriority);
    for (;;) {
        Activity.UsageDateTime = QDateTime::currentDateTime();
        ArrayOfString Parameters;
        {
            std::lock_guard lock(ActivityLock);
            if (SortVariables)
                std::stable_sort(Buffer.begin(), Buffer.end(), LessIgnoringCase);
            Parameters = Buffer;
            Buffer.clear();
            Activity.ScreenName = ScreenName;
            // Copied here, under the lock, so that a change of identity
            // never meets a pass half way.
            if (Identity) {
                Activity.OmbrantCode = Identity->programCode;
                Activity.LicenseCode = Identity->customerCode;
                Activity.QelAccountId = Identity->accountNumber;
            }
            SuspendEvent = false;
        }
        Activity.Parameters = Parameters;
        if (!Parameters.isEmpty() && Service && !cancelled.stop_requested()) {
            // A failed pass is dropped with its lines; nobody is told.
            try {
                Service->SaveOmbrantActivity(Activity, AccessKey);
            } catch (...) {
            }
        }
        std::unique_lock lock(ActivityLock);
        SuspendEventSet.wait(lock, [this] { return SuspendEvent || Terminated; });
        // A terminating thread first sends what was posted meanwhile.
        if (Terminated && Buffer.isEmpty())
            return;
    }
}

TOmbrantActivityRecorder::TOmbrantActivityRecorder(
    bool SortVariables, const TActivityServiceMaker& makeService, QString accessKey)
{
    if (!makeService)
        return;
    // libcurl is set up here, on the GUI thread, before the thread can use it.
    EnsureCurlGlobalInit();
    postActivity_ =
        std::make_unique<TPostActivity>(SortVariables, makeService, std::move(accessKey), posting_.StopToken());
}

TOmbrantActivityRecorder::~TOmbrantActivityRecorder()
{
    // A thread that never started is discarded without ever running.
    if (!posting_.Started())
        return;
    TPostActivity& state = *postActivity_;
    {
        // The thread sends what is still buffered in a last pass, and may
        // take a while for it.
        std::lock_guard lock(state.ActivityLock);
        state.Terminated = true;
        state.SuspendEvent = true;
        state.SuspendEventSet.notify_all();
    }
    // Then a call still under way is told to stop: the service asks at
    // least every 100 ms, so the thread ends at once and is joined.
    posting_.Stop(kSendTimeOnClose);
}

void TOmbrantActivityRecorder::SetAccountIdentity(const std::optional<TAccountIdentity>& identity)
{
    accountIdentity_ = identity;
    if (!identity || !postActivity_)
        return;
    std::lock_guard lock(postActivity_->ActivityLock);
    postActivity_->Identity = identity;
}

void TOmbrantActivityRecorder::StartThread()
{
    // Without a thread now, the lines wait for the next flush.
    posting_.Start([state = postActivity_.get()](std::stop_token cancelled) { state->Execute(cancelled); });
}

void TOmbrantActivityRecorder::Post(
    const QString& Screen, const QString& VarName, const QString& Value, bool FlushBuffer)
{
    if (!accountIdentity_ || !postActivity_)
        return;
    TPostActivity& state = *postActivity_;
    std::lock_guard lock(state.ActivityLock);
    const QString line = VarName + QLatin1Char('=') + Value;
    const auto found = std::find_if(
        state.Buffer.begin(), state.Buffer.end(), [&](const QString& old) { return IsLineOf(old, VarName); });
    if (found != state.Buffer.end()) {
        *found = line;
    } else {
        if (state.Buffer.size() >= kMaxBufferedLines)
            state.Buffer.removeFirst();
        state.Buffer.append(line);
    }
    state.ScreenName = Screen;
    if (FlushBuffer) {
        state.SuspendEvent = true;
        state.SuspendEventSet.notify_all();
        StartThread();
    }
}

void TOmbrantActivityRecorder::FlushBuffer()
{
    if (!accountIdentity_ || !postActivity_)
        return;
    TPostActivity& state = *postActivity_;
    std::lock_guard lock(state.ActivityLock);
    if (state.Buffer.isEmpty())
        return;
    state.SuspendEvent = true;
    state.SuspendEventSet.notify_all();
    StartThread();
}

std::unique_ptr<TActivityRecorder> MakeOmbrantActivityRecorder()
{
    const QString base = ActivityServiceBaseAddress(Setting::ActivityServiceURL.Read());
    TActivityServiceMaker makeService;
    if (!base.isEmpty())
        makeService = [base](std::function<bool()> cancelled) {
            auto client = std::make_unique<TSoapClient>(QUrl(base));
            client->SetCancelTest(std::move(cancelled));
            return GetOmbrantActivityServiceSoap(base, true, QString(), std::move(client));
        };
    auto recorder = std::make_unique<TOmbrantActivityRecorder>(true, makeService, Setting::ActivityServiceKey.Read());
    recorder->SetAccountIdentity(AccountIdentity());
    return recorder;
}
