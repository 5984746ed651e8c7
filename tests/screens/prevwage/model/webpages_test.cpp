// The census and survey pages' addresses, requests and outcomes against a
// server on this computer: the query's encoding, the notice for each kind
// of failure, and the fetch that runs beside the event loop.

#include "comms/settingskeys.h"
#include "screens/prevwage/model/webpages.h"
#include "support/closedport.h"
#include "support/loopbackhttpserver.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringEncoder>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <mutex>
#include <netdb.h>
#include <thread>

// The system's name lookup as this test program sees it: one host name
// takes as long as a name server that does not answer (seconds, where a
// transfer's stop asks every 100 ms); every other goes to the system.
// (The test program exports this name, so that libcurl's lookup thread
// calls it.)
namespace {
const char* const kSlowLookupHost = "census.slow-lookup.example";
// The one host name that the replacement lookup below stalls on; only the test that frees the
// fetch during a name lookup puts it in a URL.
std::atomic<bool> slowLookupBegun{false};
} // namespace

// The program's own definition comes before the C library's in symbol resolution, so every lookup
// in the process passes through here.
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result)
{
    // The node may be null when only a service is looked up, so it is checked before strcmp.
    if (node != nullptr && std::strcmp(node, kSlowLookupHost) == 0) {
        slowLookupBegun = true;
        // Twenty seconds is four times the 5000 ms bound that the freeing test allows, so a fetch
        // that waited for this lookup would fail that test.
        std::this_thread::sleep_for(std::chrono::seconds(20));
        // EAI_AGAIN is the temporary-failure code, which is what a name server that never answers
        // yields.
        return EAI_AGAIN;
    }
    using TLookup = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    // RTLD_NEXT finds the next definition after this program in the search order, which is the
    // system's own. The static is resolved once, on first use, and C++11 makes that initialisation
    // thread-safe for lookups arriving from several threads at once.
    static const auto systemLookup = reinterpret_cast<TLookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return systemLookup(node, service, hints, result);
}

