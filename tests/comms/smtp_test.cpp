/*
 * Tests the SMTP path against fake servers on this computer. It covers the parsing of server text,
 * the outcomes of the libcurl-based sender for each connection kind and each failure, and the
 * TSMTPEmail transport. The transport reads the account file, builds a message from a fake form
 * and tells the user about failures through a scripted presenter. The Loopback fixture makes a
 * test folder, a certificate and a listening fake server, and hands out senders that trust that
 * certificate; SmtpTransport adds an account file, fake dialogs and a form attached to each
 * transport. Every wait runs the Qt event loop, because both the fake servers and the senders'
 * outcome callbacks are driven from it.
 */
#include "comms/emailaccounts.h"
#include "comms/extmapiemail.h"
#include "comms/smtpemail.h"
#include "comms/smtpsender.h"
#include "fakeform.h"
#include "fakesmtpserver.h"
#include "mimedecode.h"
#include "support/closedport.h"
#include "support/unansweredport.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"
#include "support/userfolderenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Each row gives the text a user might type and the host, port and implicit-TLS flag the parser is
// expected to return. Surrounding blanks are trimmed, an IPv6 address may be bracketed when a port
// follows, and a bare IPv6 address keeps port 25. Only port 465 turns on implicit TLS. A trailing
// colon, a port that is not a number, or one above 65535 such as 70000 yields port 0, while the
// host is still returned.
TEST(SmtpServerText, AcceptsAHostWithOrWithoutAPort)
{
    const struct {
        const char* text;
        const char* host;
        int port;
        bool implicitTls;
    } cases[] = {
        {"smtp.x.example", "smtp.x.example", 25, false},
        {" smtp.x.example:587 ", "smtp.x.example", 587, false},
        {"smtp.x.example:465", "smtp.x.example", 465, true},
        {"[::1]:2525", "::1", 2525, false},
        {"::1", "::1", 25, false},
        {"smtp.x.example:", "smtp.x.example", 0, false},
        {"smtp.x.example:abc", "smtp.x.example", 0, false},
        {"smtp.x.example:70000", "smtp.x.example", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // SCOPED_TRACE above makes any failure name the row's text, because all rows share one
        // test.
        const TSmtpServer server = ParseSmtpServer(QString::fromUtf8(c.text));
        EXPECT_EQ(server.host, QString::fromUtf8(c.host));
        EXPECT_EQ(server.port, c.port);
        EXPECT_EQ(server.implicitTls, c.implicitTls);
    }
}

TEST(SmtpServerText, OnlyThisComputerMayHearAPasswordWithoutTls)
{
    const struct {
        const char* host;
        bool thisComputer;
    } cases[] = {
        {"localhost", true},      {"LocalHost", true},        {"127.0.0.1", true},
        {"127.8.9.10", true},     {"::1", true},              {"0:0:0:0:0:0:0:1", true},
        {"localhost.example", false}, {"127.0.0.1.example", false}, {"mail.example", false},
        {"192.0.2.2", false},     {"128.0.0.1", false},       {"0.0.0.0", false},
        {"::", false},            {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(IsThisComputer(QString::fromUtf8(c.host)), c.thisComputer);
    }
}

// An address of this computer that is not a loopback address, to reach a
// server here as if it were another computer; empty when there is none.
QHostAddress OutwardAddress()
{
    // Takes the first IPv4 address in the order QNetworkInterface lists them. IPv6 addresses are
    // skipped, and a null address tells the caller to skip its test.
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address;
    return {};
}

// A loopback server with a certificate made for this test, and a sender
// that trusts it.
class Loopback : public ::testing::Test {
protected:
    // env is built from folder.Path(), which works only because folder is declared before env, so
    // it is constructed first. Reordering the members would hand env a folder not yet made.
    Loopback() : env(folder.Path())
    {
        // Throwing here stops the test before any case can run against a server that has no
        // certificate or no port.
        if (!certificate.Make(folder.Path()))
            throw std::runtime_error("openssl could not make the test certificate");
        // The server keeps a pointer to the member certificate. Members are destroyed in reverse
        // order, so server is gone before certificate and the pointer never outlives its target.
        server.certificate = &certificate;
        if (!server.Start())
            throw std::runtime_error("the loopback server could not listen");
    }
    // Each call makes a fresh sender with the fixture's current limits, so a test that shortens
    // limits must do it before it calls Sender(); the certificate authority file makes the
    // loopback server's certificate trusted.
    std::unique_ptr<TCurlSmtpSender> Sender() const
    {
        auto sender = std::make_unique<TCurlSmtpSender>();
        sender->SetCertificateAuthorityFile(certificate.certFile);
        sender->SetLimits(limits);
        return sender;
    }
    // The port is the one the fake server actually listens on. implicitTls defaults to false, as
    // the plain and STARTTLS cases expect.
    TSmtpServer Here(bool implicitTls = false) const { return {QStringLiteral("127.0.0.1"), server.Port(), implicitTls}; }
    QString HereText() const { return QStringLiteral("127.0.0.1:") + QString::number(server.Port()); }

    TestFolder folder;
    UserFolderEnvironment env;
    TestCertificate certificate;
    FakeSmtpServer server;
    ScriptedPresenter presenter;
    // The program's own unless a test waits less.
    TSmtpLimits limits;
};

// Limits short enough for a test to run past them; the servers here answer
// everything else at once.
constexpr TSmtpLimits kShortLimits{std::chrono::seconds(3), std::chrono::seconds(3), std::chrono::seconds(3),
                                   std::chrono::seconds(3)};

// The envelope every sender test uses: the server's mailFrom and recipients are compared against
// these two addresses.
const TSmtpEnvelope kEnvelope{QStringLiteral("ann@x.example"), {QStringLiteral("bob@y.example")}};
// The body has a line that starts with a dot, so an exact match of the server's data against this
// text shows that the dot line survives the SMTP transfer unchanged.
const QByteArray kMessage("Subject: hi\r\n\r\n.dot line\r\nend\r\n");

// A message of the given size, in lines of 76 characters.
QByteArray MessageOfSize(qsizetype size)
{
    // The result is at least size bytes and overshoots by less than one 78-byte line. With the
    // 24-byte header and size 16 * 1024, the loop adds 210 lines and stops at 16404 bytes.
    QByteArray message("Subject: a large one\r\n\r\n");
    const QByteArray line = QByteArray(76, 'x') + "\r\n";
    while (message.size() < size)
        message += line;
    return message;
}

// Larger than what the system's buffers take in at once, so that an upload
// the server holds up is held up before libcurl has sent the whole message.
constexpr qsizetype kLargerThanTheBuffers = 8 * 1024 * 1024;
// A report as the screens attach them: far smaller than those buffers,
// which take it in whole, its end too.
constexpr qsizetype kReportSize = 16 * 1024;

// Long enough for any transfer's own time-outs: only a send that never
// ends runs out of it.
constexpr int kOutcomeWaitMs = 90000;

// The outcome of one transfer, the event loop running meanwhile as the
// program's does (the servers here answer from it).
TSmtpResult SendNow(TSmtpSender& sender, const TSmtpServer& server, const TSmtpLogin& login)
{
    // The callback stores the result. The lambda captures outcome by reference, which is safe only
    // because this function waits until the outcome arrives or the wait runs out.
    std::optional<TSmtpResult> outcome;
    sender.Send(server, login, kEnvelope, kMessage, [&outcome](const TSmtpResult& result) { outcome = result; });
    // A callback that ran inside Send would have set outcome already; the sender is expected to
    // report only later, from the event loop.
    EXPECT_FALSE(outcome) << "the outcome comes from the event loop";
    // qWaitFor keeps the event loop turning, so the fake server on this same thread can answer
    // while the sender waits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, kOutcomeWaitMs));
    // On a timed-out wait a default result comes back, so the caller's checks fail with a message
    // instead of the test crashing on an empty optional.
    return outcome.value_or(TSmtpResult{});
}

// Three ways in: STARTTLS when the server offers it, plain text when it does not, and TLS from the
// first byte. Each row checks that the server saw exactly one session with the right encryption,
// envelope and data, and no login.
TEST_F(Loopback, SenderDeliversOverEveryKindOfConnection)
{
    const struct {
        const char* name;
        bool offerStartTls;
        bool implicitTls;
        bool expectStartTls;
        bool expectEncrypted;
    } cases[] = {
        {"STARTTLS when offered", true, false, true, true},
        {"plain when not offered", false, false, false, false},
        {"TLS from the start", false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is shared by all rows, so its sessions are cleared and index 0 below is
        // always this row's session.
        server.sessions.clear();
        server.offerStartTls = c.offerStartTls;
        server.implicitTls = c.implicitTls;
        // The temporary sender from Sender() lives until the end of the full expression, and
        // SendNow blocks until the outcome, so the sender outlives its transfer.
        const TSmtpResult result = SendNow(*Sender(), Here(c.implicitTls), {});
        EXPECT_EQ(result.outcome, TSmtpOutcome::Sent) << result.errorText.toStdString();
        ASSERT_EQ(server.sessions.size(), 1);
        const SmtpSession& s = server.sessions[0];
        EXPECT_EQ(s.startTls, c.expectStartTls);
        EXPECT_EQ(s.encrypted, c.expectEncrypted);
        EXPECT_EQ(s.mailFrom, QStringLiteral("ann@x.example"));
        EXPECT_EQ(s.recipients, QStringList{QStringLiteral("bob@y.example")});
        EXPECT_EQ(s.data, kMessage);
        // An empty TSmtpLogin is passed above, so no AUTH may reach the server.
        EXPECT_TRUE(s.logins.isEmpty());
    }
}

// Walks the sender through one kind of failure after another on the same fixture. Each step
// changes one server setting and undoes it before the next, so later steps are not refused for an
// earlier reason.
TEST_F(Loopback, SenderTellsHowItFailed)
{
    server.offerStartTls = true;
    // Accepted logins are written "user:password"; the server records each login it sees in the
    // same form.
    server.acceptedLogins = {QStringLiteral("ann:right")};
    const TSmtpLogin wrong{true, QStringLiteral("ann"), QStringLiteral("wrong")};
    const TSmtpLogin right{true, QStringLiteral("ann"), QStringLiteral("right")};

    // Session 0 is the wrong password and session 1 the right one, which the checks on sessions[1]
    // below depend on.
    EXPECT_EQ(SendNow(*Sender(), Here(), wrong).outcome, TSmtpOutcome::LoginDenied);
    EXPECT_EQ(SendNow(*Sender(), Here(), right).outcome, TSmtpOutcome::Sent);
    ASSERT_EQ(server.sessions.size(), 2);
    EXPECT_EQ(server.sessions[1].logins, QStringList{QStringLiteral("ann:right")});
    // The password went only over the encrypted channel.
    EXPECT_TRUE(server.sessions[0].startTls);

    // A refused RCPT names both the recipient and the server's exact reply line in the result.
    server.refusedRecipients = {QStringLiteral("bob@y.example")};
    const TSmtpResult refusedRecipient = SendNow(*Sender(), Here(), right);
    EXPECT_EQ(refusedRecipient.outcome, TSmtpOutcome::RecipientRefused);
    EXPECT_EQ(refusedRecipient.recipient, QStringLiteral("bob@y.example"));
    EXPECT_EQ(refusedRecipient.serverReply, QStringLiteral("550 5.1.1 No such user"));
    server.refusedRecipients.clear();
    // A refusal after DATA is a send failure, not a recipient failure, and still carries the
    // server's reply.
    server.dataAnswer = "554 5.6.0 Message refused";
    const TSmtpResult refusedMessage = SendNow(*Sender(), Here(), right);
    EXPECT_EQ(refusedMessage.outcome, TSmtpOutcome::SendFailed);
    EXPECT_EQ(refusedMessage.serverReply, QStringLiteral("554 5.6.0 Message refused"));

    // A certificate the sender cannot trust ends it before anything is said.
    server.dataAnswer = "250 2.0.0 Queued";
    // Kept so the check below can show that this send made exactly one new session.
    const int before = int(server.sessions.size());
    // This sender is given no certificate authority file, so it cannot trust the test certificate,
    // and the handshake fails after the connection is made but before MAIL FROM or any login.
    TCurlSmtpSender trustsNothingHere;
    const TSmtpResult untrusted = SendNow(trustsNothingHere, Here(), right);
    EXPECT_EQ(untrusted.outcome, TSmtpOutcome::TlsFailed);
    EXPECT_FALSE(untrusted.errorText.isEmpty());
    EXPECT_TRUE(server.sessions.last().logins.isEmpty());
    EXPECT_TRUE(server.sessions.last().mailFrom.isEmpty());
    EXPECT_EQ(server.sessions.size(), before + 1);

    // Nobody listening.
    const ClosedPort closed;
    // A port nobody listens on gives NoConnection, while the malformed host name in the next send
    // gives ConnectFailed instead.
    const TSmtpResult refused = SendNow(*Sender(), {QStringLiteral("127.0.0.1"), closed.Port(), false}, {});
    EXPECT_EQ(refused.outcome, TSmtpOutcome::NoConnection);
    EXPECT_FALSE(refused.errorText.isEmpty());
    EXPECT_EQ(SendNow(*Sender(), {QStringLiteral("bad host/x"), 25, false}, {}).outcome, TSmtpOutcome::ConnectFailed);

    // Nothing answers at the address: the connection's own limit ends the
    // wait, long before the minutes the greeting and the login may take.
    {
        const UnansweredPort unanswered;
        auto sender = Sender();
        // Only the connect limit is shortened to one second; the others keep the program's values,
        // so a NoConnection within the 60-second wait shows which limit ended it.
        TSmtpLimits quickConnect;
        quickConnect.connect = std::chrono::seconds(1);
        sender->SetLimits(quickConnect);
        std::optional<TSmtpResult> outcome;
        sender->Send({QStringLiteral("127.0.0.1"), unanswered.Port(), false}, {}, kEnvelope, kMessage,
                     [&outcome](const TSmtpResult& result) { outcome = result; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 60000));
        EXPECT_EQ(outcome->outcome, TSmtpOutcome::NoConnection);
    }

    // A server that takes the connection but never greets, or closes it
    // at once: no SMTP server was reached.
    for (const bool hangUp : {false, true}) {
        SCOPED_TRACE(hangUp ? "closes at once" : "never greets");
        FakeSmtpServer silent;
        silent.greet = false;
        silent.hangUp = hangUp;
        ASSERT_TRUE(silent.Start());
        auto quick = Sender();
        quick->SetLimits(kShortLimits);
        const TSmtpResult mute = SendNow(*quick, {QStringLiteral("127.0.0.1"), silent.Port(), false}, {});
        EXPECT_EQ(mute.outcome, hangUp ? TSmtpOutcome::RefusedAtGreeting : TSmtpOutcome::NoGreeting);
        EXPECT_TRUE(mute.serverReply.isEmpty());
    }
}

// Checks the two ways a running transfer ends without an outcome: a second Send on the same
// sender, or destroying the sender.
TEST_F(Loopback, ATransferUnderWayEndsWithItsSenderOrTheNextSend)
{
    // A server that never greets: the transfer waits for its time-out.
    FakeSmtpServer silent;
    silent.greet = false;
    ASSERT_TRUE(silent.Start());
    const TSmtpServer mute{QStringLiteral("127.0.0.1"), silent.Port(), false};
    // count records every outcome, so the test can see when the abandoned transfer reports
    // nothing.
    int outcomes = 0;
    QList<TSmtpOutcome> seen;
    const auto count = [&](const TSmtpResult& result) {
        ++outcomes;
        seen << result.outcome;
    };

    // The next send: only its outcome comes.
    auto sender = Sender();
    // The first transfer hangs on the silent server. The second Send replaces it, so only one
    // outcome, Sent, may ever arrive.
    sender->Send(mute, {}, kEnvelope, kMessage, count);
    sender->Send(Here(), {}, kEnvelope, kMessage, count);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes == 1; }, kOutcomeWaitMs));
    EXPECT_EQ(seen, QList<TSmtpOutcome>{TSmtpOutcome::Sent});

    // Freeing the sender stops the transfer at once, long before its
    // time-outs, and no outcome comes.
    sender->Send(mute, {}, kEnvelope, kMessage, count);
    // A QTcpSocket child of the silent server means the connection was accepted, so the transfer
    // is really under way before the sender is freed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.findChildren<QTcpSocket*>().size() > 0; }, kOutcomeWaitMs))
        << "connected";
    QElapsedTimer freeing;
    freeing.start();
    // Destroying the sender must end the transfer within 30 seconds, far inside the program's own
    // minutes-long limits.
    sender.reset();
    EXPECT_LT(freeing.elapsed(), 30000);
    // Delivers any events already posted, so an outcome queued by the destroyed sender would be
    // counted before the check.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(outcomes, 1);
}

