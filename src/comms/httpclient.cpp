/*
 * Performs HTTP GET and POST requests through libcurl, handling redirects itself rather than
 * letting libcurl follow them. SendHttpRequest checks each address with HttpAddressAllowed, works
 * out the time left before one overall deadline and calls Transfer. Transfer sets up a fresh easy
 * handle, runs it and maps the resulting CURLcode to a THttpFailure. TransferState is shared with
 * the WriteBody and Progress callbacks: it collects the body under maxAnswerBytes, reports
 * progress and asks the request's cancel test. Every redirect target goes back through the address
 * check, so a redirect cannot lead to plain http on another host.
 */
#include "httpclient.h"

#include "curlapi.h"

#include <QHostAddress>
#include <algorithm>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// How often, at the least, a transfer asks its cancel test: a closing
// program waits for the calls still under way.
constexpr std::chrono::milliseconds kCancelPollInterval{100};

// These deleters free the handle and the header list on every return path of Transfer.
struct CurlEasyDeleter {
    void operator()(CURL* handle) const { CurlApi::EasyCleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { CurlApi::SlistFreeAll(list); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// https uses 443 and every other scheme 80, so an explicit default port compares equal to an
// address that gives no port.
int DefaultPort(const QUrl& url)
{
    return url.scheme() == QLatin1String("https") ? 443 : 80;
}

bool IsLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Only these five statuses count as redirects; 300 and 304 are returned as ordinary answers.
bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

THttpAnswer Failed(THttpFailure failure, const QString& error)
{
    THttpAnswer answer;
    answer.failure = failure;
    answer.error = error;
    return answer;
}

// What one transfer collects while it runs.
struct TransferState {
    const THttpRequest* request = nullptr;
    QByteArray body;
    bool tooLarge = false;
};

// The size test runs before appending. With a limit of 1000 and 900 bytes held, a 200-byte chunk
// would make 1100, so tooLarge is set and 0 is returned. libcurl treats that as a write error,
// which FailureOf reports as AnswerTooLarge; reaching exactly the limit is allowed.
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<TransferState*>(user);
    const size_t bytes = size * count;
    if (state->body.size() + qint64(bytes) > state->request->maxAnswerBytes) {
        state->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    state->body.append(data, qsizetype(bytes));
    return bytes;
}

// Both callbacks are optional. A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK,
// which FailureOf reports as Cancelled.
int Progress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t)
{
    const auto* state = static_cast<TransferState*>(user);
    if (state->request->progress)
        state->request->progress(qint64(downloaded), qint64(downloadTotal));
    return state->request->cancelled && state->request->cancelled() ? 1 : 0;
}

// A write error counts as too large only when WriteBody set the flag. FILESIZE_EXCEEDED covers
// answers whose announced size is already over the limit.
THttpFailure FailureOf(CURLcode code, bool tooLarge)
{
    switch (code) {
    case CURLE_OK:
        return THttpFailure::None;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return THttpFailure::RefusedAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return THttpFailure::CouldNotResolve;
    case CURLE_COULDNT_CONNECT:
        return THttpFailure::CouldNotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return THttpFailure::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return THttpFailure::Tls;
    case CURLE_ABORTED_BY_CALLBACK:
        return THttpFailure::Cancelled;
    case CURLE_FILESIZE_EXCEEDED:
        return THttpFailure::AnswerTooLarge;
    case CURLE_WRITE_ERROR:
        return tooLarge ? THttpFailure::AnswerTooLarge : THttpFailure::Other;
    default:
        return THttpFailure::Other;
    }
}

// libcurl reads a timeout of 0 as no limit at all, so a deadline that has just run out is sent as
// 1 ms instead.
long Milliseconds(std::chrono::milliseconds duration)
{
    return long(std::max<std::chrono::milliseconds::rep>(1, duration.count()));
}

// One request to one address; redirects are the caller's.
// Redirect: where a redirect answer points, else empty.
THttpAnswer Transfer(const THttpRequest& request, THttpMethod method, const QUrl& url, const QByteArray& body,
    std::chrono::milliseconds remaining, QUrl& redirect)
{
    CurlEasy curl(CurlApi::EasyInit());
    if (!curl)
        return Failed(THttpFailure::Other, QStringLiteral("The HTTP client could not be started."));
    CURL* handle = curl.get();
    TransferState state;
    state.request = &request;
    // Zero-filled so that an empty first character means libcurl left no detail.
    char errorText[CURL_ERROR_SIZE] = {};

    const QByteArray address = url.toEncoded();
    CurlApi::EasySetOpt(handle, CURLOPT_URL, address.constData());
    CurlApi::EasySetOpt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Following is left to SendHttpRequest, so each hop passes the address check and shares the
    // one deadline.
    CurlApi::EasySetOpt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // libcurl then avoids signals for its timeouts, which matters when requests run on threads
    // other than the main one.
    CurlApi::EasySetOpt(handle, CURLOPT_NOSIGNAL, 1L);
    CurlApi::EasySetOpt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    CurlApi::EasySetOpt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // The connect limit never exceeds the time left for the whole request.
    CurlApi::EasySetOpt(handle, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(std::min(request.connectTimeout, remaining)));
    CurlApi::EasySetOpt(handle, CURLOPT_TIMEOUT_MS, Milliseconds(remaining));
    // This rejects answers whose announced size is too large; WriteBody catches bodies that grow
    // past the limit without announcing their size.
    CurlApi::EasySetOpt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxAnswerBytes));
    CurlApi::EasySetOpt(handle, CURLOPT_USERAGENT, "Zentrimo");
    CurlApi::EasySetOpt(handle, CURLOPT_ERRORBUFFER, errorText);
    CurlApi::EasySetOpt(handle, CURLOPT_WRITEFUNCTION, WriteBody);
    CurlApi::EasySetOpt(handle, CURLOPT_WRITEDATA, &state);
    CurlApi::EasySetOpt(handle, CURLOPT_NOPROGRESS, 0L);
    CurlApi::EasySetOpt(handle, CURLOPT_XFERINFOFUNCTION, Progress);
    CurlApi::EasySetOpt(handle, CURLOPT_XFERINFODATA, &state);

