#include "comms/emailaccounts.h"
#include "comms/extmapiemail.h"
#include "comms/smtpemail.h"
#include "comms/smtpsender.h"
#include "fakeform.h"
#include "fakesmtpserver.h"
#include "mimedecode.h"
#include "support/closedport.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"
#include "support/userfolderenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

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
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address;
    return {};
}

// A loopback server with a certificate made for this test, and a sender
// that trusts it.
class Loopback : public ::testing::Test {
protected:
    Loopback() : env(folder.Path())
    {
        if (!certificate.Make(folder.Path()))
            throw std::runtime_error("openssl could not make the test certificate");
        server.certificate = &certificate;
        if (!server.Start())
            throw std::runtime_error("the loopback server could not listen");
    }
    std::unique_ptr<TCurlSmtpSender> Sender() const
    {
        auto sender = std::make_unique<TCurlSmtpSender>();
        sender->SetCertificateAuthorityFile(certificate.certFile);
        return sender;
    }
    TSmtpServer Here(bool implicitTls = false) const { return {QStringLiteral("127.0.0.1"), server.Port(), implicitTls}; }
    QString HereText() const { return QStringLiteral("127.0.0.1:") + QString::number(server.Port()); }

    TestFolder folder;
    UserFolderEnvironment env;
    TestCertificate certificate;
    FakeSmtpServer server;
    ScriptedPresenter presenter;
};

const TSmtpEnvelope kEnvelope{QStringLiteral("ann@x.example"), {QStringLiteral("bob@y.example")}};
const QByteArray kMessage("Subject: hi\r\n\r\n.dot line\r\nend\r\n");

// Long enough for any transfer's own time-outs: only a send that never
// ends runs out of it.
constexpr int kOutcomeWaitMs = 90000;

// The outcome of one transfer, the event loop running meanwhile as the
// program's does (the servers here answer from it).
TSmtpResult SendNow(TSmtpSender& sender, const TSmtpServer& server, const TSmtpLogin& login)
{
    std::optional<TSmtpResult> outcome;
    sender.Send(server, login, kEnvelope, kMessage, [&outcome](const TSmtpResult& result) { outcome = result; });
    EXPECT_FALSE(outcome) << "the outcome comes from the event loop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, kOutcomeWaitMs));
    return outcome.value_or(TSmtpResult{});
}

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
        server.sessions.clear();
        server.offerStartTls = c.offerStartTls;
        server.implicitTls = c.implicitTls;
        const TSmtpResult result = SendNow(*Sender(), Here(c.implicitTls), {});
        EXPECT_EQ(result.outcome, TSmtpOutcome::Sent) << result.errorText.toStdString();
        ASSERT_EQ(server.sessions.size(), 1);
        const SmtpSession& s = server.sessions[0];
        EXPECT_EQ(s.startTls, c.expectStartTls);
        EXPECT_EQ(s.encrypted, c.expectEncrypted);
        EXPECT_EQ(s.mailFrom, QStringLiteral("ann@x.example"));
        EXPECT_EQ(s.recipients, QStringList{QStringLiteral("bob@y.example")});
        EXPECT_EQ(s.data, kMessage);
        EXPECT_TRUE(s.logins.isEmpty());
    }
}

