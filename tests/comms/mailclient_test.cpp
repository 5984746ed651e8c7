/*
 * Tests the layer that hands a mail message to the desktop's e-mail program through xdg-email. The
 * tests cover the argument list built from a message, the attachment copies kept in a per-user
 * outgoing folder, how the program's exit maps to a result, recipient-name resolution, and the
 * simple and extended transports that read a form's edit boxes. Each test makes a
 * MailProgramStandIn before sending, and its WaitForArguments gives back the argument list that
 * the send produced. SetMailClientCommands changes process-wide state, so each test that changes
 * it restores the defaults with an empty value before it ends.
 */
#include "comms/extmapiemail.h"
#include "comms/mailclient.h"
#include "comms/simplemapiemail.h"
#include "foundation/watchedprogram.h"
#include "fakeform.h"
#include "mailprogramstandin.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"
#include "support/userfolderenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <utime.h>

namespace {

// How a hand-over ended, once it has.
struct HandOver {
    // Number of times the done callback ran; a result counts only once this is above zero.
    int calls = 0;
    // -1 and -2 are only starting values, overwritten by the first callback.
    int result = -1;
    int exitStatus = -2;
    TMailHandOverDone Done()
    {
        // The lambda captures this, so the HandOver must outlive the hand-over it watches.
        return [this](int r, int status) {
            ++calls;
            result = r;
            exitStatus = status;
        };
    }
    // Runs the Qt event loop for up to ten seconds until the callback has come. It returns false
    // on timeout, which the callers turn into a failed assertion.
    bool Wait() { return QTest::qWaitFor([this] { return calls > 0; }, 10000); }
};

// A transport's settled send, once it is.
struct Settled {
    int calls = 0;
    bool handedOver = false;
    QString failure;
    void Listen(TEmailBaseObject& transport)
    {
        // Replaces any earlier SendSettled handler on the transport. ok tells whether the program
        // took the message, and why holds the failure text.
        transport.SendSettled = [this](bool ok, const QString& why) {
            ++calls;
            handedOver = ok;
            failure = why;
        };
    }
    bool Wait() { return QTest::qWaitFor([this] { return calls > 0; }, 10000); }
};

class MailProgram : public ::testing::Test {
protected:
    // env is built from folder.Path(), which works only because folder is declared before env and
    // so is constructed first.
    MailProgram() : env(folder.Path()) {}
    QString Report(const QString& name, const QByteArray& bytes) const
    {
        // Puts the file under "reports/" in the test folder and returns its full path, which is
        // then passed as an attachment.
        return folder.WriteFile(QStringLiteral("reports/") + name, bytes);
    }
    // Each argument that follows "--attach".
    static QStringList AttachedFiles(const QStringList& arguments)
    {
        QStringList files;
        // Stops one short of the end, so a trailing "--attach" with no value after it adds
        // nothing.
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
    // Quotes, ampersand, semicolon and command substitutions must reach the program unchanged as
    // one argument, which shows that no shell interprets the list.
    message.subject = QStringLiteral("Cities \"A\" & B; $(rm -rf ~) `x`");
    // CRLF line breaks and non-ASCII text are passed as given; "--utf8" leads the list.
    message.noteText = QStringLiteral("Line one\r\nLine 'two' — ü");
    message.recipients = {{QStringLiteral("Bob"), QStringLiteral("bob@y.example"), mrTo},
                          {QStringLiteral("cc"), QStringLiteral("cc@z.example"), mrCc},
                          {QStringLiteral("bcc"), QStringLiteral("bcc@z.example"), mrBcc},
                          {QStringLiteral("Cy"), QStringLiteral("cy@z.example"), mrTo}};
    message.attachments = {table, graph};
    HandOver handOver;
    ASSERT_EQ(MailClientSendMail(message, nullptr, handOver.Done()), mcSuccess);
    const QStringList arguments = standIn.WaitForArguments();
    const QStringList copies = AttachedFiles(arguments);
    ASSERT_EQ(copies.size(), 2);
    // Expected order: "--utf8", Cc, Bcc, subject, body, attachments, then the To addresses in
    // message order. Display names such as "Bob" appear nowhere.
    EXPECT_EQ(arguments, QStringList({QStringLiteral("--utf8"), QStringLiteral("--cc"), QStringLiteral("cc@z.example"),
                                      QStringLiteral("--bcc"), QStringLiteral("bcc@z.example"), QStringLiteral("--subject"),
                                      message.subject, QStringLiteral("--body"), message.noteText,
                                      QStringLiteral("--attach"), copies[0], QStringLiteral("--attach"), copies[1],
                                      QStringLiteral("bob@y.example"), QStringLiteral("cy@z.example")}));

    // The copies are in the per-user folder and outlive the report files.
    ASSERT_TRUE(handOver.Wait());
    EXPECT_EQ(handOver.result, mcSuccess);
    // The originals are deleted after the hand-over, so the checks below show that the copies do
    // not depend on them.
    QFile::remove(table);
    QFile::remove(graph);
    for (const QString& copy : copies)
        EXPECT_TRUE(copy.startsWith(MailClientOutgoingFolder() + QLatin1Char('/'))) << copy.toStdString();
    // A copy keeps the base name of its original.
    EXPECT_EQ(QFileInfo(copies[0]).fileName(), QStringLiteral("ZDTwoCity.pdf"));
    EXPECT_EQ(TestFolder::ReadFile(copies[0]), QByteArray("%PDF table"));
    EXPECT_EQ(TestFolder::ReadFile(copies[1]), QByteArray("%PDF graph"));

    // A missing attachment starts nothing.
    message.attachments = {table};
    // table was deleted above, so this send must fail before any program starts.
    HandOver never;
    EXPECT_EQ(MailClientSendMail(message, nullptr, never.Done()), mcAttachmentNotFound);
    EXPECT_FALSE(standIn.Started());
    // Gives a late callback time to show up; none may come for a send that was refused.
    QTest::qWait(100);
    EXPECT_EQ(never.calls, 0);
}

TEST_F(MailProgram, TheHandOverEndsAsXdgEmailSays)
{
    TMailClientCommands shortWatch;
    // Shortens how long a running program is watched, so the foreground case settles in about 300
    // ms rather than waiting for its 3-second sleep.
    shortWatch.watchPeriod = std::chrono::milliseconds(300);
    SetMailClientCommands(shortWatch);
    const struct {
        const char* ending;
        int result;
        int exitStatus;
        bool copiesKept;
    } cases[] = {
        {"exit 0", mcSuccess, 0, true},
        // A registered mail program that is gone.
        {"exit 4", mcNotHandedOver, 4, false},
        {"exit 3", mcNotHandedOver, 3, false},
        // The mail program runs in the foreground: it has the message.
        {"sleep 3; exit 4", mcSuccess, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        // c.ending is given to MailProgramStandIn as the way its run ends.
        MailProgramStandIn standIn(folder.Path(), true, c.ending);
        TMailClientMessage message;
        message.recipients = {{QString(), QStringLiteral("bob@y.example"), mrTo}};
        message.attachments = {Report(QStringLiteral("a.pdf"), "a")};
        HandOver handOver;
        ASSERT_EQ(MailClientSendMail(message, nullptr, handOver.Done()), mcSuccess);
        // The send returns before the program's outcome is known; the result arrives through the
        // callback.
        EXPECT_EQ(handOver.calls, 0) << "the answer comes later";
        const QStringList copies = AttachedFiles(standIn.WaitForArguments());
        ASSERT_EQ(copies.size(), 1);
        ASSERT_TRUE(handOver.Wait());
        EXPECT_EQ(handOver.result, c.result);
        EXPECT_EQ(handOver.exitStatus, c.exitStatus);
        // Copies are removed when the hand-over failed and kept when it succeeded.
        EXPECT_EQ(QFileInfo::exists(copies[0]), c.copiesKept);
    }
    // Restores the default commands and watch period for later tests.
    SetMailClientCommands({});
    EXPECT_EQ(MailClientHandOverFailure(4), QStringLiteral("Your e-mail program did not take the message. The desktop's "
                                                           "xdg-email reports that the e-mail program could not be "
                                                           "started (exit status 4)."));
}

TEST_F(MailProgram, KeepsTwoAttachmentsOfOneNameApart)
{
    MailProgramStandIn standIn(folder.Path());
    TMailClientMessage message;
    message.recipients = {{QString(), QStringLiteral("support@qel.example"), mrTo}};
    // Both files share the name "setup log DVD.txt" but come from different folders, and their
    // contents differ so the two copies can be told apart.
    message.attachments = {folder.WriteFile(QStringLiteral("programs/pl/setup log DVD.txt"), "programs"),
                           folder.WriteFile(QStringLiteral("library/pl/setup log DVD.txt"), "library")};
    HandOver handOver;
    ASSERT_EQ(MailClientSendMail(message, nullptr, handOver.Done()), mcSuccess);
    const QStringList copies = AttachedFiles(standIn.WaitForArguments());
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(QFileInfo(copies[0]).fileName(), QStringLiteral("setup log DVD.txt"));
    EXPECT_EQ(TestFolder::ReadFile(copies[0]), QByteArray("programs"));
    // The second copy gets " (2)" before the extension, while the first keeps the plain name,
    // spaces included.
    EXPECT_EQ(QFileInfo(copies[1]).fileName(), QStringLiteral("setup log DVD (2).txt"));
    EXPECT_EQ(TestFolder::ReadFile(copies[1]), QByteArray("library"));
}

TEST_F(MailProgram, RemovesCopiesOlderThanAWeekAtTheNextHandOver)
{
    MailProgramStandIn standIn(folder.Path());
    // Two folders in the outgoing folder: one is aged below, the other keeps the current time.
    const QString old = MailClientOutgoingFolder() + QStringLiteral("/20200101-000000-1");
    const QString recent = MailClientOutgoingFolder() + QStringLiteral("/recent");
    QDir().mkpath(old);
    QDir().mkpath(recent);
    // Writing old.pdf here updates the folder's modification time, so the utime call must come
    // after this write or the folder would look new again.
    folder.WriteFile(QStringLiteral("runtime/QEL/mail/20200101-000000-1/old.pdf"), "x");
    struct utimbuf eightDaysAgo{};
    // 8 * 24 * 60 * 60 = 691200 seconds, one day beyond a week.
    eightDaysAgo.actime = eightDaysAgo.modtime = time(nullptr) - 8 * 24 * 60 * 60;
    ASSERT_EQ(::utime(QFile::encodeName(old).constData(), &eightDaysAgo), 0);

    TMailClientMessage message;
    message.recipients = {{QString(), QStringLiteral("bob@y.example"), mrTo}};
    message.attachments = {Report(QStringLiteral("a.pdf"), "a")};
    HandOver handOver;
    ASSERT_EQ(MailClientSendMail(message, nullptr, handOver.Done()), mcSuccess);
    standIn.WaitForArguments();
    ASSERT_TRUE(handOver.Wait());
    // The aged folder is removed although it still holds a file, and the recent one is left.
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
        // The second argument false gives an xdg-email with no mail handler; the program then
        // counts as installed but without a handler.
        MailProgramStandIn standIn(folder.Path(), false);
        EXPECT_TRUE(MailClientInstalled());
        EXPECT_FALSE(MailClientHasHandler());
    }
    // Both tools point at paths that do not exist, so the send below fails with mcFailure rather
    // than starting anything.
    SetMailClientCommands({folder.PathOf(QStringLiteral("none/xdg-email")), folder.PathOf(QStringLiteral("none/xdg-mime"))});
    EXPECT_FALSE(MailClientInstalled());
    EXPECT_FALSE(MailClientHasHandler());
    TMailClientMessage message;
    message.recipients = {{QString(), QStringLiteral("bob@y.example"), mrTo}};
    HandOver never;
    EXPECT_EQ(MailClientSendMail(message, nullptr, never.Done()), mcFailure);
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
    // On success the name is the display name, or the address itself when no name was given. On
    // failure both fields stay empty. An entry beginning with "--" is refused even though it holds
    // an "@": recipients are passed as plain arguments, where it would read as an option.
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
    // A session exists as soon as the transport is built, since the mail program is present.
    EXPECT_TRUE(transport.hSession);
    FakeForm form;
    transport.SetEdits(&form.to, &form.cc, &form.bcc, &form.subject, &form.body);

    form.to.SetText(QStringLiteral("x; ;a@x.example b@y.example"));
    form.cc.SetText(QStringLiteral("c@z.example,d@z.example"));
    transport.AddressEditBoxExit();
    EXPECT_EQ(form.to.Text(), QStringLiteral("a@x.example; b@y.example"));
    EXPECT_EQ(form.cc.Text(), QStringLiteral("c@z.example; d@z.example"));
    // No address book exists, so pressing its button leaves the Bcc box empty.
    transport.ShowAddressBook(2);
    EXPECT_EQ(form.bcc.Text(), QString());

    form.subject.SetText(QStringLiteral("Report"));
    form.body.SetText(QStringLiteral("See attached."));
    const QString table = Report(QStringLiteral("ZDTwoCity.pdf"), "%PDF table");
    transport.AddAttachment(table);
    Settled settled;
    settled.Listen(transport);
    // SendEmail returns true right away: the outcome comes later through SendSettled, and the
    // attachment list is already emptied.
    ASSERT_TRUE(transport.SendEmail({}, {}));
    EXPECT_TRUE(transport.SettlesLater());
    EXPECT_TRUE(transport.Attachments.isEmpty());
    EXPECT_EQ(transport.SentMessage(),
              QStringLiteral("The message was handed to your e-mail program. Please check it there and send it."));
    const QStringList arguments = standIn.WaitForArguments();
    ASSERT_EQ(AttachedFiles(arguments).size(), 1);
    // Each Cc address gets its own "--cc", and the To addresses come last.
    EXPECT_EQ(arguments, QStringList({QStringLiteral("--utf8"), QStringLiteral("--cc"), QStringLiteral("c@z.example"),
                                      QStringLiteral("--cc"), QStringLiteral("d@z.example"), QStringLiteral("--subject"),
                                      QStringLiteral("Report"), QStringLiteral("--body"), QStringLiteral("See attached."),
                                      QStringLiteral("--attach"), AttachedFiles(arguments)[0],
                                      QStringLiteral("a@x.example"), QStringLiteral("b@y.example")}));
    ASSERT_TRUE(settled.Wait());
    EXPECT_TRUE(settled.handedOver);

    // A To box that parses to nothing.
    form.to.SetText(QStringLiteral("x"));
    // "x" parses to no address, so the send is refused with a message and the To box gets the
    // focus once.
    transport.AddressEditBoxExit();
    EXPECT_FALSE(transport.SendEmail({}, {}));
    EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("Please enter a recipient e-mail address first.")});
    EXPECT_EQ(form.to.focused, 1);
}

