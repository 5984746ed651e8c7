// How long the program takes to put its main window on the screen, beside a
// bare Qt main window (barewindow.cpp) on the same machine, the two started
// in turn. Each start is timed from just before the process is started to
// the X server's report that the window named as the program names it was
// mapped. The program starts as on a first start each time (fresh per-user
// folders), splash screen included.
//
// Needs an X display without a window manager that reparents (Xvfb):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_startup
// ZENTRIMO_STARTUP_PROGRAM=<another build's zentrimo> measures that one.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <poll.h>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(xcb_intern_atom_reply(c, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray WindowName(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName, xcb_atom_t utf8)
{
    for (const auto& [property, type] : {std::pair{netWmName, utf8}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
        const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, window, property, type, 0, 256);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(xcb_get_property_reply(c, cookie, nullptr), &free);
        if (reply && xcb_get_property_value_length(reply.get()) > 0)
            return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                              xcb_get_property_value_length(reply.get()));
    }
    return {};
}

// A connection to the display, tried a few times: a busy X server now and
// then refuses one, and that is no part of a program's start (the clock
// starts later). Null when the display cannot be reached.
xcb_connection_t* ConnectToDisplay()
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (!xcb_connection_has_error(c))
            return c;
        xcb_disconnect(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

// Starts Program and gives the milliseconds until its window named Title is
// mapped; a negative value when that did not happen within 20 seconds.
double MillisecondsToMappedWindow(const QString& program, const QStringList& arguments, const QByteArray& title)
{
    xcb_connection_t* c = ConnectToDisplay();
    if (!c)
        return -1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    xcb_flush(c);

    // Fresh per-user folders: a first start, and no running instance. The
    // runtime folder is in memory, as a desktop session's is (/run/user/<id>).
    QTemporaryDir user;
    QTemporaryDir runtime(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/zentrimo-XXXXXX")
                                                                    : QDir::tempPath() + QStringLiteral("/zentrimo-XXXXXX"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString parent = QLatin1String(name) == QLatin1String("XDG_RUNTIME_DIR") ? runtime.path() : user.path();
        const QString folder = parent + QLatin1Char('/') + QString::fromLatin1(name);
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QString::fromLatin1(name), folder);
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(arguments);

    const Clock::time_point started = Clock::now();
    process.start();
    double result = -1;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (result < 0 && Clock::now() - started < std::chrono::seconds(20)) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                break;
            poll(&fd, 1, 50);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const Clock::time_point mapped = Clock::now();
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (WindowName(c, map->window, netWmName, utf8) == title)
                result = std::chrono::duration<double, std::milli>(mapped - started).count();
        }
        free(event);
    }
    process.kill();
    process.waitForFinished(5000);
    xcb_disconnect(c);
    return result;
}

// The program of this build, or another build's named by
// ZENTRIMO_STARTUP_PROGRAM (to compare two builds on the same machine).
QString ProgramUnderTest()
{
    const QString other = qEnvironmentVariable("ZENTRIMO_STARTUP_PROGRAM");
    return other.isEmpty() ? QStringLiteral(ZENTRIMO_PROGRAM) : other;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The two programs in turn; the time reported is the program's, the
// counters give both medians, their ratio and the spread of each.
void BM_MainWindowMappedBesideABareQtWindow(benchmark::State& state)
{
    std::vector<double> bare, program;
    for (auto _ : state) {
        const double b = MillisecondsToMappedWindow(QStringLiteral(ZENTRIMO_BARE_WINDOW), {}, "Bare Qt Window");
        const double p = MillisecondsToMappedWindow(ProgramUnderTest(), {}, "Zentrimo\xc2\xae");
        if (b < 0 || p < 0) {
            state.SkipWithError("no window was mapped (is there an X display?)");
            break;
        }
        bare.push_back(b);
        program.push_back(p);
        state.SetIterationTime(p / 1000);
    }
    if (bare.empty())
        return;
    state.counters["bare_ms"] = Median(bare);
    state.counters["bare_min_ms"] = *std::min_element(bare.begin(), bare.end());
    state.counters["bare_max_ms"] = *std::max_element(bare.begin(), bare.end());
    state.counters["zentrimo_ms"] = Median(program);
    state.counters["zentrimo_min_ms"] = *std::min_element(program.begin(), program.end());
    state.counters["zentrimo_max_ms"] = *std::max_element(program.begin(), program.end());
    state.counters["ratio"] = Median(program) / Median(bare);
}
BENCHMARK(BM_MainWindowMappedBesideABareQtWindow)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
