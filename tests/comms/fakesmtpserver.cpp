/*
 * Runs each accepted connection as a SmtpConversation that reads its lines, answers SMTP commands
 * and writes what happened into the server's sessions list, all steered by the server's public
 * fields. incomingConnection wraps the descriptor in a QSslSocket owned by the server and hangs a
 * conversation on that socket, so the conversation dies with it. During DATA, Allowance caps what
 * Read may take, which is how pacing, stalling and hang-ups act on the message alone; ReadOn lifts
 * a stall. TestCertificate::Make runs openssl to make the key pair the server loads for STARTTLS
 * or implicit TLS.
 */
#include "fakesmtpserver.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <sys/socket.h>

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

// In bytes: the read buffer, and the listening socket's receive buffer, when narrowWindow is set.
constexpr int kNarrowWindow = 4096;

// One client's conversation.
class SmtpConversation : public QObject {
public:
    // The session row is added first, so even a connection that is hung up or never greeted leaves
    // one. The signals are connected before any early return, so a refused or hung-up connection
    // still gets closed set.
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
        QObject::connect(socket_, &QSslSocket::disconnected, this, [this] { Session().closed = true; });
        QObject::connect(socket_, &QSslSocket::encrypted, this, [this] {
            Session().encrypted = true;
            if (server_.implicitTls)
                Greet();
        });
        if (server_.hangUp) {
            socket_->disconnectFromHost();
            return;
        }
        if (server_.pacedBytes > 0 || server_.stopReadingAfter >= 0) {
            // Qt reads no further ahead than this: the rest waits in the
            // system's buffers, and the client's upload slows down with it.
            socket_->setReadBufferSize(server_.narrowWindow ? kNarrowWindow : 256 * 1024);
        }
        // The allowance starts at 0, so no message byte is read before the first tick. Each tick
        // refills it and retries Read: with pacedBytes 1000 and pacedMs 50, the message is taken
        // at most 1000 bytes per 50 ms.
        if (server_.pacedBytes > 0) {
            auto* pace = new QTimer(this);
            QObject::connect(pace, &QTimer::timeout, this, [this] {
                allowance_ = server_.pacedBytes;
                Read();
            });
            pace->start(server_.pacedMs);
        }
        // With implicit TLS, the greeting waits for the encrypted signal connected above.
        if (!server_.greet)
            return;
        if (server_.implicitTls)
            socket_->startServerEncryption();
        else
            Greet();
    }

    // What waited in the system's buffers is read now.
    void ReadOn() { Read(); }