// The server holds its answer to the end of the data for 70 seconds under the program's default
// limits. The send must still end as Sent after more than 65 seconds, inside the 90-second outcome
// wait, with the message ended exactly once.
TEST_F(Loopback, WaitsTheMinutesAServerMayTakeOverTheWholeMessage)
{
    // Ten seconds past the one minute the whole transfer once had: the
    // server took the message, and the user must not send it twice.
    server.dataAnswerDelayMs = 70000;
    QElapsedTimer clock;
    clock.start();
    const TSmtpResult result = SendNow(*Sender(), Here(), {});
    EXPECT_EQ(result.outcome, TSmtpOutcome::Sent) << result.errorText.toStdString();
    EXPECT_GT(clock.elapsed(), 65000);
    EXPECT_EQ(server.EndedMessages(), 1);
}

TEST_F(Loopback, AnUploadThatKeepsMovingIsNeverCutShort)
{
    // Far slower than any limit of the sender allows for a silence: only
    // a silence ends a transfer, never its length. The answer to the whole
    // message is awaited from when the last of it went into the system's
    // buffers, which the server here empties in a few seconds.
    limits = kShortLimits;
    // Set before Sender() below, so the sender gets these limits.
    limits.reply = std::chrono::seconds(6);
    // The server reads about 100 KiB every 100 ms, roughly 1 MiB a second. The 16 MiB message then
    // takes about 164 rounds, over 16 seconds, which is well past every 3-second limit and the
    // 6-second reply limit.
    server.pacedBytes = 100 * 1024;
    server.pacedMs = 100;
    const QByteArray message = MessageOfSize(16 * 1024 * 1024);
    std::optional<TSmtpResult> outcome;
    QElapsedTimer clock;
    clock.start();
    auto sender = Sender();
    sender->Send(Here(), {}, kEnvelope, message, [&outcome](const TSmtpResult& result) { outcome = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, kOutcomeWaitMs));
    EXPECT_EQ(outcome->outcome, TSmtpOutcome::Sent) << outcome->errorText.toStdString();
    // Elapsed time must exceed twice the reply limit, 12 seconds here, which shows that the
    // transfer outlasted its limits while data kept moving.
    EXPECT_GT(clock.elapsed(), 2 * std::chrono::milliseconds(limits.reply).count());
    ASSERT_EQ(server.EndedMessages(), 1);
    // The whole paced upload must arrive byte for byte in the single session.
    EXPECT_EQ(server.sessions[0].data, message);
}

