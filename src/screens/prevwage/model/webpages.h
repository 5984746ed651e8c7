#pragma once
// The two web pages of the prevailing-wage screen: the maker's census
// report for the destination and the current position, and the maker's
// salary-survey page. Their addresses, the one request each page makes (off
// the GUI thread, through the program's HTTP client) and what the census
// page shows for each outcome: the report itself or a short notice.

#include "boundedpage.h"
#include "comms/httpclient.h"
#include "foundation/workerthread.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <list>
#include <optional>
#include <stop_token>

// How long a page may take, connect included.
inline constexpr std::chrono::milliseconds kWebPageTimeout{30000};

// The services' base addresses: the settings, else the maker's web address.
QUrl CensusServiceBase();
QUrl SurveyServiceBase();
// The salary-survey page: the survey service's "/index.cfm".
QUrl SurveyPageUrl(const QUrl& base);

// What the census report is asked for.
struct TCensusQuery {
    int cityCode = 0;        // the destination city's code
    int jobNumber = 0;       // the position's job number for the census service
    QString accountNumber;   // the user's account; empty without one
    QString subscriptionCode;
};
// The census service's report page with its query, every value
// percent-encoded. The account number is sent only over https: to a plain
// http address (a test server on this computer) it goes empty.
QUrl CensusReportUrl(const QUrl& base, const TCensusQuery& query);
// The query for the destination and the current position, with the stored
// account and subscription code.
TCensusQuery CurrentCensusQuery(int cityCode, int jobNumber);

// The U.S. Virgin Islands, Puerto Rico and Guam: the census service has
// nothing for them, so they are never asked.
bool CensusServesState(int stateCode);

// The census page's notices, each one line of HTML.
namespace CensusNotice {
extern const QString Territories;  // Virgin Islands, Puerto Rico, Guam
extern const QString TimedOut;     // the service did not answer in time
extern const QString NoServer;     // an HTTP error or a failed TLS check
extern const QString NoConnection; // no connection to the service
} // namespace CensusNotice

// What a page view shows after its request: the page's HTML with the
// address it came from, or a notice (no address).
struct TWebPageView {
    QString html;
    QUrl url;
    bool IsNotice() const { return url.isEmpty(); }
};
// The census page for an answer: the page when it came (even empty), else
// the notice of the failure; a failure without a notice of its own shows
// its kind and words as escaped plain text. A page is bounded
// (BoundedPageHtml). A stop request ends the work at its next step (the
// page's text read, its tags, its parse, its writing), with a view that is
// not for showing.
TWebPageView CensusPageView(const THttpAnswer& answer, const std::stop_token& stop = {});
// The survey page: the page, or the notice that the server cannot be
// reached for any failure.
TWebPageView SurveyPageView(const THttpAnswer& answer, const std::stop_token& stop = {});
// The body as text, read as browsers read it (DecodeWebPage): its
// byte-order mark, else the charset the answer names, else the page's
// meta tag, else UTF-8.
QString PageText(const THttpAnswer& answer);

// A page request: GET, no proxy, ended after Timeout.
THttpRequest WebPageRequest(const QUrl& url, std::chrono::milliseconds timeout = kWebPageTimeout);

// The progress bar's position (0 to 100) for a progress report; none when
// the report says nothing (no total known, or a negative count).
std::optional<int> DownloadPosition(qint64 progress, qint64 progressMax);

// What a page shows for an answer (CensusPageView, SurveyPageView); a
// stop request means the view is no longer wanted.
using TPageViewOf = std::function<TWebPageView(const THttpAnswer& answer, const std::stop_token& stop)>;

// One page request at a time, sent on a thread of its own: the GUI keeps
// working meanwhile. The thread also makes the page's view, bounding a long
// page off the GUI thread. Its reports arrive on the thread the object
// lives on. A new Start cancels the request still running (its answer is
// dropped); freeing the object cancels and waits for the threads. A
// cancelled request ends within about 100 ms, and a page being read stops
// at its next step, so that neither a new page nor the program's end waits
// for one no longer wanted.
class TWebPageFetch : public QObject {
    Q_OBJECT
public:
    explicit TWebPageFetch(QObject* parent = nullptr);
    ~TWebPageFetch() override;

    void Start(THttpRequest request, TPageViewOf viewOf);
    void Cancel();
    // A request's answer is awaited.
    bool Running() const { return current_ != 0; }
    // No request's thread is left: every answer, a cancelled request's
    // too, was delivered or dropped.
    bool Idle() const { return runs_.empty(); }

Q_SIGNALS:
    void Progress(qint64 received, qint64 total);
    void Finished(const TWebPageView& view);

private:
    struct TRun {
        explicit TRun(quint64 runNumber) : number(runNumber) {}
        const quint64 number;
        TWorkerThread thread { "web page" };
    };
    // View: none when the run was stopped before it was made.
    void Deliver(quint64 run, const std::optional<TWebPageView>& view);

    // The request whose answer is awaited (0: none); numbers are never
    // used twice, so an answer dropped late is never taken for a newer one.
    quint64 current_ = 0;
    quint64 lastRun_ = 0;
    std::list<TRun> runs_;
};
