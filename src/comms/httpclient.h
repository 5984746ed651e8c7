#pragma once
// The program's one HTTP client, over libcurl: one request in, its status,
// body and failure out. It never raises and never shows anything; callers
// decide what a failure means to the user.
//
// What every request gets, whatever the caller asks:
// - https with the certificate and host name checked; plain http only to a
//   loopback address (tests and local services). Every redirect hop is held
//   to the same rule.
// - a connect time-out and a time-out of the whole request (redirects
//   included), a bounded number of redirects and a bounded answer size;
// - no proxy unless the caller chooses one, and never the program's stored
//   proxy settings behind the caller's back;
// - a cancel test polled during the transfer (at least every 100 ms), so a
//   closing program can end a call that hangs at once.
//
// Requests block the calling thread: call it from a worker thread, or from
// the GUI thread only for short requests that show progress of their own.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

enum class THttpMethod { Get, Post };

// Which proxy a request goes through.
enum class THttpProxy {
    None, // straight to the server
    System, // the system's proxy: the "http_proxy", "https_proxy" and "no_proxy" variables of the environment
    Given, // THttpRequest::proxyAddress
};

struct THttpRequest {
    THttpMethod method = THttpMethod::Get;
    // A query is sent as the URL holds it percent-encoded (QUrlQuery builds one).
    QUrl url;
    // Extra header lines, name and value ("Content-Type", "text/xml").
    QList<QPair<QByteArray, QByteArray>> headers;
    // The body of a POST.
    QByteArray body;

    THttpProxy proxy = THttpProxy::None;
    // "host:port", and an optional user and password, for THttpProxy::Given.
    QString proxyAddress;
    QString proxyUser;
    QString proxyPassword;

    std::chrono::milliseconds connectTimeout { 15000 };
    std::chrono::milliseconds totalTimeout { 60000 };
    // 0: a redirect answer is returned as it is, never followed.
    int maxRedirects = 5;
    qint64 maxAnswerBytes = 4 * 1024 * 1024;
    // Polled during the transfer; true ends it with THttpFailure::Cancelled.
    std::function<bool()> cancelled;
    // Called on the request's thread as the answer arrives: the bytes
    // received so far and the answer's size (0 while the size is unknown).
    std::function<void(qint64 received, qint64 total)> progress;
};

enum class THttpFailure {
    None, // an answer came, whatever its status
    RefusedAddress, // not https, or http to an address that is not loopback (a redirect included)
    CouldNotResolve, // the host name is unknown
    CouldNotConnect, // the server refused or could not be reached
    TimedOut, // the connect or the whole request took too long
    Tls, // the certificate or the TLS handshake failed
    TooManyRedirects,
    AnswerTooLarge,
    Cancelled,
    Other, // any other failure of the transfer
};

struct THttpAnswer {
    THttpFailure failure = THttpFailure::None;
    // Why the request failed, in words; never the request's body or headers.
    QString error;
    // The HTTP status of the last answer; 0 when none came.
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    // The address that answered (after redirects).
    QUrl url;

    bool Succeeded() const { return failure == THttpFailure::None && status >= 200 && status < 300; }
};

THttpAnswer SendHttpRequest(const THttpRequest& request);

// True for an address this client may send to: https, or http to a loopback
// address ("localhost", 127.0.0.0/8, ::1).
bool HttpAddressAllowed(const QUrl& url);
// True when both addresses have the same scheme, host and port (a port that
// is not given is the scheme's default).
bool SameOrigin(const QUrl& a, const QUrl& b);