TEST_F(Loopback, SenderTellsHowItFailed)
{
    server.offerStartTls = true;
    server.acceptedLogins = {QStringLiteral("ann:right")};
    const TSmtpLogin wrong{true, QStringLiteral("ann"), QStringLiteral("wrong")};
    const TSmtpLogin right{true, QStringLiteral("ann"), QStringLiteral("right")};

    EXPECT_EQ(SendNow(*Sender(), Here(), wrong).outcome, TSmtpOutcome::LoginDenied);
    EXPECT_EQ(SendNow(*Sender(), Here(), right).outcome, TSmtpOutcome::Sent);
    ASSERT_EQ(server.sessions.size(), 2);
    EXPECT_EQ(server.sessions[1].logins, QStringList{QStringLiteral("ann:right")});
    // The password went only over the encrypted channel.
    EXPECT_TRUE(server.sessions[0].startTls);

    server.refusedRecipients = {QStringLiteral("bob@y.example")};
    EXPECT_EQ(SendNow(*Sender(), Here(), right).outcome, TSmtpOutcome::SendFailed);
    server.refusedRecipients.clear();
    server.refuseData = true;
    EXPECT_EQ(SendNow(*Sender(), Here(), right).outcome, TSmtpOutcome::SendFailed);

    // A certificate the sender cannot trust ends it before anything is said.
    server.refuseData = false;
    const int before = int(server.sessions.size());
    TCurlSmtpSender trustsNothingHere;
    const TSmtpResult untrusted = SendNow(trustsNothingHere, Here(), right);
    EXPECT_EQ(untrusted.outcome, TSmtpOutcome::ConnectFailed);
    EXPECT_FALSE(untrusted.errorText.isEmpty());
    EXPECT_TRUE(server.sessions.last().logins.isEmpty());
    EXPECT_TRUE(server.sessions.last().mailFrom.isEmpty());
    EXPECT_EQ(server.sessions.size(), before + 1);

    // Nobody listening.
    const ClosedPort closed;
    const TSmtpResult refused = SendNow(*Sender(), {QStringLiteral("127.0.0.1"), closed.Port(), false}, {});
    EXPECT_EQ(refused.outcome, TSmtpOutcome::ConnectFailed);
    EXPECT_FALSE(refused.errorText.isEmpty());
    EXPECT_EQ(SendNow(*Sender(), {QStringLiteral("bad host/x"), 25, false}, {}).outcome, TSmtpOutcome::ConnectFailed);

    // A server that takes the connection but never greets, or closes it
    // at once: no SMTP server was reached.
    for (const bool hangUp : {false, true}) {
        SCOPED_TRACE(hangUp ? "closes at once" : "never greets");
        FakeSmtpServer silent;
        silent.greet = false;
        silent.hangUp = hangUp;
        ASSERT_TRUE(silent.Start());
        auto quick = Sender();
        quick->SetTimeouts(1, 30);
        const TSmtpResult mute = SendNow(*quick, {QStringLiteral("127.0.0.1"), silent.Port(), false}, {});
        EXPECT_EQ(mute.outcome, TSmtpOutcome::ConnectFailed);
        EXPECT_FALSE(mute.errorText.isEmpty());
    }
}

TEST_F(Loopback, ATransferUnderWayEndsWithItsSenderOrTheNextSend)
{
    // A server that never greets: the transfer waits for its time-out.
    FakeSmtpServer silent;
    silent.greet = false;
    ASSERT_TRUE(silent.Start());
    const TSmtpServer mute{QStringLiteral("127.0.0.1"), silent.Port(), false};
    int outcomes = 0;
    QList<TSmtpOutcome> seen;
    const auto count = [&](const TSmtpResult& result) {
        ++outcomes;
        seen << result.outcome;
    };

    // The next send: only its outcome comes.
    auto sender = Sender();
    sender->SetTimeouts(90, 120);
    sender->Send(mute, {}, kEnvelope, kMessage, count);
    sender->Send(Here(), {}, kEnvelope, kMessage, count);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes == 1; }, kOutcomeWaitMs));
    EXPECT_EQ(seen, QList<TSmtpOutcome>{TSmtpOutcome::Sent});

    // Freeing the sender stops the transfer at once, long before its
    // time-outs, and no outcome comes.
    sender->Send(mute, {}, kEnvelope, kMessage, count);
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.findChildren<QTcpSocket*>().size() > 0; }, kOutcomeWaitMs))
        << "connected";
    QElapsedTimer freeing;
    freeing.start();
    sender.reset();
    EXPECT_LT(freeing.elapsed(), 30000);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(outcomes, 1);
}

// The SMTP transport on an account of the account file, sending to the
// loopback server.
class SmtpTransport : public Loopback {
protected:
    SmtpTransport() { server.offerStartTls = true; }
    ~SmtpTransport() override
    {
        OutlookPresent = false;
        Outlook64Bit = false;
    }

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
    void StoreAccounts(const QList<TEmailAccountRec>& accounts) const
    {
        TEmailAccounts list;
        for (const TEmailAccountRec& rec : accounts)
            list.Add(rec);
        WriteAccountFile(list);
    }
    std::unique_ptr<TSMTPEmail> Transport()
    {
        auto transport = std::make_unique<TSMTPEmail>(dialogs, Sender());
        form.Attach(*transport);
        return transport;
    }
    QList<TEmailAccountRec> StoredAccounts() const
    {
        TEmailAccounts accounts;
        ReadAccountFile({AccountFilePath(), false}, accounts);
        QList<TEmailAccountRec> records;
        for (int i = 0; i < accounts.Count(); ++i)
            records << *accounts.Rec(i);
        return records;
    }
    QString Pdf(const QString& name, const QByteArray& bytes) const
    {
        return folder.WriteFile(QStringLiteral("reports/") + name, bytes);
    }

