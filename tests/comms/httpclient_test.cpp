// The program's HTTP client against a server on this computer: what goes
// out, what comes back, and every bound it keeps.

#include "comms/curlapi.h"
#include "comms/httpclient.h"
#include "support/closedport.h"
#include "support/loopbackhttpserver.h"

#include <QFile>
#include <QUrlQuery>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Reports whether any line of this process's memory map contains the name, that is, whether a
// library of that name is loaded. A map that cannot be opened counts as not loaded.
bool LibraryMapped(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// Starting the program does not map libcurl (and the libraries it brings):
// the first connection does, and its calls then reach the library.
TEST(CurlLibrary, IsLoadedWhenAConnectionFirstNeedsIt)
{
    // Holds only if no earlier test in the same process has made a connection or set curl up.
    EXPECT_FALSE(LibraryMapped("libcurl"));
    EnsureCurlGlobalInit();
    ASSERT_TRUE(CurlApi::Available());
    EXPECT_TRUE(LibraryMapped("libcurl"));

    CURL* handle = CurlApi::EasyInit();
    ASSERT_NE(handle, nullptr);
    // Nothing listens on port 1 of the loopback address, so the transfer must fail to connect.
    // NOPROXY "*" keeps any proxy out of the attempt, and the 1000 ms timeout bounds the wait.
    EXPECT_EQ(CurlApi::EasySetOpt(handle, CURLOPT_TIMEOUT_MS, 1000L), CURLE_OK);
    EXPECT_EQ(CurlApi::EasySetOpt(handle, CURLOPT_URL, "http://127.0.0.1:1/"), CURLE_OK);
    EXPECT_EQ(CurlApi::EasySetOpt(handle, CURLOPT_NOPROXY, "*"), CURLE_OK);
    EXPECT_EQ(CurlApi::EasyPerform(handle), CURLE_COULDNT_CONNECT);
    long status = -1;
    // A transfer that never connected has no response code, and curl reports it as 0.
    EXPECT_EQ(CurlApi::EasyGetInfo(handle, CURLINFO_RESPONSE_CODE, &status), CURLE_OK);
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(CurlApi::EasyStrError(CURLE_COULDNT_CONNECT), "Couldn't connect to server");
    CurlApi::EasyCleanup(handle);
}

// Fixture for tests that send through SendHttpRequest to a LoopbackHttpServer. Each test gets a
// fresh server and installs its own handler before sending.
class HttpClient : public ::testing::Test {
protected:
    HttpClient()
    {
        // The environment of whoever runs the tests must not route them.
        for (const char* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                 "no_proxy", "NO_PROXY" })
            qunsetenv(name);
    }

    // Builds a request aimed at the given path on this test's server. Method, bounds and proxy
    // keep the defaults THttpRequest gives them.
    THttpRequest Get(const QString& path) const
    {
        THttpRequest request;
        request.url = server.Url(path);
        return request;
    }

    LoopbackHttpServer server;
};

// Shorthand for a scripted server answer with status, body and extra headers. Other fields such as
// contentType, withoutLength and never keep their defaults.
ScriptedAnswer Answer(int status, QByteArray body = {}, QList<QPair<QByteArray, QByteArray>> headers = {})
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.headers = std::move(headers);
    return answer;
}

TEST_F(HttpClient, SendsTheRequestAndGivesTheAnswer)
{
    // The handler answers 201 to POST and 200 otherwise and echoes the request target. The body
    // therefore shows exactly which path and query reached the server.
    server.SetHandler([](const RecordedRequest& request) {
        ScriptedAnswer answer = Answer(request.method == "POST" ? 201 : 200, "page of " + request.target);
        answer.contentType = "text/html; charset=utf-8";
        return answer;
    });

    THttpRequest get = Get(QStringLiteral("/census/report.asp"));
    QUrlQuery query;
    // The value holds spaces, an apostrophe, a comma and an ampersand. In the expected target
    // below, spaces go out as %20 and the ampersand as %26, while the apostrophe and comma go as
    // they are.
    query.addQueryItem(QStringLiteral("city"), QStringLiteral("St. John's, NL & Co"));
    query.addQueryItem(QStringLiteral("soc"), QStringLiteral("15-1252"));
    get.url.setQuery(query);
    const THttpAnswer page = SendHttpRequest(get);
    EXPECT_TRUE(page.Succeeded()) << page.error.toStdString();
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, QByteArray("text/html; charset=utf-8"));
    const QByteArray target = "/census/report.asp?city=St.%20John's,%20NL%20%26%20Co&soc=15-1252";
    EXPECT_EQ(page.body, "page of " + target);

    THttpRequest post = Get(QStringLiteral("/service"));
    post.method = THttpMethod::Post;
    post.body = QByteArray(5000, 'x'); // large enough that curl would otherwise wait for "100 Continue"
    post.headers << qMakePair(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/soap+xml"));
    const THttpAnswer posted = SendHttpRequest(post);
    EXPECT_EQ(posted.status, 201);
    EXPECT_TRUE(posted.Succeeded());

    const QList<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, QByteArray("GET"));
    EXPECT_EQ(requests[0].target, target);
    EXPECT_EQ(requests[1].method, QByteArray("POST"));
    EXPECT_EQ(requests[1].body, post.body);
    EXPECT_EQ(requests[1].Header("content-type"), QByteArray("application/soap+xml"));
    // No Expect header reached the server, so the client did not ask for the 100-continue
    // handshake even for a 5000-byte body.
    EXPECT_TRUE(requests[1].Header("expect").isEmpty());
}