namespace {

using namespace std::chrono_literals;

// The view of one request made through the fetch, waiting in an event loop
// as the screen's thread does.
TWebPageView Fetch(TWebPageFetch& fetch, const THttpRequest& request, const TPageViewOf& viewOf)
{
    // If the 20 s guard ends the loop first, this default view is returned and the EXPECT below
    // records the miss.
    TWebPageView got;
    bool finished = false;
    QEventLoop loop;
    // The loop is the connection's context object, so the lambda runs on this thread and can quit
    // the loop it is waiting in.
    const auto connection = QObject::connect(&fetch, &TWebPageFetch::Finished, &loop, [&](const TWebPageView& view) {
        got = view;
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(20s, &loop, &QEventLoop::quit);
    // Start comes after the connection so that a Finished signal sent during Start is not lost.
    fetch.Start(request, viewOf);
    // The loop runs only if no answer has come yet. A quit made before exec does not end a later
    // exec, so running it anyway would wait out the full 20 s.
    if (!finished)
        loop.exec();
    // Later fetches in the same test emit Finished again, and this lambda captures locals that die
    // on return, so it must be disconnected.
    QObject::disconnect(connection);
    EXPECT_TRUE(finished) << "no answer in time";
    return got;
}

class WebPages : public ::testing::Test {
protected:
    WebPages()
    {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
    }
    // A page request with the tests' short time-out.
    static THttpRequest Request(const QUrl& url, std::chrono::milliseconds timeout = 1500ms)
    {
        // The 1.5 s default makes the never-answering /slow case end in TimedOut quickly.
        return WebPageRequest(url, timeout);
    }

    TestFolder folder;
    // A loopback HTTP server; each test scripts its answers with SetHandler.
    LoopbackHttpServer server;
};

// Worked example from the first case: the account "AC 100&7" becomes AC%20100%267, with the blank
// as %20 and the ampersand as %26, so it cannot end its own query item.
TEST(CensusAddress, EveryValueIsPercentEncodedAndTheAccountTravelsOnlyOverHttps)
{
    struct Case {
        const char* base;
        TCensusQuery query;
        const char* expected;
    } cases[] = {
        {"https://census.qel.example", {1234, 5678, QStringLiteral("AC 100&7"), QStringLiteral("ZENTRIMO-PW")},
         "https://census.qel.example/dvdclientservices/report/zdcensus"
         "?qelcityid=1234&qelJobId=5678&accountid=AC%20100%267&subscriptioncode=ZENTRIMO-PW"},
        // "=", "+", "#", "%" and letters beyond ASCII stay inside their value.
        {"https://census.qel.example/", {7, 8, QStringLiteral("a=b+c#d%e"), QStringLiteral("Qel Café & Co")},
         "https://census.qel.example/dvdclientservices/report/zdcensus"
         "?qelcityid=7&qelJobId=8&accountid=a%3Db%2Bc%23d%25e&subscriptioncode=Qel%20Caf%C3%A9%20%26%20Co"},
        // A base with a path of its own keeps it; its query is dropped.
        {"https://www.qel.example/services/?old=1", {0, 0, QString(), QString()},
         "https://www.qel.example/services/dvdclientservices/report/zdcensus"
         "?qelcityid=0&qelJobId=0&accountid=&subscriptioncode="},
        // Plain http (a server on this computer): no account number.
        {"http://127.0.0.1:8080", {42, 99, QStringLiteral("SECRET-1"), QStringLiteral("code with blanks")},
         "http://127.0.0.1:8080/dvdclientservices/report/zdcensus"
         "?qelcityid=42&qelJobId=99&accountid=&subscriptioncode=code%20with%20blanks"},
    };
    // Each case is checked twice: as the exact wire text, and decoded back through QUrlQuery.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        const QUrl url = CensusReportUrl(QUrl(QString::fromLatin1(c.base)), c.query);
        // FullyEncoded compares the address exactly as it goes on the wire, percent escapes
        // included.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.expected));
        // Whatever reads the query back finds the values as they were.
        const QUrlQuery read(url);
        // Only the subscription code is read back, because the account number is not carried over
        // plain http, as the last case shows.
        EXPECT_EQ(read.queryItemValue(QStringLiteral("subscriptioncode"), QUrl::FullyDecoded),
                  c.query.subscriptionCode);
    }
}

TEST_F(WebPages, TheAddressesComeFromTheSettingsElseTheMakersWebAddress)
{
    // With nothing written to the settings, these are the built-in defaults.
    EXPECT_EQ(CensusServiceBase(), QUrl(QStringLiteral("https://www.qel.example")));
    EXPECT_EQ(SurveyPageUrl(SurveyServiceBase()), QUrl(QStringLiteral("https://www.qel.example/index.cfm")));
    EXPECT_EQ(CurrentCensusQuery(1, 2).subscriptionCode, QStringLiteral("ZENTRIMO-PW"));
    // By default the query carries an empty account number.
    EXPECT_TRUE(CurrentCensusQuery(1, 2).accountNumber.isEmpty()) << "no account identity";

    Setting::CensusServiceURL.Write(QStringLiteral("https://census.example.org"));
    Setting::SurveyServiceURL.Write(QStringLiteral("https://surveys.example.org/zentrimo/"));
    Setting::CensusSubscriptionCode.Write(QStringLiteral("SUB 9"));
    // ProgramCode and CustomerCode are written together with the account number. With all of them
    // set, the query below carries "A-77" as its account.
    for (const auto& setting : {Setting::ProgramCode, Setting::CustomerCode})
        setting.Write(QStringLiteral("X"));
    Setting::AccountNumber.Write(QStringLiteral("A-77"));
    EXPECT_EQ(CensusServiceBase(), QUrl(QStringLiteral("https://census.example.org")));
    EXPECT_EQ(SurveyPageUrl(SurveyServiceBase()),
              QUrl(QStringLiteral("https://surveys.example.org/zentrimo/index.cfm")));
    // The city code and job number pass straight through into the query; only the strings come
    // from the settings.
    const TCensusQuery query = CurrentCensusQuery(501, 77);
    EXPECT_EQ(query.cityCode, 501);
    EXPECT_EQ(query.jobNumber, 77);
    EXPECT_EQ(query.accountNumber, QStringLiteral("A-77"));
    EXPECT_EQ(query.subscriptionCode, QStringLiteral("SUB 9"));
}

TEST(CensusAddress, TheTerritoriesAreNeverAsked)
{
    // Codes 71 to 73 are refused, while their neighbours 70 and 74 are accepted, which pins both
    // ends of the excluded range.
    for (int state : {71, 72, 73})
        EXPECT_FALSE(CensusServesState(state)) << state;
    for (int state : {1, 25, 70, 74})
        EXPECT_TRUE(CensusServesState(state)) << state;
}

TEST_F(WebPages, EachOutcomeOfTheRequestShowsThePageOrItsNotice)
{
    // The handler chooses its answer by the prefix of the request's path; any other path gets the
    // default answer with the HTML content type.
    server.SetHandler([](const RecordedRequest& request) {
        ScriptedAnswer answer;
        answer.contentType = "text/html; charset=utf-8";
        if (request.target.startsWith("/page"))
            answer.body = "<html><body><h1>Census of Boston</h1></body></html>";
        else if (request.target.startsWith("/empty"))
            answer.body = {};
        else if (request.target.startsWith("/missing"))
            answer.status = 404;
        else if (request.target.startsWith("/broken"))
            answer.status = 500;
        else if (request.target.startsWith("/slow"))
            answer.never = true;
        else if (request.target.startsWith("/loop")) {
            // The redirect points at its own path, so the client follows it until its redirect
            // limit ends the transfer.
            answer.status = 302;
            answer.headers << qMakePair(QByteArray("Location"), QByteArray("/loop"));
        }
        return answer;
    });
    // ClosedPort gives a port on which nothing listens, so the connection is refused and the
    // result is the NoConnection notice.
    const ClosedPort closedPort;
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1/page").arg(closedPort.Port()));
    struct Case {
        QUrl url;
        QString html;
        bool page;
    } cases[] = {
        // The page as it is shown: in the tags the view is given.
        {server.Url(QStringLiteral("/page")), QStringLiteral("<h1>Census of Boston</h1>"), true},
        // An empty answer is still the page.
        {server.Url(QStringLiteral("/empty")), QString(), true},
        {server.Url(QStringLiteral("/missing")), CensusNotice::NoServer, false},
        {server.Url(QStringLiteral("/broken")), CensusNotice::NoServer, false},
        {server.Url(QStringLiteral("/slow")), CensusNotice::TimedOut, false},
        {closed, CensusNotice::NoConnection, false},
        {QUrl(QStringLiteral("https://no-such-host.invalid/page")), CensusNotice::NoConnection, false},
    };
    // One fetch is reused for every case; each Fetch call waits for Finished before the next case
    // starts.
    TWebPageFetch fetch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        const TWebPageView view = Fetch(fetch, Request(c.url), CensusPageView);
        EXPECT_EQ(view.html, c.html);
        EXPECT_EQ(view.IsNotice(), !c.page);
        // The URL is checked only for pages; a notice's URL is not pinned down by this test.
        if (c.page) {
            EXPECT_EQ(view.url, c.url);
        }
    }

    // Failures without a notice of their own name themselves, as text.
    const TWebPageView loop = Fetch(fetch, Request(server.Url(QStringLiteral("/loop"))), CensusPageView);
    EXPECT_TRUE(loop.IsNotice());
    // The notice starts with the failure's class name and a blank, then the error text that
    // libcurl gives.
    EXPECT_TRUE(loop.html.startsWith(QStringLiteral("ETooManyRedirects "))) << loop.html.toStdString();
    // A hand-made answer exercises the view directly, without any network.
    THttpAnswer odd;
    odd.failure = THttpFailure::Other;
    odd.error = QStringLiteral("<script>alert(1)</script> & more");
    // The error text is HTML-escaped, with < as &lt; and & as &amp;, so the view shows it as text
    // instead of running it as markup.
    EXPECT_EQ(CensusPageView(odd).html,
              QStringLiteral("EHttpError &lt;script&gt;alert(1)&lt;/script&gt; &amp; more"));
    THttpAnswer tls;
    tls.failure = THttpFailure::Tls;
    // A TLS failure is shown as NoServer, not as its own text.
    EXPECT_EQ(CensusPageView(tls).html, CensusNotice::NoServer);

    // The survey page has one notice for every failure.
    for (const QString& path : {QStringLiteral("/missing"), QStringLiteral("/slow")})
        EXPECT_EQ(Fetch(fetch, Request(server.Url(path)), SurveyPageView).html, CensusNotice::NoServer);
    EXPECT_FALSE(Fetch(fetch, Request(server.Url(QStringLiteral("/page"))), SurveyPageView).IsNotice());
}

// UTF-16 bytes of Text, in the byte order asked for.
QByteArray Utf16(const QString& text, bool bigEndian)
{
    // A QStringEncoder with default flags writes no byte-order mark, so the cases that test marks
    // put them on by hand.
    return QStringEncoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE).encode(text);
}