private:
    // Looked up by index on each call, since appending other connections' rows to the QList can
    // move its elements.
    SmtpSession& Session() { return server_.sessions[index_]; }
    void Reply(const QByteArray& line) { socket_->write(line + "\r\n"); }
    // A greeting that does not begin with "2" is still sent, and the connection is then closed as
    // a refusal.
    void Greet()
    {
        Reply(server_.greeting);
        if (!server_.greeting.startsWith('2'))
            socket_->disconnectFromHost();
    }

    // How much of the message may be read now.
    qsizetype Allowance() const
    {
        // Outside DATA nothing is limited. Example: stopReadingAfter 5000 with 4096 message bytes
        // read allows 904 more; once dataBytes_ passes it, max clamps the allowance to 0 and Read
        // stops.
        qsizetype allowed = std::numeric_limits<qsizetype>::max();
        if (!inData_)
            return allowed;
        if (server_.stopReadingAfter >= 0)
            allowed = std::max<qsizetype>(0, server_.stopReadingAfter - dataBytes_);
        if (server_.pacedBytes > 0)
            allowed = std::min(allowed, allowance_);
        return allowed;
    }

    // Loops until the allowance runs out, the socket has nothing left or the connection is gone,
    // taking at most 256 KiB per chunk. Lines split on LF, with a trailing CR dropped; an
    // unfinished line waits in pending_ for the next chunk.
    void Read()
    {
        for (;;) {
            const qsizetype allowed = Allowance();
            if (allowed <= 0 || socket_->state() != QAbstractSocket::ConnectedState)
                return;
            const QByteArray chunk = socket_->read(std::min<qsizetype>(allowed, 256 * 1024));
            if (chunk.isEmpty())
                return;
            if (inData_) {
                allowance_ -= chunk.size();
                dataBytes_ += chunk.size();
            }
            pending_ += chunk;
            qsizetype end;
            while ((end = pending_.indexOf('\n')) >= 0) {
                QByteArray line = pending_.left(end + 1);
                pending_.remove(0, end + 1);
                line.chop(line.endsWith("\r\n") ? 2 : 1);
                Handle(line);
                // Handle may have closed the connection (QUIT, or a refusing greeting), so the
                // rest of the chunk is dropped.
                if (socket_->state() != QAbstractSocket::ConnectedState)
                    return;
            }
            // Checked after the chunk's lines are handled, so the cut can come up to one chunk
            // past hangUpAfter. abort breaks the connection without a graceful close, so the
            // client sees the upload fail.
            if (inData_ && server_.hangUpAfter >= 0 && dataBytes_ >= server_.hangUpAfter) {
                socket_->abort();
                return;
            }
        }
    }

    void AnswerTheMessage()
    {
        // Copied now, so the timer sends the answer as it stood when the final dot arrived.
        const QByteArray answer = server_.dataAnswer;
        if (server_.dataAnswerDelayMs < 0)
            return;
        if (server_.dataAnswerDelayMs == 0) {
            Reply(answer);
            return;
        }
        QTimer::singleShot(server_.dataAnswerDelayMs, Qt::PreciseTimer, this, [this, answer] { Reply(answer); });
    }

    // Every attempt is recorded, whether or not it is accepted.
    void Login(const QByteArray& user, const QByteArray& password)
    {
        const QString login = QString::fromUtf8(user) + QLatin1Char(':') + QString::fromUtf8(password);
        Session().logins << login;
        const bool ok = server_.acceptedLogins.isEmpty() || server_.acceptedLogins.contains(login);
        Reply(ok ? "235 2.7.0 Authentication successful" : "535 5.7.8 Authentication credentials invalid");
    }

    // In DATA, every line but a lone dot is appended with CRLF restored. A nonzero authStep_ means
    // the line is a base64 answer to a 334 challenge (1: LOGIN user, 2: LOGIN password, 3: PLAIN
    // credentials) and skips command parsing.
    void Handle(const QByteArray& line)
    {
        if (inData_) {
            if (line == ".") {
                inData_ = false;
                Session().ended = true;
                AnswerTheMessage();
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
            // PLAIN credentials are the authorization identity, the user and the password,
            // separated by NUL bytes; value() yields an empty array for a missing part.
            const QList<QByteArray> parts = QByteArray::fromBase64(line).split('\0');
            Login(parts.value(1), parts.value(2));
            return;
        }
        default: break;
        }
        // Upper-cased, so "ehlo" matches too; the argument is the rest of the line after the verb,
        // trimmed.
        const qsizetype blank = line.indexOf(' ');
        const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
        const QByteArray argument = line.mid(verb.size()).trimmed();
        // Swallowed before anything else happens: with silentAt "DATA", the server never enters
        // DATA and the client waits for an answer.
        if (!server_.silentAt.isEmpty() && verb == server_.silentAt)
            return;
        if (verb == "EHLO" || verb == "HELO") {
            if (verb == "HELO") {
                Reply("250 fake");
                return;
            }
            Reply("250-fake greets you");
            // STARTTLS is not offered again once the connection is encrypted.
            if (server_.offerStartTls && !socket_->isEncrypted())
                Reply("250-STARTTLS");
            if (server_.offerAuth)
                Reply("250-AUTH PLAIN LOGIN");
            Reply("250 8BITMIME");
        } else if (verb == "STARTTLS") {
            Reply("220 2.0.0 Ready to start TLS");
            Session().startTls = true;
            // The 220 reply is written before the handshake begins; the encrypted handler sets the
            // session's flag, and without implicitTls it does not greet again.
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
            // Keeps the text after the first '<' and drops the last character, so "FROM:<a@b>"
            // records "a@b".
            Session().mailFrom = QString::fromUtf8(argument.mid(argument.indexOf('<') + 1).chopped(1));
            Reply("250 2.1.0 OK");
        } else if (verb == "RCPT") {
            const QString recipient = QString::fromUtf8(argument.mid(argument.indexOf('<') + 1).chopped(1));
            // A refused recipient is not added to the session's recipients.
            if (server_.refusedRecipients.contains(recipient)) {
                Reply("550 5.1.1 No such user");
                return;
            }
            Session().recipients << recipient;
            Reply("250 2.1.5 OK");
        } else if (verb == "DATA") {
            inData_ = true;
            Reply("354 End data with <CR><LF>.<CR><LF>");
            Session().dataStarted = true;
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
    // This connection's row in server_.sessions.
    qsizetype index_ = 0;
    bool inData_ = false;
    QByteArray pending_;
    // Bytes read since DATA began, the final dot included.
    qsizetype dataBytes_ = 0;
    // What pacing still lets Read take before the next tick.
    qsizetype allowance_ = 0;
    int authStep_ = 0;
    QByteArray authUser_;
};

} // namespace

FakeSmtpServer::FakeSmtpServer(QObject* parent) : QTcpServer(parent) {}

void FakeSmtpServer::ReadOn()
{
    // Cleared on the server, so the stall is lifted for open and later conversations alike. Each
    // open one then calls Read directly rather than waiting for another readyRead.
    stopReadingAfter = -1;
    // A conversation has no meta-object of its own: findChildren would
    // take any object for one.
    for (QObject* child : findChildren<QObject*>())
        if (auto* conversation = dynamic_cast<SmtpConversation*>(child))
            conversation->ReadOn();
}

FakeSmtpServer::~FakeSmtpServer()
{
    // Each conversation is a child of its socket, so deleting the sockets deletes the
    // conversations too.
    qDeleteAll(findChildren<QSslSocket*>(Qt::FindDirectChildrenOnly));
}

bool FakeSmtpServer::Start(const QHostAddress& address)
{
    // Port 0 lets the system choose a free port, which Port reads back. Start also fails if
    // narrowWindow is set and the receive buffer cannot be set.
    if (!listen(address, 0))
        return false;
    // Set on the listening socket, the size also bounds the window that its
    // connections offer from their first packet.
    const int size = kNarrowWindow;
    return !narrowWindow || ::setsockopt(int(socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &size, sizeof size) == 0;
}

int FakeSmtpServer::EndedMessages() const
{
    // Counts sessions whose message reached its final dot, answered or not.
    return int(std::count_if(sessions.cbegin(), sessions.cend(), [](const SmtpSession& s) { return s.ended; }));
}

void FakeSmtpServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    // A descriptor the socket refuses leaves no session. The conversation needs no keeping, since
    // its parent, the socket, owns it.
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    new SmtpConversation(*this, socket);
}
