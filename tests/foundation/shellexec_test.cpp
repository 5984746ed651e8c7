#include "foundation/datafiles.h"
#include "foundation/desktopdefaults.h"
#include "foundation/shellexec.h"
#include "support/environmentvalue.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Records what would have gone to the desktop, and answers as told.
class RecordingOpener {
public:
    // SetUrlOpener installs a single hook, so a new opener replaces the last; the destructor
    // clears it with an empty function, which is why the OpenURL test scopes one opener before
    // making the next.
    explicit RecordingOpener(bool succeeds = true)
    {
        SetUrlOpener([this, succeeds](const QUrl& url) {
            opened << url;
            return succeeds;
        });
    }
    ~RecordingOpener() { SetUrlOpener({}); }
    QList<QUrl> opened;
};

// Polls every 20 ms because the started program runs on its own after ShellExec returns; false
// once ms have passed without the file.
bool AppearsWithin(const QString& path, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(path)) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

TEST(ShellExec, ResultsByWhatIsStarted)
{
    TestFolder folder;
    RecordingOpener desktop;
    const QString document = folder.WriteFile(QStringLiteral("report.pdf"), "%PDF");
    // Blank input is refused before any lookup; a missing program, or a verb other than open, is
    // reported without anything reaching the desktop.
    EXPECT_EQ(ShellExec(QStringLiteral("  "), {}, {}), seBlankFile);
    EXPECT_EQ(ShellExec(folder.PathOf(QStringLiteral("missing.exe")), {}, {}), seFileNotFound);
    EXPECT_EQ(ShellExec(document, {}, {}, QStringLiteral("print")), seNoAssociation);
    EXPECT_TRUE(desktop.opened.isEmpty());

    EXPECT_EQ(ShellExec(document, {}, {}, QStringLiteral("open")), seSucceeded);
    EXPECT_EQ(ShellExec(folder.Path(), {}, {}), seSucceeded);
    EXPECT_EQ(ShellExec(QStringLiteral("https://www.qel.example/a?b=c d"), {}, {}), seSucceeded);
    ASSERT_EQ(desktop.opened.size(), 3);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(document));
    EXPECT_EQ(desktop.opened[1], QUrl::fromLocalFile(folder.Path()));
    // The web address reaches the opener parsed, its host intact despite the blank in its query.
    EXPECT_EQ(desktop.opened[2].host(), QStringLiteral("www.qel.example"));
}

TEST(ShellExec, ProgramsGetTheirArgumentsAsTheyStandWithoutAShell)
{
    TestFolder folder;
    // Blanks, quotes and a semicolon would split or run commands in a shell.
    const QString name = QStringLiteral("a b \"c\"; touch injected");
    // touch gets the whole odd name as one argument; were it split by a shell, a file named
    // injected would appear.
    EXPECT_EQ(ShellExec(QStringLiteral("/usr/bin/touch"), {name}, folder.Path()), seSucceeded);
    EXPECT_TRUE(AppearsWithin(folder.PathOf(name), 5000));
    EXPECT_FALSE(QFileInfo::exists(folder.PathOf(QStringLiteral("injected"))));
}