// A page's text as browsers read it: its byte-order mark, else the charset
// of the answer's header, else its meta tag, else UTF-8; only the labels of
// the web's table of encodings count, for the encoding it gives them.
TEST(WebPageText, ReadAsBrowsersReadIt)
{
    // In Windows-1252 the bytes E9 and 80 are é and €, which is the string cafe below. In UTF-8
    // neither byte is valid alone.
    const QByteArray cp1252Cafe = "<p>Caf\xe9 \x80 5</p>";
    const QString cafe = QStringLiteral("<p>Caf\u00E9 \u20AC 5</p>");
    const QByteArray utf8Cafe = cafe.toUtf8();
    // This is what UTF-8 decoding makes of cp1252Cafe: each lone byte becomes U+FFFD. The expected
    // text is this wherever the charset declaration should be passed over.
    const QString undecodable = QStringLiteral("<p>Caf\uFFFD \uFFFD 5</p>");
    struct Case {
        const char* what;
        QByteArray contentType;
        QByteArray body;
        QString text;
    } cases[] = {
        {"the header's charset", "text/html; charset=windows-1252", cp1252Cafe, cafe},
        {"ISO-8859-1 is Windows-1252", "text/html; charset=ISO-8859-1", cp1252Cafe, cafe},
        {"quoted, in capitals, with blanks", "text/html; CHARSET=\" UTF-8 \"", utf8Cafe, cafe},
        {"another parameter first", "text/html; format=flowed; charset=us-ascii", cp1252Cafe, cafe},
        {"none: UTF-8", "text/html", utf8Cafe, cafe},
        {"a label no one knows", "text/html; charset=no-such-set", utf8Cafe, cafe},
        {"UTF-32 is no label", "text/html; charset=utf-32", "<p>plain</p>", QStringLiteral("<p>plain</p>")},
        {"UTF-16 in the header is little-endian", "text/html; charset=utf-16", "ab", QString(QChar(0x6261))},
        {"the byte-order mark over the header", "text/html; charset=windows-1252", "\xEF\xBB\xBF" + utf8Cafe, cafe},
        {"a UTF-16LE mark", "text/html", "\xFF\xFE" + Utf16(cafe, false), cafe},
        {"a UTF-16BE mark", "text/html; charset=utf-8", "\xFE\xFF" + Utf16(cafe, true), cafe},
        {"the meta tag", "text/html", "<meta charset=\"windows-1252\">" + cp1252Cafe,
         u"<meta charset=\"windows-1252\">"_qs + cafe},
        {"a meta tag in capitals, unquoted", "text/html", "<META CHARSET= Latin1>" + cp1252Cafe,
         u"<META CHARSET= Latin1>"_qs + cafe},
        {"the header over the meta tag", "text/html; charset=utf-8", "<meta charset=\"windows-1252\">" + utf8Cafe,
         u"<meta charset=\"windows-1252\">"_qs + cafe},
        {"a meta UTF-16 is UTF-8", "text/html", "<meta charset=\"utf-16\">" + utf8Cafe,
         u"<meta charset=\"utf-16\">"_qs + cafe},
        {"a meta label no one knows is passed over", "text/html",
         "<meta charset=\"utf-32\"><meta charset=\"windows-1252\">" + cp1252Cafe,
         u"<meta charset=\"utf-32\"><meta charset=\"windows-1252\">"_qs + cafe},
        {"the content of a pragma", "text/html",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">" + cp1252Cafe,
         u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"_qs + cafe},
        {"a content without the pragma", "text/html", "<meta content=\"text/html; charset=windows-1252\">" + cp1252Cafe,
         u"<meta content=\"text/html; charset=windows-1252\">"_qs + undecodable},
        {"a meta tag in a comment", "text/html", "<!-- <meta charset=\"windows-1252\"> -->" + cp1252Cafe,
         u"<!-- <meta charset=\"windows-1252\"> -->"_qs + undecodable},
        {"a meta tag in an attribute", "text/html", "<p title='<meta charset=windows-1252>'>" + cp1252Cafe,
         u"<p title='<meta charset=windows-1252>'>"_qs + undecodable},
        {"a meta tag past the first 1024 bytes", "text/html",
         QByteArray(1024, ' ') + "<meta charset=\"windows-1252\">" + cp1252Cafe,
         QString(1024, u' ') + u"<meta charset=\"windows-1252\">"_qs + undecodable},
        {"a meta x-user-defined is Windows-1252", "text/html", "<meta charset=x-user-defined>" + cp1252Cafe,
         u"<meta charset=x-user-defined>"_qs + cafe},
        {"x-user-defined in the header", "text/html; charset=x-user-defined", "a\x80", QStringLiteral("a\uF780")},
        {"a label of the replacement encoding", "text/html; charset=iso-2022-kr", "abc", QStringLiteral("\uFFFD")},
    };
    // Each case sets only the content type and the body, since PageText reads its encoding from
    // those two fields.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        THttpAnswer answer;
        answer.contentType = c.contentType;
        answer.body = c.body;
        EXPECT_EQ(PageText(answer), c.text);
    }
}

