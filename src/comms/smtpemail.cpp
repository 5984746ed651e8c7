/*
 * Sends the e-mail form's message through SMTP from one of the user's saved accounts, and turns
 * each transfer outcome into a message box. SendEmail reads the chosen account, the recipient
 * boxes and the attachment files, builds the MIME bytes into sending_ and calls Transfer. The
 * sender answers later through Transferred, which may ask for the password once more and transfer
 * again, or shows a report; Settle then clears sending_ and calls SendSettled. FillFromList keeps
 * the From list in step with EmailAccounts, and the constructor loads the account file and, when
 * it holds no account, leads the user to create one.
 */
#include "smtpemail.h"

#include "addresslist.h"
#include "distinctnames.h"
#include "extmapiemail.h"

#include "foundation/messagedialog.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Given to the dialog for failures to reach the server; any non-zero help context also adds a Help
// button in Show.
constexpr int kSmtpHelpContext = 4415;

const QString kPasswordNotValidated =
    QStringLiteral("Your password could not be validated.\rPlease select a different e-mail account to send from.");
const QString kSendFailed = QStringLiteral(
    "Your e-mail failed to send. Please check your account settings or choose a different e-mail account to send from.");

// OK only and no help context: used for prompts that are not transfer failures.
void ShowInformation(const QString& text)
{
    MessageDialog(QString(), text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

// What the user is told of a transfer that did not end with the message
// accepted: what happened, and what to do about it.
struct TTransferReport {
    QString text;
    TMsgDlgType type = TMsgDlgType::mtError;
    // A failure to reach the server gets the help page of the account
    // settings.
    int helpContext = 0;
};

// Failures to reach the server carry kSmtpHelpContext, so their box offers Help beside OK.
TTransferReport ConnectionFailure(const QString& why)
{
    return {MessageNotSentText(why), TMsgDlgType::mtError, kSmtpHelpContext};
}

// Failures after the server was reached carry help context 0, so their box shows OK alone.
TTransferReport SendFailure(const QString& why)
{
    return {MessageNotSentText(why), TMsgDlgType::mtError, 0};
}

// The server's words as it said them, in quotes.
QString Said(const QString& reply)
{
    return QStringLiteral("\"") + reply + QLatin1Char('"');
}

// Maps one outcome to the text, box type and help context shown to the user. Transferred checks
// for Sent before calling this, so Sent only breaks out of the switch. That case, and any outcome
// value the switch does not name, ends with the generic send failure below.
TTransferReport ReportOf(const TSmtpResult& result, const TSmtpServer& server)
{
    const QString theServer = QStringLiteral("The SMTP server \"") + server.host + QLatin1Char('"');
    const QString checkAgain =
        QStringLiteral(" Please check with the recipients whether it arrived before you send it again.");
    switch (result.outcome) {
    case TSmtpOutcome::Sent: break;
    case TSmtpOutcome::Cancelled:
        return {MessageNotSentText(QStringLiteral("Sending was cancelled.")), TMsgDlgType::mtInformation, 0};
    case TSmtpOutcome::ConnectFailed: return ConnectionFailure(result.errorText);
    case TSmtpOutcome::ServerNotFound:
        return ConnectionFailure(theServer + QStringLiteral(" could not be found. Please check the server name in "
                                                            "your account settings (click \"From:\") and your network "
                                                            "connection."));
    case TSmtpOutcome::NoConnection:
        return ConnectionFailure(theServer + QStringLiteral(" could not be reached on port ") +
                                 QString::number(server.port) +
                                 QStringLiteral(". Please check the server name and port in your account settings "
                                                "(click \"From:\") and your network connection."));
    case TSmtpOutcome::RefusedAtGreeting:
        // An empty serverReply means the server never answered with a refusal. The sender fills
        // serverReply only for codes of 400 and up, so any other case reads as "closed without a
        // greeting".
        return ConnectionFailure(
            theServer +
            (result.serverReply.isEmpty() ? QStringLiteral(" closed the connection without a greeting.")
                                          : QStringLiteral(" refused the connection: ") + Said(result.serverReply) +
                                                QLatin1Char('.')) +
            QStringLiteral(" It may be busy, or may not take mail from this computer: please try again later, or ask "
                           "your e-mail provider for the server name and port to use."));
    case TSmtpOutcome::NoGreeting:
        return ConnectionFailure(theServer + QStringLiteral(" took the connection but did not greet. Please check the "
                                                            "port in your account settings (click \"From:\"): a "
                                                            "server that expects an encrypted connection from the "
                                                            "start says nothing until it has one. Otherwise the server "
                                                            "may be busy: please try again later."));
    case TSmtpOutcome::TlsFailed:
        return ConnectionFailure(
            QStringLiteral("No secure connection (TLS) could be made with the SMTP server \"") + server.host +
            QStringLiteral("\": ") + result.errorText +
            QStringLiteral(". When its certificate is not trusted by this computer or is made out for another name, "
                           "please ask your e-mail provider for the server name and port to use."));
    case TSmtpOutcome::NoTlsForLogin:
        return ConnectionFailure(theServer +
                                 QStringLiteral(" offers no encrypted connection (TLS), so your password was not sent "
                                                "to it. Please ask your e-mail provider for the server name and port "
                                                "that use TLS (often port 587, or port 465)."));
    case TSmtpOutcome::LoginDenied:
        // Transferred lets a first refusal of the password ask again instead of reporting, so this
        // text is only shown after the retry was refused too.
        return {MessageNotSentText(kPasswordNotValidated), TMsgDlgType::mtInformation, 0};
    case TSmtpOutcome::RecipientRefused:
        return SendFailure(theServer + QStringLiteral(" refused the recipient \"") + result.recipient +
                           QStringLiteral("\": ") + Said(result.serverReply) +
                           QStringLiteral(". Please check the address, or remove it, and send the message again."));
    case TSmtpOutcome::TooLarge:
        return SendFailure(QStringLiteral("The message is too large for the SMTP server \"") + server.host +
                           QStringLiteral("\": ") + Said(result.serverReply) +
                           QStringLiteral(". Please send fewer or smaller attachments, or send them in several "
                                          "messages."));
    case TSmtpOutcome::SendFailed: return SendFailure(kSendFailed);
    case TSmtpOutcome::ConnectionLost:
        return SendFailure(QStringLiteral("The connection to the SMTP server \"") + server.host +
                           QStringLiteral("\" was lost while the message was being sent. Please check your network "
                                          "connection and send the message again."));
    case TSmtpOutcome::NoAnswer:
        return SendFailure(theServer + QStringLiteral(" stopped answering before it had the whole message. The server "
                                                      "or the network may be busy or slow: please try again later."));
    // The server has the whole message and may deliver it: saying that it
    // failed would have the user send it twice.
    case TSmtpOutcome::Unconfirmed:
        return {QStringLiteral("The whole message reached the SMTP server \"") + server.host +
                    QStringLiteral("\", but the server did not confirm that it took the message. It may have been "
                                   "delivered.") +
                    checkAgain,
                TMsgDlgType::mtWarning, 0};
    case TSmtpOutcome::CancelledUnconfirmed:
        return {QStringLiteral("Sending was cancelled after the whole message had reached the SMTP server \"") +
                    server.host +
                    QStringLiteral("\", before the server confirmed that it took the message. It may have been "
                                   "delivered.") +
                    checkAgain,
                TMsgDlgType::mtWarning, 0};
    }
    // Reached for Sent and for any outcome value outside the cases above.
    return SendFailure(kSendFailed);
}

void Show(const TTransferReport& report)
{
    TMsgDlgButtons buttons{TMsgDlgBtn::mbOK};
    // Help appears only when the report carries a help context, that is, for connection failures.
    if (report.helpContext)
        buttons << TMsgDlgBtn::mbHelp;
    MessageDialog(QString(), report.text, report.type, buttons, mrOk, report.helpContext);
}

// A send that ended without the message: the box says so first.
void ShowError(const QString& text)
{
    Show(SendFailure(text));
}

// The recipients of a box: each entry's address, with the display name
// typed before an address in angle brackets ("Ann Smith <ann@x.example>");
// an entry that is no address is named in BadEntry.
QList<TMailAddress> RecipientsOf(const TEmailEdit* box, QString& badEntry)
{
    // A null box gives no recipients and leaves badEntry alone.
    QList<TMailAddress> addresses;
    if (!box)
        return addresses;
    QStringList entries;
    ParseAddressList(box->Text(), entries);
    QString name;
    for (const QString& entry : std::as_const(entries)) {
        const QString address = AddressOfEntry(entry);
        if (!entry.contains(QLatin1Char('@')) && !entry.contains(QLatin1Char('<'))) {
            name = name.isEmpty() ? entry : name + QLatin1Char(' ') + entry;
            continue;
        }
        // Name words followed by an address that is not in angle brackets were no display name:
        // they become the bad entry. The address itself is still taken below when it is plain.
        // Only the first bad entry is kept, across the To, CC and BCC calls, because badEntry is
        // shared between them.
        if (!name.isEmpty() && !entry.startsWith(QLatin1Char('<')) && badEntry.isEmpty())
            badEntry = name;
        if (!IsPlainAddress(address)) {
            if (badEntry.isEmpty())
                badEntry = entry;
        } else {
            // A display name is attached only to an address written in angle brackets.
            addresses << TMailAddress{entry.startsWith(QLatin1Char('<')) ? DisplayName(name) : QString(), address};
        }
        name.clear();
    }
    // Trailing words with no address after them are reported too.
    if (!name.isEmpty() && badEntry.isEmpty())
        badEntry = name;
    return addresses;
}

// Empties what one send collected, however it ends.
class TSendCleanup {
public:
    // Created first thing in SendEmail, so every return, early or after the transfer began, clears
    // the attachment paths and the message. A transfer under way is unaffected: it works from the
    // bytes already built into sending_.
    explicit TSendCleanup(TSMTPEmail& transport) : transport_(transport) {}
    ~TSendCleanup()
    {
        transport_.Attachments.clear();
        transport_.IdMessage1 = TMimeMessage{};
    }

private:
    TSMTPEmail& transport_;
};

} // namespace

TSMTPEmail::TSMTPEmail(TSmtpDialogs& dialogs, std::unique_ptr<TSmtpSender> sender)
    : IdSMTP(sender ? std::move(sender) : std::make_unique<TCurlSmtpSender>()), dialogs_(dialogs)
{
    LoadAccounts();
    // At least one account was loaded from the file, so nothing is asked of the user.
    if (EmailAccounts.Count() > 0)
        return;
    if (Outlook64Bit && OutlookPresent) {
        const int answer = MessageDialog(
            QString(),
            QStringLiteral("QEL's e-mail feature cannot access your Outlook account because it is compatible only "
                           "with the 32 bit version of Outlook, not the 64 bit version installed on this computer."
                           "\r\rHowever, you may set up a Simple Mail Transfer Protocol (SMTP) account that can be "
                           "used as an alternative.\r\rWould you like to set up an SMTP account now?"),
            TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrYes, 0);
        // Declining here ends construction with ESMTPAbortSetup, before the information box and
        // the account dialog.
        if (answer == mrNo)
            throw ESMTPAbortSetup();
    }
    ShowInformation(QStringLiteral(
        "A valid SMTP account was not found on this computer. However, one may be available.\r\rThis e-mail feature "
        "is designed using Simple Mail Transfer Protocol (SMTP). SMTP works with nearly every e-mail service and "
        "many e-mail products. Some e-mail products encrypt the user's e-mail account information to prevent "
        "spamming.  If your day-to-day e-mail account information is encrypted, then QEL's e-mail feature will not be "
        "able to find that information.\r\rWhen prompted, please manually enter your e-mail account information."));
    // cbFrom is still null here, so GetEmailAccount opens the dialog on the new-account line and
    // returns only the index of an added account, or -1.
    if (GetEmailAccount() < 0) {
        // Accounts the user completed before cancelling are kept.
        if (EmailAccounts.Count() > 0)
            SaveAccounts();
        throw Exception(QStringLiteral("No SMTP e-mail accounts found."));
    }
}

TSMTPEmail::~TSMTPEmail()
{
    // The From list's handler captures this, so it is removed before the object goes.
    if (cbFrom)
        cbFrom->SetOnChange({});
}

void TSMTPEmail::SetEditsSMTP(TFromList* AFrom, TEmailEdit* ATo, TEmailEdit* ACC, TEmailEdit* ABCC,
                              TEmailEdit* ASubject, TEmailEdit* ABody)
{
    SetEdits(ATo, ACC, ABCC, ASubject, ABody);
    cbFrom = AFrom;
    // The handler is installed only after the list is filled. Selecting the initial line therefore
    // does not mark an account.
    FillFromList(SelectedAccount());
    cbFrom->SetOnChange([this] { MarkSelectedAccount(); });
}

int TSMTPEmail::SelectedAccount() const
{
    for (int i = 0; i < EmailAccounts.Count(); ++i)
        if (EmailAccounts.Rec(i)->selected)
            return i;
    // Also 0 when there are no accounts at all.
    return 0;
}

int TSMTPEmail::GetEmailAccount()
{
    const int fromIndex = cbFrom ? cbFrom->ItemIndex() : -1;
    // With no From list, or its index out of range, the dialog opens on the new-account line
    // (index Count).
    const int entry = fromIndex >= 0 && fromIndex < EmailAccounts.Count() ? fromIndex : EmailAccounts.Count();
    // The account the From list shows, known by its record: the dialog may
    // delete accounts before it, or the account itself.
    const TEmailAccountRec* shown = entry < EmailAccounts.Count() ? EmailAccounts.Rec(entry) : nullptr;
    int comboBoxIdx = entry;
    TEmailAccountRec entered;
    const bool ok = dialogs_.EditAccounts(ParentForm, EmailAccounts, entry, comboBoxIdx, entered);
    int result = -1;
    if (ok && comboBoxIdx == EmailAccounts.Count()) {
        // Cleared before the add, so the new record does not arrive marked.
        entered.selected = 0;
        result = EmailAccounts.Add(entered);
        MarkSelected(EmailAccounts, result);
    }
    if (!cbFrom)
        return result;
    // The dialog changed the accounts in place, whatever the button: the
    // From list shows them as they are now, so that it always names the
    // account a send goes out from. Cancel keeps the account shown before
    // while it exists.
    if (ok) {
        FillFromList(comboBoxIdx);
    } else {
        // Cancel keeps the account that was shown, found again by its record pointer after any
        // deletions before it. If that record is no longer in the list, the marked account is
        // shown instead.
        int keep = SelectedAccount();
        for (int i = 0; shown && i < EmailAccounts.Count(); ++i)
            if (EmailAccounts.Rec(i) == shown)
                keep = i;
        FillFromList(keep);
    }
    return result;
}

void TSMTPEmail::MarkSelectedAccount()
{
    if (cbFrom)
        MarkSelected(EmailAccounts, cbFrom->ItemIndex());
}

void TSMTPEmail::FillFromList(int index)
{
    if (!cbFrom)
        return;
    // Detached while the list is rebuilt, so that index changes during Clear, Add and SetItemIndex
    // do not mark accounts.
    cbFrom->SetOnChange({});
    cbFrom->Clear();
    for (int i = 0; i < EmailAccounts.Count(); ++i) {
        const TEmailAccountRec& account = *EmailAccounts.Rec(i);
        // Each line reads "display name (address)", both trimmed.
        cbFrom->Add(account.displayName.Text().trimmed() + QStringLiteral(" (") + account.email.Text().trimmed() +
                    QLatin1Char(')'));
    }
    cbFrom->SetItemIndex(index);
    cbFrom->SetOnChange([this] { MarkSelectedAccount(); });
}

// Mode 1 is the first request, from SendEmail; mode 2 follows a refused password, from
// Transferred. On cancel, login_ and the account stay as they were. On OK, both are updated, so
// the next Transfer uses the new credentials and the account file written later keeps them.
bool TSMTPEmail::AskPassword(int index, int mode)
{
    QString userName = login_.userName;
    QString password;
    if (!dialogs_.AskPassword(ParentForm, mode, userName, password))
        return false;
    login_.userName = userName;
    login_.password = password;
    // The dialog takes no password the file cannot hold as typed.
    TEmailAccountRec& account = *EmailAccounts.Rec(index);
    account.userName.Assign(userName);
    account.password.Assign(password);
    return true;
}

bool TSMTPEmail::SendEmail(const QByteArray&, const QByteArray&)
{
    TSendCleanup cleanup(*this);
    // Without a From list or any account, the account dialog opens and no transfer begins.
    if (!cbFrom || cbFrom->Count() == 0 || EmailAccounts.Count() == 0) {
        GetEmailAccount();
        return false;
    }
    int i = cbFrom->ItemIndex();
    // An index out of range falls back to the first account.
    if (i < 0 || i >= EmailAccounts.Count())
        i = 0;
    const TEmailAccountRec& account = *EmailAccounts.Rec(i);
    const QString name = account.displayName.Text().trimmed();
    const QString address = account.email.Text().trimmed();
    const QString host = account.server.Text().trimmed();
    // The account sent from becomes the marked one, and so the one preselected next time.
    MarkSelected(EmailAccounts, i);

    QString badEntry;
    IdMessage1.from = {name, address};
    IdMessage1.replyTo = address;
    IdMessage1.to = RecipientsOf(ebTo, badEntry);
    IdMessage1.cc = RecipientsOf(ebCC, badEntry);
    const QList<TMailAddress> bcc = RecipientsOf(ebBCC, badEntry);
    // Bad entries are reported before the empty check, so a box holding only a bad entry names
    // that entry rather than asking for a recipient.
    if (!badEntry.isEmpty()) {
        ShowError(QStringLiteral("\"") + badEntry +
                  QStringLiteral("\" is not an e-mail address. Please enter addresses such as name@example.com, "
                                 "separated by \";\"."));
        return false;
    }
    if (IdMessage1.to.isEmpty() && IdMessage1.cc.isEmpty() && bcc.isEmpty()) {
        ShowInformation(QStringLiteral("Please enter a valid recipient E-Mail address"));
        return false;
    }
    if (!IsPlainAddress(address)) {
        ShowError(kSendFailed);
        return false;
    }
    IdMessage1.subject = ebSubject ? ebSubject->Text() : QString();
    // Each line of the body box is joined with a single '\n'.
    IdMessage1.body = BodyLines().join(QLatin1Char('\n'));

    login_.required = account.authRequired != 0;
    login_.userName = account.userName.Text().trimmed();
    if (login_.userName.isEmpty())
        login_.userName = address;
    login_.password = account.password.Text().trimmed();

    // Two files of one name from different folders stay apart for the
    // recipient too.
    const QStringList names = DistinctFileNames(Attachments);
    for (qsizetype a = 0; a < names.size(); ++a) {
        QFile in(Attachments[a]);
        // One unreadable file stops the whole send before any connection is made.
        if (!in.open(QIODevice::ReadOnly)) {
            ShowError(QStringLiteral("Error opening file: ") + Attachments[a]);
            return false;
        }
        IdMessage1.attachments << TMimeAttachment{names[a], in.readAll()};
    }
    // The password is asked first only when the account needs a login and stores none. Cancelling
    // ends the send with no transfer.
    if (login_.required && login_.password.isEmpty() && !AskPassword(i, 1))
        return false;

    TSending sending;
    sending.account = i;
    sending.server = ParseSmtpServer(host);
    sending.envelope.from = address;
    // BCC addresses go only into the envelope: IdMessage1, from which the MIME bytes are built,
    // holds To and CC alone.
    for (const QList<TMailAddress>* list : {&std::as_const(IdMessage1.to), &std::as_const(IdMessage1.cc), &bcc})
        for (const TMailAddress& recipient : *list)
            sending.envelope.recipients << recipient.address;
    sending.message = BuildMimeMessage(IdMessage1);
    sending_ = std::move(sending);
    // true tells the caller that a transfer began; its outcome arrives through SendSettled.
    Transfer();
    return true;
}

void TSMTPEmail::Transfer()
{
    // Used for the first try and for the retry after a new password. Each try opens its own busy
    // state, which Transferred ends.
    dialogs_.BeginSending(ParentForm, [this] { IdSMTP->Cancel(); });
    IdSMTP->Send(sending_->server, login_, sending_->envelope, sending_->message,
                 [this](const TSmtpResult& result) { Transferred(result); });
}

void TSMTPEmail::Transferred(const TSmtpResult& result)
{
    // The busy state ends first, so the form is usable again before any box or prompt.
    dialogs_.EndSending();
    // Only the first refusal of the password leads to a new prompt. The flag lives in sending_, so
    // a second refusal is reported instead.
    if (result.outcome == TSmtpOutcome::LoginDenied && !sending_->askedAgain) {
        sending_->askedAgain = true;
        if (AskPassword(sending_->account, 2))
            Transfer();
        else
            Settle(false);
        return;
    }
    if (result.outcome == TSmtpOutcome::Sent) {
        Settle(true);
        return;
    }
    Show(ReportOf(result, sending_->server));
    Settle(false);
}

void TSMTPEmail::Settle(bool sent)
{
    // sending_ is cleared before the callback runs, so the callback finds no transfer in flight.
    sending_.reset();
    // The user was told already why a message did not go.
    if (SendSettled)
        SendSettled(sent, QString());
}

void TSMTPEmail::LoadAccounts()
{
    const TAccountFileLocation file = FindAccountFile();
    // No file found leaves the accounts empty and AcctDataFileName empty.
    if (file.path.isEmpty())
        return;
    TEmailAccounts read;
    ReadAccountFile(file, read);
    // The records read are appended after any accounts already held.
    for (int i = 0; i < read.Count(); ++i)
        EmailAccounts.Add(*read.Rec(i));
    AcctDataFileName = file.path;
    if (file.oldFormat)
        oldFile_ = file.path;
}

void TSMTPEmail::SaveAccounts()
{
    // AcctDataFileName becomes the path the write reports.
    AcctDataFileName = WriteAccountFile(EmailAccounts);
    if (!oldFile_.isEmpty()) {
        // The old-format file is removed only after the write has returned, and only once:
        // oldFile_ is then cleared.
        QFile::remove(oldFile_);
        oldFile_.clear();
    }
}
