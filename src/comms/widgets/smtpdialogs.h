#pragma once
// The SMTP transport's dialogs as windows: the password prompt, the account
// dialog, and the wait window while a message is on its way.

#include "comms/smtpemail.h"

class TWidgetSmtpDialogs : public TSmtpDialogs {
public:
    bool AskPassword(QObject* owner, int mode, QString& userName, QString& password) override;
    bool EditAccounts(QObject* owner, TEmailAccounts& accounts, int entry, int& comboBoxIdx,
                      TEmailAccountRec& entered) override;
    void BeginSending(QObject* owner) override;
    void EndSending() override;
};
