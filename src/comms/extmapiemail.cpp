/*
 * A transport that hands the message to the desktop's mail program through the MailClient
 * functions. Init sets up a session flag (Logon) and an empty message (PrepareMessage), and UnInit
 * tears both down. Each SendEmail composes the message from the form's boxes, resolves the
 * recipients, hands the message over and then rebuilds the session, so the next message starts
 * empty. ShowMapiError turns a result code into a dialog, with a not-sent prefix added while
 * sending_ is set.
 */
#include "extmapiemail.h"

#include "addresslist.h"
#include "simplemapiemail.h"

#include "foundation/messagedialog.h"
#include "platform/exceptions.h"

#include <QFileInfo>

bool OutlookPresent = false;
bool Outlook64Bit = false;

bool IsOutlook64Bit()
{
    OutlookPresent = false;
    return false;
}

void DetectOutlookBitness()
{
    Outlook64Bit = IsOutlook64Bit();
}

namespace {

const QString kInitError = QStringLiteral("Error initializing email system (extended MAPI)");

} // namespace

std::unique_ptr<TExtMapiEmail> TExtMapiEmail::CreateExt(bool AMessageOnFail)
{
    std::unique_ptr<TExtMapiEmail> transport(new TExtMapiEmail);
    // MessageOnFail applies only to this first Init; afterwards it is true, so later failures
    // always show a dialog. If Init throws, the unique_ptr frees the transport and its destructor
    // runs UnInit.
    transport->MessageOnFail = AMessageOnFail;
    transport->Init();
    transport->MessageOnFail = true;
    return transport;
}

TExtMapiEmail::~TExtMapiEmail()
{
    UnInit();
}

void TExtMapiEmail::Init()
{
    Logon();
    PrepareMessage();
}

void TExtMapiEmail::UnInit()
{
    // The recipients and the message go before the session ends.
    AddressListRecipients.reset();
    MAPIMessage.reset();
    Logoff();
}

void TExtMapiEmail::Logon()
{
    // Both failures throw the same Exception; the dialogs, shown only with MessageOnFail, tell
    // them apart.
    if (!MailClientInstalled()) {
        if (MessageOnFail)
            MessageDialog(QStringLiteral("MAPI Subsystem"), QStringLiteral("The MAPI Error!"), TMsgDlgType::mtError,
                          {TMsgDlgBtn::mbOK}, mrOk, 0);
        throw Exception(kInitError);
    }
    hr = MailClientHasHandler() ? mcSuccess : mcLoginFailure;
    if (hr != mcSuccess) {
        if (MessageOnFail)
            MessageDialog(QString(), QStringLiteral("The logon did not succeed"), TMsgDlgType::mtError,
                          {TMsgDlgBtn::mbOK}, mrOk, 0);
        throw Exception(kInitError);
    }
    FMapiSession = true;
}

void TExtMapiEmail::Logoff()
{
    FMapiSession = false;
}

void TExtMapiEmail::PrepareMessage()
{
    AddressListRecipients.reset();
    // A fresh, empty message replaces any recipients and attachments of an earlier one.
    MAPIMessage = TMailClientMessage{};
}

