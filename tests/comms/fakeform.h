#pragma once
// Stand-ins for what a transport reaches of the e-mail form: its boxes,
// its From list and the SMTP transport's dialogs, answering as the test
// scripted and recording what they were asked.

#include "comms/smtpemail.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

class FakeEdit : public TEmailEdit {
public:
    explicit FakeEdit(QString text = QString()) : text_(std::move(text)) {}
    QString Text() const override { return text_; }
    void SetText(const QString& text) override { text_ = text; }
    void SetFocus() override { ++focused; }
    int focused = 0;

private:
    QString text_;
};

class FakeFromList : public TFromList {
public:
    void Clear() override { lines.clear(); index = -1; }
    void Add(const QString& line) override { lines << line; }
    int Count() const override { return int(lines.size()); }
    int ItemIndex() const override { return index; }
    void SetItemIndex(int i) override { index = i >= 0 && i < lines.size() ? i : -1; }
    void SetOnChange(std::function<void()> handler) override { onChange = std::move(handler); }
    // As the user choosing line I.
    void Choose(int i)
    {
        index = i;
        if (onChange)
            onChange();
    }
    QStringList lines;
    int index = -1;
    std::function<void()> onChange;
};

// The form's five boxes and From list together.
struct FakeForm {
    FakeEdit to, cc, bcc, subject, body;
    FakeFromList from;
    void Attach(TSMTPEmail& transport) { transport.SetEditsSMTP(&from, &to, &cc, &bcc, &subject, &body); }
};

class FakeSmtpDialogs : public TSmtpDialogs {
public:
    struct PasswordAnswer {
        bool ok = true;
        QString password;
        QString userName; // empty: as offered
    };
    struct PasswordRequest {
        int mode;
        QString offeredUserName;
    };
    // Run on the account list when the account dialog opens; returns
    // whether the user pressed OK.
    using AccountScript = std::function<bool(TEmailAccounts& accounts, int entry, int& comboBoxIdx,
                                             TEmailAccountRec& entered)>;

    bool AskPassword(QObject*, int mode, QString& userName, QString& password) override
    {
        passwordRequests << PasswordRequest{mode, userName};
        if (passwordAnswers.isEmpty())
            return false;
        const PasswordAnswer answer = passwordAnswers.dequeue();
        if (!answer.userName.isEmpty())
            userName = answer.userName;
        password = answer.password;
        return answer.ok;
    }
    bool EditAccounts(QObject*, TEmailAccounts& accounts, int entry, int& comboBoxIdx, TEmailAccountRec& entered) override
    {
        accountEntries << entry;
        if (accountScripts.isEmpty())
            return false;
        return accountScripts.dequeue()(accounts, entry, comboBoxIdx, entered);
    }
    void BeginSending(QObject*, std::function<void()> cancel) override
    {
        ++sends;
        sending = true;
        cancelSend = std::move(cancel);
    }
    void EndSending() override
    {
        sending = false;
        cancelSend = {};
    }

    QQueue<PasswordAnswer> passwordAnswers;
    QList<PasswordRequest> passwordRequests;
    QQueue<AccountScript> accountScripts;
    QList<int> accountEntries;
    int sends = 0;
    // Between BeginSending and EndSending: the form takes no input, and
    // this is the wait window's Cancel.
    bool sending = false;
    std::function<void()> cancelSend;
};
