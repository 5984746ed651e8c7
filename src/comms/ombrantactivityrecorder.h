#pragma once
// The usage-activity recorder: screens post name=value facts under their
// screen's name from the GUI thread; one background thread, started by the
// first flush, sends what was buffered as one usage record per flush to the
// maker's activity service. Posting costs the GUI thread one locked list
// operation; sending never blocks it and its failures are silent (the lines
// of a failed pass are dropped).
//
// Nothing is recorded, and the thread never starts, until an account
// identity is set, nor at all when the recorder has no service to send to.
// Freeing the recorder lets the thread send what is still buffered once
// more, for at most kSendTimeOnClose; then the call under way is told to
// stop (the service's call asks at least every 100 ms) and the thread is
// joined, never left running.

#include "accountidentity.h"

#include "foundation/activityrecorder.h"
#include "foundation/workerthread.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class OmbrantActivityServiceSoap;

// Makes the service proxy the thread sends through, on the GUI thread when
// the recorder is made. Cancelled turns true when the program is closing and
// a call under way must end; the service asks it at least every 100 ms.
using TActivityServiceMaker =
    std::function<std::unique_ptr<OmbrantActivityServiceSoap>(std::function<bool()> cancelled)>;

class TOmbrantActivityRecorder : public TActivityRecorder {
public:
    // SortVariables: each pass sends its lines in ascending order, letter
    // case ignored. MakeService: none means posting stays off.
    TOmbrantActivityRecorder(bool SortVariables, const TActivityServiceMaker& makeService, QString accessKey);
    ~TOmbrantActivityRecorder() override;
    TOmbrantActivityRecorder(const TOmbrantActivityRecorder&) = delete;
    TOmbrantActivityRecorder& operator=(const TOmbrantActivityRecorder&) = delete;

    // Turns posting on with the identity's codes in every record, or off
    // again with none (the codes of the records stay as they were).
    void SetAccountIdentity(const std::optional<TAccountIdentity>& identity);

    using TActivityRecorder::Post;
    void Post(const QString& Screen, const QString& VarName, const QString& Value, bool FlushBuffer) override;
    void FlushBuffer() override;

    bool ThreadStarted() const { return posting_.Started(); }

    // At most this many lines wait to be sent; a further one drops the oldest.
    static constexpr int kMaxBufferedLines = 1000;
    // How long closing lets a last pass send before it stops the call:
    // well below 5 s, so that the program ends within 5 s of closing
    // whatever the service does.
    static constexpr std::chrono::milliseconds kSendTimeOnClose { 3000 };

private:
    // What the GUI thread and the posting thread share.
    struct TPostActivity;

    // Starts the thread when it has not run yet; the lock is held.
    void StartThread();

    std::optional<TAccountIdentity> accountIdentity_;
    // Made before the thread and freed after it: the thread is joined first.
    std::unique_ptr<TPostActivity> postActivity_;
    TWorkerThread posting_ { "Ombrant" };
};

// The program's recorder: sorting on; the service at the address of the
// setting "ActivityServiceURL" (none when it is empty or unusable, and then
// nothing is ever sent), read through its description, with the access key
// of "ActivityServiceKey"; the account identity of the settings.
std::unique_ptr<TActivityRecorder> MakeOmbrantActivityRecorder();
