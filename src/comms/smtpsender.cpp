#include "smtpsender.h"

#include "curlapi.h"

#include <QHostAddress>
#include <QUrl>

#include <memory>

namespace {

constexpr int kImplicitTlsPort = 465;
// How often, at the least, a transfer asks whether it is to stop.
constexpr std::chrono::milliseconds kStopPollInterval{100};

// What the transfer thread reads and reports; it touches nothing else.
struct TTransfer {
    QByteArray url;
    QByteArray from;
    QList<QByteArray> recipients;
    QByteArray userName;
    QByteArray password;
    bool login = false;
    bool implicitTls = false;
    bool tlsRequired = false;
    QByteArray caFile;
    long connectTimeout = 15;
    long totalTimeout = 60;
    QByteArray message;
    qsizetype sent = 0;
    std::stop_token stop;

    CURLcode code = CURLE_OK;
    // The server's greeting arrived: only then is there a connection to an
    // SMTP server, whatever the network made of the connection before.
    bool greeted = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

// libcurl reports what the server said as incoming header data.
int Watch(CURL*, curl_infotype type, char*, size_t, void* data)
{
    if (type == CURLINFO_HEADER_IN)
        static_cast<TTransfer*>(data)->greeted = true;
    return 0;
}

int AskStop(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<TTransfer*>(data)->stop.stop_requested() ? 1 : 0;
}

size_t ReadMessage(char* buffer, size_t size, size_t count, void* data)
{
    auto* transfer = static_cast<TTransfer*>(data);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = std::min(room, transfer->message.size() - transfer->sent);
    std::memcpy(buffer, transfer->message.constData() + transfer->sent, size_t(n));
    transfer->sent += n;
    return size_t(n);
}

void Perform(TTransfer& t)
{
    std::unique_ptr<CURL, decltype(&CurlApi::EasyCleanup)> curl(CurlApi::EasyInit(), CurlApi::EasyCleanup);
    if (!curl) {
        t.code = CURLE_FAILED_INIT;
        return;
    }
    curl_slist* rcpt = nullptr;
    for (const QByteArray& recipient : t.recipients)
        rcpt = CurlApi::SlistAppend(rcpt, ('<' + recipient + '>').constData());
    std::unique_ptr<curl_slist, decltype(&CurlApi::SlistFreeAll)> rcptList(rcpt, CurlApi::SlistFreeAll);
    const QByteArray from = '<' + t.from + '>';

    CURL* h = curl.get();
    CurlApi::EasySetOpt(h, CURLOPT_URL, t.url.constData());
    CurlApi::EasySetOpt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Mail goes straight to the server: the proxy variables of the
    // environment are meant for web requests.
    CurlApi::EasySetOpt(h, CURLOPT_PROXY, "");
    CurlApi::EasySetOpt(h, CURLOPT_USE_SSL, long(t.implicitTls || t.tlsRequired ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    CurlApi::EasySetOpt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    CurlApi::EasySetOpt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.caFile.isEmpty())
        CurlApi::EasySetOpt(h, CURLOPT_CAINFO, t.caFile.constData());
    CurlApi::EasySetOpt(h, CURLOPT_MAIL_FROM, from.constData());
    CurlApi::EasySetOpt(h, CURLOPT_MAIL_RCPT, rcptList.get());
    if (t.login) {
        CurlApi::EasySetOpt(h, CURLOPT_USERNAME, t.userName.constData());
        CurlApi::EasySetOpt(h, CURLOPT_PASSWORD, t.password.constData());
    }
    CurlApi::EasySetOpt(h, CURLOPT_UPLOAD, 1L);
    CurlApi::EasySetOpt(h, CURLOPT_READFUNCTION, ReadMessage);
    CurlApi::EasySetOpt(h, CURLOPT_READDATA, &t);
    CurlApi::EasySetOpt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.message.size()));
    CurlApi::EasySetOpt(h, CURLOPT_CONNECTTIMEOUT, t.connectTimeout);
    CurlApi::EasySetOpt(h, CURLOPT_TIMEOUT, t.totalTimeout);
    CurlApi::EasySetOpt(h, CURLOPT_NOSIGNAL, 1L);
    CurlApi::EasySetOpt(h, CURLOPT_ERRORBUFFER, t.errorText);
    CurlApi::EasySetOpt(h, CURLOPT_DEBUGFUNCTION, Watch);
    CurlApi::EasySetOpt(h, CURLOPT_DEBUGDATA, &t);
    CurlApi::EasySetOpt(h, CURLOPT_VERBOSE, 1L);
    CurlApi::EasySetOpt(h, CURLOPT_NOPROGRESS, 0L);
    CurlApi::EasySetOpt(h, CURLOPT_XFERINFOFUNCTION, AskStop);
    CurlApi::EasySetOpt(h, CURLOPT_XFERINFODATA, &t);

