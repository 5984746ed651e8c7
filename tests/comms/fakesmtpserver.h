#pragma once
// An SMTP server inside the test process, on the loopback address and a
// port of its own: it speaks enough of the protocol for a client to log in,
// switch to TLS and send, records what arrived and answers as the test
// scripted. Its certificate is made for the run (TestCertificate).

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTcpServer>

// A self-signed certificate for "localhost" and 127.0.0.1, made with the
// openssl command in Folder: its files and the loaded key and certificate.
struct TestCertificate {
    QString certFile;
    QString keyFile;
    QSslCertificate certificate;
    QSslKey key;
    bool Make(const QString& folder);
};

struct SmtpSession {
    bool startTls = false;     // switched to TLS with STARTTLS
    bool encrypted = false;    // the message travelled encrypted
    QStringList logins;        // "user:password" of every AUTH attempt
    QString mailFrom;
    QStringList recipients;
    bool dataStarted = false;  // the server asked for the message
    QByteArray data;           // the message with dot-stuffing undone
    bool ended = false;        // the whole message arrived, its end included
    bool quit = false;
    bool closed = false;       // the connection is over
};

class FakeSmtpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit FakeSmtpServer(QObject* parent = nullptr);
    // The connections go first: they still record into the sessions as
    // they close.
    ~FakeSmtpServer() override;
    // Listens on Address (by default 127.0.0.1) and a free port.
    bool Start(const QHostAddress& address = QHostAddress::LocalHost);
    int Port() const { return int(serverPort()); }

    // What the server offers and accepts.
    bool greet = true; // false: takes the connection and never says a word
    bool hangUp = false; // takes the connection and closes it without a word
    // Its first words; one that does not begin with "2" refuses the
    // connection, which the server then closes.
    QByteArray greeting = "220 fake ESMTP ready";
    bool offerStartTls = false;
    bool implicitTls = false; // TLS from the first byte
    bool offerAuth = true;
    QStringList acceptedLogins; // "user:password"; empty accepts any
    QStringList refusedRecipients;
    // A command ("RCPT", "DATA"...) the server never answers.
    QByteArray silentAt;
    // How the message is taken: in pieces of pacedBytes every pacedMs
    // (0: as fast as it comes); no more after stopReadingAfter bytes (the
    // upload stalls); the connection broken after hangUpAfter bytes (-1:
    // neither).
    qsizetype pacedBytes = 0;
    int pacedMs = 0;
    qsizetype stopReadingAfter = -1;
    qsizetype hangUpAfter = -1;
    // The system takes in only a few kilobytes of what the server has not
    // read: a message that the server holds up stays with the client, as on
    // a slow line. Set before Start.
    bool narrowWindow = false;
    // The answer to the whole message, after dataAnswerDelayMs (-1: the
    // server never answers it).
    QByteArray dataAnswer = "250 2.0.0 Queued";
    int dataAnswerDelayMs = 0;
    TestCertificate* certificate = nullptr;

    // The messages that arrived whole.
    int EndedMessages() const;
    // Reads on what it stopped reading (stopReadingAfter).
    void ReadOn();

    QList<SmtpSession> sessions;

protected:
    void incomingConnection(qintptr descriptor) override;
};
