#include "loopbackhttpserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <stdexcept>

class LoopbackHttpWorker : public QObject {
public:
    explicit LoopbackHttpWorker(LoopbackHttpServer* owner) : owner_(owner) {}

    quint16 Listen()
    {
        server_ = new QTcpServer(this);
        if (!server_->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection())
                Accept(socket);
        });
        return server_->serverPort();
    }

private:
    void Accept(QTcpSocket* socket)
    {
        auto received = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received, answered] {
            received->append(socket->readAll());
            if (!*answered)
                *answered = TryAnswer(socket, *received);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    // True once a whole request was there and was answered (or left
    // unanswered on purpose).
    bool TryAnswer(QTcpSocket* socket, const QByteArray& received)
    {
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        RecordedRequest request;
        const QList<QByteArray> lines = received.left(headEnd).split('\n');
        request.requestLine = lines.value(0).trimmed();
        const QList<QByteArray> parts = request.requestLine.split(' ');
        request.method = parts.value(0);
        request.target = parts.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        const qsizetype length = request.Header("content-length").toLongLong();
        if (received.size() < headEnd + 4 + length)
            return false;
        request.body = received.mid(headEnd + 4, length);

        const ScriptedAnswer answer = owner_->Take(request);
        if (answer.never)
            return true;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Scripted\r\n";
        reply += "Connection: close\r\n";
        if (!answer.contentType.isEmpty())
            reply += "Content-Type: " + answer.contentType + "\r\n";
        if (!answer.withoutLength)
            reply += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        for (const auto& [name, value] : answer.headers)
            reply += name + ": " + value + "\r\n";
        reply += "\r\n" + answer.body;
        socket->write(reply);
        socket->disconnectFromHost();
        return true;
    }

    LoopbackHttpServer* owner_;
    QTcpServer* server_ = nullptr;
};

QByteArray RecordedRequest::Header(const QByteArray& name) const
{
    const auto found = headers.find(name.toLower());
    return found == headers.end() ? QByteArray() : found->second;
}

LoopbackHttpServer::LoopbackHttpServer() : thread_(std::make_unique<QThread>())
{
    worker_ = new LoopbackHttpWorker(this);
    worker_->moveToThread(thread_.get());
    thread_->start();
    QMetaObject::invokeMethod(worker_, [this] { port_ = worker_->Listen(); }, Qt::BlockingQueuedConnection);
    if (port_ == 0)
        throw std::runtime_error("the loopback HTTP server cannot listen");
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    QMetaObject::invokeMethod(worker_, [this] { delete worker_; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

QUrl LoopbackHttpServer::Url(const QString& path) const
{
    return QUrl(Base() + path);
}

QString LoopbackHttpServer::Base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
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
    return arrived_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

ScriptedAnswer LoopbackHttpServer::Take(const RecordedRequest& request)
{
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        requests_ << request;
        handler = handler_;
    }
    arrived_.notify_all();
    if (!handler) {
        ScriptedAnswer missing;
        missing.status = 404;
        return missing;
    }
    return handler(request);
}
