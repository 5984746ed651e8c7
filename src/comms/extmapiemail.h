#pragma once
// The mail-client transport of the newer desktops: a session with the mail
// program's layer (mailclient.h), a message prepared at once and given its
// attachments as they are added, recipients resolved from the three boxes
// and written back as "entry;" entries, the message handed over, and a new
// session for the next send. Whether the mail program took the message is
// known a few seconds after the send returned (SettlesLater).
//
// The layer has no address book, no outbox and no queues: the To, Cc and
// Bcc buttons check and tidy the boxes, keeping each entry as typed (name
// and address), and the queue flush and upload after a send have nothing to
// do.

#include "emailbase.h"
#include "mailclient.h"

#include <QObject>

#include <memory>
#include <optional>

// Whether Outlook is installed, and as a 64-bit program. Linux has no
// Outlook: both stay false, so the SMTP transport never offers itself as
// the alternative to a 64-bit Outlook.
extern bool OutlookPresent;
extern bool Outlook64Bit;
bool IsOutlook64Bit();
void DetectOutlookBitness();

class TExtMapiEmail : public TEmailBaseObject {
public:
    // Raises "Error initializing email system (extended MAPI)" when no
    // session could be opened; with AMessageOnFail the user is told why.
    static std::unique_ptr<TExtMapiEmail> CreateExt(bool AMessageOnFail);
    ~TExtMapiEmail() override;

    // The result of the last call of the layer.
    int hr = mcSuccess;
    bool FMapiSession = false;
    // The recipients of the last resolution, none at first.
    std::optional<QList<TMailRecipient>> AddressListRecipients;
    // The message being composed; none when its preparation failed.
    std::optional<TMailClientMessage> MAPIMessage;
    bool MessageOnFail = true;

    // The base's, then the file goes onto the message; the number of bytes
    // attached.
    int AddAttachment(const QString& FileToAttach) override;
    void ShowAddressBook(int Value) override;
    bool SendEmail(const QByteArray& PreMessage, const QByteArray& PostMessage) override;
    bool SettlesLater() const override { return true; }
    QString SentMessage() const override;
    void AfterSent() override { ForceUpload(); }
    void ForceUpload();

    void Init();
    void UnInit();

private:
    TExtMapiEmail() = default;
    void Logon();
    void Logoff();
    void PrepareMessage();
    // False when a recipient could not be resolved (the user was told).
    bool ResolveAndSetRecipients();
    int ComposeMessage();
    void FlushQueues() {}
    void ShowMapiError(int code, const QString& detail = QString());

    // While a send runs: its error boxes say that the message was not sent.
    bool sending_ = false;
    // The hand-over's outcome is dropped when the transport is gone.
    QObject handOverContext_;
};