TEST_F(HttpClient, AnErrorStatusIsAnAnswerThatDidNotSucceed)
{
    server.SetHandler([](const RecordedRequest&) { return Answer(500, "broken"); });
    const THttpAnswer answer = SendHttpRequest(Get(QStringLiteral("/")));
    // A 500 is still a completed exchange: failure stays None and the status and body are kept.
    // Only Succeeded reports false.
    EXPECT_EQ(answer.failure, THttpFailure::None);
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.body, QByteArray("broken"));
    EXPECT_FALSE(answer.Succeeded());
}

TEST(HttpAddresses, HttpsEverywhereAndPlainHttpOnlyOnThisComputer)
{
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        { "https://svc.example/x", true },
        { "https://127.0.0.1:8443/", true },
        { "http://127.0.0.1:8080/x", true },
        { "http://127.9.9.9/", true },
        { "http://localhost:1234/", true },
        { "http://LOCALHOST/", true },
        { "http://[::1]:80/", true },
        { "http://svc.example/x", false },
        { "http://10.0.0.1/", false },
        { "http://127.0.0.1.svc.example/", false },
        { "ftp://127.0.0.1/", false },
        { "file:///etc/passwd", false },
        { "svc.example", false },
        { "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HttpAddressAllowed(QUrl(QString::fromLatin1(c.url))), c.allowed);
    }
}

TEST(HttpAddresses, SameOriginComparesSchemeHostAndPort)
{
    // Two addresses match when scheme, host (ignoring case) and port agree. An omitted port counts
    // as the scheme's default, 443 for https and 80 for http. Path and query play no part.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        { "https://svc.example/a", "https://SVC.example:443/b?c", true },
        { "http://127.0.0.1:80/", "http://127.0.0.1/x", true },
        { "https://svc.example/", "http://svc.example/", false },
        { "https://svc.example/", "https://svc.example:8443/", false },
        { "https://svc.example/", "https://evil.example/", false },
        { "https://svc.example/", "https://svc.example.evil.example/", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(SameOrigin(QUrl(QString::fromLatin1(c.a)), QUrl(QString::fromLatin1(c.b))), c.same);
    }
}

TEST_F(HttpClient, RefusedAddressesAreNeverContacted)
{
    // Each address breaks the rule in a different way: plain http to a host that is not loopback,
    // a scheme other than http or https, and text that is no address. The failure must name a
    // reason in error.
    for (const char* url : { "http://192.0.2.1/", "ftp://127.0.0.1/", "not an address" }) {
        SCOPED_TRACE(url);
        THttpRequest request;
        request.url = QUrl(QString::fromLatin1(url));
        const THttpAnswer answer = SendHttpRequest(request);
        EXPECT_EQ(answer.failure, THttpFailure::RefusedAddress);
        EXPECT_FALSE(answer.error.isEmpty());
    }
}

