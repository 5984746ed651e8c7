#include "webpages.h"

#include "comms/accountidentity.h"
#include "comms/settingskeys.h"
#include "foundation/systemservices.h"
#include "pageencoding.h"

#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace {

const QString kCensusPath = QStringLiteral("/dvdclientservices/report/zdcensus");
const QString kSurveyPath = QStringLiteral("/index.cfm");

QString Notice(const char* text)
{
    return QStringLiteral("<font face=\"arial\" color=\"maroon\" size=\"2\">") + QString::fromLatin1(text) +
           QStringLiteral("</font>");
}

QUrl ServiceBase(const TSetting<QString>& setting)
{
    const QString stored = setting.Read().trimmed();
    return QUrl(stored.isEmpty() ? MakerWebAddress() : stored);
}

// Base address + Path: the base's own path is kept in front.
QUrl WithPath(const QUrl& base, const QString& path)
{
    QUrl url = base;
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

// The words of a failure that has no notice of its own.
QString FailureKind(THttpFailure failure)
{
    switch (failure) {
    case THttpFailure::RefusedAddress: return QStringLiteral("ERefusedAddress");
    case THttpFailure::TooManyRedirects: return QStringLiteral("ETooManyRedirects");
    case THttpFailure::AnswerTooLarge: return QStringLiteral("EAnswerTooLarge");
    case THttpFailure::Cancelled: return QStringLiteral("ECancelled");
    default: return QStringLiteral("EHttpError");
    }
}

} // namespace

namespace CensusNotice {
const QString Territories =
    Notice("Census data is not available for the United States Virgin Islands, Puerto Rico or Guam.");
const QString TimedOut = Notice("The census data did not load in a timely manner. Please try again.");
const QString NoServer =
    Notice("Unable to communicate with the server. Please check your internet connection and try again.");
const QString NoConnection = Notice("You must have an internet connection to view census data.");
} // namespace CensusNotice

QUrl CensusServiceBase()
{
    return ServiceBase(Setting::CensusServiceURL);
}

QUrl SurveyServiceBase()
{
    return ServiceBase(Setting::SurveyServiceURL);
}

QUrl SurveyPageUrl(const QUrl& base)
{
    return WithPath(base, kSurveyPath);
}