// The desktop's default applications: an xdg-mime of the test's own that
// answers from a table, and the desktop entries in the user's data folder.
TEST(FileTypeOpenCommand, TheDefaultApplicationsCommandBeforeItsPlaceholder)
{
    TestFolder folder;
    // The script answers only "query default TYPE" and prints nothing for types it does not list,
    // such as text/plain.
    folder.WriteScript(QStringLiteral("bin/xdg-mime"),
                       "#!/bin/sh\n"
                       "[ \"$1 $2\" = \"query default\" ] || exit 1\n"
                       "case \"$3\" in\n"
                       "text/html) echo browser.desktop ;;\n"
                       "application/pdf) echo missing.desktop ;;\n"
                       "image/png) echo noexec.desktop ;;\n"
                       "image/gif) echo kde4-viewer.desktop ;;\n"
                       "text/csv) echo escaped.desktop ;;\n"
                       "esac\n");
    // The expected command keeps the quoted path with its blank and stops before the %1
    // placeholder; the Exec of the action group is not used.
    folder.WriteFile(QStringLiteral("data/applications/browser.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Browser\n"
                     "Exec=\"/opt/My Browser/browser.exe\" -nohome \"%1\"\n"
                     "[Desktop Action window]\nExec=browser --window %u\n");
    // Exec appears only under an action, not in the entry's own group, so .png gets no command.
    folder.WriteFile(QStringLiteral("data/applications/noexec.desktop"),
                     "[Desktop Action view]\nExec=viewer %f\n[Desktop Entry]\nName=No command\n");
    // The id kde4-viewer.desktop is found as kde4/viewer.desktop, and blanks around the = are
    // accepted.
    folder.WriteFile(QStringLiteral("data/applications/kde4/viewer.desktop"),
                     "[Desktop Entry]\nExec = viewer --single %F\n");
    // The \s escape in the value becomes a blank: sheet --csv.
    folder.WriteFile(QStringLiteral("data/applications/escaped.desktop"),
                     "[Desktop Entry]\nExec=sheet\\s--csv\n");
    EnvironmentValue path("PATH", QFile::encodeName(folder.PathOf(QStringLiteral("bin"))) + ':' + qgetenv("PATH"));
    EnvironmentValue data("XDG_DATA_HOME", QFile::encodeName(folder.PathOf(QStringLiteral("data"))));

    const struct {
        const char* ext;
        const char* command;
    } cases[] = {
        {".HTM", "\"/opt/My Browser/browser.exe\" -nohome \""},
        {"htm", "\"/opt/My Browser/browser.exe\" -nohome \""},
        {".gif", "viewer --single"},    // an entry in a sub-folder of its own
        {".csv", "sheet --csv"},        // the escapes of a desktop entry's value
        {".pdf", ""},                   // no such desktop entry
        {".png", ""},                   // no command in the entry's own group
        {".txt", ""},                   // no default application
        {".nosuchextension", ""},       // no file type
        {"", ""},
    };
    // The desktop is asked in the background, once for each type; the
    // answers are there for the calls after.
    for (const auto& c : cases)
        FileTypeOpenCommand(QString::fromLatin1(c.ext));
    // Done once every type has an answer; text/plain counts though its answer is empty, so an
    // empty answer must still be a present value.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            for (const char* type : {"text/html", "application/pdf", "image/png", "image/gif", "text/csv", "text/plain"})
                if (!DefaultApplicationAnswer(QString::fromLatin1(type)))
                    return false;
            return true;
        },
        10000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        EXPECT_EQ(FileTypeOpenCommand(QString::fromLatin1(c.ext)), QString::fromLatin1(c.command));
    }
    // Without the tool there is no answer either.
    EnvironmentValue noTool("PATH", QFile::encodeName(folder.PathOf(QStringLiteral("none"))));
    // With the tool gone from PATH, .htm gives an empty command even after the answer found above.
    EXPECT_EQ(FileTypeOpenCommand(QStringLiteral(".htm")), QString());
}

// The tool may take seconds: nothing waits for it.
TEST(FileTypeOpenCommand, NeverWaitsForTheDesktopsAnswer)
{
    TestFolder folder;
    const QString go = folder.PathOf(QStringLiteral("answer-now"));
    // The script holds its answer until the answer-now file exists, so the first lookup finds the
    // tool still running.
    folder.WriteScript(QStringLiteral("bin/xdg-mime"),
                       "#!/bin/sh\nwhile [ ! -e '" + QFile::encodeName(go) + "' ]; do sleep 0.02; done\n"
                       "echo browser.desktop\n");
    folder.WriteFile(QStringLiteral("data/applications/browser.desktop"), "[Desktop Entry]\nExec=browser %u\n");
    EnvironmentValue path("PATH", QFile::encodeName(folder.PathOf(QStringLiteral("bin"))) + ':' + qgetenv("PATH"));
    EnvironmentValue data("XDG_DATA_HOME", QFile::encodeName(folder.PathOf(QStringLiteral("data"))));

    EXPECT_EQ(FileTypeOpenCommand(QStringLiteral(".htm")), QString()) << "no answer yet";
    EXPECT_FALSE(DefaultApplicationAnswer(QStringLiteral("text/html"))) << "the tool still runs";
    // Creating the file releases the script.
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QTest::qWaitFor([] { return DefaultApplicationAnswer(QStringLiteral("text/html")).has_value(); }, 10000));
    EXPECT_EQ(FileTypeOpenCommand(QStringLiteral(".htm")), QStringLiteral("browser"));
}

