// A small program for the single-instance tests: it starts as the program
// does and reports on standard output what happened to it.
//   instanceprobe run [ms]     take the instance or hand the request on;
//                              as the running instance, print what arrives;
//                              wait at most ms (default: the program's
//                              wait) for the lock of an instance that does
//                              not answer
//   instanceprobe send <text>  send a tab-switch text to the running one
//   instanceprobe folder       print where the lock and the socket live
//   instanceprobe exiting      take the instance as run does, then stop
//                              answering as a program does once its event
//                              loop has ended and it writes its files; give
//                              the instance up when a line comes on input
#include "foundation/singleinstance.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zentrimo"));
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("folder")) {
        out << InstanceGuardFolder() << Qt::endl;
        return 0;
    }
    if (mode == QLatin1String("send")) {
        out << (SendToRunningInstance(args.value(2)) ? "sent" : "nobody") << Qt::endl;
        return 0;
    }
    if (mode == QLatin1String("exiting")) {
        if (EnforceSingleInstance() != TInstanceStart::Run || !InstanceGuard())
            return 2;
        out << "first" << Qt::endl;
        QTextStream(stdin).readLine();
        ReleaseSingleInstance();
        return 0;
    }
    TInstanceWaits waits;
    if (args.size() > 2)
        waits.release = std::chrono::milliseconds(args.value(2).toInt());
    const TInstanceStart start = EnforceSingleInstance(waits);
    if (start == TInstanceStart::Handed) {
        out << "second" << Qt::endl;
        return 0;
    }
    if (start == TInstanceStart::NotAnswering) {
        // Without a presenter the box goes to standard error.
        ReportInstanceNotAnswering();
        out << "not answering" << Qt::endl;
        return 0;
    }
    if (!InstanceGuard()) {
        out << "unguarded" << Qt::endl;
        return 2;
    }
    out << "first" << Qt::endl;
    QObject::connect(InstanceGuard(), &TInstanceGuard::ActivateRequested, [&] {
        out << "activate" << Qt::endl;
        app.quit();
    });
    QObject::connect(InstanceGuard(), &TInstanceGuard::CopyDataReceived, [&](const QString& text) {
        out << "copydata:" << text << Qt::endl;
        app.quit();
    });
    QTimer::singleShot(20000, &app, [&] { app.exit(3); });
    const int result = app.exec();
    ReleaseSingleInstance();
    return result;
}
