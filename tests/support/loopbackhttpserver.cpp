#include "loopbackhttpserver.h"

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// A whole request in Received, or none yet.
std::optional<RecordedRequest> ParseRequest(const QByteArray& received)
{
    // The head ends at the first blank line; until that arrives, returning nothing makes readyRead
    // keep gathering bytes.
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    RecordedRequest request;
    const QList<QByteArray> lines = received.left(headEnd).split('\n');
    request.requestLine = lines.value(0).trimmed();
    const QList<QByteArray> parts = request.requestLine.split(' ');
    request.method = parts.value(0);
    request.target = parts.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // A colon at position 0 or no colon at all means the line has no header name, so it is
        // skipped.
        if (colon > 0)
            request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    // With no Content-Length the value is empty, toLongLong gives 0 and the body is empty.
    // Example: if the head ends at 40 and the length is 5, the request is whole once 49 bytes have
    // arrived.
    const qsizetype length = request.Header("content-length").toLongLong();
    if (received.size() < headEnd + 4 + length)
        return std::nullopt;
    request.body = received.mid(headEnd + 4, length);
    return request;
}

QByteArray Reply(const ScriptedAnswer& answer)
{
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Scripted\r\n";
    reply += "Connection: close\r\n";
    if (!answer.contentType.isEmpty())
        reply += "Content-Type: " + answer.contentType + "\r\n";
    // Without a length the client can only find the body's end when the connection closes, which
    // Connection: close and the disconnect after writing provide.
    if (!answer.withoutLength)
        reply += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    // Extra headers come after the standard ones and are not deduplicated, so a test can send a
    // second Content-Type or Content-Length.
    for (const auto& [name, value] : answer.headers)
        reply += name + ": " + value + "\r\n";
    return reply + "\r\n" + answer.body;
}

} // namespace

QByteArray RecordedRequest::Header(const QByteArray& name) const
{
    const auto found = headers.find(name.toLower());
    return found == headers.end() ? QByteArray() : found->second;
}

LoopbackHttpServer::LoopbackHttpServer(const QString& tlsCertificateFile, const QString& tlsKeyFile)
    : tlsCertificateFile_(tlsCertificateFile), tlsKeyFile_(tlsKeyFile)
{
    std::promise<quint16> listening;
    std::future<quint16> port = listening.get_future();
    thread_ = std::thread([this, promise = std::move(listening)]() mutable { Serve(std::move(promise)); });
    // Blocks until Serve calls set_value; 0 means listen failed.
    port_ = port.get();
    if (port_ == 0) {
        // The thread must be joined before throwing, because destroying a joinable std::thread
        // terminates the process.
        thread_.join();
        throw std::runtime_error("the loopback HTTP server cannot listen");
    }
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stop_ = true;
    thread_.join();
}

void LoopbackHttpServer::Serve(std::promise<quint16> listening)
{
    QEventLoop loop;
    std::unique_ptr<QTcpServer> listener;
    if (tlsCertificateFile_.isEmpty()) {
        listener = std::make_unique<QTcpServer>();
    } else {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        QFile certificate(tlsCertificateFile_);
        QFile key(tlsKeyFile_);
        // If either file cannot be opened, the server still starts, but with no local certificate
        // or key.
        if (certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
            tls.setLocalCertificate(QSslCertificate(certificate.readAll(), QSsl::Pem));
            tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem));
        }
        auto secure = std::make_unique<QSslServer>();
        secure->setSslConfiguration(tls);
        listener = std::move(secure);
    }
    QTcpServer& server = *listener;
    // Port 0 lets the system pick a free port, which serverPort() then reports.
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        listening.set_value(0);
        return;
    }
    // Over TLS a connection is pending once its handshake is done.
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [this, &server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            // Each connection gets its own buffer and answered flag, shared with its readyRead
            // slot so they live as long as that slot.
            auto received = std::make_shared<QByteArray>();
            auto answered = std::make_shared<bool>(false);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received, answered] {
                received->append(socket->readAll());
                // Bytes that arrive after the answer are read and dropped, so each connection
                // serves one request.
                if (*answered)
                    return;
                const std::optional<RecordedRequest> request = ParseRequest(*received);
                if (!request)
                    return;
                *answered = true;
                const ScriptedAnswer answer = Take(*request);
                // The socket stays open and nothing is written.
                if (answer.never)
                    return;
                socket->write(Reply(answer));
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // The test's thread asks the loop to end through the flag alone.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (stop_)
            loop.quit();
    });
    poll.start(10);
    // The port is reported only after the listener and its slot are set up, so the constructor
    // returns with the server ready to answer.
    listening.set_value(server.serverPort());
    // Runs until the poll sees stop_. On return the timer and listener are destroyed on this
    // thread.
    loop.exec();
}

QUrl LoopbackHttpServer::Url(const QString& path) const
{
    return QUrl(Base() + path);
}

QString LoopbackHttpServer::Base() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(tlsCertificateFile_.isEmpty() ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(port_);
}

void LoopbackHttpServer::SetHandler(Handler handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

QList<RecordedRequest> LoopbackHttpServer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

bool LoopbackHttpServer::WaitForRequests(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The predicate guards against spurious wakeups; the call returns false if Count is not
    // reached within Timeout.
    return arrived_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

ScriptedAnswer LoopbackHttpServer::Take(const RecordedRequest& request)
{
    Handler handler;
    {
        // The handler is copied under the lock and called outside it, so a slow handler does not
        // block Requests, and a handler that calls SetHandler does not deadlock.
        std::lock_guard lock(mutex_);
        requests_ << request;
        handler = handler_;
    }
    arrived_.notify_all();
    // With no handler the answer is a 404 with the default content type and an empty body.
    if (!handler) {
        ScriptedAnswer missing;
        missing.status = 404;
        return missing;
    }
    return handler(request);
}
