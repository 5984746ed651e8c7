#include "proxysettings.h"

#include "foundation/messagedialog.h"
#include "settingskeys.h"

#include "platform/registry.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>
#include <charconv>
#include <optional>

TProxySettings ProxySettings;

namespace {

const QString kDefaultMachineEnvironment = QStringLiteral("/etc/environment");
const char* const kProxyVariables[] = {"http_proxy", "HTTP_PROXY"};

QString machineEnvironmentFile;

// The proxy setting of one place: none when the place names no proxy
// variable at all.
using TSystemProxySetting = std::optional<QString>;

TSystemProxySetting UserProxySetting()
{
    for (const char* name : kProxyVariables)
        if (qEnvironmentVariableIsSet(name))
            return qEnvironmentVariable(name);
    return std::nullopt;
}

// "NAME=value" lines, the value perhaps in quotes; "#" starts a comment.
TSystemProxySetting MachineProxySetting()
{
    QFile file(machineEnvironmentFile.isEmpty() ? kDefaultMachineEnvironment : machineEnvironmentFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QHash<QString, QString> values;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("export ")))
            line = line.mid(7).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        values.insert(line.left(equals).trimmed(), value);
    }
    for (const char* name : kProxyVariables)
        if (values.contains(QLatin1String(name)))
            return values.value(QLatin1String(name));
    return std::nullopt;
}

// A setting that exists switches the proxy on when it is filled; the
// address is its text without surrounding blanks.
void ReadSystemSetting(const TSystemProxySetting& setting, QString& address, bool& useFlag)
{
    if (!setting)
        return;
    address = setting->trimmed();
    useFlag = !address.isEmpty();
}

QString TrimBlanks(const QString& s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s[first] == QLatin1Char(' '))
        ++first;
    while (last > first && s[last - 1] == QLatin1Char(' '))
        --last;
    return s.mid(first, last - first);
}

// "scheme://user:password@host:port/path", read as a URL: its host
// (an IPv6 address without its brackets) and, when it names one, its port.
// False when the text is not shaped as a URL.
bool ReadUrlAddress(const QString& text, QString& address, int& port)
{
    static const QRegularExpression urlShape(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QString trimmed = TrimBlanks(text);
    if (!urlShape.match(trimmed).hasMatch())
        return false;
    const QUrl url(trimmed, QUrl::StrictMode);
    address = url.isValid() ? url.host() : QString();
    if (url.isValid() && url.port() >= 0)
        port = url.port();
    return true;
}

} // namespace

void InitializeProxyUnit()
{
    ProxySettings = TProxySettings{};
}

void FinalizeProxyUnit()
{
    ProxySettings = TProxySettings{};
}

int ProxyPortNumber(const QString& text)
{
    const QByteArray digits = text.trimmed().toLatin1();
    int value = 0;
    const char* first = digits.constData();
    const char* last = first + digits.size();
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    if (digits.isEmpty() || result.ec != std::errc() || result.ptr != last)
        return 0;
    return value;
}

void ReduceProxyAddress(QString& address, int& port)
{
    // A value written as a URL, as the environment's variables usually are.
    if (ReadUrlAddress(address, address, port))
        return;
    // Of a per-protocol list the http entry comes to the front.
    const qsizetype http = address.toLower().indexOf(QLatin1String("http"));
    if (http > 0)
        address.remove(0, http);
    const qsizetype semicolon = address.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        address.truncate(semicolon);
    // An entry "http=" may name its proxy as a URL too.
    const qsizetype entryEquals = address.indexOf(QLatin1Char('='));
    if (entryEquals >= 0 && ReadUrlAddress(address.mid(entryEquals + 1), address, port))
        return;
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return;
    port = ProxyPortNumber(address.mid(colon + 1, 256));
    address.truncate(colon);
    const qsizetype equals = address.indexOf(QLatin1Char('='));
    if (equals >= 0)
        address.remove(0, equals + 1);
    address = TrimBlanks(address);
}

bool DetectProxy(bool showMessage, QString& address, int& port, bool& useFlag)
{
    ReadSystemSetting(UserProxySetting(), address, useFlag);
    if (address.isEmpty())
        ReadSystemSetting(MachineProxySetting(), address, useFlag);
    ReduceProxyAddress(address, port);
    if (showMessage && address.isEmpty())
        MessageDialog(QString(), QStringLiteral("Unable to detect a proxy server"), TMsgDlgType::mtInformation,
                      {TMsgDlgBtn::mbOK}, mrOk, 0);
    return true;
}

void LoadProxySettings()
{
    try {
        // Read in order: a value that cannot be read stops the reading
        // and keeps what was read before it.
        Registry registry(PlatformKey.hive);
        if (registry.OpenKeyReadOnly(PlatformKey.Path()) && Setting::ProxyAddr.ExistsIn(registry)) {
            ProxySettings.address = Setting::ProxyAddr.ReadStrictFrom(registry);
            ProxySettings.port = ProxyPortNumber(Setting::ProxyPort.ReadStrictFrom(registry));
            ProxySettings.useProxy = Setting::UseProxy.ReadStrictFrom(registry);
            ProxySettings.userName = Setting::ProxyUser.ReadStrictFrom(registry);
            ProxySettings.password = Setting::ProxyPassword.ReadStrictFrom(registry);
            return;
        }
        DetectProxy(false, ProxySettings.address, ProxySettings.port, ProxySettings.useProxy);
        ProxySettings.userName.clear();
        ProxySettings.password.clear();
    } catch (...) {
        // Settings that cannot be read leave what was read before.
    }
}

void StoreProxySettings(const QString& address, const QString& portText, bool useProxy, const QString& userName,
                        const QString& password)
{
    Setting::ProxyAddr.Write(address);
    Setting::UseProxy.Write(useProxy);
    Setting::ProxyPort.Write(portText);
    Setting::ProxyUser.Write(userName);
    Setting::ProxyPassword.Write(password);
}

void SetMachineEnvironmentFile(const QString& fileName)
{
    machineEnvironmentFile = fileName;
}