// Worked example: 333/1000 gives 33 and 335/1000 gives 34, so halves round up. 1200/1000 is held
// at 100, and a zero total or a negative count gives no position.
TEST(WebPageProgress, ThePositionInHundredthsOrNothing)
{
    struct Case {
        qint64 progress, max;
        std::optional<int> position;
    } cases[] = {
        {0, 0, std::nullopt}, {-1, 100, std::nullopt}, {500, 0, std::nullopt},
        {0, 1000, 0},         {333, 1000, 33},         {335, 1000, 34},
        {1000, 1000, 100},    {1200, 1000, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadPosition(c.progress, c.max), c.position) << c.progress << "/" << c.max;
}

TEST_F(WebPages, TheFetchReportsProgressAndOnlyTheLatestRequestsAnswer)
{
    // The large body is checked for two things: that its length survives intact, and that the last
    // progress report equals its full size.
    const QByteArray big(200000, 'x');
    server.SetHandler([&](const RecordedRequest& request) {
        ScriptedAnswer answer;
        if (request.target == "/first")
            std::this_thread::sleep_for(500ms);
        answer.body = request.target == "/big" ? big : request.target;
        return answer;
    });
    TWebPageFetch fetch;
    QList<QPair<qint64, qint64>> reports;
    QObject::connect(&fetch, &TWebPageFetch::Progress, [&](qint64 received, qint64 total) {
        reports << qMakePair(received, total);
    });
    // Latin-1 maps each byte to one character, so the view's length equals the body's byte count.
    const auto body = [](const THttpAnswer& answer, const std::stop_token&) {
        return TWebPageView{QString::fromLatin1(answer.body), answer.url};
    };
    // The page's view is made on the fetch's thread.
    Qt::HANDLE madeOn = nullptr;
    const TWebPageView big1 =
        Fetch(fetch, Request(server.Url(QStringLiteral("/big"))), [&](const THttpAnswer& answer, const std::stop_token& stop) {
            madeOn = QThread::currentThreadId();
            return body(answer, stop);
        });
    EXPECT_EQ(big1.html.size(), big.size());
    // The view maker ran on a thread other than the one running the event loop.
    EXPECT_NE(madeOn, QThread::currentThreadId());
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last(), qMakePair(qint64(big.size()), qint64(big.size())));
    // Running is false once Finished has been delivered.
    EXPECT_FALSE(fetch.Running());

    // A second request while the first waits: only the second's answer.
    QStringList answers;
    // This is connected only now, so the list holds answers from this part of the test alone; it
    // stays connected until the end.
    QObject::connect(&fetch, &TWebPageFetch::Finished, [&](const TWebPageView& view) { answers << view.html; });
    fetch.Start(Request(server.Url(QStringLiteral("/first"))), body);
    // /big was the first request the server saw, so two requests means /first has reached the
    // server before /second starts.
    ASSERT_TRUE(server.WaitForRequests(2));
    // Starting /second while /first is still waiting makes /first's answer unwanted.
    Fetch(fetch, Request(server.Url(QStringLiteral("/second"))), body);
    // The first request's answer has come back too, and was dropped.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fetch.Idle(); }, 10000));
    EXPECT_EQ(answers, QStringList{QStringLiteral("/second")});
}

