#include "comms/proxysettings.h"
#include "comms/widgets/proxysetupform.h"
#include "support/modaldriver.h"
#include "platform/registry.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class ProxySetupForm : public ::testing::Test {
protected:
    ProxySetupForm()
    {
        for (const char* name : {"http_proxy", "HTTP_PROXY"})
            qunsetenv(name);
        SetMachineEnvironmentFile(folder.PathOf(QStringLiteral("no-environment")));
        InitializeProxyUnit();
    }
    ~ProxySetupForm() override
    {
        FinalizeProxyUnit();
        SetMachineEnvironmentFile(QString());
    }

    static QString Stored(const QString& name)
    {
        Registry registry;
        if (!registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Qel\\Platform")) || !registry.ValueExists(name))
            return QStringLiteral("<none>");
        return registry.ReadString(name);
    }

    TestFolder folder;
    ScriptedPresenter presenter;
};

TEST_F(ProxySetupForm, TheFieldsFollowTheCheckBoxAndThePasswordIsMasked)
{
    TProxySetupForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Proxy Server Setup"));
    EXPECT_EQ(form.PassEdit->echoMode(), QLineEdit::Password);
    for (bool on : {false, true, false}) {
        form.UseProxyCB->setChecked(on);
        form.UseProxyCBClick();
        for (QLineEdit* edit : {form.AddrEdit, form.PortEdit, form.UserEdit, form.PassEdit})
            EXPECT_EQ(edit->isEnabled(), on);
        for (QLabel* label : form.findChildren<QLabel*>())
            EXPECT_EQ(label->isEnabled(), on) << label->text().toStdString();
        for (QPushButton* button : {form.btnOk, form.BitBtn2, form.DetectBtn})
            EXPECT_TRUE(button->isEnabled());
    }
}

TEST_F(ProxySetupForm, TabOrderRunsThroughTheControlsAsLaidDown)
{
    TProxySetupForm form;
    // Top to bottom, left to right: Auto Detect beside the address.
    const QList<QWidget*> order = {form.UseProxyCB, form.AddrEdit, form.DetectBtn, form.PortEdit,
                                   form.UserEdit,   form.PassEdit, form.btnOk,     form.BitBtn2};
    for (int i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << "after control " << i;
    }
}

TEST_F(ProxySetupForm, UsingAProxyNeedsAnAddressAndAPort)
{
    TProxySetupForm form;
    form.UseProxyCB->setChecked(true);
    form.AddrEdit->setText(QStringLiteral("host"));
    form.btnOkClick();
    EXPECT_EQ(form.result(), 0) << "the dialog stays open";
    EXPECT_EQ(presenter.Messages(),
              QStringList{QStringLiteral(
                  "Proxy server address and proxy port required, or unselect \"Use a proxy server\".")});
    form.UseProxyCB->setChecked(false);
    form.btnOkClick();
    EXPECT_EQ(form.result(), QDialog::Accepted) << "without the proxy the edits do not matter";
}

TEST_F(ProxySetupForm, AutoDetectFillsAndTicksWhateverTheSystemSwitch)
{
    qputenv("http_proxy", "http://cache.example:3128");
    TProxySetupForm form;
    form.UserEdit->setText(QStringLiteral("ann"));
    form.PassEdit->setText(QStringLiteral("pw"));
    form.DetectBtnClick();
    EXPECT_EQ(form.AddrEdit->text(), QStringLiteral("cache.example"));
    EXPECT_EQ(form.PortEdit->text(), QStringLiteral("3128"));
    EXPECT_TRUE(form.UseProxyCB->isChecked());
    EXPECT_TRUE(form.AddrEdit->isEnabled());
    EXPECT_TRUE(form.UserEdit->text().isEmpty());
    EXPECT_TRUE(form.PassEdit->text().isEmpty());
}

TEST_F(ProxySetupForm, AutoDetectWithoutAPortOrAProxy)
{
    TProxySetupForm form;
    qputenv("http_proxy", "hostonly");
    form.DetectBtnClick();
    EXPECT_EQ(form.AddrEdit->text(), QStringLiteral("hostonly"));
    EXPECT_EQ(form.PortEdit->text(), QStringLiteral("0"));
    EXPECT_FALSE(form.UseProxyCB->isChecked()) << "no port, nothing usable";

    qunsetenv("http_proxy");
    form.PortEdit->setText(QStringLiteral("99"));
    form.DetectBtnClick();
    EXPECT_TRUE(form.AddrEdit->text().isEmpty());
    EXPECT_TRUE(form.PortEdit->text().isEmpty());
    EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("Unable to detect a proxy server")});
}

TEST_F(ProxySetupForm, OkChangesTheSettingsAndStoresThemAsTyped)
{
    ProxySettings = {QStringLiteral("old.example"), 80, false, QString(), QString()};
    WhenModal([](QWidget* modal) {
        auto* form = qobject_cast<TProxySetupForm*>(modal);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->AddrEdit->text(), QStringLiteral("old.example"));
        EXPECT_EQ(form->PortEdit->text(), QStringLiteral("80"));
        EXPECT_FALSE(form->AddrEdit->isEnabled()) << "the proxy is off";
        form->UseProxyCB->setChecked(true);
        form->AddrEdit->setText(QStringLiteral("new.example"));
        form->PortEdit->setText(QStringLiteral("8o8o"));
        form->UserEdit->setText(QStringLiteral("ann"));
        form->PassEdit->setText(QStringLiteral("s3cret"));
        form->btnOk->click();
    });
    EXPECT_TRUE(EditProxySettings());
    EXPECT_EQ(ProxySettings.address, QStringLiteral("new.example"));
    EXPECT_EQ(ProxySettings.port, 0) << "a port that is no number";
    EXPECT_TRUE(ProxySettings.useProxy);
    EXPECT_EQ(ProxySettings.password, QStringLiteral("s3cret"));
    EXPECT_EQ(Stored(QStringLiteral("ProxyPort")), QStringLiteral("8o8o"));
    EXPECT_EQ(Stored(QStringLiteral("ProxyAddr")), QStringLiteral("new.example"));
    EXPECT_EQ(Stored(QStringLiteral("ProxyUser")), QStringLiteral("ann"));
}

TEST_F(ProxySetupForm, CancelChangesNothing)
{
    ProxySettings.address = QStringLiteral("kept.example");
    WhenModal([](QWidget* modal) {
        auto* form = qobject_cast<TProxySetupForm*>(modal);
        ASSERT_TRUE(form);
        form->AddrEdit->setText(QStringLiteral("typed.example"));
        form->BitBtn2->click();
    });
    EXPECT_FALSE(EditProxySettings());
    EXPECT_EQ(ProxySettings.address, QStringLiteral("kept.example"));
    EXPECT_EQ(Stored(QStringLiteral("ProxyAddr")), QStringLiteral("<none>"));
}

} // namespace