TEST(OpenURL, OpensThroughTheDesktopOrSaysNoBrowserWasFound)
{
    TestFolder folder;
    ScriptedPresenter boxes;
    {
        RecordingOpener desktop;
        // An address without a scheme is opened as http, and success shows no box.
        OpenURL(QStringLiteral("www.qel.example/support"));
        ASSERT_EQ(desktop.opened.size(), 1);
        EXPECT_EQ(desktop.opened[0].scheme(), QStringLiteral("http"));
        EXPECT_EQ(desktop.opened[0].host(), QStringLiteral("www.qel.example"));
        EXPECT_TRUE(boxes.Boxes().isEmpty());
    }
    // An opener that fails leads to one information box, and the working directory is left as it
    // was.
    RecordingOpener failing(false);
    const QString before = QDir::currentPath();
    OpenURL(QStringLiteral("https://www.qel.example/"));
    EXPECT_EQ(QDir::currentPath(), before);
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(boxes.Messages()[0], QStringLiteral("No program on this system opens web addresses.\n\nIf you have a "
                                                  "browser, use https://www.qel.example to visit Qel's web site."));
}

// An xdg-open of the test's own, first on the PATH: it notes what it was
// asked to open and ends with the status given.
class DesktopOpenerStandIn {
public:
    // The script appends its first argument to "$0.log", which is the same bin/xdg-open.log that
    // log_ names, then exits with the given status.
    DesktopOpenerStandIn(const TestFolder& folder, int status)
        : log_(folder.PathOf(QStringLiteral("bin/xdg-open.log"))),
          path_("PATH", QFile::encodeName(folder.PathOf(QStringLiteral("bin"))) + ':' + qgetenv("PATH"))
    {
        folder.WriteScript(QStringLiteral("bin/xdg-open"),
                           "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.log\"\nexit " + QByteArray::number(status) + "\n");
    }
    // One request per line of the log; an absent log reads as no requests.
    QStringList Asked() const { return QString::fromUtf8(TestFolder::ReadFile(log_)).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

private:
    QString log_;
    EnvironmentValue path_;
};

// Statuses 3 and 4 lead to a box worded for what was asked (web address, file or folder), status 0
// to none; the box appears only once xdg-open has ended.
TEST(OpenURL, WaitsForTheDesktopsAnswerAndSaysWhatItCouldNotOpen)
{
    TestFolder folder;
    ScriptedPresenter boxes;
    const QString document = folder.WriteFile(QStringLiteral("out/report one.pdf"), "%PDF");
    const QString outFolder = folder.PathOf(QStringLiteral("out"));
    const struct {
        const char* name;
        int status;
        std::function<void()> open;
        QString asked;
        QString message; // empty: none
    } cases[] = {
        {"a web address, opened", 0, [] { OpenURL(QStringLiteral("https://www.qel.example/support")); },
         QStringLiteral("https://www.qel.example/support"), QString()},
        // xdg-open's "no method available"
        {"a web address, no browser", 3, [] { OpenURL(QStringLiteral("https://www.qel.example/support")); },
         QStringLiteral("https://www.qel.example/support"),
         QStringLiteral("No program on this system opens web addresses.\n\nIf you have a browser, use "
                        "https://www.qel.example to visit Qel's web site.")},
        {"a file, no program", 4, [&] { OpenDocument(document); }, document,
         QStringLiteral("No program on this system opens the file \"") + document + QStringLiteral("\".")},
        {"a folder, no file manager", 3, [&] { ShellExec(outFolder, {}, {}); }, outFolder,
         QStringLiteral("No program on this system opens the folder \"") + outFolder + QStringLiteral("\".")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        // Removing the log leaves each case only its own request.
        QFile::remove(folder.PathOf(QStringLiteral("bin/xdg-open.log")));
        DesktopOpenerStandIn opener(folder, c.status);
        c.open();
        EXPECT_TRUE(boxes.Boxes().isEmpty()) << "the answer comes later";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.Asked().isEmpty(); }, 10000));
        EXPECT_EQ(opener.Asked(), QStringList{c.asked});
        if (c.message.isEmpty()) {
            // Gives a late box time to appear before checking that none did.
            QTest::qWait(300);
            EXPECT_TRUE(boxes.Boxes().isEmpty());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Boxes().isEmpty(); }, 10000));
            EXPECT_EQ(boxes.Messages(), QStringList{c.message});
        }
    }

    // Without xdg-open at all the user hears at once.
    boxes.Clear();
    // With no xdg-open to start, the box comes before OpenURL returns.
    EnvironmentValue noOpener("PATH", QFile::encodeName(folder.PathOf(QStringLiteral("none"))));
    OpenURL(QStringLiteral("https://www.qel.example/"));
    EXPECT_EQ(boxes.Boxes().size(), 1);
}

