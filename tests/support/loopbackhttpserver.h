#pragma once
// An HTTP/1.1 server on 127.0.0.1 (a free port) for tests of the program's
// HTTP client and the services over it. It runs on a thread of its own, so
// it answers while the test's thread is blocked in a request or in closing
// the program. It records every request and answers each with what the
// test's handler says; one request per connection.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    QByteArray requestLine;
    std::map<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QByteArray Header(const QByteArray& name) const;
};

struct ScriptedAnswer {
    int status = 200;
    QByteArray contentType = "text/plain";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Send no Content-Length: the body ends when the connection closes.
    bool withoutLength = false;
    // Keep the connection open and never answer.
    bool never = false;
};

class LoopbackHttpServer {
public:
    using Handler = std::function<ScriptedAnswer(const RecordedRequest&)>;

    // With a certificate and its key (PEM files) the server speaks https.
    explicit LoopbackHttpServer(const QString& tlsCertificateFile = QString(), const QString& tlsKeyFile = QString());
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    quint16 Port() const { return port_; }
    // "http://127.0.0.1:<port>" (https with TLS) followed by Path.
    QUrl Url(const QString& path = QStringLiteral("/")) const;
    QString Base() const;

    // Runs on the server's thread; by default every request gets a 404.
    void SetHandler(Handler handler);
    QList<RecordedRequest> Requests() const;
    // Waits until at least Count requests have arrived.
    bool WaitForRequests(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    void Serve(std::promise<quint16> listening);
    ScriptedAnswer Take(const RecordedRequest& request);

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    QList<RecordedRequest> requests_;
    Handler handler_;
    QString tlsCertificateFile_;
    QString tlsKeyFile_;
    quint16 port_ = 0;
    std::atomic<bool> stop_ { false };
    std::thread thread_;
};
