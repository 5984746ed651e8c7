// The program's usage-activity recorder, made from the settings as the
// program makes it, posting to a service on this computer.

#include "activityrequest.h"

#include "comms/ombrantactivityrecorder.h"
#include "comms/settingskeys.h"
#include "support/loopbackhttpserver.h"
#include "support/testfolder.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The description is fetched from this path under the configured address; Description names
// kEndpointTarget as the place calls go.
const QByteArray kWsdlTarget = "/ombrantactivity1g/?wsdl";
const QByteArray kEndpointTarget = "/ombrantactivity1g/default.asmx";
// The key the tests expect in authorizationId when the settings give none.
const QString kDefaultKey = QStringLiteral("7a9f4e21-c58b-4f07-9e3d-a2c4f8b06e19");

// Builds a minimal SOAP 1.2 service description whose only port has endpoint as its address; the
// recorder is expected to post its calls there.
QByteArray Description(const QString& endpoint)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\""
           " xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\">"
           "<wsdl:service name=\"OmbrantActivityService\">"
           "<wsdl:port name=\"OmbrantActivityServiceSoap12\" binding=\"tns:B\">"
           "<soap12:address location=\"" +
           endpoint.toUtf8() + "\"/></wsdl:port></wsdl:service></wsdl:definitions>";
}

// A successful SOAP 1.2 answer to SaveOmbrantActivity.
ScriptedAnswer Saved()
{
    ScriptedAnswer answer;
    answer.contentType = "application/soap+xml; charset=utf-8";
    answer.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                  "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                  "<SaveOmbrantActivityResponse xmlns=\"http://x/\"><SaveOmbrantActivityResult>"
                  "<Sucess>true</Sucess></SaveOmbrantActivityResult></SaveOmbrantActivityResponse>"
                  "</soap:Body></soap:Envelope>";
    return answer;
}