// A page asked for while another is on its way: what became of the first
// one is not read at all.
TEST_F(WebPages, APageNoLongerWantedIsNotRead)
{
    server.SetHandler([&](const RecordedRequest& request) {
        ScriptedAnswer page;
        page.contentType = "text/html";
        page.body = "<p>" + request.target + "</p>";
        // /first never answers, so it is still pending when /second replaces it.
        page.never = request.target == "/first";
        return page;
    });
    QStringList read;
    std::mutex readLock;
    // Every body handed to the view maker is recorded. The list is locked because the maker runs
    // on the fetch's thread while the test reads the list here.
    const TPageViewOf reading = [&](const THttpAnswer& got, const std::stop_token& stop) {
        {
            const std::lock_guard lock(readLock);
            read << QString::fromLatin1(got.body);
        }
        return CensusPageView(got, stop);
    };
    TWebPageFetch fetch;
    // A 10 s time-out keeps /first from ending on its own before /second replaces it.
    fetch.Start(Request(server.Url(QStringLiteral("/first")), 10s), reading);
    ASSERT_TRUE(server.WaitForRequests(1));
    const TWebPageView second = Fetch(fetch, Request(server.Url(QStringLiteral("/second"))), reading);
    // The test waits for Idle so that the abandoned /first has finished before the list is
    // checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetch.Idle(); }, 10000));
    EXPECT_EQ(second.html, QStringLiteral("<p>/second</p>"));
    const std::lock_guard lock(readLock);
    // Only /second was read; whatever became of /first never reached the view maker.
    EXPECT_EQ(read, QStringList{QStringLiteral("<p>/second</p>")});
}