    // A send as the form makes it: true when the message went out, false
    // when it did not (and the transport told the user why).
    bool Send(TSMTPEmail& transport)
    {
        std::optional<bool> settled;
        transport.SendSettled = [&settled](bool sent, const QString& failure) {
            EXPECT_TRUE(failure.isEmpty()) << "the transport tells the user itself";
            settled = sent;
        };
        const bool began = transport.SendEmail({}, {});
        if (began) {
            EXPECT_TRUE(dialogs.sending) << "the form takes no input while the message is on its way";
            EXPECT_TRUE(QTest::qWaitFor([&] { return settled.has_value(); }, kOutcomeWaitMs));
            EXPECT_FALSE(dialogs.sending);
        }
        transport.SendSettled = {};
        return began && settled.value_or(false);
    }

    FakeSmtpDialogs dialogs;
    FakeForm form;
};

TEST_F(SmtpTransport, SendsTheMessageWithItsAttachmentsToEveryRecipient)
{
    StoreAccounts({Account(QStringLiteral("Ann Analyst"), QStringLiteral("ann@x.example")),
                   Account(QStringLiteral("Zoë Müller"), QStringLiteral("zoe@x.example"))});
    auto transport = Transport();
    EXPECT_EQ(form.from.lines, QStringList({QStringLiteral("Ann Analyst (ann@x.example)"),
                                            QStringLiteral("Zoë Müller (zoe@x.example)")}));
    EXPECT_EQ(form.from.index, 0);
    form.from.Choose(1);
    form.to.SetText(QStringLiteral("bob@y.example; Cy <cy@z.example>"));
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
    EXPECT_TRUE(transport->Attachments.isEmpty());
    ASSERT_EQ(server.sessions.size(), 1);
    const SmtpSession& s = server.sessions[0];
    EXPECT_TRUE(s.startTls);
    EXPECT_EQ(s.mailFrom, QStringLiteral("zoe@x.example"));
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
    server.acceptedLogins = {QStringLiteral("ann@x.example:right")};
    const struct {
        const char* name;
        QString storedPassword;
        QList<FakeSmtpDialogs::PasswordAnswer> answers;
        QList<int> modes;
        bool sent;
        QStringList messages;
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
        presenter.Clear();
        server.sessions.clear();
        dialogs.passwordRequests.clear();
        dialogs.passwordAnswers.clear();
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
        EXPECT_EQ(StoredAccounts().value(0).password.Text(), c.passwordAfter);
        // The password appears in no message.
        for (const QString& message : presenter.Messages())
            EXPECT_FALSE(message.contains(QStringLiteral("wrong")));
    }
}

