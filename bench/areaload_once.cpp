// Loads the area database once, as the program's start-up does (the lists
// read, the user-defined averages, the visible lists, the national indexes
// and the settings), in a process of its own, and prints the nanoseconds it
// took. The area benchmark runs it many times: a fresh process meets the
// memory the program meets, where a loop in one process reuses its own.
//
//   areaload_once <program folder> <settings folder>

#include "areas/settingshub.h"
#include "foundation/datafiles.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: areaload_once <program folder> <settings folder>\n");
        return 2;
    }
    SetDataPathFolder(QString::fromLocal8Bit(argv[1]));
    Registry::SetFolder(QString::fromLocal8Bit(argv[2]));
    InitializeMardoDataUnit();
    QElapsedTimer timer;
    timer.start();
    StartAreaDatabase();
    const qint64 elapsed = timer.nsecsElapsed();
    std::printf("%lld\n", static_cast<long long>(elapsed));
    // The countries file is not written back: the process just ends.
    std::fflush(stdout);
    std::_Exit(0);
}