// Freeing the fetch (the page closed, the program ending) while the server's
// name is being looked up: the lookup is not waited for.
TEST_F(WebPages, FreeingTheFetchDoesNotWaitForANameLookup)
{
    QElapsedTimer clock;
    {
        TWebPageFetch fetch;
        fetch.Start(Request(QUrl(QStringLiteral("https://%1/census").arg(QLatin1String(kSlowLookupHost))), 60s),
                    CensusPageView);
        // The clock starts only once the lookup is stalled, so the time measured is just the
        // fetch's destructor.
        ASSERT_TRUE(QTest::qWaitFor([] { return slowLookupBegun.load(); }, 10000));
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), 5000) << "ms";
}

TEST_F(WebPages, FreeingTheFetchEndsTheRequestRunning)
{
    // The server never answers and the time-out is 60 s, so only freeing the fetch can end this
    // transfer within the bound below.
    server.SetHandler([](const RecordedRequest&) {
        ScriptedAnswer answer;
        answer.never = true;
        return answer;
    });
    QElapsedTimer clock;
    {
        TWebPageFetch fetch;
        fetch.Start(Request(server.Url(QStringLiteral("/slow")), 60s), CensusPageView);
        // The request must have reached the server before the fetch is freed, so that a transfer
        // is really running when the destructor starts.
        ASSERT_TRUE(server.WaitForRequests(1));
        clock.start();
    }
    // Ended by the cancel test, long before the time-out.
    EXPECT_LT(clock.elapsed(), 10000);
}

} // namespace