void TExtMapiEmail::ShowMapiError(int code, const QString& detail)
{
    // The code is shown in hexadecimal: 26 gives "Info ID: $1a". Detail, when given, replaces the
    // code's own text.
    QString text = (detail.isEmpty() ? MailClientErrorText(code) : detail) + QStringLiteral("\r\n\r\nInfo ID: $") +
                   QString::number(code, 16);
    if (sending_)
        text = MessageNotSentText(text);
    MessageDialog(QString(), text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

int TExtMapiEmail::AddAttachment(const QString& FileToAttach)
{
    // The base list is updated first, also when no message exists below.
    TEmailBaseObject::AddAttachment(FileToAttach);
    const QFileInfo file(FileToAttach);
    if (!file.isFile())
        return 0;
    if (!MAPIMessage) {
        // The session was lost after the last send: nothing can be attached.
        ShowMapiError(mcFailure);
        return 0;
    }
    MAPIMessage->attachments << FileToAttach;
    // Unlike the base, the result is the file's size in bytes, not an index.
    return int(file.size());
}

bool TExtMapiEmail::ResolveAndSetRecipients()
{
    // Index c (0 To, 1 Cc, 2 Bcc) also gives the recipient class mrTo + c below, and recipClass -
    // mrTo leads back to the box.
    TEmailEdit* boxes[] = {ebTo, ebCC, ebBCC};
    QStringList lists[3];
    for (int c = 0; c < 3; ++c)
        SplitAddresses(boxes[c] ? boxes[c]->Text() : QString(), lists[c]);
    // With all three boxes empty, the last resolved list is kept and written back into the boxes
    // below.
    if (!lists[0].isEmpty() || !lists[1].isEmpty() || !lists[2].isEmpty()) {
        QList<TMailRecipient> resolved;
        for (int c = 0; c < 3; ++c)
            for (const QString& entry : std::as_const(lists[c])) {
                TMailRecipient recipient;
                hr = MailClientResolveName(entry, recipient);
                if (hr != mcSuccess) {
                    ShowMapiError(hr, QStringLiteral("\"") + entry +
                                          QStringLiteral("\" is not an e-mail address. Please enter addresses such "
                                                         "as name@example.com, separated by \";\"."));
                    // The first entry that cannot be resolved stops the method before
                    // AddressListRecipients or any box changes.
                    return false;
                }
                recipient.recipClass = mrTo + c;
                resolved << recipient;
            }
        AddressListRecipients = resolved;
    }
    // The lists are refilled from the resolved recipients, so each box shows what was resolved:
    // every entry followed by ";", in SplitAddresses' sorted order.
    for (QStringList& list : lists)
        list.clear();
    if (AddressListRecipients) {
        // Without an address book a name would never be resolved again: the
        // boxes keep the whole entry.
        for (const TMailRecipient& recipient : *AddressListRecipients)
            lists[recipient.recipClass - mrTo] << MailClientRecipientEntry(recipient);
        if (MAPIMessage)
            MAPIMessage->recipients = *AddressListRecipients;
    }
    for (int c = 0; c < 3; ++c) {
        if (!boxes[c])
            continue;
        QString text;
        for (const QString& name : std::as_const(lists[c]))
            text += name + QLatin1Char(';');
        boxes[c]->SetText(text);
    }
    return true;
}

void TExtMapiEmail::ShowAddressBook(int)
{
    // The box index is ignored, and all three boxes are resolved again.
    ResolveAndSetRecipients();
}

int TExtMapiEmail::ComposeMessage()
{
    if (!MAPIMessage) {
        ShowMapiError(mcFailure);
        return mcFailure;
    }
    if (ebSubject)
        ebSubject->SetText(ebSubject->Text().trimmed());
    // Returns 1 after telling the user; SendEmail treats any result other than mcSuccess as not
    // sent.
    if (!ebTo || ebTo->Text().trimmed().isEmpty()) {
        MessageDialog(QString(), QStringLiteral("Recipient To is missing!"), TMsgDlgType::mtInformation,
                      {TMsgDlgBtn::mbOK}, mrOk, 0);
        return 1;
    }
    // xdg-email makes the mail program's line ends itself.
    MAPIMessage->noteText = BodyLines().join(QLatin1Char('\n'));
    MAPIMessage->subject = ebSubject ? ebSubject->Text() : QString();
    // A recipient that could not be resolved stops the message here.
    if (!ResolveAndSetRecipients())
        return hr == mcSuccess ? int(mcFailure) : hr;
    return mcSuccess;
}

bool TExtMapiEmail::SendEmail(const QByteArray&, const QByteArray&)
{
    bool sent = false;
    sending_ = true;
    if (ComposeMessage() == mcSuccess) {
        // The callback runs later, once the hand-over ends; only then does the form learn through
        // SendSettled whether the mail program took the message.
        hr = MailClientSendMail(*MAPIMessage, &handOverContext_, [this](int result, int exitStatus) {
            if (SendSettled)
                SendSettled(result == mcSuccess, result == mcSuccess ? QString() : MailClientHandOverFailure(exitStatus));
        });
        if (hr != mcSuccess)
            ShowMapiError(hr);
        else
            sent = true;
    }
    // Whatever the outcome, the attachments, the queues and the session are reset so that the next
    // message starts empty.
    sending_ = false;
    Attachments.clear();
    FlushQueues();
    UnInit();
    try {
        Init();
    } catch (const Exception&) {
        // A message already handed over is reported as such; the next
        // attempt then fails in order, without a session.
        if (!sent)
            throw;
    }
    return sent;
}

QString TExtMapiEmail::SentMessage() const
{
    return MailClientSentMessage();
}

void TExtMapiEmail::ForceUpload()
{
    // The desktop's mail program sends from its own outbox; there is no
    // store to synchronise and no Outlook to ask.
}
