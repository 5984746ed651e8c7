#include "comms/proxysettings.h"
#include "platform/registry.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"

#include <gtest/gtest.h>

namespace {

class ProxySettingsTest : public ::testing::Test {
protected:
    ProxySettingsTest()
    {
        // The system's own proxy variables must not leak into the cases.
        for (const char* name : {"http_proxy", "HTTP_PROXY"})
            qunsetenv(name);
        SetMachineEnvironmentFile(folder.PathOf(QStringLiteral("etc-environment")));
        InitializeProxyUnit();
    }
    ~ProxySettingsTest() override
    {
        FinalizeProxyUnit();
        SetMachineEnvironmentFile(QString());
    }

    void Store(const QList<std::pair<QString, QString>>& texts, std::optional<bool> useProxy = std::nullopt)
    {
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Qel\\Platform"), true));
        for (const auto& [name, value] : texts)
            registry.WriteString(name, value);
        if (useProxy)
            registry.WriteBool(QStringLiteral("UseProxy"), *useProxy);
    }

    TestFolder folder;
};

TEST(ProxyAddress, ReducesSystemSettingsToAddressAndPort)
{
    const struct {
        QString setting;
        int portBefore;
        QString address;
        int port;
    } cases[] = {
        {QStringLiteral("proxy.example.com:8080"), 0, QStringLiteral("proxy.example.com"), 8080},
        {QStringLiteral("ftp=ftp.example:21;http=W:3128"), 0, QStringLiteral("W"), 3128},
        // The first entry whose name begins with "http" counts.
        {QStringLiteral("https=secure:443;http=plain:80"), 0, QStringLiteral("secure"), 443},
        {QStringLiteral("HTTP=Upper:1"), 0, QStringLiteral("Upper"), 1},
        {QStringLiteral("socks=s:1080"), 0, QStringLiteral("s"), 1080},
        // A host alone keeps the port the caller had.
        {QStringLiteral("proxyhost"), 0, QStringLiteral("proxyhost"), 0},
        {QStringLiteral("proxyhost"), 99, QStringLiteral("proxyhost"), 99},
        {QString(), 7, QString(), 7},
        {QStringLiteral(" spaced :8080"), 0, QStringLiteral("spaced"), 8080},
        {QStringLiteral("host:abc"), 5, QStringLiteral("host"), 0},
        // Written as a URL, as the environment's variables usually are.
        {QStringLiteral("http://host:8080"), 0, QStringLiteral("host"), 8080},
        {QStringLiteral("http://host:8080/"), 0, QStringLiteral("host"), 8080},
        {QStringLiteral("http://user:secret@proxy.example:3128/"), 0, QStringLiteral("proxy.example"), 3128},
        {QStringLiteral("https://host"), 3, QStringLiteral("host"), 3},
        {QStringLiteral("ftp=a:21;http=http://b:81"), 0, QStringLiteral("b"), 81},
        // A URL is read as one: its host may hold "http" or be an IPv6 address.
        {QStringLiteral("socks5://gw-http:1080"), 0, QStringLiteral("gw-http"), 1080},
        {QStringLiteral("http://[::1]:3128"), 0, QStringLiteral("::1"), 3128},
        {QStringLiteral("http://[2001:db8::7]/"), 4, QStringLiteral("2001:db8::7"), 4},
        {QStringLiteral(" http://proxy.example:8080 "), 0, QStringLiteral("proxy.example"), 8080},
        {QStringLiteral("ftp=a:21;http=http://[::1]:81"), 0, QStringLiteral("::1"), 81},
    };
    for (const auto& c : cases) {
        QString address = c.setting;
        int port = c.portBefore;
        ReduceProxyAddress(address, port);
        EXPECT_EQ(address, c.address) << c.setting.toStdString();
        EXPECT_EQ(port, c.port) << c.setting.toStdString();
    }
}

TEST(ProxyAddress, PortTextsAsTypedOrStored)
{
    const std::pair<QString, int> cases[] = {{QStringLiteral("8080"), 8080}, {QStringLiteral(" 3128 "), 3128},
                                             {QStringLiteral("+81"), 81},    {QStringLiteral("-1"), -1},
                                             {QStringLiteral(""), 0},        {QStringLiteral("80a"), 0},
                                             {QStringLiteral("99999999999"), 0}};
    for (const auto& [text, port] : cases)
        EXPECT_EQ(ProxyPortNumber(text), port) << text.toStdString();
}

TEST_F(ProxySettingsTest, DetectsTheEnvironmentsProxyFirst)
{
    qputenv("http_proxy", "http://cache.example:3128/");
    folder.WriteFile(QStringLiteral("etc-environment"), "HTTP_PROXY=machine.example:80\n");
    QString address = QStringLiteral("old");
    int port = 0;
    bool use = false;
    EXPECT_TRUE(DetectProxy(false, address, port, use));
    EXPECT_EQ(address, QStringLiteral("cache.example"));
    EXPECT_EQ(port, 3128);
    EXPECT_TRUE(use);
}

TEST_F(ProxySettingsTest, FallsBackToTheMachinesEnvironmentFile)
{
    qputenv("HTTP_PROXY", "");
    folder.WriteFile(QStringLiteral("etc-environment"),
                     "# proxy for every user\nPATH=\"/usr/bin\"\nexport http_proxy=\"machine.example:8000\"\n");
    QString address;
    int port = 0;
    bool use = false;
    DetectProxy(false, address, port, use);
    EXPECT_EQ(address, QStringLiteral("machine.example"));
    EXPECT_EQ(port, 8000);
    EXPECT_TRUE(use);
}

TEST_F(ProxySettingsTest, NothingDetectedLeavesPortAndFlagAndCanSaySo)
{
    ScriptedPresenter presenter;
    QString address;
    int port = 5;
    bool use = true;
    DetectProxy(false, address, port, use);
    EXPECT_TRUE(address.isEmpty());
    EXPECT_EQ(port, 5);
    EXPECT_TRUE(use);
    EXPECT_TRUE(presenter.Boxes().isEmpty());
    DetectProxy(true, address, port, use);
    EXPECT_EQ(presenter.Messages(), QStringList{QStringLiteral("Unable to detect a proxy server")});
}

TEST_F(ProxySettingsTest, AnEmptyVariableSwitchesTheProxyOff)
{
    qputenv("http_proxy", "  ");
    QString address;
    int port = 0;
    bool use = true;
    DetectProxy(false, address, port, use);
    EXPECT_FALSE(use);
}

TEST_F(ProxySettingsTest, LoadsStoredSettingsWithoutDetecting)
{
    qputenv("http_proxy", "env.example:1");
    Store({{QStringLiteral("ProxyAddr"), QStringLiteral("stored.example")},
           {QStringLiteral("ProxyPort"), QStringLiteral("8080")},
           {QStringLiteral("ProxyUser"), QStringLiteral("ann")},
           {QStringLiteral("ProxyPassword"), QStringLiteral("s3cret")}},
          true);
    LoadProxySettings();
    EXPECT_EQ(ProxySettings.address, QStringLiteral("stored.example"));
    EXPECT_EQ(ProxySettings.port, 8080);
    EXPECT_TRUE(ProxySettings.useProxy);
    EXPECT_EQ(ProxySettings.userName, QStringLiteral("ann"));
    EXPECT_EQ(ProxySettings.password, QStringLiteral("s3cret"));
}

TEST_F(ProxySettingsTest, AStoredEmptyAddressStillCountsAsStored)
{
    qputenv("http_proxy", "env.example:1");
    Store({{QStringLiteral("ProxyAddr"), QString()}, {QStringLiteral("ProxyPort"), QStringLiteral("abc")}}, false);
    LoadProxySettings();
    EXPECT_EQ(ProxySettings.address, QString());
    EXPECT_EQ(ProxySettings.port, 0);
}

TEST_F(ProxySettingsTest, AMissingValueKeepsWhatWasReadBeforeIt)
{
    qputenv("http_proxy", "env.example:1");
    Store({{QStringLiteral("ProxyAddr"), QStringLiteral("half.example")},
           {QStringLiteral("ProxyPort"), QStringLiteral("3128")},
           {QStringLiteral("ProxyUser"), QStringLiteral("ann")}});
    LoadProxySettings();
    EXPECT_EQ(ProxySettings.address, QStringLiteral("half.example"));
    EXPECT_EQ(ProxySettings.port, 3128);
    EXPECT_FALSE(ProxySettings.useProxy);
    EXPECT_EQ(ProxySettings.userName, QString()) << "read after the missing use flag";
}

TEST_F(ProxySettingsTest, WithoutStoredSettingsTheSystemsAreDetected)
{
    qputenv("http_proxy", "http://env.example:3128");
    ProxySettings.userName = QStringLiteral("left over");
    LoadProxySettings();
    EXPECT_EQ(ProxySettings.address, QStringLiteral("env.example"));
    EXPECT_EQ(ProxySettings.port, 3128);
    EXPECT_TRUE(ProxySettings.useProxy);
    EXPECT_EQ(ProxySettings.userName, QString());
}

TEST_F(ProxySettingsTest, StoresThePortAsTypedAndTheFlagAsANumber)
{
    StoreProxySettings(QStringLiteral("host"), QStringLiteral("80x"), true, QStringLiteral("ann"),
                       QStringLiteral("pw"));
    Registry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(QStringLiteral("\\Software\\QEL\\Platform")));
    EXPECT_EQ(registry.ReadString(QStringLiteral("ProxyPort")), QStringLiteral("80x"));
    EXPECT_EQ(registry.GetDataType(QStringLiteral("UseProxy")), RegDataType::Integer);
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("UseProxy")), 1);
    EXPECT_EQ(registry.ReadString(QStringLiteral("ProxyAddr")), QStringLiteral("host"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("ProxyPassword")), QStringLiteral("pw"));
}

TEST_F(ProxySettingsTest, TheUnitStartsAndEndsEmpty)
{
    ProxySettings = {QStringLiteral("a"), 1, true, QStringLiteral("u"), QStringLiteral("p")};
    FinalizeProxyUnit();
    EXPECT_TRUE(ProxySettings.address.isEmpty());
    EXPECT_TRUE(ProxySettings.password.isEmpty());
    EXPECT_EQ(ProxySettings.port, 0);
    EXPECT_FALSE(ProxySettings.useProxy);
}

} // namespace
