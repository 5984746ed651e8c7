#pragma once
// One running instance per user. The first start takes a lock file named
// after the application title + "Mutex1" in the per-user temporary folder and
// listens on a local socket beside it (a folder only its user can enter). A
// second start finds the lock taken, asks the running instance over the
// socket to restore and raise its window, and ends. Other programs switch
// the running instance's tab over the same socket with a text message.
//
// The running instance answers each request with a byte once its event loop
// has read it: a request counts as delivered only then. An instance that is
// ending (its event loop done, its files still being written; it keeps the
// lock until the last is written, so that two instances never share the
// settings) reads nothing more. A second start given no answer in time
// waits for the lock instead, and runs once it has it, as a first start
// does; while the lock stays taken beyond that wait, the running instance
// neither answers nor ends, and the start says so and ends.
//
// Where the socket's path in that folder would be too long for a local
// socket, the lock and the socket move to a private folder under /tmp named
// after the user and the per-user folder.
//
// A lock left by an instance that crashed belongs to a process that no
// longer runs; it is cleared and the new start becomes the running instance.

#include <QObject>
#include <QString>
#include <chrono>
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

// How long a start waits for the running instance.
struct TInstanceWaits {
    // For its answer to a request.
    std::chrono::milliseconds answer{2000};
    // For its lock, once it has not answered: it is ending (its files
    // written within a few seconds), or it hangs.
    std::chrono::milliseconds release{10000};
};

enum class TInstanceStart {
    Run,          // go on starting: this is the running instance (or runs unguarded)
    Handed,       // the running instance has the request: end at once
    NotAnswering, // another instance holds the lock and does not answer: end
};

// Run once at start-up, after the application title is set.
TInstanceStart EnforceSingleInstance(const TInstanceWaits& waits = {});

// Says that the running instance does not answer (for NotAnswering).
void ReportInstanceNotAnswering();

// The running instance's guard; null when EnforceSingleInstance did not make
// this process the running instance.
TInstanceGuard* InstanceGuard();

// Gives up the lock and the socket; run before the application object ends.
void ReleaseSingleInstance();

// Sends Text to the running instance as another program's tab switch does,
// and waits for its answer (not from the running instance's own GUI
// thread: that thread gives the answer). False when no instance answers.
bool SendToRunningInstance(const QString& text);