TEST_F(HttpClient, RedirectsAreFollowedWithinTheirBoundAndTheAddressRule)
{
    const QByteArray base = server.Base().toLatin1();
    // The handler captures the server's base address so that /loop-a redirects with an absolute
    // Location and /loop-b with a relative one, covering both forms.
    server.SetHandler([base](const RecordedRequest& request) {
        const QByteArray& t = request.target;
        if (t == "/moved")
            return Answer(302, {}, { { "Location", "/here" } }); // relative
        if (t == "/here")
            return Answer(200, request.method);
        if (t == "/loop-a")
            return Answer(302, {}, { { "Location", base + "/loop-b" } });
        if (t == "/loop-b")
            return Answer(301, {}, { { "Location", "/loop-a" } });
        if (t == "/outside")
            return Answer(302, {}, { { "Location", "http://192.0.2.1/steal" } });
        if (t == "/see-other")
            return Answer(303, {}, { { "Location", "/here" } });
        if (t == "/temporary")
            return Answer(307, {}, { { "Location", "/here" } });
        return Answer(404);
    });
    // A 303 turns a POST into a GET, while a 307 keeps it a POST. A bound of 0 returns the 302
    // itself as the answer. The loop ends in TooManyRedirects, and a hop to plain http outside
    // this computer is refused with status 0 and no body.
    const struct {
        const char* path;
        THttpMethod method;
        int maxRedirects;
        THttpFailure failure;
        int status;
        const char* body;
    } cases[] = {
        { "/moved", THttpMethod::Get, 5, THttpFailure::None, 200, "GET" },
        { "/see-other", THttpMethod::Post, 5, THttpFailure::None, 200, "GET" },
        { "/temporary", THttpMethod::Post, 5, THttpFailure::None, 200, "POST" },
        { "/moved", THttpMethod::Post, 0, THttpFailure::None, 302, "" },
        { "/loop-a", THttpMethod::Get, 5, THttpFailure::TooManyRedirects, 0, "" },
        { "/outside", THttpMethod::Get, 5, THttpFailure::RefusedAddress, 0, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        THttpRequest request = Get(QString::fromLatin1(c.path));
        request.method = c.method;
        request.maxRedirects = c.maxRedirects;
        const THttpAnswer answer = SendHttpRequest(request);
        EXPECT_EQ(answer.failure, c.failure) << answer.error.toStdString();
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, QByteArray(c.body));
    }
    // The loop ran its bound and no further: the first request and five
    // redirects.
    int loopRequests = 0;
    // Only the loop case requests targets starting with /loop-, so requests from the other cases
    // are not counted.
    for (const RecordedRequest& request : server.Requests())
        loopRequests += request.target.startsWith("/loop-") ? 1 : 0;
    EXPECT_EQ(loopRequests, 6);
}

TEST_F(HttpClient, AnAnswerLargerThanTheBoundIsRefused)
{
    // The answer is 70000 bytes against a bound of 65536. /announced sends its length ahead of the
    // body and /unannounced does not, so both ways of learning the size are covered. A refused
    // answer must also come back with an empty body.
    const QByteArray big(70000, 'a');
    server.SetHandler([big](const RecordedRequest& request) {
        ScriptedAnswer answer = Answer(200, big);
        answer.withoutLength = request.target == "/unannounced";
        return answer;
    });
    for (const char* path : { "/announced", "/unannounced" }) {
        SCOPED_TRACE(path);
        THttpRequest request = Get(QString::fromLatin1(path));
        request.maxAnswerBytes = 65536;
        const THttpAnswer answer = SendHttpRequest(request);
        EXPECT_EQ(answer.failure, THttpFailure::AnswerTooLarge);
        EXPECT_TRUE(answer.body.isEmpty());
        // Setting the bound to exactly the body size lets the same answer through, so the bound
        // includes its own value.
        request.maxAnswerBytes = big.size();
        EXPECT_EQ(SendHttpRequest(request).body.size(), big.size()) << "exactly the bound passes";
    }
}

TEST_F(HttpClient, AServerThatNeverAnswersIsLeftByTheTimeOutOrTheCancelTest)
{
    // The server takes the request but never replies, so only the client's own timeout or cancel
    // test can end the wait.
    server.SetHandler([](const RecordedRequest&) {
        ScriptedAnswer silent;
        silent.never = true;
        return silent;
    });
    THttpRequest request = Get(QStringLiteral("/"));
    // A 300 ms total timeout must end the silent exchange with TimedOut.
    request.totalTimeout = 300ms;
    THttpAnswer answer = SendHttpRequest(request);
    EXPECT_EQ(answer.failure, THttpFailure::TimedOut);

    // While the server is silent the cancel test is still asked often
    // (a closing program waits for it), not only about once a second.
    using Clock = std::chrono::steady_clock;
    // The flag is set by another thread and read in the cancel test, hence atomic. The recorded
    // times measure how often the cancel test is asked.
    std::atomic<bool> cancel { false };
    std::vector<Clock::time_point> asked;
    request.totalTimeout = 60s;
    request.cancelled = [&] {
        asked.push_back(Clock::now());
        return cancel.load();
    };
    // Waits until the server holds both the timed-out request and this one, then lets 1.5 s of
    // silence pass before setting the flag. The polling is therefore measured across a real wait.
    std::thread canceller([&] {
        server.WaitForRequests(2);
        std::this_thread::sleep_for(1500ms);
        cancel = true;
    });
    answer = SendHttpRequest(request);
    canceller.join();
    EXPECT_EQ(answer.failure, THttpFailure::Cancelled);
    ASSERT_GE(asked.size(), 2u);
    // The largest gap between two consecutive calls must stay under 400 ms. About 1.5 s of waiting
    // thus needs at least four calls spread over it.
    Clock::duration longestGap {};
    for (size_t i = 1; i < asked.size(); ++i)
        longestGap = std::max(longestGap, asked[i] - asked[i - 1]);
    EXPECT_LT(longestGap, 400ms) << asked.size() << " times in 1.5 s";
}

