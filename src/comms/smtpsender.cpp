#include "smtpsender.h"

#include "curlapi.h"

#include <QHostAddress>
#include <QUrl>

#include <cctype>
#include <memory>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kImplicitTlsPort = 465;
// How often, at the least, a transfer asks whether it is to stop.
constexpr std::chrono::milliseconds kStopPollInterval{100};
// How much of one answer of the server is kept to show the user.
constexpr qsizetype kReplyShown = 300;

// Why the transfer's own watch (AskStop) ended it.
enum class TStopReason { None, Cancelled, NoConnection, Stalled };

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
    TSmtpLimits limits;
    QByteArray message;
    qsizetype sent = 0;
    std::stop_token stop;
    CURL* handle = nullptr;
    // The sockets libcurl has open (two while it tries two addresses).
    QList<curl_socket_t> sockets;

    CURLcode code = CURLE_OK;
    char errorText[CURL_ERROR_SIZE] = {};
    // A connection to the server's address and port stood.
    bool connected = false;

    // What the server said: its complete answers, the first of them its
    // greeting, and the lines of an answer still coming.
    int replies = 0;
    int greetingCode = 0;
    int replyCode = 0;
    QByteArray reply;
    QByteArray replyLines;
    // The last command sent, and the address of the last recipient named.
    // libcurl ends every session with QUIT, a failed one too: what comes
    // after it tells nothing of the failure.
    QByteArray command;
    QByteArray recipient;
    bool quitting = false;

    // The server's side acknowledged the whole message: only its answer was
    // awaited from then on (NoteUploaded).
    bool handedOver = false;

    // The watch of AskStop.
    TClock::time_point started = TClock::now();
    bool uploading = false;
    curl_off_t arrived = 0;
    TClock::time_point lastMove;
    TStopReason stopped = TStopReason::None;
};

// A line of the server ("250-SIZE 1000", "421 Service not available") into
// the answer it belongs to; the last line of an answer has a blank after its
// code. Control characters become blanks: the words go into a message box.
void TakeReplyLine(TTransfer& t, QByteArray line)
{
    if (t.quitting)
        return;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    const bool coded = line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
                       std::isdigit(static_cast<unsigned char>(line[1])) &&
                       std::isdigit(static_cast<unsigned char>(line[2]));
    if (!coded)
        return;
    const QByteArray words = line.mid(4).trimmed();
    if (!words.isEmpty() && t.replyLines.size() < kReplyShown)
        t.replyLines += (t.replyLines.isEmpty() ? "" : " ") + words;
    if (line.size() > 3 && line[3] == '-')
        return;
    t.replyCode = line.left(3).toInt();
    t.reply = (line.left(3) + (t.replyLines.isEmpty() ? "" : " ") + t.replyLines).left(kReplyShown);
    t.replyLines.clear();
    if (++t.replies == 1)
        t.greetingCode = t.replyCode;
}

