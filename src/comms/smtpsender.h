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
#include <chrono>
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

// How a transfer ended. What the user is told, and whether the message may
// be sent again safely, depends on where it ended: before the greeting,
// during the login, at a recipient, while the message was on its way, or
// after the whole message was with the server and its answer never came.
enum class TSmtpOutcome {
    Sent,
    Cancelled,           // the user stopped it before the whole message was with the server
    ConnectFailed,       // no connection, for a reason only errorText tells
    ServerNotFound,      // the server's name is not known
    NoConnection,        // nothing answered at the server's address and port
    RefusedAtGreeting,   // the server closed the connection, or refused it in its greeting
    NoGreeting,          // the server took the connection but never greeted
    TlsFailed,           // no secure channel: the handshake or the server's certificate failed
    NoTlsForLogin,       // a login was due, but the server offers no TLS: nothing was said
    LoginDenied,         // the server refused the user name or password
    RecipientRefused,    // the server refused the recipient named in the result
    TooLarge,            // the server refused the message for its size
    SendFailed,          // the sender or the message was refused for another reason
    ConnectionLost,      // the connection broke before the whole message was with the server
    NoAnswer,            // the server fell silent before the whole message was with it
    Unconfirmed,         // the whole message was with the server, whose answer never came
    CancelledUnconfirmed, // the user stopped the wait for that answer
};

struct TSmtpResult {
    TSmtpOutcome outcome = TSmtpOutcome::SendFailed;
    // The server's last answer in its own words ("421 Service not
    // available"), empty when it said nothing.
    QString serverReply;
    // The recipient the server refused.
    QString recipient;
    // The client's own description of the failure.
    QString errorText;
};

// How long a transfer waits. A send is limited by silence, never by its
// length: a large message on a slow line takes as long as it takes, and the
// mail standard lets a server take minutes over an answer, ten over the one
// to the whole message. A message the server accepted late must never be
// reported as unsent: the user would send it twice.
struct TSmtpLimits {
    // Until the connection to the server's address stands.
    std::chrono::seconds connect{15};
    // The connection, the greeting, EHLO, TLS and the login together
    // (libcurl cannot bound the greeting alone).
    std::chrono::seconds greeting{300};
    // Each answer after the login, the one to the whole message among them.
    std::chrono::seconds reply{600};
    // The message not moving at all on its way to the server.
    std::chrono::seconds stall{180};
};

class TSmtpSender {
public:
    using TSent = std::function<void(const TSmtpResult& result)>;
    virtual ~TSmtpSender() = default;
    // Starts the transfer and returns at once: it runs off the calling
    // (GUI) thread, and Sent runs on that thread with the outcome, from its
    // event loop. One transfer at a time: a new Send stops the one under
    // way, and so does freeing the sender; a transfer stopped so never
    // calls its Sent.
    virtual void Send(const TSmtpServer& server, const TSmtpLogin& login, const TSmtpEnvelope& envelope,
                      const QByteArray& message, TSent sent) = 0;
    // The user's cancel: the transfer under way stops at once, and its Sent
    // runs with Cancelled, or CancelledUnconfirmed once the whole message
    // was with the server. Nothing when no transfer runs.
    virtual void Cancel() = 0;
};

// The sender over libcurl, waiting as long as TSmtpLimits says.
class TCurlSmtpSender : public TSmtpSender {
public:
    TCurlSmtpSender();
    ~TCurlSmtpSender() override;
    void Send(const TSmtpServer& server, const TSmtpLogin& login, const TSmtpEnvelope& envelope,
              const QByteArray& message, TSent sent) override;
    void Cancel() override;

    // Certificates the server's may also chain to (tests use one made for
    // the run); the system's authorities otherwise.
    void SetCertificateAuthorityFile(const QString& file) { caFile_ = file; }
    void SetLimits(const TSmtpLimits& limits) { limits_ = limits; }

private:
    QString caFile_;
    TSmtpLimits limits_;
    // Where the outcome is handed back to; freed after the transfer's
    // thread has ended.
    std::unique_ptr<QObject> receiver_;
    // The number of the transfer whose outcome is awaited.
    quint64 current_ = 0;
    std::unique_ptr<TWorkerThread> transfer_;
};