// Five points at which the user may cancel, under the program's own long limits. Each must end
// within 10 seconds. Only the last point, after the whole message reached the server, reports the
// result as unconfirmed and leaves a message ended at the server.
TEST_F(Loopback, ACancelStopsTheTransferAtOnceWhereverItStands)
{
    const UnansweredPort unanswered;
    // The server has accepted a connection, which is enough for the row that never greets.
    const auto connected = [](const FakeSmtpServer& s) { return !s.sessions.isEmpty(); };
    const struct {
        const char* name;
        std::function<void(FakeSmtpServer&)> script;
        bool unansweredAddress;
        // When the user cancels: at once when empty.
        std::function<bool(const FakeSmtpServer&)> cancelWhen;
        TSmtpOutcome outcome;
        int endedMessages;
    } cases[] = {
        {"while connecting", {}, true, {}, TSmtpOutcome::Cancelled, 0},
        {"before the greeting", [](FakeSmtpServer& s) { s.greet = false; }, false, connected, TSmtpOutcome::Cancelled,
         0},
        {"while the server takes its time over a recipient", [](FakeSmtpServer& s) { s.silentAt = "RCPT"; }, false,
         [](const FakeSmtpServer& s) { return !s.sessions.isEmpty() && !s.sessions[0].mailFrom.isEmpty(); },
         TSmtpOutcome::Cancelled, 0},
        {"during the upload", [](FakeSmtpServer& s) { s.stopReadingAfter = 64 * 1024; }, false,
         [](const FakeSmtpServer& s) { return !s.sessions.isEmpty() && !s.sessions[0].data.isEmpty(); },
         TSmtpOutcome::Cancelled, 0},
        {"waiting for the answer to the whole message", [](FakeSmtpServer& s) { s.dataAnswerDelayMs = -1; }, false,
         [](const FakeSmtpServer& s) { return s.EndedMessages() == 1; }, TSmtpOutcome::CancelledUnconfirmed, 1},
    };
    // Larger than the system buffers, so a server that stops reading holds up libcurl partway
    // through the upload.
    const QByteArray message = MessageOfSize(kLargerThanTheBuffers);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSmtpServer row;
        if (c.script)
            c.script(row);
        ASSERT_TRUE(row.Start());
        // The first row sends to the unanswered port, so it is cancelled while connecting; its own
        // server is started but never reached.
        const TSmtpServer to{QStringLiteral("127.0.0.1"), c.unansweredAddress ? unanswered.Port() : row.Port(), false};
        std::optional<TSmtpResult> outcome;
        auto sender = Sender();
        sender->Send(to, {}, kEnvelope, message, [&outcome](const TSmtpResult& result) { outcome = result; });
        // Rows without a condition wait half a second, which is enough for the connect to be
        // pending.
        if (c.cancelWhen)
            ASSERT_TRUE(QTest::qWaitFor([&] { return c.cancelWhen(row); }, kOutcomeWaitMs));
        else
            QTest::qWait(500);
        // Nothing may have ended before the cancel, or the row would not test a cancel at all.
        EXPECT_FALSE(outcome.has_value());
        QElapsedTimer sinceCancel;
        sinceCancel.start();
        sender->Cancel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, kOutcomeWaitMs));
        // At once: the limits are the program's own, minutes long.
        EXPECT_LT(sinceCancel.elapsed(), 10000);
        EXPECT_EQ(outcome->outcome, c.outcome);
        // Only the row that waits for the final answer has a message the server saw to its end.
        EXPECT_EQ(row.EndedMessages(), c.endedMessages);
    }
}

// The SMTP transport on an account of the account file, sending to the
// loopback server.
class SmtpTransport : public Loopback {
protected:
    // Every transport test starts with a server that offers STARTTLS, so logins travel encrypted
    // unless a test says otherwise.
    SmtpTransport() { server.offerStartTls = true; }
    ~SmtpTransport() override
    {
        // These global flags are set by the 64-bit test; resetting them keeps later tests from
        // inheriting them.
        OutlookPresent = false;
        Outlook64Bit = false;
    }

