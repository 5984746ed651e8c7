#pragma once
// "Proxy Server Setup": the user's proxy address, port, use flag and
// credentials. The password is typed into a masked field.

#include "foundation/widgets/basedialogform.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TProxySetupForm : public TBaseDialogForm {
    Q_OBJECT
public:
    explicit TProxySetupForm(QWidget* parent = nullptr);

    QCheckBox* UseProxyCB = nullptr;
    QLineEdit* AddrEdit = nullptr;
    QLineEdit* PortEdit = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLineEdit* UserEdit = nullptr;
    QLineEdit* PassEdit = nullptr;
    QPushButton* DetectBtn = nullptr;

    // Every edit and label follows the check box; the buttons stay enabled.
    void UseProxyCBClick();
    // Closes with OK unless the proxy is to be used without an address or
    // a port.
    void btnOkClick();
    // Fills the address and port from the system's proxy setting.
    void DetectBtnClick();

private:
    QList<QLabel*> labels_;
};

// Runs the dialog on the current settings; OK changes them in memory and
// stores them. True when the user confirmed.
bool EditProxySettings();