// A message bus of the test's own, with no service that starts on demand.
class PrivateSessionBus {
public:
    // The bus listens in a folder of the test's own and lets anyone own or send; --print-address=1
    // writes the address to standard output, read as the first line. If none comes within ten
    // seconds address stays empty and the test stops.
    explicit PrivateSessionBus(const TestFolder& folder)
    {
        const QString config = folder.WriteFile(
            QStringLiteral("bus/session.conf"),
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir=" +
                QFile::encodeName(folder.PathOf(QStringLiteral("bus"))) +
                "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                       QStringLiteral("--print-address=1")});
        if (daemon_.waitForReadyRead(10000))
            address = daemon_.readLine().trimmed();
    }
    // Killed and waited for, so the daemon does not outlive the test.
    ~PrivateSessionBus()
    {
        daemon_.kill();
        daemon_.waitForFinished();
    }
    QByteArray address;

private:
    QProcess daemon_;
};

// A file manager that records what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;
public Q_SLOTS:
    // Exported because it is scriptable and the object is registered with ExportScriptableSlots;
    // the second argument is ignored.
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

TEST(ShowFileInFolder, SelectsTheFileWhereTheFileManagerCanElseOpensTheFolder)
{
    TestFolder folder;
    ScriptedPresenter boxes;
    RecordingOpener desktop;
    PrivateSessionBus bus(folder);
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    EnvironmentValue session("DBUS_SESSION_BUS_ADDRESS", bus.address);
    const QString file = folder.WriteFile(QStringLiteral("out/Two City Table.pdf"), "%PDF");

    FakeFileManager manager;
    // A connection of its own, named so it can be closed at the end, owns the FileManager1 name,
    // apart from whatever connection ShowFileInFolder uses.
    QDBusConnection managerBus = QDBusConnection::connectToBus(QString::fromUtf8(bus.address), QStringLiteral("manager"));
    ASSERT_TRUE(managerBus.isConnected()) << managerBus.lastError().message().toStdString() << " " << bus.address.toStdString();
    ASSERT_TRUE(managerBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                          QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(managerBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    ShowFileInFolder(file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.shown.isEmpty(); }, 10000));
    // One call with the file's fully encoded URL, the blanks in its name percent-encoded.
    EXPECT_EQ(manager.shown, QList<QStringList>{{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)}});
    // Waits so that a fallback opening the folder as well would have time to show.
    QTest::qWait(100);
    EXPECT_TRUE(desktop.opened.isEmpty());

    // No file manager on the bus: its folder opens.
    managerBus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    // With the name unregistered, the containing folder goes to the URL opener instead, and no box
    // appears.
    ShowFileInFolder(file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.opened.isEmpty(); }, 10000));
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(folder.PathOf(QStringLiteral("out")))});
    EXPECT_EQ(manager.shown.size(), 1);
    EXPECT_TRUE(boxes.Boxes().isEmpty());
    QDBusConnection::disconnectFromBus(QStringLiteral("manager"));
}

TEST(ShowHelpContext, OpensTheTopicsPageOrSaysItIsMissing)
{
    TestFolder folder;
    ScriptedPresenter boxes;
    RecordingOpener desktop;
    // Pages are found by context number as NUMBER.html, program help under program/Help and
    // library help under program/PL/help.
    const QString page = folder.WriteFile(QStringLiteral("program/Help/5015.html"), "<html></html>");
    const QString libraryPage = folder.WriteFile(QStringLiteral("program/PL/help/12.html"), "<html></html>");
    const QString before = QDir::currentPath();
    ShowHelpContext(5015);
    ShowLibraryHelpContext(12);
    EXPECT_EQ(QDir::currentPath(), before);
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(page));
    EXPECT_EQ(desktop.opened[1], QUrl::fromLocalFile(libraryPage));

    // A page that does not exist opens nothing and gives a box naming the file.
    ShowHelpContext(4242);
    EXPECT_EQ(desktop.opened.size(), 2);
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].contains(QStringLiteral("4242.html")));

    // The program's help window, when installed, shows the pages instead.
    QStringList shown;
    // While a help presenter is set, found pages go to it instead of the desktop, and a missing
    // page still gives a box; the empty function removes it again.
    SetHelpPresenter([&shown](const QString& shownPage) { shown << shownPage; });
    ShowHelpContext(5015);
    ShowHelpContext(4242);
    SetHelpPresenter({});
    EXPECT_EQ(shown, QStringList{page});
    EXPECT_EQ(desktop.opened.size(), 2) << "nothing more for the desktop";
    EXPECT_EQ(boxes.Boxes().size(), 2) << "a missing page is said to be missing";
}

} // namespace

#include "shellexec_test.moc"
