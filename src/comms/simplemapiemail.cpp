#include "simplemapiemail.h"

#include "addresslist.h"

#include "foundation/messagedialog.h"
#include "platform/exceptions.h"

void CheckMailClientLoaded()
{
    if (!MailClientInstalled())
        throw Exception(QStringLiteral("MAPI services are not available on this system"));
}

QString MailClientSentMessage()
{
    return QStringLiteral("The message was handed to your e-mail program. Please check it there and send it.");
}

TSimpleMapiEmail::TSimpleMapiEmail()
{
    Logon();
}

TSimpleMapiEmail::~TSimpleMapiEmail()
{
    if (hSession)
        Logoff();
}

void TSimpleMapiEmail::Logon()
{
    CheckMailClientLoaded();
    if (hSession)
        return;
    // A second attempt would let the mail program ask the user; the
    // desktop's has nothing to ask, so both attempts see the same answer.
    int result = MailClientHasHandler() ? mcSuccess : mcLoginFailure;
    if (result != mcSuccess)
        result = MailClientHasHandler() ? mcSuccess : mcLoginFailure;
    if (result != mcSuccess)
        throw Exception(QStringLiteral("Error in simple Mapi logon. Result = ") + QString::number(result));
    hSession = true;
}

void TSimpleMapiEmail::Logoff()
{
    hSession = false;
}

void TSimpleMapiEmail::ParseAddresses()
{
    ParseAddressList(ebTo ? ebTo->Text() : QString(), Recipients);
    ParseAddressList(ebCC ? ebCC->Text() : QString(), CCs);
    ParseAddressList(ebBCC ? ebBCC->Text() : QString(), BCCs);
}

void TSimpleMapiEmail::RefreshAddressEdits()
{
    const QString separator = QStringLiteral("; ");
    if (ebTo)
        ebTo->SetText(Recipients.join(separator));
    if (ebCC)
        ebCC->SetText(CCs.join(separator));
    if (ebBCC)
        ebBCC->SetText(BCCs.join(separator));
}

void TSimpleMapiEmail::AddressEditBoxExit()
{
    ParseAddresses();
    RefreshAddressEdits();
}

void TSimpleMapiEmail::ShowAddressBook(int)
{
    ParseAddresses();
    RefreshAddressEdits();
}

bool TSimpleMapiEmail::SendEmail(const QByteArray& PreMessage, const QByteArray& PostMessage)
{
    struct TClearAttachments {
        QStringList& list;
        ~TClearAttachments() { list.clear(); }
    } clear{Attachments};
    if (Recipients.isEmpty()) {
        MessageDialog(QString(), QStringLiteral("Please enter a recipient e-mail address first."),
                      TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
        if (ebTo)
            ebTo->SetFocus();
        return false;
    }
    MessageText = QString::fromUtf8(PreMessage) + (MessageBody ? MessageBody->Text() : QString()) +
                  QString::fromUtf8(PostMessage);
    return SendMail() == mcSuccess;
}

QString TSimpleMapiEmail::SentMessage() const
{
    return MailClientSentMessage();
}

void TSimpleMapiEmail::ResolveRecipients(QStringList& list, int recipClass, QList<TMailRecipient>& recipients)
{
    for (QString& entry : list) {
        if (entry.isEmpty())
            continue;
        TMailRecipient resolved;
        if (MailClientResolveName(entry, resolved) != mcSuccess)
            continue;
        resolved.recipClass = recipClass;
        const bool bracketed = entry.contains(QLatin1Char('[')) && entry.contains(QLatin1Char(']'));
        if (bracketed && !resolved.name.contains(QLatin1Char('[')) && !resolved.name.contains(QLatin1Char(']'))) {
            QString literal = entry.left(255);
            literal.remove(literal.indexOf(QLatin1Char(']')), 1);
            literal.remove(literal.indexOf(QLatin1Char('[')), 1);
            resolved.name = resolved.address = literal;
        } else {
            entry = resolved.name;
            if (resolved.address.isEmpty())
                resolved.address = resolved.name;
        }
        recipients << resolved;
    }
}

int TSimpleMapiEmail::SendMail()
{
    CheckMailClientLoaded();
    const bool openedHere = !hSession;
    if (openedHere)
        Logon();
    TMailClientMessage message;
    message.subject = ebSubject ? ebSubject->Text() : QString();
    message.noteText = MessageText;
    ResolveRecipients(Recipients, mrTo, message.recipients);
    ResolveRecipients(CCs, mrCc, message.recipients);
    ResolveRecipients(BCCs, mrBcc, message.recipients);
    int code = mcSuccess;
    for (const QString& file : std::as_const(Attachments))
        message.attachments << file;
    code = MailClientSendMail(message, &handOverContext_, [this](int result, int exitStatus) {
        if (SendSettled)
            SendSettled(result == mcSuccess, result == mcSuccess ? QString() : MailClientHandOverFailure(exitStatus));
    });
    if (openedHere)
        Logoff();
    return code;
}
