#include "comms/extmapiemail.h"
#include "comms/mailclient.h"
#include "comms/simplemapiemail.h"
#include "fakeform.h"
#include "mailprogramstandin.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"
#include "support/userfolderenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <utime.h>

namespace {

class MailProgram : public ::testing::Test {
protected:
    MailProgram() : env(folder.Path()) {}
    QString Report(const QString& name, const QByteArray& bytes) const
    {
        return folder.WriteFile(QStringLiteral("reports/") + name, bytes);
    }
    // Each argument that follows "--attach".
    static QStringList AttachedFiles(const QStringList& arguments)
    {
        QStringList files;
        for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
            if (arguments[i] == QStringLiteral("--attach"))
                files << arguments[i + 1];
        return files;
    }

    TestFolder folder;
    UserFolderEnvironment env;
    ScriptedPresenter presenter;
};

TEST_F(MailProgram, GetsTheMessageAsAnArgumentListWithCopiesOfTheAttachments)
{
    MailProgramStandIn standIn(folder.Path());
    const QString table = Report(QStringLiteral("ZDTwoCity.pdf"), "%PDF table");
    const QString graph = Report(QStringLiteral("ZDGraphComparison.pdf"), "%PDF graph");
    TMailClientMessage message;
    message.subject = QStringLiteral("Cities \"A\" & B; $(rm -rf ~) `x`");
    message.noteText = QStringLiteral("Line one\r\nLine 'two' — ü");
    message.recipients = {{QStringLiteral("Bob"), QStringLiteral("bob@y.example"), mrTo},
                          {QStringLiteral("cc"), QStringLiteral("cc@z.example"), mrCc},
                          {QStringLiteral("bcc"), QStringLiteral("bcc@z.example"), mrBcc},
                          {QStringLiteral("Cy"), QStringLiteral("cy@z.example"), mrTo}};
    message.attachments = {table, graph};
    ASSERT_EQ(MailClientSendMail(message), mcSuccess);
    const QStringList arguments = standIn.WaitForArguments();
    const QStringList copies = AttachedFiles(arguments);
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(arguments, QStringList({QStringLiteral("--utf8"), QStringLiteral("--cc"), QStringLiteral("cc@z.example"),
                                      QStringLiteral("--bcc"), QStringLiteral("bcc@z.example"), QStringLiteral("--subject"),
                                      message.subject, QStringLiteral("--body"), message.noteText,
                                      QStringLiteral("--attach"), copies[0], QStringLiteral("--attach"), copies[1],
                                      QStringLiteral("bob@y.example"), QStringLiteral("cy@z.example")}));

    // The copies are in the per-user folder and outlive the report files.
    QFile::remove(table);
    QFile::remove(graph);
    for (const QString& copy : copies)
        EXPECT_TRUE(copy.startsWith(MailClientOutgoingFolder() + QLatin1Char('/'))) << copy.toStdString();
    EXPECT_EQ(QFileInfo(copies[0]).fileName(), QStringLiteral("ZDTwoCity.pdf"));
    EXPECT_EQ(TestFolder::ReadFile(copies[0]), QByteArray("%PDF table"));
    EXPECT_EQ(TestFolder::ReadFile(copies[1]), QByteArray("%PDF graph"));

    // A missing attachment starts nothing.
    message.attachments = {table};
    EXPECT_EQ(MailClientSendMail(message), mcAttachmentNotFound);
    EXPECT_FALSE(standIn.Started());
}

TEST_F(MailProgram, KeepsTwoAttachmentsOfOneNameApart)
{
    MailProgramStandIn standIn(folder.Path());
    TMailClientMessage message;
    message.recipients = {{QString(), QStringLiteral("support@qel.example"), mrTo}};
    message.attachments = {folder.WriteFile(QStringLiteral("programs/pl/setup log DVD.txt"), "programs"),
                           folder.WriteFile(QStringLiteral("library/pl/setup log DVD.txt"), "library")};
    ASSERT_EQ(MailClientSendMail(message), mcSuccess);
    const QStringList copies = AttachedFiles(standIn.WaitForArguments());
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(QFileInfo(copies[0]).fileName(), QStringLiteral("setup log DVD.txt"));
    EXPECT_EQ(TestFolder::ReadFile(copies[0]), QByteArray("programs"));
    EXPECT_EQ(QFileInfo(copies[1]).fileName(), QStringLiteral("setup log DVD (2).txt"));
    EXPECT_EQ(TestFolder::ReadFile(copies[1]), QByteArray("library"));
}

TEST_F(MailProgram, RemovesCopiesOlderThanAWeekAtTheNextHandOver)
{
    MailProgramStandIn standIn(folder.Path());
    const QString old = MailClientOutgoingFolder() + QStringLiteral("/20200101-000000-1");
    const QString recent = MailClientOutgoingFolder() + QStringLiteral("/recent");
    QDir().mkpath(old);
    QDir().mkpath(recent);
    folder.WriteFile(QStringLiteral("runtime/QEL/mail/20200101-000000-1/old.pdf"), "x");
    struct utimbuf eightDaysAgo{};
    eightDaysAgo.actime = eightDaysAgo.modtime = time(nullptr) - 8 * 24 * 60 * 60;
    ASSERT_EQ(::utime(QFile::encodeName(old).constData(), &eightDaysAgo), 0);

    TMailClientMessage message;
    message.recipients = {{QString(), QStringLiteral("bob@y.example"), mrTo}};
    message.attachments = {Report(QStringLiteral("a.pdf"), "a")};
    ASSERT_EQ(MailClientSendMail(message), mcSuccess);
    standIn.WaitForArguments();
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(recent));
}