    // Every record points at the loopback server. authRequired is stored as 1 or 0, and an empty
    // user name or password is stored as given.
    TEmailAccountRec Account(const QString& name, const QString& email, bool auth = false,
                             const QString& user = QString(), const QString& password = QString()) const
    {
        TEmailAccountRec rec;
        rec.displayName.Assign(name);
        rec.email.Assign(email);
        rec.server.Assign(HereText());
        rec.userName.Assign(user);
        rec.password.Assign(password);
        rec.authRequired = auth ? 1 : 0;
        return rec;
    }
    // Writes the records through WriteAccountFile, the file a transport reads when it is made, so
    // this must run before Transport().
    void StoreAccounts(const QList<TEmailAccountRec>& accounts) const
    {
        TEmailAccounts list;
        for (const TEmailAccountRec& rec : accounts)
            list.Add(rec);
        WriteAccountFile(list);
    }
    // The transport gets a fresh sender with the current limits, and the form is attached so that
    // its boxes feed the transport and show its From list.
    std::unique_ptr<TSMTPEmail> Transport()
    {
        auto transport = std::make_unique<TSMTPEmail>(dialogs, Sender());
        form.Attach(*transport);
        return transport;
    }
    QList<TEmailAccountRec> StoredAccounts() const
    {
        TEmailAccounts accounts;
        // Reads the account file back from disk, so that tests can check what Finish wrote and not
        // only what the transport holds in memory.
        ReadAccountFile({AccountFilePath(), false}, accounts);
        QList<TEmailAccountRec> records;
        for (int i = 0; i < accounts.Count(); ++i)
            records << *accounts.Rec(i);
        return records;
    }
    // Places the file under reports/ in the test folder and returns its path for AddAttachment.
    QString Pdf(const QString& name, const QByteArray& bytes) const
    {
        return folder.WriteFile(QStringLiteral("reports/") + name, bytes);
    }

    // A send as the form makes it: true when the message went out, false
    // when it did not (and the transport told the user why).
    // WhileSending runs once the transfer has begun (the user cancelling).
    bool Send(TSMTPEmail& transport, const std::function<void()>& whileSending = {})
    {
        std::optional<bool> settled;
        // The transport reports its outcome through this callback. A non-empty failure text would
        // mean the transport left it to the caller to tell the user.
        transport.SendSettled = [&settled](bool sent, const QString& failure) {
            EXPECT_TRUE(failure.isEmpty()) << "the transport tells the user itself";
            settled = sent;
        };
        // SendEmail returns false when the message is refused before anything is sent, for example
        // when a box holds something that is not an address; then no outcome is awaited.
        const bool began = transport.SendEmail({}, {});
        if (began) {
            EXPECT_TRUE(dialogs.sending) << "the form takes no input while the message is on its way";
            // whileSending runs with the transfer under way, which is the only moment a cancel can
            // reach it.
            if (whileSending)
                whileSending();
            EXPECT_TRUE(QTest::qWaitFor([&] { return settled.has_value(); }, kOutcomeWaitMs));
            EXPECT_FALSE(dialogs.sending);
        }
        // Clears the callback, because it captures settled, a local of this function, by reference
        // and must not be called after the function returns.
        transport.SendSettled = {};
        // A send that never began, or that timed out without an outcome, counts as not sent.
        return began && settled.value_or(false);
    }

    FakeSmtpDialogs dialogs;
    FakeForm form;
};

// One full send from the form: two accounts, names with non-ASCII letters, a quoted display name
// holding a comma, a Bcc, a dotted body line and two attachments. Decoding the data the server
// received checks headers, parts and payloads.
TEST_F(SmtpTransport, SendsTheMessageWithItsAttachmentsToEveryRecipient)
{
    StoreAccounts({Account(QStringLiteral("Ann Analyst"), QStringLiteral("ann@x.example")),
                   Account(QStringLiteral("Zoë Müller"), QStringLiteral("zoe@x.example"))});
    auto transport = Transport();
    // Each From line is "Name (address)", in the order the file holds the accounts, with the first
    // one shown.
    EXPECT_EQ(form.from.lines, QStringList({QStringLiteral("Ann Analyst (ann@x.example)"),
                                            QStringLiteral("Zoë Müller (zoe@x.example)")}));
    EXPECT_EQ(form.from.index, 0);
    form.from.Choose(1);
    form.to.SetText(QStringLiteral("bob@y.example; Cy <cy@z.example>"));
    // The boxes are split on semicolons, so the comma inside the quoted name stays part of that
    // name.
    form.cc.SetText(QStringLiteral("dee@z.example; \"Smith, John\" <john@example.org>"));
    form.bcc.SetText(QStringLiteral("hidden@w.example"));
    form.subject.SetText(QStringLiteral("Two city comparison: München"));
    form.body.SetText(QStringLiteral("Hello,\n.this line starts with a dot\nBye"));
    const QByteArray table = QByteArray("%PDF-1.4 table ") + QByteArray(5000, 'T');
    const QByteArray graph = QByteArray("%PDF-1.4 graph ") + QByteArray(70, 'G');
    transport->AddAttachment(Pdf(QStringLiteral("ZDTwoCity.pdf"), table));
    transport->AddAttachment(Pdf(QStringLiteral("ZDGraphComparison.pdf"), graph));

    ASSERT_TRUE(Send(*transport));
    EXPECT_TRUE(presenter.Boxes().isEmpty()) << presenter.Messages().join(QLatin1Char('|')).toStdString();
    // The attachment list is emptied once the message is sent, so the next message starts with
    // none.
    EXPECT_TRUE(transport->Attachments.isEmpty());
    ASSERT_EQ(server.sessions.size(), 1);
    const SmtpSession& s = server.sessions[0];
    EXPECT_TRUE(s.startTls);
    EXPECT_EQ(s.mailFrom, QStringLiteral("zoe@x.example"));
    // The envelope lists To, then Cc, then Bcc, each in the order typed; the Bcc address appears
    // only here and never in the data.
    EXPECT_EQ(s.recipients, QStringList({QStringLiteral("bob@y.example"), QStringLiteral("cy@z.example"),
                                         QStringLiteral("dee@z.example"), QStringLiteral("john@example.org"),
                                         QStringLiteral("hidden@w.example")}));
    EXPECT_FALSE(s.data.contains("hidden@w.example"));

    const DecodedMessage d = DecodeMessage(s.data);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_EQ(d.from, QStringLiteral("Zoë Müller <zoe@x.example>"));
    EXPECT_EQ(d.replyTo, QStringLiteral("zoe@x.example"));
    EXPECT_EQ(d.to, QStringLiteral("bob@y.example, Cy <cy@z.example>"));
    // The name the user quoted keeps one pair of quotes.
    EXPECT_EQ(d.cc, QStringLiteral("dee@z.example, \"Smith, John\" <john@example.org>"));
    EXPECT_TRUE(d.bcc.isEmpty());
    EXPECT_FALSE(d.headerNames.contains(QStringLiteral("Bcc"), Qt::CaseInsensitive));
    EXPECT_EQ(d.subject, QStringLiteral("Two city comparison: München"));
    ASSERT_EQ(d.parts.size(), 3);
    EXPECT_EQ(d.parts[0].contentType, QStringLiteral("text/plain"));
    // The body's line ends become CRLF, and the line that starts with a dot arrives intact.
    EXPECT_EQ(d.parts[0].payload, QByteArray("Hello,\r\n.this line starts with a dot\r\nBye"));
    EXPECT_EQ(d.parts[1].fileName, QStringLiteral("ZDTwoCity.pdf"));
    EXPECT_EQ(d.parts[1].contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(d.parts[1].payload, table);
    EXPECT_EQ(d.parts[2].fileName, QStringLiteral("ZDGraphComparison.pdf"));
    EXPECT_EQ(d.parts[2].payload, graph);

    // The account sent from is the selected one from now on.
    transport->Finish();
    const QList<TEmailAccountRec> stored = StoredAccounts();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].selected, 0);
    EXPECT_EQ(stored[1].selected, 1);
}