    t.code = CurlApi::EasyPerformPolling(h, kStopPollInterval);
}

TSmtpOutcome OutcomeOf(const TTransfer& t)
{
    if (t.code == CURLE_OK)
        return TSmtpOutcome::Sent;
    // Whatever ended the transfer before the server's greeting (a refused
    // port, a closed or silent connection, a failed handshake) ended it
    // before there was a connection to an SMTP server.
    if (!t.greeted)
        return TSmtpOutcome::ConnectFailed;
    switch (t.code) {
    case CURLE_LOGIN_DENIED: return TSmtpOutcome::LoginDenied;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_FAILED_INIT: return TSmtpOutcome::ConnectFailed;
    // The server offers no STARTTLS: where a login needs TLS, it never
    // sees the password.
    case CURLE_USE_SSL_FAILED: return t.tlsRequired ? TSmtpOutcome::NoTlsForLogin : TSmtpOutcome::ConnectFailed;
    case CURLE_OPERATION_TIMEDOUT: return TSmtpOutcome::SendFailed;
    // An odd greeting, or an answer other than 250 to the finished message.
    case CURLE_WEIRD_SERVER_REPLY: return t.sent > 0 ? TSmtpOutcome::SendFailed : TSmtpOutcome::ConnectFailed;
    default: return TSmtpOutcome::SendFailed;
    }
}

TSmtpResult ResultOf(const TTransfer& t)
{
    TSmtpResult result;
    result.outcome = OutcomeOf(t);
    if (result.outcome != TSmtpOutcome::Sent)
        result.errorText = t.errorText[0] ? QString::fromLocal8Bit(t.errorText)
                                          : QString::fromLatin1(CurlApi::EasyStrError(t.code));
    return result;
}

QString ServerUrl(const TSmtpServer& server)
{
    QUrl url;
    url.setScheme(server.implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(server.host, QUrl::StrictMode);
    url.setPort(server.port);
    if (!url.isValid() || url.host().isEmpty() || server.port <= 0)
        return {};
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

bool IsThisComputer(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

TSmtpServer ParseSmtpServer(const QString& text)
{
    TSmtpServer server;
    QString host = text.trimmed();
    QString port;
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        if (close > 0) {
            const QString rest = host.mid(close + 1);
            host = host.mid(1, close - 1);
            if (rest.startsWith(QLatin1Char(':')))
                port = rest.mid(1);
        }
    } else if (host.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = host.indexOf(QLatin1Char(':'));
        port = host.mid(colon + 1);
        host.truncate(colon);
    }
    server.host = host.trimmed();
    if (!port.isNull()) {
        bool ok = false;
        const int number = port.trimmed().toInt(&ok);
        server.port = ok && number > 0 && number < 65536 ? number : 0;
    }
    server.implicitTls = server.port == kImplicitTlsPort;
    return server;
}

TCurlSmtpSender::TCurlSmtpSender() : receiver_(std::make_unique<QObject>()) {}

TCurlSmtpSender::~TCurlSmtpSender()
{
    // The transfer's thread ends before what it hands back to.
    transfer_.reset();
}

void TCurlSmtpSender::Send(const TSmtpServer& server, const TSmtpLogin& login, const TSmtpEnvelope& envelope,
                           const QByteArray& message, TSent sent)
{
    // The transfer under way, if any, ends here.
    transfer_.reset();
    const quint64 number = ++current_;
    const auto handBack = [this, number, sent](const TSmtpResult& result) {
        HandBack(receiver_.get(), [this, number, sent, result] {
            if (number == current_)
                sent(result);
        });
    };
    const QString url = ServerUrl(server);
    if (url.isEmpty()) {
        handBack({TSmtpOutcome::ConnectFailed,
                  QStringLiteral("The SMTP server \"") + server.host + QStringLiteral("\" is not a valid server name.")});
        return;
    }
    auto t = std::make_shared<TTransfer>();
    t->url = url.toUtf8();
    t->from = envelope.from.toUtf8();
    for (const QString& recipient : envelope.recipients)
        t->recipients << recipient.toUtf8();
    t->login = login.required;
    t->tlsRequired = login.required && !IsThisComputer(server.host);
    t->userName = login.userName.toUtf8();
    t->password = login.password.toUtf8();
    t->implicitTls = server.implicitTls;
    t->caFile = caFile_.toLocal8Bit();
    t->connectTimeout = connectTimeout_;
    t->totalTimeout = totalTimeout_;
    t->message = message;

    // On this thread, before the transfer's own thread touches libcurl.
    EnsureCurlGlobalInit();
    transfer_ = std::make_unique<TWorkerThread>("SMTP");
    t->stop = transfer_->StopToken();
    const bool started = transfer_->Start([t, handBack](std::stop_token) {
        Perform(*t);
        handBack(ResultOf(*t));
    });
    if (!started)
        handBack({TSmtpOutcome::ConnectFailed, QStringLiteral("No thread for the transfer.")});
}