// A command to the server: only its verb is kept (an AUTH exchange sends
// the credentials as lines of their own, which are never kept), and the
// address a RCPT names.
void TakeCommand(TTransfer& t, const QByteArray& line)
{
    static const QList<QByteArray> verbs{"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "RSET", "QUIT"};
    const qsizetype end = line.indexOf(' ');
    QByteArray verb = (end < 0 ? line : line.left(end)).trimmed().toUpper();
    if (const qsizetype colon = verb.indexOf(':'); colon >= 0)
        verb.truncate(colon);
    if (!verbs.contains(verb) || t.quitting)
        return;
    if (verb == "QUIT") {
        t.quitting = true;
        return;
    }
    t.command = verb;
    if (verb == "RCPT") {
        const qsizetype open = line.indexOf('<');
        const qsizetype close = line.indexOf('>', open + 1);
        t.recipient = open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : QByteArray();
    }
}

// libcurl reports what the server said as incoming header data, the
// commands as outgoing header data.
int Watch(CURL*, curl_infotype type, char* data, size_t size, void* transfer)
{
    auto& t = *static_cast<TTransfer*>(transfer);
    if (type == CURLINFO_HEADER_IN)
        TakeReplyLine(t, QByteArray(data, qsizetype(size)));
    else if (type == CURLINFO_HEADER_OUT)
        TakeCommand(t, QByteArray(data, qsizetype(size)));
    return 0;
}

bool Connected(const TTransfer& t)
{
    curl_off_t connectTime = 0;
    CurlApi::EasyGetInfo(t.handle, CURLINFO_CONNECT_TIME_T, &connectTime);
    return connectTime > 0 || t.replies > 0 || !t.replyLines.isEmpty();
}

// What the system still holds of what libcurl sent: the bytes the server's
// side has not acknowledged yet. A message smaller than the system's buffers
// is all "sent" at once, however slowly it then travels. 0 when it cannot be
// told (no connection, or still two being tried), and 0 too once the server
// reset the connection: the message then counts as arrived once sent, which
// errs on the side of not sending it twice.
curl_off_t Unacknowledged(const TTransfer& t)
{
    int queued = 0;
    return t.sockets.size() == 1 && ::ioctl(t.sockets.first(), SIOCOUTQ, &queued) == 0 ? queued : 0;
}

// How far the message got: the bytes the server's side acknowledged move on
// while it arrives, and it is with the server once libcurl took every byte,
// sent as many (it counts the dots it adds to lines that begin with one)
// and the server acknowledged them all; the end of the message follows the
// last of them at once.
void NoteUploaded(TTransfer& t, curl_off_t uploaded)
{
    const curl_off_t unacknowledged = Unacknowledged(t);
    const curl_off_t arrived = uploaded - unacknowledged;
    if (arrived != t.arrived) {
        t.arrived = arrived;
        t.lastMove = TClock::now();
    }
    if (t.sent == t.message.size() && uploaded >= t.message.size() && unacknowledged == 0)
        t.handedOver = true;
}

// The transfer opens and closes its sockets itself, to know the one its
// connection uses: libcurl names it only once the transfer is over. (Opened
// here, they are also not inherited by programs the user starts.)
curl_socket_t OpenSocket(void* transfer, curlsocktype, curl_sockaddr* address)
{
    const int descriptor = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (descriptor < 0)
        return CURL_SOCKET_BAD;
    static_cast<TTransfer*>(transfer)->sockets << descriptor;
    return descriptor;
}

int CloseSocket(void* transfer, curl_socket_t descriptor)
{
    auto& t = *static_cast<TTransfer*>(transfer);
    // The last word on how far the message got, before the system forgets
    // what the server's side never acknowledged.
    curl_off_t uploaded = 0;
    if (t.handle && t.sockets.size() == 1 &&
        CurlApi::EasyGetInfo(t.handle, CURLINFO_SIZE_UPLOAD_T, &uploaded) == CURLE_OK)
        NoteUploaded(t, uploaded);
    // Closed as usual, the system would still deliver what it holds of the
    // message, its end included, after the user was told that it did not
    // go: a message not yet with the server resets the connection instead,
    // and the server drops the part it has.
    if (t.uploading && !t.handedOver) {
        const linger reset{1, 0};
        ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    t.sockets.removeOne(descriptor);
    return ::close(descriptor);
}

// libcurl asks this at least every kStopPollInterval, whatever the server
// does: the user's cancel, the connection that does not come, and the
// message that stopped moving end the transfer here. libcurl's own limits
// bound only the waits for the server's answers.
int AskStop(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    auto& t = *static_cast<TTransfer*>(transfer);
    // Once QUIT is on its way the outcome is known: the connection closes
    // without waiting for the answer, which a server that stopped reading
    // never gives.
    if (t.quitting || t.stopped != TStopReason::None)
        return 1;
    NoteUploaded(t, uploaded);
    const TClock::time_point now = TClock::now();
    if (t.stop.stop_requested())
        t.stopped = TStopReason::Cancelled;
    else if (now - t.started > t.limits.connect && !Connected(t))
        t.stopped = TStopReason::NoConnection;
    else if (t.uploading && !t.handedOver && now - t.lastMove > t.limits.stall)
        t.stopped = TStopReason::Stalled;
    if (t.stopped == TStopReason::None)
        return 0;
    // libcurl still sends QUIT on its way out and waits a second for each
    // answer before it asks again: the connection reads nothing more from
    // now on, so those waits end at once. Nothing of it goes to the server.
    if (t.sockets.size() == 1)
        ::shutdown(t.sockets.first(), SHUT_RD);
    return 1;
}

size_t ReadMessage(char* buffer, size_t size, size_t count, void* transfer)
{
    auto& t = *static_cast<TTransfer*>(transfer);
    if (!t.uploading) {
        t.uploading = true;
        t.lastMove = TClock::now();
    }
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = std::min(room, t.message.size() - t.sent);
    std::memcpy(buffer, t.message.constData() + t.sent, size_t(n));
    t.sent += n;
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
    t.handle = h;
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
    // The connection closes with the transfer, while AskStop still has a
    // say: kept for reuse, it would be closed later with a QUIT that waits
    // minutes for a server that stopped answering.
    CurlApi::EasySetOpt(h, CURLOPT_FORBID_REUSE, 1L);
    CurlApi::EasySetOpt(h, CURLOPT_UPLOAD, 1L);
    CurlApi::EasySetOpt(h, CURLOPT_READFUNCTION, ReadMessage);
    CurlApi::EasySetOpt(h, CURLOPT_READDATA, &t);
    CurlApi::EasySetOpt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.message.size()));
    // No limit on the whole transfer and no minimum speed: both would also
    // run while the server takes its time over the answer to the message.
    CurlApi::EasySetOpt(h, CURLOPT_CONNECTTIMEOUT, long(t.limits.greeting.count()));
    CurlApi::EasySetOpt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(t.limits.reply.count()));
    CurlApi::EasySetOpt(h, CURLOPT_NOSIGNAL, 1L);
    CurlApi::EasySetOpt(h, CURLOPT_ERRORBUFFER, t.errorText);
    CurlApi::EasySetOpt(h, CURLOPT_DEBUGFUNCTION, Watch);
    CurlApi::EasySetOpt(h, CURLOPT_DEBUGDATA, &t);
    CurlApi::EasySetOpt(h, CURLOPT_VERBOSE, 1L);
    CurlApi::EasySetOpt(h, CURLOPT_NOPROGRESS, 0L);
    CurlApi::EasySetOpt(h, CURLOPT_XFERINFOFUNCTION, AskStop);
    CurlApi::EasySetOpt(h, CURLOPT_XFERINFODATA, &t);
    CurlApi::EasySetOpt(h, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
    CurlApi::EasySetOpt(h, CURLOPT_OPENSOCKETDATA, &t);
    CurlApi::EasySetOpt(h, CURLOPT_CLOSESOCKETFUNCTION, CloseSocket);
    CurlApi::EasySetOpt(h, CURLOPT_CLOSESOCKETDATA, &t);

    t.code = CurlApi::EasyPerformPolling(h, kStopPollInterval);
    t.connected = Connected(t);
    t.handle = nullptr;
}

