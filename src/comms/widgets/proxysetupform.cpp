/*
 * Builds the proxy setup dialog and carries the settings in and out. EditProxySettings fills the
 * form from the in-memory ProxySettings and calls UseProxyCBClick once so the fields match the
 * tick. It then runs the form modally. On OK it writes the fields back to ProxySettings and passes
 * their texts to StoreProxySettings. Inside the form, the check box enables or disables the edits
 * and their labels. OK refuses a ticked box with an empty address or port. Auto Detect replaces
 * all four fields with what DetectProxy reports.
 */
#include "proxysetupform.h"

#include "comms/proxysettings.h"
#include "foundation/messagedialog.h"
#include "foundation/widgets/modalwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TProxySetupForm::TProxySetupForm(QWidget* parent) : TBaseDialogForm(parent)
{
    setWindowTitle(QStringLiteral("Proxy Server Setup"));
    // setWindowFlags replaces every flag, so the window has exactly a title, a system menu and a
    // close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    UseProxyCB = new QCheckBox(QStringLiteral("Use a proxy server"), this);
    AddrEdit = new QLineEdit(this);
    PortEdit = new QLineEdit(this);
    PortEdit->setMaximumWidth(80);
    UserEdit = new QLineEdit(this);
    PassEdit = new QLineEdit(this);
    PassEdit->setEchoMode(QLineEdit::Password);
    DetectBtn = new QPushButton(QStringLiteral("Auto Detect"), this);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);

    // Each label is tied to its edit for mnemonic focus and kept in labels_, so UseProxyCBClick
    // can grey it out along with the edit.
    auto label = [this](const QString& caption, QWidget* buddy) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(buddy);
        labels_ << l;
        return l;
    };

    auto* grid = new QGridLayout;
    grid->addWidget(UseProxyCB, 0, 0, 1, 3);
    grid->addWidget(label(QStringLiteral("Proxy server address:"), AddrEdit), 1, 0, 1, 2);
    grid->addWidget(AddrEdit, 2, 0, 1, 2);
    grid->addWidget(DetectBtn, 2, 2);
    grid->addWidget(label(QStringLiteral("Proxy server port:"), PortEdit), 3, 0);
    grid->addWidget(PortEdit, 4, 0, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("Proxy user name:"), UserEdit), 5, 0, 1, 2);
    grid->addWidget(UserEdit, 6, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("Proxy password:"), PassEdit), 7, 0, 1, 2);
    grid->addWidget(PassEdit, 8, 0, 1, 2);
    // Only column 1 stretches. The address and credential edits span columns 0 and 1 and widen
    // with the dialog, while Auto Detect and the 80-pixel port box do not.
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(377, 270);

    // Top to bottom, left to right: Auto Detect beside the address, the
    // buttons last.
    const QList<QWidget*> tabOrder = {UseProxyCB, AddrEdit, DetectBtn, PortEdit, UserEdit, PassEdit, btnOk, BitBtn2};
    // Links each widget to the next, for example AddrEdit, then DetectBtn, then PortEdit, in place
    // of the creation order.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    AddrEdit->setFocus();

    // As the check box changes, also when the detection ticks it.
    connect(UseProxyCB, &QCheckBox::toggled, this, &TProxySetupForm::UseProxyCBClick);
    connect(btnOk, &QPushButton::clicked, this, &TProxySetupForm::btnOkClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DetectBtn, &QPushButton::clicked, this, &TProxySetupForm::DetectBtnClick);
}

void TProxySetupForm::UseProxyCBClick()
{
    const bool on = UseProxyCB->isChecked();
    for (QLineEdit* edit : {AddrEdit, PortEdit, UserEdit, PassEdit})
        edit->setEnabled(on);
    for (QLabel* l : labels_)
        l->setEnabled(on);
    // Focus moves only while the dialog is shown and active, so the call EditProxySettings makes
    // before running it leaves the focus alone.
    if (AddrEdit->isEnabled() && isVisible() && isActiveWindow())
        AddrEdit->setFocus();
}

void TProxySetupForm::btnOkClick()
{
    // Only empty texts are refused here. A port that is not a number passes and is left to
    // ProxyPortNumber.
    if (UseProxyCB->isChecked() && (AddrEdit->text().isEmpty() || PortEdit->text().isEmpty())) {
        MessageDialog(QString(),
                      QStringLiteral("Proxy server address and proxy port required, or unselect \"Use a proxy server\"."),
                      TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
        return;
    }
    accept();
}

void TProxySetupForm::DetectBtnClick()
{
    QString address;
    int port = 0;
    bool useFlag = false;
    // The results come back through the out-parameters; only address and port are read from them.
    DetectProxy(true, address, port, useFlag);
    AddrEdit->setText(address);
    // An empty address leaves the port box empty rather than showing 0.
    PortEdit->setText(address.isEmpty() ? QString() : QString::number(port));
    // Ticked when something usable was found, whether or not the system
    // has its proxy switched on.
    UseProxyCB->setChecked(!address.isEmpty() && port != 0);
    // Detection supplies no credentials, so any typed user name and password are cleared.
    UserEdit->clear();
    PassEdit->clear();
}

bool EditProxySettings()
{
    TProxySetupForm form;
    form.AddrEdit->setText(ProxySettings.address);
    // The port is shown as a number, so a stored port of 0 appears as "0".
    form.PortEdit->setText(QString::number(ProxySettings.port));
    form.UseProxyCB->setChecked(ProxySettings.useProxy);
    form.UserEdit->setText(ProxySettings.userName);
    form.PassEdit->setText(ProxySettings.password);
    // Called directly because setChecked emits toggled only on a change. An unticked setting would
    // otherwise leave every edit enabled.
    form.UseProxyCBClick();
    if (RunModal(form) != QDialog::Accepted)
        return false;
    ProxySettings.address = form.AddrEdit->text();
    // Memory gets the port as ProxyPortNumber converts it, while StoreProxySettings below receives
    // the texts exactly as typed.
    ProxySettings.port = ProxyPortNumber(form.PortEdit->text());
    ProxySettings.useProxy = form.UseProxyCB->isChecked();
    ProxySettings.userName = form.UserEdit->text();
    ProxySettings.password = form.PassEdit->text();
    StoreProxySettings(form.AddrEdit->text(), form.PortEdit->text(), form.UseProxyCB->isChecked(),
                       form.UserEdit->text(), form.PassEdit->text());
    return true;
}