// The desktop may take seconds to name its mail program: a send never
// waits for it, the answer is asked ahead and kept.
TEST_F(MailProgram, TheMailtoQuestionIsAskedAheadAndNeverWaitedFor)
{
    const QString go = folder.PathOf(QStringLiteral("answer-now"));
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "a program named" : "none named");
        // The script waits, checking every 0.02 seconds, until the file named by go exists. It
        // then either prints a desktop file name or exits without output.
        const QString tool = folder.WriteScript(
            named ? QStringLiteral("named/xdg-mime") : QStringLiteral("silent/xdg-mime"),
            "#!/bin/sh\nwhile [ ! -e '" + QFile::encodeName(go) + "' ]; do sleep 0.02; done\n" +
                (named ? QByteArray("echo mailprogram.desktop\n") : QByteArray("exit 0\n")));
        QFile::remove(go);
        SetMailClientCommands({QStringLiteral("xdg-email"), tool});
        AskMailClientHandler();
        EXPECT_FALSE(MailClientHandlerAnswered()) << "the tool still runs";
        // While the question is still open, a handler is assumed, so a send is not held up.
        EXPECT_TRUE(MailClientHasHandler()) << "assumed while no answer has come";
        QFile(go).open(QIODevice::WriteOnly);
        ASSERT_TRUE(QTest::qWaitFor(MailClientHandlerAnswered, 10000));
        // Once answered, the kept result reflects whether the tool named a program.
        EXPECT_EQ(MailClientHasHandler(), named);
    }
    SetMailClientCommands({});
}

