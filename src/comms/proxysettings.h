#pragma once
// The one set of proxy settings of the program, kept with the values that
// the maker's programs share under the current user's platform key
// (comms/settingskeys.h): loaded at start-up from there or, when none were
// stored, detected from the system's proxy setting; changed by the proxy
// dialog, which stores them back at once.
//
// The system's proxy setting is the "http_proxy" (else "HTTP_PROXY")
// variable of the program's environment, and when that names none, the same
// variable in the machine's environment file "/etc/environment".

#include <QString>

struct TProxySettings {
    QString address; // host name or address: no scheme, no port
    int port = 0;    // 0 when none was found or given
    bool useProxy = false;
    QString userName;
    QString password;
};

extern TProxySettings ProxySettings;

// The proxy unit's start and end: both clear the settings.
void InitializeProxyUnit();
void FinalizeProxyUnit();

// Reads the stored settings; when no "ProxyAddr" is stored, detects the
// address, port and use flag (user name and password empty). Every failure
// is swallowed, keeping what was read before it.
void LoadProxySettings();

// Reduces a proxy setting of the system to the address and, when it names
// one, the port; without a port Port is left as it was. A per-protocol list
// ("ftp=host:21;http=host:3128") gives its http entry; an address written as
// a URL ("http://user@host:8080/") gives its host and port.
void ReduceProxyAddress(QString& address, int& port);

// Looks for the system's proxy: the use flag follows whether the setting is
// filled; Address, reduced, replaces the given one. ShowMessage: says
// "Unable to detect a proxy server" when none was found. Always true.
bool DetectProxy(bool showMessage, QString& address, int& port, bool& useFlag);

// Writes the settings as the proxy dialog holds them, the port as typed;
// nothing is stored when the key cannot be opened.
void StoreProxySettings(const QString& address, const QString& portText, bool useProxy, const QString& userName,
                        const QString& password);

// A port as typed or stored: a decimal integer, else 0.
int ProxyPortNumber(const QString& text);

// The machine's environment file; tests point it at their own file (an
// empty name restores "/etc/environment").
void SetMachineEnvironmentFile(const QString& fileName);
