#include "fakesmtpserver.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>

bool TestCertificate::Make(const QString& folder)
{
    certFile = folder + QStringLiteral("/smtp-cert.pem");
    keyFile = folder + QStringLiteral("/smtp-key.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"),
                   QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"), certFile});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return false;
    QFile cert(certFile), keyIn(keyFile);
    if (!cert.open(QIODevice::ReadOnly) || !keyIn.open(QIODevice::ReadOnly))
        return false;
    certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
    key = QSslKey(keyIn.readAll(), QSsl::Ec, QSsl::Pem);
    return !certificate.isNull() && !key.isNull();
}

namespace {

// One client's conversation.
class SmtpConversation : public QObject {
public:
    SmtpConversation(FakeSmtpServer& server, QSslSocket* socket) : QObject(socket), server_(server), socket_(socket)
    {
        server_.sessions << SmtpSession{};
        index_ = server_.sessions.size() - 1;
        if (server_.certificate) {
            socket_->setLocalCertificate(server_.certificate->certificate);
            socket_->setPrivateKey(server_.certificate->key);
        }
        QObject::connect(socket_, &QSslSocket::readyRead, this, [this] { Read(); });
        QObject::connect(socket_, &QSslSocket::disconnected, socket_, &QObject::deleteLater);
        QObject::connect(socket_, &QSslSocket::encrypted, this, [this] {
            Session().encrypted = true;
            if (server_.implicitTls)
                Reply("220 fake ESMTP ready");
        });
        if (server_.hangUp) {
            socket_->disconnectFromHost();
            return;
        }
        if (!server_.greet)
            return;
        if (server_.implicitTls)
            socket_->startServerEncryption();
        else
            Reply("220 fake ESMTP ready");
    }

private:
    SmtpSession& Session() { return server_.sessions[index_]; }
    void Reply(const QByteArray& line) { socket_->write(line + "\r\n"); }

    void Read()
    {
        while (socket_->canReadLine()) {
            QByteArray line = socket_->readLine();
            line.chop(line.endsWith("\r\n") ? 2 : 1);
            Handle(line);
        }
    }

    void Login(const QByteArray& user, const QByteArray& password)
    {
        const QString login = QString::fromUtf8(user) + QLatin1Char(':') + QString::fromUtf8(password);
        Session().logins << login;
        const bool ok = server_.acceptedLogins.isEmpty() || server_.acceptedLogins.contains(login);
        Reply(ok ? "235 2.7.0 Authentication successful" : "535 5.7.8 Authentication credentials invalid");
    }

    void Handle(const QByteArray& line)
    {
        if (inData_) {
            if (line == ".") {
                inData_ = false;
                Reply(server_.refuseData ? "554 5.6.0 Message refused" : "250 2.0.0 Queued");
                return;
            }
            // A line the client began with "." arrives with a second one.
            Session().data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
            return;
        }
        switch (authStep_) {
        case 1:
            authUser_ = QByteArray::fromBase64(line);
            authStep_ = 2;
            Reply("334 UGFzc3dvcmQ6");
            return;
        case 2:
            authStep_ = 0;
            Login(authUser_, QByteArray::fromBase64(line));
            return;
        case 3: {
            authStep_ = 0;
            const QList<QByteArray> parts = QByteArray::fromBase64(line).split('\0');
            Login(parts.value(1), parts.value(2));
            return;
        }
        default: break;
        }
        const qsizetype blank = line.indexOf(' ');
        const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
        const QByteArray argument = line.mid(verb.size()).trimmed();
        if (verb == "EHLO" || verb == "HELO") {
            if (verb == "HELO") {
                Reply("250 fake");
                return;
            }
            Reply("250-fake greets you");
            if (server_.offerStartTls && !socket_->isEncrypted())
                Reply("250-STARTTLS");
            if (server_.offerAuth)
                Reply("250-AUTH PLAIN LOGIN");
            Reply("250 8BITMIME");
        } else if (verb == "STARTTLS") {
            Reply("220 2.0.0 Ready to start TLS");
            Session().startTls = true;
            socket_->startServerEncryption();
        } else if (verb == "AUTH") {
            const QList<QByteArray> words = argument.split(' ');
            if (words.value(0).toUpper() == "PLAIN") {
                if (words.size() > 1) {
                    const QList<QByteArray> parts = QByteArray::fromBase64(words[1]).split('\0');
                    Login(parts.value(1), parts.value(2));
                } else {
                    authStep_ = 3;
                    Reply("334 ");
                }
            } else if (words.value(0).toUpper() == "LOGIN") {
                if (words.size() > 1) {
                    authUser_ = QByteArray::fromBase64(words[1]);
                    authStep_ = 2;
                    Reply("334 UGFzc3dvcmQ6");
                } else {
                    authStep_ = 1;
                    Reply("334 VXNlcm5hbWU6");
                }
            } else {
                Reply("504 5.5.4 Unrecognized authentication type");
            }
        } else if (verb == "MAIL") {
            Session().mailFrom = QString::fromUtf8(argument.mid(argument.indexOf('<') + 1).chopped(1));
            Reply("250 2.1.0 OK");
        } else if (verb == "RCPT") {
            const QString recipient = QString::fromUtf8(argument.mid(argument.indexOf('<') + 1).chopped(1));
            if (server_.refusedRecipients.contains(recipient)) {
                Reply("550 5.1.1 No such user");
                return;
            }
            Session().recipients << recipient;
            Reply("250 2.1.5 OK");
        } else if (verb == "DATA") {
            inData_ = true;
            Reply("354 End data with <CR><LF>.<CR><LF>");
        } else if (verb == "QUIT") {
            Session().quit = true;
            Reply("221 2.0.0 Bye");
            socket_->disconnectFromHost();
        } else if (verb == "RSET" || verb == "NOOP") {
            Reply("250 2.0.0 OK");
        } else {
            Reply("502 5.5.2 Command not recognized");
        }
    }

    FakeSmtpServer& server_;
    QSslSocket* socket_;
    qsizetype index_ = 0;
    bool inData_ = false;
    int authStep_ = 0;
    QByteArray authUser_;
};

} // namespace

FakeSmtpServer::FakeSmtpServer(QObject* parent) : QTcpServer(parent) {}

bool FakeSmtpServer::Start(const QHostAddress& address)
{
    return listen(address, 0);
}

void FakeSmtpServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    new SmtpConversation(*this, socket);
}
