#include "singleinstance.h"

#include "platform/userfolders.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QtEndian>

#include <unistd.h>

namespace {

// One request per connection: a kind byte, the payload's length in bytes
// (32-bit little-endian) and the payload, UTF-16 little-endian text.
constexpr char ActivateKind = 'A';
constexpr char CopyDataKind = 'D';
constexpr int HeaderSize = 5;
constexpr quint32 MaxPayload = 64 * 1024;

// A running instance that holds the lock may still be setting up its socket.
constexpr int ConnectAttempts = 10;
constexpr int ConnectWaitMs = 100;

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

bool Send(const QString& socketPath, const QByteArray& frame)
{
    for (int attempt = 0; attempt < ConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(ConnectWaitMs)) {
            socket.write(frame);
            const bool written = socket.waitForBytesWritten(2000);
            socket.disconnectFromServer();
            return written;
        }
        QThread::msleep(ConnectWaitMs);
    }
    return false;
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

bool EnforceSingleInstance()
{
    if (guard)
        return true;
    const QString folder = InstanceGuardFolder();
    if (folder.isEmpty())
        return true; // no private folder to hold the lock: run unguarded
    auto lock = std::make_unique<QLockFile>(GuardPath(folder, QStringLiteral(".lock")));
    // Only a lock whose process is gone is stale, however long ago it was taken.
    lock->setStaleLockTime(0);
    const QString socketPath = GuardPath(folder, QStringLiteral(".socket"));
    if (lock->tryLock(0)) {
        // Holding the lock, any socket file left here belongs to a crashed run.
        QLocalServer::removeServer(socketPath);
        auto server = std::make_unique<QLocalServer>();
        server->setSocketOptions(QLocalServer::UserAccessOption);
        server->listen(socketPath);
        guard = std::make_unique<TInstanceGuard>(std::move(lock), std::move(server));
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return true;
    // The running instance restores and raises its window; when it cannot be
    // reached this start goes on as a second instance.
    return !Send(socketPath, Frame(ActivateKind, QString()));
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
    return !folder.isEmpty() && Send(GuardPath(folder, QStringLiteral(".socket")), Frame(CopyDataKind, text));
}
