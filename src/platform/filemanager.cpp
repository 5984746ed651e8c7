/*
 * Sends an asynchronous ShowItems call on the session bus and reports the outcome through a
 * callback. The callback always runs from the event loop: deferred by a zero timer without a bus,
 * or run from the pending call watcher when the reply or timeout arrives.
 */
#include "filemanager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QTimer>
#include <QUrl>

namespace {

// The file manager may have to be started first.
constexpr int kReplyTimeoutMs = 5000;

} // namespace

void ShowItemInFileManager(const QString& file, std::function<void(bool shown)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Deferred even without a bus, so Done never runs inside this call.
        QTimer::singleShot(0, [done = std::move(done)] { done(false); });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The file's URI, and no start-up notification.
    call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
    // The watcher has no parent, and it deletes itself in its own finished handler.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kReplyTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         // deleteLater, not delete, because the watcher is still emitting
                         // finished.
                         finished->deleteLater();
                         // An error reply, a missing service or the timeout all give false.
                         done(!finished->isError());
                     });
}