class ActivityService : public ::testing::Test {
protected:
    ActivityService()
    {
        // Proxy variables are removed so a proxy named in the environment does not stand between
        // the recorder and the loopback server.
        for (const char* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY" })
            qunsetenv(name);
        Setting::ProgramCode.Write(QStringLiteral("ZD"));
        Setting::CustomerCode.Write(QStringLiteral("C-100"));
        Setting::AccountNumber.Write(QStringLiteral("4711"));
        // The configured address is the loopback base with a trailing slash; tests expect this
        // same string as the operation's namespace and at the start of the action.
        Setting::ActivityServiceURL.Write(server.Base() + QLatin1Char('/'));
        // The service's description points at itself, and it saves.
        ServeWith([](const RecordedRequest&) { return Saved(); });
    }

    // The description as usual; calls answered by Call.
    void ServeWith(std::function<ScriptedAnswer(const RecordedRequest&)> call, const QString& endpoint = QString())
    {
        // By default the description names this server's own endpoint; a test may pass another
        // address to send calls elsewhere.
        const QString address = endpoint.isEmpty() ? server.Base() + QString::fromLatin1(kEndpointTarget) : endpoint;
        server.SetHandler([call, address](const RecordedRequest& request) {
            // Only a GET of the description path gets the description; every other request,
            // including a POST to the endpoint, goes to call.
            if (request.method == "GET" && request.target == kWsdlTarget) {
                ScriptedAnswer wsdl;
                wsdl.contentType = "text/xml";
                wsdl.body = Description(address);
                return wsdl;
            }
            return call(request);
        });
    }

    // A reference dynamic_cast throws std::bad_cast if the factory made another kind of recorder,
    // so the test fails instead of using a null.
    static TOmbrantActivityRecorder& Posting(const std::unique_ptr<TActivityRecorder>& recorder)
    {
        return dynamic_cast<TOmbrantActivityRecorder&>(*recorder);
    }

    // The POSTs are the service calls; the description GET is left out.
    QList<RecordedRequest> Calls(const LoopbackHttpServer& at) const
    {
        QList<RecordedRequest> calls;
        for (const RecordedRequest& request : at.Requests())
            if (request.method == "POST")
                calls << request;
        return calls;
    }

    TestFolder folder;
    LoopbackHttpServer server;
};

TEST_F(ActivityService, EachFlushPostsOneRecordWithTheSortedLinesAndTheKeyLast)
{
    // Built from the settings written in the fixture's constructor, as the program builds it.
    std::unique_ptr<TActivityRecorder> recorder = MakeOmbrantActivityRecorder();
    recorder->Post(QStringLiteral("Two City Comparison"), QStringLiteral("DestinationCity"),
        QStringLiteral("Montr\u00e9al, QC"), false);
    recorder->Post(QStringLiteral("Two City Comparison"), QStringLiteral("BaseCityId"), 17, false);
    recorder->Post(
        QStringLiteral("Two City Comparison"), QStringLiteral("BaseCity"), QStringLiteral("Boston, MA"), false);
    recorder->Post(QStringLiteral("Two City Comparison"), QStringLiteral("SalaryLevel"), 75000.0, true);
    // Two requests: the description GET and the first call.
    ASSERT_TRUE(server.WaitForRequests(2));
    recorder->Post(QStringLiteral("Graphs"), QStringLiteral("JobId"), 7, true);
    ASSERT_TRUE(server.WaitForRequests(3));
    recorder->Post(QStringLiteral("Graphs"), QStringLiteral("JobTitle"), QStringLiteral("Actuary"), false);
    recorder.reset(); // the unflushed line goes out as the program closes

    const QList<RecordedRequest> requests = server.Requests();
    // The description is expected to be fetched only once, though three passes are sent.
    ASSERT_EQ(requests.size(), 4) << "the description once, then one post per flush";
    EXPECT_EQ(requests[0].method, QByteArray("GET"));
    EXPECT_EQ(requests[0].target, kWsdlTarget);
    const QString ns = server.Base() + QLatin1Char('/');
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].method, QByteArray("POST"));
        EXPECT_EQ(requests[i].target, kEndpointTarget);
        // The SOAP 1.2 action is the configured address followed by the operation name.
        EXPECT_EQ(requests[i].Header("content-type"),
            "application/soap+xml; charset=utf-8; action=\"" + ns.toUtf8() + "SaveOmbrantActivity\"");
    }

    const ParsedActivityRequest first = ParseActivityRequest(requests[1].body);
    EXPECT_EQ(first.operationNamespace, ns);
    EXPECT_EQ(first.operationChildren,
        (QStringList { QStringLiteral("ombrantActivity"), QStringLiteral("authorizationId") }));
    EXPECT_EQ(first.authorizationId, kDefaultKey);
    EXPECT_EQ(first.Field(QStringLiteral("ScreenName")), QStringLiteral("Two City Comparison"));
    EXPECT_EQ(first.Field(QStringLiteral("OmbrantCode")), QStringLiteral("ZD"));
    EXPECT_EQ(first.Field(QStringLiteral("LicenseCode")), QStringLiteral("C-100"));
    EXPECT_EQ(first.Field(QStringLiteral("QelAccountId")), QStringLiteral("4711"));
    // Sorted as text: "BaseCity=" comes before "BaseCityId" because "=" sorts before "I".
    EXPECT_EQ(first.parameters,
        (QStringList { QStringLiteral("BaseCity=Boston, MA"), QStringLiteral("BaseCityId=17"),
            QStringLiteral("DestinationCity=Montr\u00e9al, QC"), QStringLiteral("SalaryLevel=75000") }));
    const ParsedActivityRequest second = ParseActivityRequest(requests[2].body);
    EXPECT_EQ(second.Field(QStringLiteral("ScreenName")), QStringLiteral("Graphs"));
    EXPECT_EQ(second.parameters, QStringList { QStringLiteral("JobId=7") });
    // The line posted without a flush went out when the recorder was destroyed.
    EXPECT_EQ(ParseActivityRequest(requests[3].body).parameters, QStringList { QStringLiteral("JobTitle=Actuary") });
}

