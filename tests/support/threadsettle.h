#pragma once

#include <QDir>
#include <QThread>

#include <chrono>

// For Qt's own threads only: the global thread pool's workers (Qt's image
// scaling and conversion split large images across them; they are still
// there when a screens or e-mail test program exits), QtPdf's page renderer
// and the D-Bus connection's thread. Their QThread::wait() returns before
// the thread's own teardown has dropped its thread data; a process that
// exits right then shows that data to the leak checker as lost, now and
// then, under load. The program's own background work needs none of this:
// a TWorkerThread is joined, and the join returns once the thread is gone.
// Before exit, wait (a second at most) until the number of the process's
// threads has stayed the same for a few samples.
inline void WaitForEndingThreads()
{
    using namespace std::chrono;
    const auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    const auto giveUp = steady_clock::now() + seconds(1);
    qsizetype last = threads();
    int unchanged = 0;
    while (unchanged < 3 && steady_clock::now() < giveUp) {
        QThread::msleep(5);
        const qsizetype now = threads();
        unchanged = now == last ? unchanged + 1 : 0;
        last = now;
    }
}