// Two files of the same name from different folders. The second becomes "setup log DVD (2).txt",
// with the number before the extension, while each payload stays with its own name.
TEST_F(SmtpTransport, KeepsTwoAttachmentsOfOneNameApart)
{
    StoreAccounts({Account(QStringLiteral("Ann Analyst"), QStringLiteral("ann@x.example"))});
    auto transport = Transport();
    form.to.SetText(QStringLiteral("support@qel.example"));
    transport->AddAttachment(folder.WriteFile(QStringLiteral("programs/pl/setup log DVD.txt"), "programs"));
    transport->AddAttachment(folder.WriteFile(QStringLiteral("library/pl/setup log DVD.txt"), "library"));
    ASSERT_TRUE(Send(*transport));
    ASSERT_EQ(server.sessions.size(), 1);
    const DecodedMessage d = DecodeMessage(server.sessions[0].data);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    ASSERT_EQ(d.parts.size(), 3);
    EXPECT_EQ(d.parts[1].fileName, QStringLiteral("setup log DVD.txt"));
    EXPECT_EQ(d.parts[1].payload, QByteArray("programs"));
    EXPECT_EQ(d.parts[2].fileName, QStringLiteral("setup log DVD (2).txt"));
    EXPECT_EQ(d.parts[2].payload, QByteArray("library"));
}