QUrl CensusReportUrl(const QUrl& base, const TCensusQuery& query)
{
    const bool secure = base.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const QPair<QString, QString> items[] = {
        {QStringLiteral("qelcityid"), QString::number(query.cityCode)},
        {QStringLiteral("qelJobId"), QString::number(query.jobNumber)},
        {QStringLiteral("accountid"), secure ? query.accountNumber : QString()},
        {QStringLiteral("subscriptioncode"), query.subscriptionCode},
    };
    // Every byte but the unreserved ones encoded, so that a blank, "&", "="
    // or "+" in a value stays inside that value.
    QByteArray encoded;
    for (const auto& [key, value] : items) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    QUrl url = WithPath(base, kCensusPath);
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

TCensusQuery CurrentCensusQuery(int cityCode, int jobNumber)
{
    const std::optional<TAccountIdentity> identity = AccountIdentity();
    return {cityCode, jobNumber, identity ? identity->accountNumber : QString(),
            Setting::CensusSubscriptionCode.Read()};
}

bool CensusServesState(int stateCode)
{
    return stateCode < 71 || stateCode > 73;
}

QString PageText(const THttpAnswer& answer)
{
    return DecodeWebPage(answer.contentType, answer.body);
}

namespace {

// The page of an answer, bounded: nothing once it is no longer wanted.
QString BoundedPage(const THttpAnswer& answer, const std::stop_token& stop)
{
    const QString text = PageText(answer);
    return stop.stop_requested() ? QString() : BoundedPageHtml(text, stop);
}

} // namespace

TWebPageView CensusPageView(const THttpAnswer& answer, const std::stop_token& stop)
{
    switch (answer.failure) {
    case THttpFailure::None:
        if (answer.status >= 400)
            return {CensusNotice::NoServer, {}};
        return {BoundedPage(answer, stop), answer.url};
    case THttpFailure::TimedOut: return {CensusNotice::TimedOut, {}};
    case THttpFailure::Tls: return {CensusNotice::NoServer, {}};
    case THttpFailure::CouldNotResolve:
    case THttpFailure::CouldNotConnect: return {CensusNotice::NoConnection, {}};
    default: break;
    }
    // The failure's words come from outside (a server, a library): shown
    // as text, never as markup.
    return {(FailureKind(answer.failure) + QLatin1Char(' ') + answer.error).toHtmlEscaped(), {}};
}

TWebPageView SurveyPageView(const THttpAnswer& answer, const std::stop_token& stop)
{
    if (answer.failure == THttpFailure::None && answer.status < 400)
        return {BoundedPage(answer, stop), answer.url};
    return {CensusNotice::NoServer, {}};
}

THttpRequest WebPageRequest(const QUrl& url, std::chrono::milliseconds timeout)
{
    THttpRequest request;
    request.url = url;
    request.proxy = THttpProxy::None;
    request.connectTimeout = std::min(request.connectTimeout, timeout);
    request.totalTimeout = timeout;
    return request;
}

std::optional<int> DownloadPosition(qint64 progress, qint64 progressMax)
{
    if (progressMax <= 0 || progress < 0)
        return std::nullopt;
    return int(std::lround(double(std::min(progress, progressMax)) * 100.0 / double(progressMax)));
}

// ----------------------------------------------------------- the fetch

TWebPageFetch::TWebPageFetch(QObject* parent) : QObject(parent) {}

TWebPageFetch::~TWebPageFetch()
{
    // All are told at once, then each is waited for.
    for (TRun& run : runs_)
        run.thread.RequestStop();
    runs_.clear();
}

void TWebPageFetch::Cancel()
{
    for (TRun& run : runs_)
        if (run.number == current_)
            run.thread.RequestStop();
    current_ = 0;
}

void TWebPageFetch::Start(THttpRequest request, TPageViewOf viewOf)
{
    Cancel();
    TRun& run = runs_.emplace_back(++lastRun_);
    current_ = run.number;
    const std::stop_token cancelled = run.thread.StopToken();
    request.cancelled = [cancelled] { return cancelled.stop_requested(); };
    // Only changes are passed on: libcurl reports many times a second.
    request.progress = [this, number = run.number, cancelled, last = std::pair<qint64, qint64>(-1, -1)](
                           qint64 received, qint64 total) mutable {
        if (cancelled.stop_requested() || last == std::pair(received, total))
            return;
        last = {received, total};
        HandBack(this, [this, number, received, total] {
            if (number == current_)
                Q_EMIT Progress(received, total);
        });
    };
    const bool started =
        run.thread.Start([this, number = run.number, request = std::move(request), viewOf](std::stop_token stop) {
            const THttpAnswer answer = SendHttpRequest(request);
            // A page no longer wanted is not read, or not read further
            // than the step it is at; what was made of it is dropped.
            std::optional<TWebPageView> view;
            if (!stop.stop_requested())
                view = viewOf(answer, stop);
            if (stop.stop_requested())
                view.reset();
            HandBack(this, [this, number, view = std::move(view)] { Deliver(number, view); });
        });
    if (!started) {
        // No thread to be had now: the request fails.
        THttpAnswer none;
        none.failure = THttpFailure::Other;
        none.error = QStringLiteral("No thread for the request.");
        HandBack(this, [this, number = run.number, view = viewOf(none, {})] { Deliver(number, view); });
    }
}

void TWebPageFetch::Deliver(quint64 run, const std::optional<TWebPageView>& view)
{
    // The thread handed this back as its last act: it ends at once.
    runs_.remove_if([run](const TRun& each) { return each.number == run; });
    // A run is stopped only once it is no longer the current one.
    if (run != current_ || !view)
        return;
    current_ = 0;
    Q_EMIT Finished(*view);
}
