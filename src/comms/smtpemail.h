#pragma once
// The transport that sends the e-mail form's message through an SMTP
// server of the user's own choosing, from one of the accounts of the
// account file (emailaccounts.h). Its dialogs (the account dialog, the
// password prompt) and the form's From list are reached through the small
// interfaces below, so this unit needs no window of its own.

#include "emailaccounts.h"
#include "emailbase.h"
#include "mimemessage.h"
#include "smtpsender.h"

#include "platform/exceptions.h"

#include <functional>
#include <memory>
#include <optional>

// The user declined to set up an SMTP account: the e-mail command ends
// without a message.
class ESMTPAbortSetup : public Exception {
public:
    ESMTPAbortSetup() : Exception(QString()) {}
};

// The form's From list: one line per account.
class TFromList {
public:
    virtual ~TFromList() = default;
    virtual void Clear() = 0;
    virtual void Add(const QString& line) = 0;
    virtual int Count() const = 0;
    virtual int ItemIndex() const = 0; // -1 when none
    virtual void SetItemIndex(int index) = 0;
    // Run when the user chooses another line.
    virtual void SetOnChange(std::function<void()> handler) = 0;
};

// The dialogs the transport opens, owned by its form's window.
class TSmtpDialogs {
public:
    virtual ~TSmtpDialogs() = default;
    // The password prompt: mode 1 asks first, mode 2 after a refusal.
    // UserName comes in as the current user name; both come back on OK.
    virtual bool AskPassword(QObject* owner, int mode, QString& userName, QString& password) = 0;
    // The account dialog, editing Accounts in place and showing Entry first
    // (the account count: the new-account line). On OK, ComboBoxIdx is the
    // chosen line and Entered holds the boxes (for a new account).
    virtual bool EditAccounts(QObject* owner, TEmailAccounts& accounts, int entry, int& comboBoxIdx,
                              TEmailAccountRec& entered) = 0;
    // Around each transfer: the form shows that it is busy and takes no
    // input until the outcome is known; Cancel runs when the user cancels
    // the send meanwhile.
    virtual void BeginSending(QObject* owner, std::function<void()> cancel) {}
    virtual void EndSending() {}
};

class TSMTPEmail : public TEmailBaseObject {
public:
    // Loads the accounts; without any, leads the user to create one. Raises
    // ESMTPAbortSetup when the user declines, an Exception when no account
    // was made, and the file's error when the account file cannot be read
    // (the file is then never written by this transport).
    explicit TSMTPEmail(TSmtpDialogs& dialogs, std::unique_ptr<TSmtpSender> sender = nullptr);
    ~TSMTPEmail() override;

    TFromList* cbFrom = nullptr;
    std::unique_ptr<TSmtpSender> IdSMTP;
    TEmailAccounts EmailAccounts;
    TMimeMessage IdMessage1;
    // The account file read or last written; empty when none was found.
    QString AcctDataFileName;

    // This transport has no address book.
    void ShowAddressBook(int Value) override {}
    // True when the transfer began; SendSettled runs once it has ended,
    // after the user was told why a message did not go, or that it may have
    // gone unconfirmed. A refused password is asked for once more and the
    // transfer made again; nothing else is ever sent again unasked.
    bool SendEmail(const QByteArray& PreMessage, const QByteArray& PostMessage) override;
    bool SettlesLater() const override { return true; }
    // Writes the account file.
    void Finish() override { SaveAccounts(); }

    void SetEditsSMTP(TFromList* AFrom, TEmailEdit* ATo, TEmailEdit* ACC, TEmailEdit* ABCC, TEmailEdit* ASubject,
                      TEmailEdit* ABody);
    // The account dialog; the index of an account added there, else -1.
    // Afterwards the From list shows the accounts as the dialog left them.
    int GetEmailAccount();
    // The first account marked selected; 0 when none is.
    int SelectedAccount() const;
    void MarkSelectedAccount();
    void FillFromList(int index);
    bool AskPassword(int index, int mode);
    void LoadAccounts();
    void SaveAccounts();

private:
    // The message on its way, kept for a second transfer after a refused
    // password.
    struct TSending {
        int account = 0;
        TSmtpServer server;
        TSmtpEnvelope envelope;
        QByteArray message;
        bool askedAgain = false;
    };
    void Transfer();
    void Transferred(const TSmtpResult& result);
    void Settle(bool sent);

    TSmtpDialogs& dialogs_;
    TSmtpLogin login_;
    std::optional<TSending> sending_;
    // An old-format file whose accounts were read: removed once they are
    // safely in the new file.
    QString oldFile_;
};
