#pragma once
// Sending one finished message to an SMTP server. The sender knows
// nothing of accounts or dialogs: it connects, logs in when asked, hands
// over the envelope and the message, and says how it went.
//
// Connections are encrypted whenever the server allows it: port 465 speaks
// TLS from the start, any other port switches to TLS when the server offers
// STARTTLS; certificates and host names are always checked. A login needs
// TLS: a password goes unencrypted only to a server on this computer.

#include "foundation/workerthread.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct TSmtpServer {
    QString host;
    int port = 25;
    bool implicitTls = false; // port 465
};

// A server text as users type it: "host", "host:port" or "[v6 address]:port";
// blanks around it are ignored. An unusable port gives port 0.
TSmtpServer ParseSmtpServer(const QString& text);

// Whether a server as typed is this computer: "localhost", an address of
// 127.0.0.0/8 or ::1. Nobody else can read what travels to it.
bool IsThisComputer(const QString& host);

struct TSmtpLogin {
    bool required = false;
    QString userName;
    QString password;
};

struct TSmtpEnvelope {
    QString from;
    QStringList recipients; // To, Cc and Bcc
};

enum class TSmtpOutcome {
    Sent,
    ConnectFailed, // no connection, no greeting or no secure channel
    NoTlsForLogin, // a login was due, but the server offers no TLS: nothing was said
    LoginDenied,   // the server refused the user name or password
    SendFailed,    // a sender, recipient or the message was refused, or the link broke
};

struct TSmtpResult {
    TSmtpOutcome outcome = TSmtpOutcome::SendFailed;
    QString errorText; // the client's own description of the failure
};

class TSmtpSender {
public:
    using TSent = std::function<void(const TSmtpResult& result)>;
    virtual ~TSmtpSender() = default;
    // Starts the transfer and returns at once: it runs off the calling
    // (GUI) thread, and Sent runs on that thread with the outcome, from its
    // event loop. One transfer at a time: a new Send stops the one under
    // way, and so does freeing the sender; a stopped transfer's Sent never
    // runs.
    virtual void Send(const TSmtpServer& server, const TSmtpLogin& login, const TSmtpEnvelope& envelope,
                      const QByteArray& message, TSent sent) = 0;
};

// The sender over libcurl, with the time-outs every network call of the
// program has: 15 seconds to connect, 60 seconds for the whole transfer.
class TCurlSmtpSender : public TSmtpSender {
public:
    TCurlSmtpSender();
    ~TCurlSmtpSender() override;
    void Send(const TSmtpServer& server, const TSmtpLogin& login, const TSmtpEnvelope& envelope,
              const QByteArray& message, TSent sent) override;

    // Certificates the server's may also chain to (tests use one made for
    // the run); the system's authorities otherwise.
    void SetCertificateAuthorityFile(const QString& file) { caFile_ = file; }
    void SetTimeouts(long connectSeconds, long totalSeconds)
    {
        connectTimeout_ = connectSeconds;
        totalTimeout_ = totalSeconds;
    }

private:
    QString caFile_;
    long connectTimeout_ = 15;
    long totalTimeout_ = 60;
    // Where the outcome is handed back to; freed after the transfer's
    // thread has ended.
    std::unique_ptr<QObject> receiver_;
    // The number of the transfer whose outcome is awaited.
    quint64 current_ = 0;
    std::unique_ptr<TWorkerThread> transfer_;
};
