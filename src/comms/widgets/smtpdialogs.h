#pragma once
// The SMTP transport's dialogs as windows: the password prompt, the account
// dialog, and the wait window while a message is on its way.

#include "comms/smtpemail.h"

#include "foundation/widgets/modalwindow.h"

#include <optional>

class TWidgetSmtpDialogs : public TSmtpDialogs {
public:
    bool AskPassword(QObject* owner, int mode, QString& userName, QString& password) override;
    bool EditAccounts(QObject* owner, TEmailAccounts& accounts, int entry, int& comboBoxIdx,
                      TEmailAccountRec& entered) override;
    void BeginSending(QObject* owner, std::function<void()> cancel) override;
    void EndSending() override;

private:
    // The window sent from gets the keyboard back, on the control that had
    // it, when the wait window goes.
    std::optional<TModalWindowScope> sendingFrom_;
};