TEST_F(SmtpTransport, TellsWhyASendFailedAndStartsTheNextFromTheBoxes)
{
    StoreAccounts({Account(QStringLiteral("Ann"), QStringLiteral("ann@x.example"))});
    auto transport = Transport();
    form.to.SetText(QStringLiteral("bob@y.example"));
    const QString table = Pdf(QStringLiteral("ZDTwoCity.pdf"), "%PDF-1.4 table");
    const QString graph = Pdf(QStringLiteral("ZDGraphComparison.pdf"), "%PDF-1.4 graph");

    // Nobody listens: the client's own text, with Help.
    const ClosedPort closed;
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
    EXPECT_GT(box.message.size(), 30) << "and the client's own text";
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
    server.refuseData = true;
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

    // A server that takes the connection but never greets, or closes it
    // without a greeting: the client's own text, with Help, as for no
    // connection at all.
    for (const bool hangUp : {false, true}) {
        SCOPED_TRACE(hangUp ? "closes at once" : "never greets");
        FakeSmtpServer silent;
        silent.greet = false;
        silent.hangUp = hangUp;
        ASSERT_TRUE(silent.Start());
        StoreAccounts({Account(QStringLiteral("Ann"), QStringLiteral("ann@x.example"))});
        auto quick = std::make_unique<TSMTPEmail>(dialogs, [this] {
            auto sender = Sender();
            sender->SetTimeouts(1, 30);
            return sender;
        }());
        form.Attach(*quick);
        quick->EmailAccounts.Rec(0)->server.Assign(QStringLiteral("127.0.0.1:") + QString::number(silent.Port()));
        form.to.SetText(QStringLiteral("bob@y.example"));
        presenter.Clear();
        EXPECT_FALSE(Send(*quick));
        ASSERT_EQ(presenter.Boxes().size(), 1);
        EXPECT_EQ(presenter.Boxes()[0].buttons, TMsgDlgButtons({TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp}));
        EXPECT_EQ(presenter.Boxes()[0].helpContext, 4415);
        EXPECT_TRUE(presenter.Messages()[0].startsWith(QStringLiteral("The message was not sent.\r\r")));
        EXPECT_FALSE(presenter.Messages()[0].contains(QStringLiteral("Please check your account settings")));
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
        const QList<SmtpSession> sessions = plain.sessions + server.sessions;
        ASSERT_EQ(sessions.size(), 1);
        EXPECT_EQ(sessions[0].logins, c.login && c.sent ? QStringList{QStringLiteral("ann:secret")} : QStringList());
        EXPECT_EQ(sessions[0].data.isEmpty(), !c.sent);
        if (c.sent) {
            EXPECT_TRUE(presenter.Boxes().isEmpty());
            continue;
        }
        ASSERT_EQ(presenter.Boxes().size(), 1);
        EXPECT_EQ(presenter.Boxes()[0].buttons, TMsgDlgButtons({TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp}));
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
        form.from.Choose(1);
        dialogs.accountScripts.enqueue(c.script);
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

TEST_F(SmtpTransport, LeadsTheUserToAnAccountWhenThereIsNone)
{
    // Cancelled: no account, no transport, no file.
    EXPECT_THROW({ TSMTPEmail transport(dialogs, Sender()); }, Exception);
    ASSERT_EQ(presenter.Boxes().size(), 1);
    EXPECT_TRUE(presenter.Messages()[0].startsWith(QStringLiteral("A valid SMTP account was not found on this computer.")));
    EXPECT_FALSE(presenter.Messages()[0].contains(QStringLiteral("Outlook"))) << "no mail products of another system";
    EXPECT_EQ(dialogs.accountEntries, QList<int>{0});
    EXPECT_FALSE(QFileInfo::exists(AccountFilePath()));

    // Entered: the new account is the selected one and is stored.
    dialogs.accountScripts.enqueue([this](TEmailAccounts& accounts, int entry, int& comboBoxIdx, TEmailAccountRec& entered) {
        comboBoxIdx = entry;
        entered = Account(QStringLiteral("Ann"), QStringLiteral("ann@x.example"));
        return true;
    });
    {
        TSMTPEmail transport(dialogs, Sender());
        ASSERT_EQ(transport.EmailAccounts.Count(), 1);
        EXPECT_EQ(transport.EmailAccounts.Rec(0)->selected, 1);
        transport.Finish();
    }
    EXPECT_EQ(StoredAccounts().size(), 1);

    // Adding a second account through "From:" selects it in the list.
    auto transport = Transport();
    dialogs.accountScripts.enqueue([this](TEmailAccounts& accounts, int entry, int& comboBoxIdx, TEmailAccountRec& entered) {
        EXPECT_EQ(entry, 0);
        comboBoxIdx = accounts.Count();
        entered = Account(QStringLiteral("Bob"), QStringLiteral("bob@y.example"));
        return true;
    });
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
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString oldFile =
        folder.WriteFile(QStringLiteral("program/") + exe + QStringLiteral(".ema"), EncodeAccountRecord(old).left(456));
    {
        auto transport = Transport();
        ASSERT_EQ(transport->EmailAccounts.Count(), 1);
        EXPECT_EQ(transport->EmailAccounts.Rec(0)->authRequired, 0);
        EXPECT_TRUE(QFileInfo::exists(oldFile)) << "still the only copy of the accounts";
        transport->Finish();
    }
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
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), AccountFilePath()));
    EXPECT_THROW({ TSMTPEmail transport(dialogs, Sender()); }, EReadError);
    EXPECT_EQ(QFileInfo(AccountFilePath()).symLinkTarget(), QStringLiteral("/proc/self/mem"));
    EXPECT_TRUE(dialogs.accountEntries.isEmpty());
}

} // namespace