bool IsTlsFailure(CURLcode code)
{
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_SHUTDOWN_FAILED: return true;
    default: return false;
    }
}

// A refusal of the message for its size: the code 552, or the enhanced
// status 5.3.4 that some servers give with another code.
bool TooLarge(const TTransfer& t)
{
    return t.replyCode == 552 || t.reply.contains(" 5.3.4 ") || t.reply.endsWith(" 5.3.4");
}

// How a transfer that did not end with the message accepted ended, told by
// where it stood.
TSmtpOutcome FailureOf(const TTransfer& t)
{
    if (t.stopped == TStopReason::Cancelled)
        return t.handedOver ? TSmtpOutcome::CancelledUnconfirmed : TSmtpOutcome::Cancelled;
    if (t.handedOver) {
        // The last answer is still the one that asked for the message
        // (354): the answer to the whole message never came.
        if (t.replyCode < 400)
            return TSmtpOutcome::Unconfirmed;
        return TooLarge(t) ? TSmtpOutcome::TooLarge : TSmtpOutcome::SendFailed;
    }
    if (t.stopped == TStopReason::NoConnection)
        return TSmtpOutcome::NoConnection;
    if (t.stopped == TStopReason::Stalled)
        return TSmtpOutcome::NoAnswer;
    if (t.replies == 0) {
        // Nothing was heard from an SMTP server.
        switch (t.code) {
        case CURLE_COULDNT_RESOLVE_HOST: return TSmtpOutcome::ServerNotFound;
        case CURLE_COULDNT_CONNECT: return TSmtpOutcome::NoConnection;
        case CURLE_OPERATION_TIMEDOUT: return t.connected ? TSmtpOutcome::NoGreeting : TSmtpOutcome::NoConnection;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_WEIRD_SERVER_REPLY: return TSmtpOutcome::RefusedAtGreeting;
        default: return IsTlsFailure(t.code) ? TSmtpOutcome::TlsFailed : TSmtpOutcome::ConnectFailed;
        }
    }
    if (t.greetingCode != 220)
        return TSmtpOutcome::RefusedAtGreeting;
    // The server offers no STARTTLS: where a login needs TLS, it never
    // sees the password.
    if (t.code == CURLE_USE_SSL_FAILED)
        return t.tlsRequired ? TSmtpOutcome::NoTlsForLogin : TSmtpOutcome::TlsFailed;
    if (IsTlsFailure(t.code))
        return TSmtpOutcome::TlsFailed;
    if (t.code == CURLE_LOGIN_DENIED)
        return TSmtpOutcome::LoginDenied;
    // The server's last answer refused what was asked.
    if (t.replyCode >= 400) {
        if (t.command == "RCPT")
            return TSmtpOutcome::RecipientRefused;
        return TooLarge(t) ? TSmtpOutcome::TooLarge : TSmtpOutcome::SendFailed;
    }
    switch (t.code) {
    case CURLE_OPERATION_TIMEDOUT: return TSmtpOutcome::NoAnswer;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_UPLOAD_FAILED: return TSmtpOutcome::ConnectionLost;
    default: return TSmtpOutcome::SendFailed;
    }
}

TSmtpResult ResultOf(const TTransfer& t)
{
    TSmtpResult result;
    result.outcome = t.code == CURLE_OK ? TSmtpOutcome::Sent : FailureOf(t);
    if (result.outcome == TSmtpOutcome::Sent)
        return result;
    result.errorText = t.errorText[0] ? QString::fromLocal8Bit(t.errorText)
                                      : QString::fromLatin1(CurlApi::EasyStrError(t.code));
    result.serverReply = t.replyCode >= 400 ? QString::fromUtf8(t.reply) : QString();
    if (result.outcome == TSmtpOutcome::RecipientRefused)
        result.recipient = QString::fromUtf8(t.recipient);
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
        handBack({TSmtpOutcome::ConnectFailed, {}, {},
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
    t->limits = limits_;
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
        handBack({TSmtpOutcome::ConnectFailed, {}, {}, QStringLiteral("No thread for the transfer.")});
}

void TCurlSmtpSender::Cancel()
{
    // The outcome still comes, from the transfer's own thread.
    if (transfer_)
        transfer_->RequestStop();
}
