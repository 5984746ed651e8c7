#pragma once
// The mail-client transport of the older desktops: the boxes' texts become
// address lists, each address is resolved by the mail program's layer
// (mailclient.h), and the message with its attachments is handed to the
// mail program. There is no address book: the To, Cc and Bcc buttons tidy
// the three boxes.

#include "emailbase.h"
#include "mailclient.h"

#include <QObject>

class TSimpleMapiEmail : public TEmailBaseObject {
public:
    // Logs on; raises "MAPI services are not available on this system"
    // without a mail program, "Error in simple Mapi logon. Result = <n>"
    // when no session can be had.
    TSimpleMapiEmail();
    ~TSimpleMapiEmail() override;

    bool hSession = false;
    int flLogonFlags = 0;
    QStringList Recipients, CCs, BCCs;
    QString MessageText;

    void AddressEditBoxExit() override;
    void ShowAddressBook(int Value) override;
    bool SendEmail(const QByteArray& PreMessage, const QByteArray& PostMessage) override;
    bool SettlesLater() const override { return true; }
    QString SentMessage() const override;

    void ParseAddresses();
    void RefreshAddressEdits();
    void Logon();
    void Logoff();
    int SendMail();
    void ResolveRecipients(QStringList& list, int recipClass, QList<TMailRecipient>& recipients);

private:
    // The hand-over's outcome is dropped when the transport is gone.
    QObject handOverContext_;
};

// Raises "MAPI services are not available on this system" when the mail
// program's layer is missing.
void CheckMailClientLoaded();

// What the mail-client transports tell the user after a hand-over.
QString MailClientSentMessage();
