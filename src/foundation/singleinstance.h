#pragma once
// One running instance per user. The first start takes a lock file named
// after the application title + "Mutex1" in the per-user temporary folder and
// listens on a local socket beside it (a folder only its user can enter). A
// second start finds the lock taken, asks the running instance over the
// socket to restore and raise its window, and ends. Other programs switch
// the running instance's tab over the same socket with a text message.
//
// Where the socket's path in that folder would be too long for a local
// socket, the lock and the socket move to a private folder under /tmp named
// after the user and the per-user folder.
//
// A lock left by an instance that crashed belongs to a process that no
// longer runs; it is cleared and the new start becomes the running instance.

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

class TInstanceGuard : public QObject {
    Q_OBJECT
public:
    TInstanceGuard(std::unique_ptr<QLockFile> lock, std::unique_ptr<QLocalServer> server);
    ~TInstanceGuard() override;

Q_SIGNALS:
    // A second start asked for the window to be restored and raised.
    void ActivateRequested();
    // Another program sent a text message (the tab switch).
    void CopyDataReceived(const QString& text);

private:
    void Accept();
    void Read(QLocalSocket* socket);

    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

// The folder of the lock and the socket, made when missing; empty when no
// private folder can be had (the program then runs unguarded).
QString InstanceGuardFolder();

// Run once at start-up, after the application title is set. True: go on
// starting (this is the running instance, or the running one could not be
// reached). False: the running instance has the request; end at once.
bool EnforceSingleInstance();

// The running instance's guard; null when EnforceSingleInstance did not make
// this process the running instance.
TInstanceGuard* InstanceGuard();

// Gives up the lock and the socket; run before the application object ends.
void ReleaseSingleInstance();

// Sends Text to the running instance as another program's tab switch does.
// False when no instance answers.
bool SendToRunningInstance(const QString& text);