TEST_F(MailProgram, TransportsCannotBeMadeWithoutTheMailProgram)
{
    {
        // xdg-email is present but no mail handler is, so both transports must refuse to be built.
        MailProgramStandIn standIn(folder.Path(), false);
        try {
            TSimpleMapiEmail transport;
            FAIL() << "made";
        } catch (const Exception& e) {
            // The simple transport reports the failed logon in its exception message, and no
            // message box is shown for it.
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
    // With no xdg-email at all, the simple transport fails with a different message than when only
    // the handler is missing.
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
    // Set for the extended transport, which shows its errors in message boxes, as the later sends
    // show.
    EXPECT_TRUE(transport->MessageOnFail);
    FakeForm form;
    transport->SetEdits(&form.to, &form.cc, &form.bcc, &form.subject, &form.body);

    // The same address twice is one recipient; the boxes show "entry;"
    // entries, each whole: without an address book a name alone would
    // never resolve again.
    const struct {
        const char* to;
        const char* cc;
        const char* bcc;
        const char* toAfter;
        const char* ccAfter;
        const char* bccAfter;
    } boxes[] = {
        // A ";" inside a quoted name separates nothing, and the quotes stay,
        // so that the entry reads the same the next time.
        {"\"Neil; Pat\" <pat@example.org>; a@x.example", "", "", "\"Neil; Pat\" <pat@example.org>;a@x.example;", "",
         ""},
        {"b@y.example; a@x.example; A@x.example", "Cy <cy@z.example>", "", "a@x.example;b@y.example;",
         "Cy <cy@z.example>;", ""},
        {" Ann Analyst <ann@recv.example> ;;bob@y.example", "", "[hidden@w.example]",
         "Ann Analyst <ann@recv.example>;bob@y.example;", "", "hidden@w.example;"},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.to);
        form.to.SetText(QString::fromUtf8(b.to));
        form.cc.SetText(QString::fromUtf8(b.cc));
        form.bcc.SetText(QString::fromUtf8(b.bcc));
        transport->ShowAddressBook(0);
        EXPECT_EQ(form.to.Text(), QString::fromUtf8(b.toAfter));
        EXPECT_EQ(form.cc.Text(), QString::fromUtf8(b.ccAfter));
        EXPECT_EQ(form.bcc.Text(), QString::fromUtf8(b.bccAfter));
        // Pressed again, the boxes stay as they are.
        transport->ShowAddressBook(1);
        EXPECT_EQ(form.to.Text(), QString::fromUtf8(b.toAfter));
        EXPECT_EQ(form.cc.Text(), QString::fromUtf8(b.ccAfter));
        EXPECT_TRUE(presenter.Boxes().isEmpty());
    }
    ASSERT_TRUE(transport->AddressListRecipients.has_value());
    // Three, matching the entries of the last row: two in To and one in Bcc.
    EXPECT_EQ(transport->AddressListRecipients->size(), 3);
    form.bcc.SetText(QString());

    // An entry that is no address stops the message; the boxes keep their texts.
    form.to.SetText(QStringLiteral("a@x.example; John Smith"));
    form.cc.SetText(QString());
    // "John Smith" resolves to no address, so the send stops before any program starts and the
    // boxes keep the text as typed.
    EXPECT_FALSE(transport->SendEmail({}, {}));
    ASSERT_EQ(presenter.Boxes().size(), 1);
    EXPECT_TRUE(presenter.Messages()[0].startsWith(
        QStringLiteral("The message was not sent.\r\r\"John Smith\" is not an e-mail address.")));
    EXPECT_EQ(form.to.Text(), QStringLiteral("a@x.example; John Smith"));
    EXPECT_FALSE(standIn.Started());
    // Even a refused send ends the session's recipient list, so the next send resolves afresh.
    EXPECT_FALSE(transport->AddressListRecipients.has_value()) << "a new session after every send";

    presenter.Clear();
    form.to.SetText(QStringLiteral(" "));
    EXPECT_FALSE(transport->SendEmail({}, {}));
    // A To box holding only a space counts as empty.
    EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("Recipient To is missing!")});

    presenter.Clear();
    form.to.SetText(QStringLiteral("a@x.example; \"Neil; Pat\" <pat@example.org>"));
    form.bcc.SetText(QStringLiteral("hidden@w.example"));
    // The subject is trimmed for the message and the trimmed text is written back into the box.
    form.subject.SetText(QStringLiteral("  Report  "));
    form.body.SetText(QStringLiteral("One\nTwo"));
    const QString table = Report(QStringLiteral("ZDTwoCity.pdf"), "%PDF table");
    EXPECT_EQ(transport->AddAttachment(table), 10);
    Settled settled;
    settled.Listen(*transport);
    ASSERT_TRUE(transport->SendEmail({}, {}));
    EXPECT_TRUE(transport->SettlesLater());
    EXPECT_TRUE(presenter.Boxes().isEmpty());
    EXPECT_EQ(form.subject.Text(), QStringLiteral("Report"));
    const QStringList arguments = standIn.WaitForArguments();
    ASSERT_EQ(AttachedFiles(arguments).size(), 1);
    // With Cc empty no "--cc" appears. The To addresses pass without their names, the quoted
    // "Neil; Pat" stays one entry, and the body's newline is kept.
    EXPECT_EQ(arguments, QStringList({QStringLiteral("--utf8"), QStringLiteral("--bcc"), QStringLiteral("hidden@w.example"),
                                      QStringLiteral("--subject"), QStringLiteral("Report"), QStringLiteral("--body"),
                                      QStringLiteral("One\nTwo"), QStringLiteral("--attach"), AttachedFiles(arguments)[0],
                                      QStringLiteral("pat@example.org"), QStringLiteral("a@x.example")}));
    // After the send the To box shows the tidied entries, in the order the arguments were given.
    EXPECT_EQ(form.to.Text(), QStringLiteral("\"Neil; Pat\" <pat@example.org>;a@x.example;"));
    EXPECT_TRUE(transport->Attachments.isEmpty());
    ASSERT_TRUE(transport->MAPIMessage.has_value());
    // Attachments are cleared both on the transport and on the kept message, so the next send
    // starts with none.
    EXPECT_TRUE(transport->MAPIMessage->attachments.isEmpty());
    ASSERT_TRUE(settled.Wait());
    EXPECT_TRUE(settled.handedOver);
    EXPECT_EQ(settled.failure, QString());
}