TEST_F(SmtpTransport, AsksForThePasswordAndAgainWhenTheServerRefusesIt)
{
    // Rows that differ in the stored password and in how the user answers the prompt. The modes a
    // row expects are 1 for a first ask with no password stored and 2 for an ask after the server
    // refused one.
    server.acceptedLogins = {QStringLiteral("ann@x.example:right")};
    const struct {
        const char* name;
        QString storedPassword;
        QList<FakeSmtpDialogs::PasswordAnswer> answers;
        QList<int> modes;
        bool sent;
        QStringList messages;
        // passwordAfter is the password in the file after Finish: the one last entered, or none
        // when the user cancelled.
        QString passwordAfter; // in the file once the transport is done
    } cases[] = {
        {"refused, then accepted after the prompt", QStringLiteral("wrong"), {{true, QStringLiteral("right"), {}}}, {2},
         true, {}, QStringLiteral("right")},
        {"none stored: asked first", QString(), {{true, QStringLiteral("right"), {}}}, {1}, true, {}, QStringLiteral("right")},
        {"cancelled: nothing said", QString(), {{false, {}, {}}}, {1}, false, {}, QString()},
        {"refused twice", QStringLiteral("wrong"), {{true, QStringLiteral("still wrong"), {}}}, {2}, false,
         {QStringLiteral("The message was not sent.\r\rYour password could not be validated.\rPlease select a "
                         "different e-mail account to send from.")},
         QStringLiteral("still wrong")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared across rows, so the presenter, sessions and dialog queues are
        // reset before each row.
        presenter.Clear();
        server.sessions.clear();
        dialogs.passwordRequests.clear();
        dialogs.passwordAnswers.clear();
        // Each queued answer serves one password prompt, in order; a row that prompts more often
        // than it has answers is not expected.
        for (const auto& answer : c.answers)
            dialogs.passwordAnswers.enqueue(answer);
        // No user name: the address logs in.
        StoreAccounts({Account(QStringLiteral("Ann"), QStringLiteral("ann@x.example"), true, QString(), c.storedPassword)});
        auto transport = Transport();
        form.to.SetText(QStringLiteral("bob@y.example"));
        EXPECT_EQ(Send(*transport), c.sent);
        QList<int> modes;
        for (const auto& request : dialogs.passwordRequests) {
            modes << request.mode;
            EXPECT_EQ(request.offeredUserName, QStringLiteral("ann@x.example"));
        }
        EXPECT_EQ(modes, c.modes);
        EXPECT_EQ(presenter.Messages(), c.messages);
        transport->Finish();
        // value(0) yields an empty record when the file holds none, so the check still compares
        // instead of crashing.
        EXPECT_EQ(StoredAccounts().value(0).password.Text(), c.passwordAfter);
        // The password appears in no message.
        for (const QString& message : presenter.Messages())
            EXPECT_FALSE(message.contains(QStringLiteral("wrong")));
    }
}

// Failures during one transport's life, one after another. The account's server is changed in
// memory only, and each failed send leaves the attachment list empty, so a retry must add again
// whatever it still wants to send.
TEST_F(SmtpTransport, TellsWhyASendFailedAndStartsTheNextFromTheBoxes)
{
    StoreAccounts({Account(QStringLiteral("Ann"), QStringLiteral("ann@x.example"))});
    auto transport = Transport();
    form.to.SetText(QStringLiteral("bob@y.example"));
    const QString table = Pdf(QStringLiteral("ZDTwoCity.pdf"), "%PDF-1.4 table");
    const QString graph = Pdf(QStringLiteral("ZDGraphComparison.pdf"), "%PDF-1.4 graph");

    // Nobody listens: the client's own text, with Help.
    const ClosedPort closed;
    // Only the record inside this transport is changed; the file still names the loopback server.
    transport->EmailAccounts.Rec(0)->server.Assign(QStringLiteral("127.0.0.1:") + QString::number(closed.Port()));
    transport->AddAttachment(table);
    transport->AddAttachment(graph);
    EXPECT_FALSE(Send(*transport));
    ASSERT_EQ(presenter.Boxes().size(), 1);
    const MessageBoxRequest box = presenter.Boxes()[0];
    EXPECT_EQ(box.type, TMsgDlgType::mtError);
    EXPECT_EQ(box.buttons, TMsgDlgButtons({TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp}));
    EXPECT_EQ(box.helpContext, 4415);
    EXPECT_TRUE(box.message.startsWith(QStringLiteral("The message was not sent.\r\r"))) << box.message.toStdString();
    // The fixed opening is 27 characters long, so a longer message shows that the client's own
    // text follows it.
    EXPECT_GT(box.message.size(), 30) << "and the client's own text";
    // Attachments are cleared even on failure, which is why the retry below adds the table again
    // and the graph is left out.
    EXPECT_TRUE(transport->Attachments.isEmpty());

    // The user unticks the graph and tries again: only the table goes.
    transport->EmailAccounts.Rec(0)->server.Assign(HereText());
    presenter.Clear();
    transport->AddAttachment(table);
    ASSERT_TRUE(Send(*transport));
    const DecodedMessage d = DecodeMessage(server.sessions.last().data);
    ASSERT_EQ(d.parts.size(), 2);
    EXPECT_EQ(d.parts[1].fileName, QStringLiteral("ZDTwoCity.pdf"));

    // The server refuses the message.
    server.dataAnswer = "554 5.6.0 Message refused";
    EXPECT_FALSE(Send(*transport));
    EXPECT_EQ(presenter.Messages().last(),
              QStringLiteral("The message was not sent.\r\rYour e-mail failed to send. Please check your account "
                             "settings or choose a different e-mail account to send from."));

    // A box that holds no address is named before anything is sent.
    const int sessions = int(server.sessions.size());
    form.to.SetText(QStringLiteral("bob@y.example; John Smith"));
    EXPECT_FALSE(Send(*transport));
    EXPECT_TRUE(presenter.Messages().last().startsWith(
        QStringLiteral("The message was not sent.\r\r\"John Smith\" is not an e-mail address.")));
    EXPECT_EQ(server.sessions.size(), sessions);

}

// Every way a send can end without the message accepted: what the user is
// told, in which box, with what to do about it.
TEST_F(SmtpTransport, TellsWhatHappenedAndWhatToDoAboutIt)
{
    // Set before each row's sender is made, so every row runs with the short limits.
    limits = kShortLimits;
    const ClosedPort closed;
    const UnansweredPort unanswered;
    const QString notSent = QStringLiteral("The message was not sent.\r\r");
    const QString busy = QStringLiteral(" It may be busy, or may not take mail from this computer: please try again "
                                        "later, or ask your e-mail provider for the server name and port to use.");
    const QString unreachable = QStringLiteral(". Please check the server name and port in your account settings "
                                               "(click \"From:\") and your network connection.");
    const QString stopped = QStringLiteral(" stopped answering before it had the whole message. The server or the "
                                           "network may be busy or slow: please try again later.");
    const struct {
        const char* name;
        std::function<void(FakeSmtpServer&)> script;
        // The placeholder is replaced with ".+" in a regular expression below, so any non-empty
        // wording from libcurl matches.
        QString text; // "<libcurl>" stands for the client's own words
        TMsgDlgType type;
        bool help;
        // A port of 0 means the row's own server port; a non-zero port points at a closed or
        // unanswered one.
        quint16 port = 0; // the server's when 0
        bool trusted = true;
        // A size of 0 adds no attachment; the upload rows need sizes that are large enough, or
        // small enough, to be held up in the system buffers as they intend.
        qsizetype attachment = 0; // bytes
        const char* host = "127.0.0.1";
    } cases[] = {
        // A name reserved never to exist.
        {"a server name nobody knows", {},
         notSent + QStringLiteral("The SMTP server \"nowhere.invalid\" could not be found. Please check the server "
                                  "name in your account settings (click \"From:\") and your network connection."),
         TMsgDlgType::mtError, true, 25, true, 0, "nowhere.invalid"},
        {"refused in the greeting", [](FakeSmtpServer& s) { s.greeting = "421 Service not available"; },
         notSent + QStringLiteral("The SMTP server \"127.0.0.1\" refused the connection: \"421 Service not "
                                  "available\".") + busy,
         TMsgDlgType::mtError, true},
        {"closed without a greeting", [](FakeSmtpServer& s) { s.hangUp = true; },
         notSent + QStringLiteral("The SMTP server \"127.0.0.1\" closed the connection without a greeting.") + busy,
         TMsgDlgType::mtError, true},
        {"never greets", [](FakeSmtpServer& s) { s.greet = false; },
         notSent + QStringLiteral("The SMTP server \"127.0.0.1\" took the connection but did not greet. Please check "
                                  "the port in your account settings (click \"From:\"): a server that expects an "
                                  "encrypted connection from the start says nothing until it has one. Otherwise the "
                                  "server may be busy: please try again later."),
         TMsgDlgType::mtError, true},
        {"nobody listens", {},
         notSent + QStringLiteral("The SMTP server \"127.0.0.1\" could not be reached on port ") +
             QString::number(closed.Port()) + unreachable,
         TMsgDlgType::mtError, true, closed.Port()},
        {"nothing answers at the address", {},
         notSent + QStringLiteral("The SMTP server \"127.0.0.1\" could not be reached on port ") +
             QString::number(unanswered.Port()) + unreachable,
         TMsgDlgType::mtError, true, unanswered.Port()},
        {"a certificate this computer does not trust", [](FakeSmtpServer& s) { s.offerStartTls = true; },
         notSent + QStringLiteral("No secure connection (TLS) could be made with the SMTP server \"127.0.0.1\": "
                                  "<libcurl>. When its certificate is not trusted by this computer or is made out "
                                  "for another name, please ask your e-mail provider for the server name and port "
                                  "to use."),
         TMsgDlgType::mtError, true, 0, false},
        {"a recipient refused", [](FakeSmtpServer& s) { s.refusedRecipients = {QStringLiteral("bob@y.example")}; },
         notSent + QStringLiteral("The SMTP server \"127.0.0.1\" refused the recipient \"bob@y.example\": \"550 "
                                  "5.1.1 No such user\". Please check the address, or remove it, and send the "
                                  "message again."),
         TMsgDlgType::mtError, false},
        {"too large", [](FakeSmtpServer& s) { s.dataAnswer = "552 Message size exceeds fixed limit"; },
         notSent + QStringLiteral("The message is too large for the SMTP server \"127.0.0.1\": \"552 Message size "
                                  "exceeds fixed limit\". Please send fewer or smaller attachments, or send them in "
                                  "several messages."),
         TMsgDlgType::mtError, false},
        {"refused for another reason", [](FakeSmtpServer& s) { s.dataAnswer = "554 5.6.0 Message refused"; },
         notSent + QStringLiteral("Your e-mail failed to send. Please check your account settings or choose a "
                                  "different e-mail account to send from."),
         TMsgDlgType::mtError, false},
        {"the connection lost while sending", [](FakeSmtpServer& s) { s.hangUpAfter = 64 * 1024; },
         notSent + QStringLiteral("The connection to the SMTP server \"127.0.0.1\" was lost while the message was "
                                  "being sent. Please check your network connection and send the message again."),
         TMsgDlgType::mtError, false, 0, true, kLargerThanTheBuffers},
        {"silent at a recipient", [](FakeSmtpServer& s) { s.silentAt = "RCPT"; },
         notSent + QStringLiteral("The SMTP server \"127.0.0.1\"") + stopped, TMsgDlgType::mtError, false},
        {"the upload held up", [](FakeSmtpServer& s) { s.stopReadingAfter = 64 * 1024; },
         notSent + QStringLiteral("The SMTP server \"127.0.0.1\"") + stopped, TMsgDlgType::mtError, false, 0, true,
         kLargerThanTheBuffers},
        // All of it in the system's buffers at once, most of it never
        // acknowledged by the server's side.
        {"the upload of a report held up",
         [](FakeSmtpServer& s) {
             // With a narrow window and no reading, the small report fits wholly in the system
             // buffers while the server side acknowledges little of it.
             s.narrowWindow = true;
             s.stopReadingAfter = 0;
         },
         notSent + QStringLiteral("The SMTP server \"127.0.0.1\"") + stopped, TMsgDlgType::mtError, false, 0, true,
         kReportSize},
        // The server has the whole message and may deliver it late.
        {"no answer to the whole message", [](FakeSmtpServer& s) { s.dataAnswerDelayMs = -1; },
         QStringLiteral("The whole message reached the SMTP server \"127.0.0.1\", but the server did not confirm "
                        "that it took the message. It may have been delivered. Please check with the recipients "
                        "whether it arrived before you send it again."),
         TMsgDlgType::mtWarning, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSmtpServer row;
        // Each row's server gets the test certificate, so the STARTTLS row can fail on trust
        // alone.
        row.certificate = &certificate;
        if (c.script)
            c.script(row);
        ASSERT_TRUE(row.Start());
        presenter.Clear();
        StoreAccounts({Account(QStringLiteral("Ann"), QStringLiteral("ann@x.example"))});
        // The lambda is invoked at once to build the sender. A row that must not trust the
        // certificate gets an empty authority file, which removes the test certificate from what
        // it trusts.
        auto transport = std::make_unique<TSMTPEmail>(dialogs, [&] {
            auto sender = Sender();
            if (!c.trusted)
                sender->SetCertificateAuthorityFile(QString());
            return sender;
        }());
        form.Attach(*transport);
        // Host and port replace the stored server text in memory, c.port falling back to the row's
        // own server when it is 0.
        transport->EmailAccounts.Rec(0)->server.Assign(QString::fromLatin1(c.host) + QLatin1Char(':') +
                                                       QString::number(c.port ? c.port : row.Port()));
        form.to.SetText(QStringLiteral("bob@y.example"));
        if (c.attachment)
            transport->AddAttachment(Pdf(QStringLiteral("ZDTwoCity.pdf"), QByteArray(c.attachment, 'L')));
        EXPECT_FALSE(Send(*transport));
        ASSERT_EQ(presenter.Boxes().size(), 1);
        const MessageBoxRequest box = presenter.Boxes()[0];
        // The whole text is escaped, and then the escaped placeholder is swapped for ".+".
        // Together with the anchors, the message must match the text in full, except for the
        // client's own words.
        const QString pattern = QRegularExpression::escape(c.text).replace(
            QRegularExpression::escape(QStringLiteral("<libcurl>")), QStringLiteral(".+"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"))
                        .match(box.message)
                        .hasMatch())
            << box.message.toStdString();
        EXPECT_EQ(box.type, c.type);
        EXPECT_EQ(box.buttons, c.help ? TMsgDlgButtons({TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp})
                                      : TMsgDlgButtons({TMsgDlgBtn::mbOK}));
        EXPECT_EQ(box.helpContext, c.help ? 4415 : 0);
        // Exactly one send per row shows that no failure makes the transport retry on its own; the
        // count is reset for the next row.
        EXPECT_EQ(dialogs.sends, 1) << "nothing is sent again unasked";
        dialogs.sends = 0;
    }
}

// The user's cancel while the message is on its way: nothing arrives, or,
// once the whole message was with the server, it may have been delivered.
TEST_F(SmtpTransport, ACancelSaysWhetherTheMessageMayHaveGone)
{
    const auto uploading = [](const FakeSmtpServer& s) { return !s.sessions.isEmpty() && !s.sessions[0].data.isEmpty(); };
    const QString cancelled = QStringLiteral("The message was not sent.\r\rSending was cancelled.");
    // dataStarted marks that the server took DATA, after which libcurl may push the whole small
    // report into the buffers at once.
    const auto asked = [](const FakeSmtpServer& s) { return !s.sessions.isEmpty() && s.sessions[0].dataStarted; };
    const struct {
        const char* name;
        std::function<void(FakeSmtpServer&)> script;
        qsizetype attachment;
        std::function<bool(const FakeSmtpServer&)> cancelWhen;
        QString text;
        TMsgDlgType type;
        int endedMessages;
        // The server reads on after the cancel what the system holds.
        bool readOn = false;
    } cases[] = {
        {"during the upload",
         [](FakeSmtpServer& s) {
             // Pacing at 64 KiB every 50 ms keeps the upload moving, so the cancel lands while
             // data is still flowing.
             s.pacedBytes = 64 * 1024;
             s.pacedMs = 50;
         },
         kLargerThanTheBuffers, uploading, cancelled, TMsgDlgType::mtInformation, 0},
        // libcurl has sent all of it, its end too, into the system's
        // buffers at once; the server has taken none of it yet, and must
        // never get the rest once the user was told that it did not go.
        {"while the system holds a whole report",
         [](FakeSmtpServer& s) {
             s.narrowWindow = true;
             s.stopReadingAfter = 0;
         },
         kReportSize, asked, cancelled, TMsgDlgType::mtInformation, 0, true},
        {"waiting for the answer to the whole message", [](FakeSmtpServer& s) { s.dataAnswerDelayMs = -1; }, kReportSize,
         [](const FakeSmtpServer& s) { return s.EndedMessages() == 1; },
         QStringLiteral("Sending was cancelled after the whole message had reached the SMTP server \"127.0.0.1\", "
                        "before the server confirmed that it took the message. It may have been delivered. Please "
                        "check with the recipients whether it arrived before you send it again."),
         TMsgDlgType::mtWarning, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSmtpServer row;
        // Every row has a script, so it is called without a check.
        c.script(row);
        ASSERT_TRUE(row.Start());
        presenter.Clear();
        StoreAccounts({Account(QStringLiteral("Ann"), QStringLiteral("ann@x.example"))});
        auto transport = Transport();
        transport->EmailAccounts.Rec(0)->server.Assign(QStringLiteral("127.0.0.1:") + QString::number(row.Port()));
        form.to.SetText(QStringLiteral("bob@y.example"));
        transport->AddAttachment(Pdf(QStringLiteral("ZDTwoCity.pdf"), QByteArray(c.attachment, 'L')));
        QElapsedTimer sinceCancel;
        EXPECT_FALSE(Send(*transport, [&] {
            // The condition is awaited inside whileSending, where the transfer is under way and
            // the transport's cancel hook is set.
            ASSERT_TRUE(QTest::qWaitFor([&] { return c.cancelWhen(row); }, kOutcomeWaitMs));
            if (c.readOn)
                QTest::qWait(1000); // libcurl sends what the system takes in
            // cancelSend is installed by the transport only while it is sending; calling it stands
            // for the user's cancel.
            ASSERT_TRUE(dialogs.cancelSend);
            sinceCancel.start();
            dialogs.cancelSend();
        }));
        // At once, not after any of the program's limits (minutes).
        EXPECT_LT(sinceCancel.elapsed(), 10000);
        EXPECT_EQ(presenter.Messages(), QStringList{c.text});
        ASSERT_EQ(presenter.Boxes().size(), 1);
        EXPECT_EQ(presenter.Boxes()[0].type, c.type);
        // The server now reads what the system kept for it; once the session is closed, 0 ended
        // messages shows that the rest never reached it as a whole message.
        if (c.readOn)
            row.ReadOn();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !row.sessions.isEmpty() && row.sessions[0].closed; }, 30000));
        EXPECT_EQ(row.EndedMessages(), c.endedMessages);
    }
}

TEST_F(SmtpTransport, NeverSendsAPasswordWithoutTlsToAnotherComputer)
{
    // The server offers no STARTTLS; the one here is reached through an
    // address of this computer that is not its loopback address.
    const QHostAddress outward = OutwardAddress();
    if (outward.isNull())
        GTEST_SKIP() << "this computer has no address but its loopback address";
    FakeSmtpServer plain;
    ASSERT_TRUE(plain.Start(outward));
    // The loopback server offers no STARTTLS either, so the third row sends a password in plain
    // text to this computer.
    server.offerStartTls = false;
    const struct {
        const char* name;
        QString server;
        bool login;
        bool sent;
    } cases[] = {
        {"a login to another computer", outward.toString() + QLatin1Char(':') + QString::number(plain.Port()), true, false},
        {"no login to another computer", outward.toString() + QLatin1Char(':') + QString::number(plain.Port()), false, true},
        {"a login to this computer", HereText(), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.Clear();
        plain.sessions.clear();
        server.sessions.clear();
        TEmailAccountRec account = Account(QStringLiteral("Ann"), QStringLiteral("ann@x.example"), c.login,
                                           QStringLiteral("ann"), QStringLiteral("secret"));
        account.server.Assign(c.server);
        StoreAccounts({account});
        auto transport = Transport();
        form.to.SetText(QStringLiteral("bob@y.example"));
        EXPECT_EQ(Send(*transport), c.sent);
        // Whichever server a row reaches, exactly one connection is expected across both.
        const QList<SmtpSession> sessions = plain.sessions + server.sessions;
        ASSERT_EQ(sessions.size(), 1);
        // A login appears only where it was allowed. To the outward address the transport connects
        // but stops before both the password and the data.
        EXPECT_EQ(sessions[0].logins, c.login && c.sent ? QStringList{QStringLiteral("ann:secret")} : QStringList());
        EXPECT_EQ(sessions[0].data.isEmpty(), !c.sent);
        if (c.sent) {
            EXPECT_TRUE(presenter.Boxes().isEmpty());
            continue;
        }
        ASSERT_EQ(presenter.Boxes().size(), 1);
        EXPECT_EQ(presenter.Boxes()[0].buttons, TMsgDlgButtons({TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp}));
        // The message names the outward address as the server and points to ports 587 or 465.
        EXPECT_EQ(presenter.Messages()[0],
                  QStringLiteral("The message was not sent.\r\rThe SMTP server \"") + outward.toString() +
                      QStringLiteral("\" offers no encrypted connection (TLS), so your password was not sent to it. "
                                     "Please ask your e-mail provider for the server name and port that use TLS "
                                     "(often port 587, or port 465)."));
    }
}

TEST_F(SmtpTransport, TheFromListShowsTheAccountThatSendsAfterTheAccountDialog)
{
    using Script = FakeSmtpDialogs::AccountScript;
    const struct {
        const char* name;
        Script script;
        QStringList lines;
        int shown;
    } cases[] = {
        {"cancelled, nothing changed", [](TEmailAccounts&, int, int&, TEmailAccountRec&) { return false; },
         {QStringLiteral("Ann (ann@x.example)"), QStringLiteral("Bob (bob@y.example)"), QStringLiteral("Cy (cy@z.example)")}, 1},
        // The account shown is gone: the list shows the first account, none
        // being marked selected any more.
        {"cancelled after deleting the account shown",
         [](TEmailAccounts& accounts, int entry, int&, TEmailAccountRec&) {
             accounts.DeleteRec(entry);
             return false;
         },
         {QStringLiteral("Ann (ann@x.example)"), QStringLiteral("Cy (cy@z.example)")}, 0},
        {"cancelled after deleting an account before it",
         [](TEmailAccounts& accounts, int, int&, TEmailAccountRec&) {
             accounts.DeleteRec(0);
             return false;
         },
         {QStringLiteral("Bob (bob@y.example)"), QStringLiteral("Cy (cy@z.example)")}, 0},
        {"cancelled after deleting it and adding another, which is marked selected",
         [this](TEmailAccounts& accounts, int entry, int&, TEmailAccountRec&) {
             accounts.DeleteRec(entry);
             const int added = accounts.Add(Account(QStringLiteral("Dee"), QStringLiteral("dee@w.example")));
             MarkSelected(accounts, added);
             return false;
         },
         {QStringLiteral("Ann (ann@x.example)"), QStringLiteral("Cy (cy@z.example)"), QStringLiteral("Dee (dee@w.example)")}, 2},
        {"another account chosen with OK",
         [](TEmailAccounts&, int, int& comboBoxIdx, TEmailAccountRec&) {
             comboBoxIdx = 2;
             return true;
         },
         {QStringLiteral("Ann (ann@x.example)"), QStringLiteral("Bob (bob@y.example)"), QStringLiteral("Cy (cy@z.example)")}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.sessions.clear();
        StoreAccounts({Account(QStringLiteral("Ann"), QStringLiteral("ann@x.example")),
                       Account(QStringLiteral("Bob"), QStringLiteral("bob@y.example")),
                       Account(QStringLiteral("Cy"), QStringLiteral("cy@z.example"))});
        auto transport = Transport();
        // Bob, index 1, is shown before the dialog, so the rows can delete the account shown or
        // one before it.
        form.from.Choose(1);
        dialogs.accountScripts.enqueue(c.script);
        // Runs the queued script in place of the account dialog and then rebuilds the From list.
        transport->GetEmailAccount();
        EXPECT_EQ(form.from.lines, c.lines);
        ASSERT_EQ(form.from.index, c.shown);
        // The message goes out from the account the list shows.
        form.to.SetText(QStringLiteral("support@qel.example"));
        ASSERT_TRUE(Send(*transport));
        ASSERT_EQ(server.sessions.size(), 1);
        const QString line = form.from.lines[c.shown];
        EXPECT_EQ(server.sessions[0].mailFrom, line.mid(line.indexOf(QLatin1Char('(')) + 1).chopped(1));
    }
}

// Three stages with no account file: the account dialog is cancelled, then an account is entered,
// then a second account is added through From.
TEST_F(SmtpTransport, LeadsTheUserToAnAccountWhenThereIsNone)
{
    // Cancelled: no account, no transport, no file.
    EXPECT_THROW({ TSMTPEmail transport(dialogs, Sender()); }, Exception);
    ASSERT_EQ(presenter.Boxes().size(), 1);
    EXPECT_TRUE(presenter.Messages()[0].startsWith(QStringLiteral("A valid SMTP account was not found on this computer.")));
    EXPECT_FALSE(presenter.Messages()[0].contains(QStringLiteral("Outlook"))) << "no mail products of another system";
    EXPECT_EQ(dialogs.accountEntries, QList<int>{0});
    // A cancelled setup writes no account file at all.
    EXPECT_FALSE(QFileInfo::exists(AccountFilePath()));

    // Entered: the new account is the selected one and is stored.
    dialogs.accountScripts.enqueue([this](TEmailAccounts& accounts, int entry, int& comboBoxIdx, TEmailAccountRec& entered) {
        // Showing the entry itself and filling in Ann stands for the user completing the new
        // account with OK.
        comboBoxIdx = entry;
        entered = Account(QStringLiteral("Ann"), QStringLiteral("ann@x.example"));
        return true;
    });
    {
        TSMTPEmail transport(dialogs, Sender());
        ASSERT_EQ(transport.EmailAccounts.Count(), 1);
        EXPECT_EQ(transport.EmailAccounts.Rec(0)->selected, 1);
        // Finish writes the file before the transport goes out of scope, so the next check reads
        // the account back from disk.
        transport.Finish();
    }
    EXPECT_EQ(StoredAccounts().size(), 1);

    // Adding a second account through "From:" selects it in the list.
    auto transport = Transport();
    dialogs.accountScripts.enqueue([this](TEmailAccounts& accounts, int entry, int& comboBoxIdx, TEmailAccountRec& entered) {
        EXPECT_EQ(entry, 0);
        // Asking to show index Count(), one past the last, makes the entered record the new last
        // account.
        comboBoxIdx = accounts.Count();
        entered = Account(QStringLiteral("Bob"), QStringLiteral("bob@y.example"));
        return true;
    });
    // GetEmailAccount returns the index now shown; the new account is marked selected and Ann is
    // not.
    EXPECT_EQ(transport->GetEmailAccount(), 1);
    EXPECT_EQ(form.from.lines.size(), 2);
    EXPECT_EQ(form.from.index, 1);
    EXPECT_EQ(transport->EmailAccounts.Rec(0)->selected, 0);
    EXPECT_EQ(transport->EmailAccounts.Rec(1)->selected, 1);
}

TEST_F(SmtpTransport, OffersAnAccountInPlaceOfA64BitOutlook)
{
    OutlookPresent = true;
    Outlook64Bit = true;
    // The confirmation is answered No, so the constructor throws ESMTPAbortSetup before any
    // account dialog.
    presenter.Answer(mrNo);
    EXPECT_THROW({ TSMTPEmail transport(dialogs, Sender()); }, ESMTPAbortSetup);
    ASSERT_EQ(presenter.Boxes().size(), 1);
    EXPECT_EQ(presenter.Boxes()[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_TRUE(dialogs.accountEntries.isEmpty());
}

TEST_F(SmtpTransport, ConvertsAnOldFileAndRemovesItOnlyOnceTheNewOneIsWritten)
{
    TEmailAccountRec old = Account(QStringLiteral("Ann"), QStringLiteral("ann@x.example"), true, QStringLiteral("ann"),
                                   QStringLiteral("pw"));
    // The old file is named after the executable's base name with ".ema" and lies in program/
    // under the test folder.
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // The file holds only the first 456 bytes of the encoded record.
    const QString oldFile =
        folder.WriteFile(QStringLiteral("program/") + exe + QStringLiteral(".ema"), EncodeAccountRecord(old).left(456));
    {
        auto transport = Transport();
        ASSERT_EQ(transport->EmailAccounts.Count(), 1);
        // The record converted from the old file has authRequired 0, even though the old record
        // was made with it true.
        EXPECT_EQ(transport->EmailAccounts.Rec(0)->authRequired, 0);
        // Until Finish writes the new file, the old one must stay, because removing it earlier
        // could lose the accounts.
        EXPECT_TRUE(QFileInfo::exists(oldFile)) << "still the only copy of the accounts";
        transport->Finish();
    }
    // Once Finish has written the new file, the old one is gone and the new file holds the user
    // name and the cleared authRequired.
    EXPECT_FALSE(QFileInfo::exists(oldFile));
    const QList<TEmailAccountRec> stored = StoredAccounts();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].userName.Text(), QStringLiteral("ann"));
    EXPECT_EQ(stored[0].authRequired, 0);
}

TEST_F(SmtpTransport, NeverRewritesAnAccountFileItCouldNotRead)
{
    // A file that opens but cannot be read.
    QDir().mkpath(QFileInfo(AccountFilePath()).absolutePath());
    // Linking the account path to /proc/self/mem gives a file that opens on Linux but fails when
    // read at its start.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), AccountFilePath()));
    // A read failure ends the construction with EReadError instead of treating the file as empty.
    EXPECT_THROW({ TSMTPEmail transport(dialogs, Sender()); }, EReadError);
    // The link still points where it did, so the transport did not write over the file it could
    // not read.
    EXPECT_EQ(QFileInfo(AccountFilePath()).symLinkTarget(), QStringLiteral("/proc/self/mem"));
    EXPECT_TRUE(dialogs.accountEntries.isEmpty());
}

} // namespace