TEST_F(MailProgram, IsThereOnlyWithXdgEmailAndAMailtoHandler)
{
    {
        MailProgramStandIn standIn(folder.Path());
        EXPECT_TRUE(MailClientInstalled());
        EXPECT_TRUE(MailClientHasHandler());
    }
    {
        MailProgramStandIn standIn(folder.Path(), false);
        EXPECT_TRUE(MailClientInstalled());
        EXPECT_FALSE(MailClientHasHandler());
    }
    SetMailClientCommands({folder.PathOf(QStringLiteral("none/xdg-email")), folder.PathOf(QStringLiteral("none/xdg-mime"))});
    EXPECT_FALSE(MailClientInstalled());
    EXPECT_FALSE(MailClientHasHandler());
    TMailClientMessage message;
    message.recipients = {{QString(), QStringLiteral("bob@y.example"), mrTo}};
    EXPECT_EQ(MailClientSendMail(message), mcFailure);
    SetMailClientCommands({});
}

TEST(MailProgramNames, ResolveOnlyToAddresses)
{
    const struct {
        const char* entry;
        int result;
        const char* name;
        const char* address;
    } cases[] = {
        {"bob@y.example", mcSuccess, "bob@y.example", "bob@y.example"},
        {"Bob Smith <bob@y.example>", mcSuccess, "Bob Smith", "bob@y.example"},
        {"[bob@y.example]", mcSuccess, "bob@y.example", "bob@y.example"},
        {"Bob Smith", mcUnknownRecipient, "", ""},
        {"--attach@x", mcUnknownRecipient, "", ""},
        {"", mcUnknownRecipient, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        TMailRecipient resolved;
        EXPECT_EQ(MailClientResolveName(QString::fromUtf8(c.entry), resolved), c.result);
        EXPECT_EQ(resolved.name, QString::fromUtf8(c.name));
        EXPECT_EQ(resolved.address, QString::fromUtf8(c.address));
    }
}

TEST_F(MailProgram, SimpleTransportTidiesTheBoxesAndHandsTheMessageOver)
{
    MailProgramStandIn standIn(folder.Path());
    TSimpleMapiEmail transport;
    EXPECT_TRUE(transport.hSession);
    FakeForm form;
    transport.SetEdits(&form.to, &form.cc, &form.bcc, &form.subject, &form.body);

    form.to.SetText(QStringLiteral("x; ;a@x.example b@y.example"));
    form.cc.SetText(QStringLiteral("c@z.example,d@z.example"));
    transport.AddressEditBoxExit();
    EXPECT_EQ(form.to.Text(), QStringLiteral("a@x.example; b@y.example"));
    EXPECT_EQ(form.cc.Text(), QStringLiteral("c@z.example; d@z.example"));
    transport.ShowAddressBook(2);
    EXPECT_EQ(form.bcc.Text(), QString());

    form.subject.SetText(QStringLiteral("Report"));
    form.body.SetText(QStringLiteral("See attached."));
    const QString table = Report(QStringLiteral("ZDTwoCity.pdf"), "%PDF table");
    transport.AddAttachment(table);
    ASSERT_TRUE(transport.SendEmail({}, {}));
    EXPECT_TRUE(transport.Attachments.isEmpty());
    EXPECT_EQ(transport.SentMessage(),
              QStringLiteral("The message was handed to your e-mail program. Please check it there and send it."));
    const QStringList arguments = standIn.WaitForArguments();
    ASSERT_EQ(AttachedFiles(arguments).size(), 1);
    EXPECT_EQ(arguments, QStringList({QStringLiteral("--utf8"), QStringLiteral("--cc"), QStringLiteral("c@z.example"),
                                      QStringLiteral("--cc"), QStringLiteral("d@z.example"), QStringLiteral("--subject"),
                                      QStringLiteral("Report"), QStringLiteral("--body"), QStringLiteral("See attached."),
                                      QStringLiteral("--attach"), AttachedFiles(arguments)[0],
                                      QStringLiteral("a@x.example"), QStringLiteral("b@y.example")}));

    // A To box that parses to nothing.
    form.to.SetText(QStringLiteral("x"));
    transport.AddressEditBoxExit();
    EXPECT_FALSE(transport.SendEmail({}, {}));
    EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("Please enter a recipient e-mail address first.")});
    EXPECT_EQ(form.to.focused, 1);
}