TEST_F(ActivityService, TheKeyComesFromTheSettings)
{
    // Written before MakeOmbrantActivityRecorder, which the test relies on to pick the key up from
    // the settings.
    Setting::ActivityServiceKey.Write(QStringLiteral("11111111-2222-3333-4444-555555555555"));
    std::unique_ptr<TActivityRecorder> recorder = MakeOmbrantActivityRecorder();
    recorder->Post(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"), true);
    ASSERT_TRUE(server.WaitForRequests(2));
    recorder.reset();
    EXPECT_EQ(ParseActivityRequest(server.Requests()[1].body).authorizationId,
        QStringLiteral("11111111-2222-3333-4444-555555555555"));
}

TEST_F(ActivityService, NothingIsSentWithoutAnIdentityOrAUsableAddress)
{
    // Each case should leave the recorder without a thread: no account number, or an address it
    // refuses, whether empty, blank, plain http to another host, with a user, with a query, or
    // without a scheme.
    const struct {
        const char* what;
        bool identity;
        QString address;
    } cases[] = {
        { "no account identity", false, server.Base() },
        { "no address", true, QString() },
        { "a blank address", true, QStringLiteral("   ") },
        { "plain http to another computer", true, QStringLiteral("http://svc.example/") },
        { "an address with a user", true, QStringLiteral("http://me@127.0.0.1:%1/").arg(server.Port()) },
        { "an address with a query", true, server.Base() + QStringLiteral("/?x=1") },
        { "no address at all", true, QStringLiteral("svc") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.identity)
            Setting::AccountNumber.Write(QStringLiteral("4711"));
        else
            Setting::AccountNumber.Remove();
        Setting::ActivityServiceURL.Write(c.address);
        std::unique_ptr<TActivityRecorder> recorder = MakeOmbrantActivityRecorder();
        recorder->Post(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"), true);
        // The extra FlushBuffer checks that an explicit flush does not start the thread either.
        recorder->FlushBuffer();
        EXPECT_FALSE(Posting(recorder).ThreadStarted());
        recorder.reset();
    }
    // Not even the description was fetched in any case.
    EXPECT_TRUE(server.Requests().isEmpty());
}

// Each case uses a new server whose first call fails in its own way and whose later calls are
// saved; the recorder is expected to drop the lost line and send only the next one.
TEST_F(ActivityService, FailedCallsAreDroppedQuietlyAndTheNextFlushGoesOut)
{
    const QByteArray base = server.Base().toLatin1();
    const struct {
        const char* what;
        std::function<ScriptedAnswer()> failure;
    } cases[] = {
        { "a SOAP fault",
            [] {
                ScriptedAnswer fault;
                fault.status = 500;
                fault.contentType = "application/soap+xml";
                fault.body = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                             "<soap:Fault><soap:Code><soap:Value>soap:Sender</soap:Value></soap:Code><soap:Reason>"
                             "<soap:Text xml:lang=\"en\">Invalid key</soap:Text></soap:Reason></soap:Fault>"
                             "</soap:Body></soap:Envelope>";
                return fault;
            } },
        { "a malformed answer",
            [] {
                ScriptedAnswer page;
                page.body = "<html>maintenance";
                return page;
            } },
        { "an answer too large",
            [] {
                ScriptedAnswer huge = Saved();
                // 2 MiB of padding after an otherwise valid answer.
                huge.body += QByteArray(2 * 1024 * 1024, ' ');
                return huge;
            } },
        { "a redirect",
            [base] {
                ScriptedAnswer moved;
                moved.status = 307;
                // The redirect points at the fixture's server endpoint rather than back at the new
                // server.
                moved.headers << qMakePair(QByteArrayLiteral("Location"), base + kEndpointTarget);
                return moved;
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer fresh;
        int calls = 0;
        const auto failure = c.failure;
        server.SetHandler({});
        Setting::ActivityServiceURL.Write(fresh.Base());
        fresh.SetHandler([&calls, failure, &fresh](const RecordedRequest& request) {
            if (request.method == "GET") {
                ScriptedAnswer wsdl;
                wsdl.body = Description(fresh.Base() + QString::fromLatin1(kEndpointTarget));
                return wsdl;
            }
            // GET requests return before the counter, so only calls are counted: the first fails
            // and every later one is saved.
            return ++calls == 1 ? failure() : Saved();
        });
        std::unique_ptr<TActivityRecorder> recorder = MakeOmbrantActivityRecorder();
        recorder->Post(QStringLiteral("S"), QStringLiteral("Lost"), QStringLiteral("1"), true);
        // The description and the failing call.
        ASSERT_TRUE(fresh.WaitForRequests(2));
        recorder->Post(QStringLiteral("S"), QStringLiteral("Kept"), QStringLiteral("2"), true);
        ASSERT_TRUE(fresh.WaitForRequests(3));
        recorder.reset();
        const QList<RecordedRequest> posts = Calls(fresh);
        // Only the failed call and the Kept call are expected on the new server.
        ASSERT_EQ(posts.size(), 2) << "a redirect of the call is not followed";
        EXPECT_EQ(ParseActivityRequest(posts[1].body).parameters, QStringList { QStringLiteral("Kept=2") });
    }
}

TEST_F(ActivityService, TheKeyGoesOnlyToTheConfiguredServer)
{
    // A description that names another server is not followed; nor is a
    // redirect of the description to a description naming one.
    LoopbackHttpServer other;
    other.SetHandler([](const RecordedRequest&) { return Saved(); });
    // The endpoint on the other server that a description may name.
    const QString elsewhere = other.Base() + QString::fromLatin1(kEndpointTarget);
    const struct {
        const char* what;
        std::function<void()> serve;
    } cases[] = {
        { "a description naming another server",
            [&] { ServeWith([](const RecordedRequest&) { return Saved(); }, elsewhere); } },
        { "a description moved to another server",
            [&] {
                // Every request to the configured server, the description included, is answered
                // with a 302 to a description on the other server.
                const QByteArray moved = other.Base().toLatin1() + "/desc";
                server.SetHandler([moved](const RecordedRequest&) {
                    ScriptedAnswer answer;
                    answer.status = 302;
                    answer.headers << qMakePair(QByteArrayLiteral("Location"), moved);
                    return answer;
                });
                other.SetHandler([elsewhere](const RecordedRequest& request) {
                    ScriptedAnswer answer = Saved();
                    if (request.method == "GET")
                        answer.body = Description(elsewhere);
                    return answer;
                });
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.serve();
        // The configured server keeps the requests of earlier cases, so the wait counts on from
        // what it already had.
        const qsizetype before = server.Requests().size();
        std::unique_ptr<TActivityRecorder> recorder = MakeOmbrantActivityRecorder();
        recorder->Post(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"), true);
        // One more request means the description was asked for; the recorder is then closed.
        ASSERT_TRUE(server.WaitForRequests(int(before) + 1));
        recorder.reset();
        // No call went to either server, so the key was sent nowhere.
        EXPECT_TRUE(Calls(other).isEmpty());
        EXPECT_TRUE(Calls(server).isEmpty());
    }
}

TEST_F(ActivityService, AServerThatNeverAnswersDoesNotHoldTheProgramsClosing)
{
    ServeWith([](const RecordedRequest&) {
        ScriptedAnswer silent;
        // An answer marked never, which the test relies on to keep the call waiting.
        silent.never = true;
        return silent;
    });
    std::unique_ptr<TActivityRecorder> recorder = MakeOmbrantActivityRecorder();
    recorder->Post(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"), true);
    ASSERT_TRUE(server.WaitForRequests(2)); // the thread now waits for the answer
    // An unflushed line gives closing a last pass to try while the first call is still waiting.
    recorder->Post(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("2"), false);
    const Clock::time_point start = Clock::now();
    recorder.reset();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    // Records the closing time as a test property in the test's output.
    RecordProperty("closing_ms", int(waited.count()));
    // The call asks to stop at least every 100 ms: closing ends soon after
    // the last pass's time is up.
    EXPECT_LT(waited, TOmbrantActivityRecorder::kSendTimeOnClose + 1s);
}

} // namespace
