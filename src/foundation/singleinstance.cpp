#include "singleinstance.h"

#include "messagedialog.h"
#include "platform/userfolders.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QtEndian>

#include <algorithm>

#include <unistd.h>

namespace {

// One request per connection: a kind byte, the payload's length in bytes
// (32-bit little-endian) and the payload, UTF-16 little-endian text. The
// running instance answers with one byte once it has read the request.
constexpr char ActivateKind = 'A';
constexpr char CopyDataKind = 'D';
constexpr char AnswerByte = 'K';
constexpr int HeaderSize = 5;
constexpr quint32 MaxPayload = 64 * 1024;

// A running instance that holds the lock may still be setting up its socket.
constexpr int ConnectAttempts = 10;
constexpr int ConnectWaitMs = 100;
// How often a start waiting for the lock looks whether it is free.
constexpr std::chrono::milliseconds LockPollInterval{50};

// A local socket's path, encoded, with its closing NUL must fit the 108
// bytes of sun_path; a longer one cannot be listened on or connected to.
constexpr qsizetype MaxSocketPathBytes = 107;

std::unique_ptr<TInstanceGuard> guard;

QString GuardPath(const QString& folder, const QString& suffix)
{
    return folder + QCoreApplication::applicationName() + QStringLiteral("Mutex1") + suffix;
}

QByteArray Frame(char kind, const QString& text)
{
    QByteArray payload(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), payload.data());
    QByteArray frame(HeaderSize, Qt::Uninitialized);
    frame[0] = kind;
    qToLittleEndian<quint32>(quint32(payload.size()), frame.data() + 1);
    return frame + payload;
}

// Sends a request; true once the running instance has answered it within
// AnswerWait. Written bytes alone say nothing: an instance that is ending
// still accepts the connection, and never reads it.
bool Send(const QString& socketPath, const QByteArray& frame, std::chrono::milliseconds answerWait)
{
    for (int attempt = 0; attempt < ConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(ConnectWaitMs)) {
            const QDeadlineTimer deadline(answerWait);
            socket.write(frame);
            while (socket.bytesToWrite() > 0)
                if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
                    return false;
            while (socket.bytesAvailable() == 0)
                if (!socket.waitForReadyRead(int(deadline.remainingTime())))
                    return false;
            char answer = 0;
            return socket.getChar(&answer) && answer == AnswerByte;
        }
        QThread::msleep(ConnectWaitMs);
    }
    return false;
}

// Takes the lock once it is free, looking at short intervals (QLockFile's
// own waits grow to seconds between looks); false when Wait goes by first.
bool LockWhenFree(QLockFile& lock, std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(ulong(std::min<qint64>(LockPollInterval.count(), deadline.remainingTime())));
    }
}

// This process becomes the running instance: it holds Lock and listens.
void BecomeRunningInstance(std::unique_ptr<QLockFile> lock, const QString& socketPath)
{
    // Holding the lock, any socket file left here belongs to a run that
    // ended (or crashed) without removing it.
    QLocalServer::removeServer(socketPath);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->listen(socketPath);
    guard = std::make_unique<TInstanceGuard>(std::move(lock), std::move(server));
}

} // namespace

TInstanceGuard::TInstanceGuard(std::unique_ptr<QLockFile> lock, std::unique_ptr<QLocalServer> server)
    : lock_(std::move(lock)), server_(std::move(server))
{
    connect(server_.get(), &QLocalServer::newConnection, this, &TInstanceGuard::Accept);
}

TInstanceGuard::~TInstanceGuard()
{
    server_->close();
}

void TInstanceGuard::Accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            Read(socket);
    }
}

void TInstanceGuard::Read(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < HeaderSize)
        return;
    const QByteArray header = socket->peek(HeaderSize);
    const char kind = header[0];
    const quint32 length = qFromLittleEndian<quint32>(header.constData() + 1);
    if ((kind != ActivateKind && kind != CopyDataKind) || length > MaxPayload || length % 2 != 0) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < HeaderSize + qint64(length))
        return;
    socket->read(HeaderSize);
    const QByteArray payload = socket->read(length);
    QString text(int(length / 2), Qt::Uninitialized);
    qFromLittleEndian<char16_t>(payload.constData(), text.size(), text.data());
    // Read: the sender may end. The byte goes now, before whatever the
    // request sets off (which may end this program).
    socket->putChar(AnswerByte);
    socket->flush();
    socket->disconnectFromServer();
    if (kind == ActivateKind)
        Q_EMIT ActivateRequested();
    else
        Q_EMIT CopyDataReceived(text);
}

QString InstanceGuardFolder()
{
    const QString folder = UserTempFolder();
    if (folder.isEmpty())
        return {};
    if (QFile::encodeName(GuardPath(folder, QStringLiteral(".socket"))).size() <= MaxSocketPathBytes)
        return folder;
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).left(4).toHex();
    // /tmp rather than the system temporary folder, which may be deep too.
    const QString fallback = QStringLiteral("/tmp/QEL-%1-%2").arg(::geteuid()).arg(QString::fromLatin1(digest));
    return PrivateFolderReady(fallback) ? fallback + QLatin1Char('/') : QString();
}

TInstanceStart EnforceSingleInstance(const TInstanceWaits& waits)
{
    if (guard)
        return TInstanceStart::Run;
    const QString folder = InstanceGuardFolder();
    if (folder.isEmpty())
        return TInstanceStart::Run; // no private folder to hold the lock: run unguarded
    auto lock = std::make_unique<QLockFile>(GuardPath(folder, QStringLiteral(".lock")));
    // Only a lock whose process is gone is stale, however long ago it was taken.
    lock->setStaleLockTime(0);
    const QString socketPath = GuardPath(folder, QStringLiteral(".socket"));
    if (lock->tryLock(0)) {
        BecomeRunningInstance(std::move(lock), socketPath);
        return TInstanceStart::Run;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return TInstanceStart::Run;
    // The running instance restores and raises its window.
    if (Send(socketPath, Frame(ActivateKind, QString()), waits.answer))
        return TInstanceStart::Handed;
    // No answer: the running instance is ending, or hangs. Once it has
    // given up the lock, this start is the running instance.
    if (LockWhenFree(*lock, waits.release)) {
        BecomeRunningInstance(std::move(lock), socketPath);
        return TInstanceStart::Run;
    }
    return TInstanceStart::NotAnswering;
}

void ReportInstanceNotAnswering()
{
    const QString name = QCoreApplication::applicationName();
    MessageDialog(name,
                  QStringLiteral("%1 is already running, but it does not answer. Wait until it answers, or close it, "
                                 "then start %1 again.")
                      .arg(name),
                  TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

TInstanceGuard* InstanceGuard()
{
    return guard.get();
}

void ReleaseSingleInstance()
{
    guard.reset();
}

bool SendToRunningInstance(const QString& text)
{
    const QString folder = InstanceGuardFolder();
    return !folder.isEmpty() &&
           Send(GuardPath(folder, QStringLiteral(".socket")), Frame(CopyDataKind, text), TInstanceWaits().answer);
}