TEST_F(MailProgram, TransportsCannotBeMadeWithoutTheMailProgram)
{
    {
        MailProgramStandIn standIn(folder.Path(), false);
        try {
            TSimpleMapiEmail transport;
            FAIL() << "made";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Error in simple Mapi logon. Result = 3"));
        }
        try {
            TExtMapiEmail::CreateExt(false);
            FAIL() << "made";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Error initializing email system (extended MAPI)"));
        }
        // The first logon's failure is never shown.
        EXPECT_TRUE(presenter.Boxes().isEmpty());
    }
    SetMailClientCommands({folder.PathOf(QStringLiteral("none/xdg-email")), QString()});
    try {
        TSimpleMapiEmail transport;
        FAIL() << "made";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("MAPI services are not available on this system"));
    }
    SetMailClientCommands({});
}

TEST_F(MailProgram, ExtendedTransportResolvesTheBoxesAndStartsAfreshAfterASend)
{
    MailProgramStandIn standIn(folder.Path());
    std::unique_ptr<TExtMapiEmail> transport = TExtMapiEmail::CreateExt(false);
    EXPECT_TRUE(transport->MessageOnFail);
    FakeForm form;
    transport->SetEdits(&form.to, &form.cc, &form.bcc, &form.subject, &form.body);

    // The same address twice is one recipient; the boxes show "name;" entries.
    form.to.SetText(QStringLiteral("b@y.example; a@x.example; A@x.example"));
    form.cc.SetText(QStringLiteral("Cy <cy@z.example>"));
    transport->ShowAddressBook(0);
    EXPECT_EQ(form.to.Text(), QStringLiteral("a@x.example;b@y.example;"));
    EXPECT_EQ(form.cc.Text(), QStringLiteral("Cy;"));
    ASSERT_TRUE(transport->AddressListRecipients.has_value());
    EXPECT_EQ(transport->AddressListRecipients->size(), 3);

    // An entry that is no address stops the message; the boxes keep their texts.
    form.to.SetText(QStringLiteral("a@x.example; John Smith"));
    form.cc.SetText(QString());
    EXPECT_FALSE(transport->SendEmail({}, {}));
    ASSERT_EQ(presenter.Boxes().size(), 1);
    EXPECT_TRUE(presenter.Messages()[0].startsWith(QStringLiteral("\"John Smith\" is not an e-mail address.")));
    EXPECT_EQ(form.to.Text(), QStringLiteral("a@x.example; John Smith"));
    EXPECT_FALSE(standIn.Started());
    EXPECT_FALSE(transport->AddressListRecipients.has_value()) << "a new session after every send";

    presenter.Clear();
    form.to.SetText(QStringLiteral(" "));
    EXPECT_FALSE(transport->SendEmail({}, {}));
    EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("Recipient To is missing!")});

    presenter.Clear();
    form.to.SetText(QStringLiteral("a@x.example"));
    form.bcc.SetText(QStringLiteral("hidden@w.example"));
    form.subject.SetText(QStringLiteral("  Report  "));
    form.body.SetText(QStringLiteral("One\nTwo"));
    const QString table = Report(QStringLiteral("ZDTwoCity.pdf"), "%PDF table");
    EXPECT_EQ(transport->AddAttachment(table), 10);
    ASSERT_TRUE(transport->SendEmail({}, {}));
    EXPECT_TRUE(presenter.Boxes().isEmpty());
    EXPECT_EQ(form.subject.Text(), QStringLiteral("Report"));
    const QStringList arguments = standIn.WaitForArguments();
    ASSERT_EQ(AttachedFiles(arguments).size(), 1);
    EXPECT_EQ(arguments, QStringList({QStringLiteral("--utf8"), QStringLiteral("--bcc"), QStringLiteral("hidden@w.example"),
                                      QStringLiteral("--subject"), QStringLiteral("Report"), QStringLiteral("--body"),
                                      QStringLiteral("One\r\nTwo"), QStringLiteral("--attach"), AttachedFiles(arguments)[0],
                                      QStringLiteral("a@x.example")}));
    EXPECT_TRUE(transport->Attachments.isEmpty());
    ASSERT_TRUE(transport->MAPIMessage.has_value());
    EXPECT_TRUE(transport->MAPIMessage->attachments.isEmpty());
}

} // namespace