    const QByteArray proxyAddress = request.proxyAddress.toUtf8();
    const QByteArray proxyUser = request.proxyUser.toUtf8();
    const QByteArray proxyPassword = request.proxyPassword.toUtf8();
    switch (request.proxy) {
    case THttpProxy::None:
        // An empty proxy string makes libcurl ignore any proxy set in the environment.
        CurlApi::EasySetOpt(handle, CURLOPT_PROXY, "");
        break;
    case THttpProxy::System:
        break; // libcurl reads the environment itself
    case THttpProxy::Given:
        CurlApi::EasySetOpt(handle, CURLOPT_PROXY, proxyAddress.constData());
        if (!proxyUser.isEmpty()) {
            CurlApi::EasySetOpt(handle, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            CurlApi::EasySetOpt(handle, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
        break;
    }

    curl_slist* headerList = nullptr;
    QList<QByteArray> headerLines;
    for (const auto& [name, value] : request.headers)
        headerLines << name + ": " + value;
    // A POST body goes at once, without waiting for a "100 Continue".
    headerLines << QByteArrayLiteral("Expect:");
    for (const QByteArray& line : headerLines)
        headerList = CurlApi::SlistAppend(headerList, line.constData());
    // libcurl does not copy the header list, so CurlList keeps it alive until Transfer returns.
    CurlList headers(headerList);
    CurlApi::EasySetOpt(handle, CURLOPT_HTTPHEADER, headerList);

    if (method == THttpMethod::Post) {
        CurlApi::EasySetOpt(handle, CURLOPT_POST, 1L);
        // libcurl does not copy POSTFIELDS, so the body must outlive the transfer. The explicit
        // size sends binary data containing NUL bytes whole.
        CurlApi::EasySetOpt(handle, CURLOPT_POSTFIELDS, body.constData());
        CurlApi::EasySetOpt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    } else {
        CurlApi::EasySetOpt(handle, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode code = CurlApi::EasyPerformPolling(handle, kCancelPollInterval);
    THttpAnswer answer;
    answer.url = url;
    long status = 0;
    // Read on failure too; it stays 0 when no answer arrived.
    CurlApi::EasyGetInfo(handle, CURLINFO_RESPONSE_CODE, &status);
    answer.status = int(status);
    answer.failure = FailureOf(code, state.tooLarge);
    if (answer.failure != THttpFailure::None) {
        // An answer over the limit gets its own message; otherwise libcurl's detailed text is
        // used, or the generic text for the code when there is none.
        answer.error = answer.failure == THttpFailure::AnswerTooLarge
                           ? QStringLiteral("The answer is larger than %1 bytes.").arg(request.maxAnswerBytes)
                           : QString::fromUtf8(errorText[0] ? errorText : CurlApi::EasyStrError(code));
        return answer;
    }
    const char* contentType = nullptr;
    if (CurlApi::EasyGetInfo(handle, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        answer.contentType = contentType;
    // The body is kept only on this success path; failed answers return without it.
    answer.body = std::move(state.body);
    if (IsRedirect(answer.status)) {
        const char* next = nullptr;
        // libcurl gives the redirect target as an absolute address, with relative Location headers
        // already resolved against the request address.
        if (CurlApi::EasyGetInfo(handle, CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next)
            redirect = QUrl::fromEncoded(next);
    }
    return answer;
}

} // namespace

bool HttpAddressAllowed(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && IsLoopbackHost(url.host());
}

bool SameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(DefaultPort(a)) == b.port(DefaultPort(b));
}

THttpAnswer SendHttpRequest(const THttpRequest& request)
{
    EnsureCurlGlobalInit();
    // One deadline spans every hop, so redirects cannot stretch the total time.
    const Clock::time_point deadline = Clock::now() + request.totalTimeout;
    THttpMethod method = request.method;
    QUrl url = request.url;
    QByteArray body = request.body;
    for (int redirects = 0;; ++redirects) {
        if (!HttpAddressAllowed(url))
            return Failed(THttpFailure::RefusedAddress,
                QStringLiteral("Only https addresses (or http on this computer) are allowed."));
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (remaining.count() <= 0)
            return Failed(THttpFailure::TimedOut, QStringLiteral("The request took too long."));
        QUrl redirect;
        THttpAnswer answer = Transfer(request, method, url, body, remaining, redirect);
        // With maxRedirects 0 the redirect answer goes back to the caller as it is, not as an
        // error.
        if (answer.failure != THttpFailure::None || redirect.isEmpty() || request.maxRedirects == 0)
            return answer;
        // With maxRedirects 2, the first two redirects are followed and a third redirect answer
        // fails.
        if (redirects >= request.maxRedirects)
            return Failed(THttpFailure::TooManyRedirects, QStringLiteral("The server redirected too often."));
        // As browsers do: the older redirects turn a POST into a GET.
        if (method == THttpMethod::Post && answer.status != 307 && answer.status != 308) {
            method = THttpMethod::Get;
            body.clear();
        }
        // The new address is checked again at the top of the loop before anything is sent to it.
        url = redirect;
    }
}