TEST_F(HttpClient, AServerWhoseCertificateNobodyVouchesForIsRefused)
{
    // A second server with a self-signed certificate and key. Since nothing vouches for it, the
    // TLS check fails before any request is sent, which is why this server records none.
    LoopbackHttpServer secure(QStringLiteral(SELF_SIGNED_CERTIFICATE), QStringLiteral(SELF_SIGNED_KEY));
    secure.SetHandler([](const RecordedRequest&) { return Answer(200, "secret"); });
    THttpRequest request;
    request.url = secure.Url(QStringLiteral("/"));
    ASSERT_EQ(request.url.scheme(), QStringLiteral("https"));
    const THttpAnswer answer = SendHttpRequest(request);
    EXPECT_EQ(answer.failure, THttpFailure::Tls);
    EXPECT_TRUE(answer.error.contains(QLatin1String("certificate"))) << answer.error.toStdString();
    EXPECT_TRUE(answer.body.isEmpty());
    EXPECT_TRUE(secure.Requests().isEmpty());
}

TEST_F(HttpClient, AClosedPortCannotBeConnected)
{
    // The test expects the port ClosedPort gives to refuse connections on the loopback address, so
    // the failure is CouldNotConnect rather than a timeout.
    const ClosedPort closed;
    THttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closed.Port()));
    const THttpAnswer answer = SendHttpRequest(request);
    EXPECT_EQ(answer.failure, THttpFailure::CouldNotConnect);
    EXPECT_FALSE(answer.error.isEmpty());
}

TEST_F(HttpClient, TheProxyIsTheCallersChoice)
{
    // A second loopback server plays the proxy: a request through it names
    // the whole address in its request line.
    LoopbackHttpServer proxy;
    proxy.SetHandler([](const RecordedRequest&) { return Answer(200, "via proxy"); });
    server.SetHandler([](const RecordedRequest&) { return Answer(200, "direct"); });
    // The environment variable names the proxy for the System case. It is cleared before the Given
    // case, so there only proxyAddress can route the request.
    qputenv("http_proxy", proxy.Base().toLatin1());

    const struct {
        THttpProxy proxy;
        const char* body;
    } cases[] = {
        { THttpProxy::None, "direct" },
        { THttpProxy::System, "via proxy" },
        { THttpProxy::Given, "via proxy" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        THttpRequest request = Get(QStringLiteral("/page"));
        request.proxy = c.proxy;
        request.proxyAddress = QStringLiteral("127.0.0.1:%1").arg(proxy.Port());
        if (c.proxy == THttpProxy::Given)
            qunsetenv("http_proxy");
        EXPECT_EQ(SendHttpRequest(request).body, QByteArray(c.body));
    }
    // Only the System and Given requests passed through the proxy. The first proxied request line
    // carried the full absolute address, as a request to a proxy does.
    ASSERT_EQ(proxy.Requests().size(), 2);
    EXPECT_EQ(proxy.Requests()[0].target, (server.Base() + QStringLiteral("/page")).toLatin1());
}

TEST_F(HttpClient, ReportsTheProgressOfTheAnswer)
{
    // The last report must show received and total both equal to the 300000-byte body. Across
    // reports, received must never decrease.
    const QByteArray body(300000, 'p');
    server.SetHandler([&](const RecordedRequest&) { return Answer(200, body); });
    THttpRequest request = Get(QStringLiteral("/big"));
    QList<QPair<qint64, qint64>> reports;
    request.progress = [&](qint64 received, qint64 total) { reports << qMakePair(received, total); };
    ASSERT_EQ(SendHttpRequest(request).body.size(), body.size());
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last(), qMakePair(qint64(body.size()), qint64(body.size())));
    for (qsizetype i = 1; i < reports.size(); ++i)
        EXPECT_GE(reports[i].first, reports[i - 1].first) << "never backwards";
}

} // namespace