TEST_F(MailProgram, ExtendedTransportSaysWhenTheMailProgramDidNotTakeTheMessage)
{
    // "exit 4" makes the mail program fail, so the hand-over later settles as not taken.
    MailProgramStandIn standIn(folder.Path(), true, "exit 4");
    std::unique_ptr<TExtMapiEmail> transport = TExtMapiEmail::CreateExt(false);
    FakeForm form;
    transport->SetEdits(&form.to, &form.cc, &form.bcc, &form.subject, &form.body);
    form.to.SetText(QStringLiteral("Ann Analyst <ann@recv.example>"));
    Settled settled;
    settled.Listen(*transport);
    ASSERT_TRUE(transport->SendEmail({}, {}));
    ASSERT_TRUE(settled.Wait());
    EXPECT_FALSE(settled.handedOver);
    // The failure text passed to SendSettled is the one MailClientHandOverFailure builds for exit
    // status 4.
    EXPECT_EQ(settled.failure, MailClientHandOverFailure(4));
    // The form is the one to tell the user.
    EXPECT_TRUE(presenter.Boxes().isEmpty());

    // Its error boxes during a send say that nothing was sent.
    form.to.SetText(QStringLiteral("John Smith"));
    // An entry that is not an address found during a send is shown at once, prefixed with "The
    // message was not sent." and two carriage returns.
    EXPECT_FALSE(transport->SendEmail({}, {}));
    ASSERT_EQ(presenter.Messages().size(), 1);
    EXPECT_TRUE(presenter.Messages()[0].startsWith(QStringLiteral("The message was not sent.\r\r\"John Smith\" is not")))
        << presenter.Messages()[0].toStdString();
    // Not so when a button only tidies the boxes.
    presenter.Clear();
    // The same bad entry found by the address-book button is shown without that prefix, since no
    // send was attempted.
    transport->ShowAddressBook(0);
    ASSERT_EQ(presenter.Messages().size(), 1);
    EXPECT_TRUE(presenter.Messages()[0].startsWith(QStringLiteral("\"John Smith\" is not")));
}

} // namespace
