#include "foundation/datafiles.h"
#include "foundation/shellexec.h"
#include "support/environmentvalue.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Records what would have gone to the desktop, and answers as told.
class RecordingOpener {
public:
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
    EXPECT_EQ(desktop.opened[2].host(), QStringLiteral("www.qel.example"));
}

TEST(ShellExec, ProgramsGetTheirArgumentsAsTheyStandWithoutAShell)
{
    TestFolder folder;
    // Blanks, quotes and a semicolon would split or run commands in a shell.
    const QString name = QStringLiteral("a b \"c\"; touch injected");
    EXPECT_EQ(ShellExec(QStringLiteral("/usr/bin/touch"), {name}, folder.Path()), seSucceeded);
    EXPECT_TRUE(AppearsWithin(folder.PathOf(name), 5000));
    EXPECT_FALSE(QFileInfo::exists(folder.PathOf(QStringLiteral("injected"))));
}

// The desktop's default applications: an xdg-mime of the test's own that
// answers from a table, and the desktop entries in the user's data folder.
TEST(FileTypeOpenCommand, TheDefaultApplicationsCommandBeforeItsPlaceholder)
{
    TestFolder folder;
    const QString tool = folder.WriteFile(QStringLiteral("bin/xdg-mime"),
                                          "#!/bin/sh\n"
                                          "[ \"$1 $2\" = \"query default\" ] || exit 1\n"
                                          "case \"$3\" in\n"
                                          "text/html) echo browser.desktop ;;\n"
                                          "application/pdf) echo missing.desktop ;;\n"
                                          "image/png) echo noexec.desktop ;;\n"
                                          "image/gif) echo kde4-viewer.desktop ;;\n"
                                          "text/csv) echo escaped.desktop ;;\n"
                                          "esac\n");
    QFile(tool).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    folder.WriteFile(QStringLiteral("data/applications/browser.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Browser\n"
                     "Exec=\"/opt/My Browser/browser.exe\" -nohome \"%1\"\n"
                     "[Desktop Action window]\nExec=browser --window %u\n");
    folder.WriteFile(QStringLiteral("data/applications/noexec.desktop"),
                     "[Desktop Action view]\nExec=viewer %f\n[Desktop Entry]\nName=No command\n");
    folder.WriteFile(QStringLiteral("data/applications/kde4/viewer.desktop"),
                     "[Desktop Entry]\nExec = viewer --single %F\n");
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        EXPECT_EQ(FileTypeOpenCommand(QString::fromLatin1(c.ext)), QString::fromLatin1(c.command));
    }
    // Without the tool there is no answer either.
    EnvironmentValue noTool("PATH", QFile::encodeName(folder.PathOf(QStringLiteral("none"))));
    EXPECT_EQ(FileTypeOpenCommand(QStringLiteral(".htm")), QString());
}

TEST(OpenURL, OpensThroughTheDesktopOrSaysNoBrowserWasFound)
{
    TestFolder folder;
    ScriptedPresenter boxes;
    {
        RecordingOpener desktop;
        OpenURL(QStringLiteral("www.qel.example/support"));
        ASSERT_EQ(desktop.opened.size(), 1);
        EXPECT_EQ(desktop.opened[0].scheme(), QStringLiteral("http"));
        EXPECT_EQ(desktop.opened[0].host(), QStringLiteral("www.qel.example"));
        EXPECT_TRUE(boxes.Boxes().isEmpty());
    }
    RecordingOpener failing(false);
    const QString before = QDir::currentPath();
    OpenURL(QStringLiteral("https://www.qel.example/"));
    EXPECT_EQ(QDir::currentPath(), before);
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(boxes.Messages()[0], QStringLiteral("No program on this system opens web addresses.\n\nIf you have a "
                                                  "browser, use https://www.qel.example to visit Qel's web site."));
}

TEST(ShowHelpContext, OpensTheTopicsPageOrSaysItIsMissing)
{
    TestFolder folder;
    ScriptedPresenter boxes;
    RecordingOpener desktop;
    const QString page = folder.WriteFile(QStringLiteral("program/Help/5015.html"), "<html></html>");
    const QString libraryPage = folder.WriteFile(QStringLiteral("program/PL/help/12.html"), "<html></html>");
    const QString before = QDir::currentPath();
    ShowHelpContext(5015);
    ShowLibraryHelpContext(12);
    EXPECT_EQ(QDir::currentPath(), before);
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(page));
    EXPECT_EQ(desktop.opened[1], QUrl::fromLocalFile(libraryPage));

    ShowHelpContext(4242);
    EXPECT_EQ(desktop.opened.size(), 2);
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].contains(QStringLiteral("4242.html")));

    // The program's help window, when installed, shows the pages instead.
    QStringList shown;
    SetHelpPresenter([&shown](const QString& shownPage) { shown << shownPage; });
    ShowHelpContext(5015);
    ShowHelpContext(4242);
    SetHelpPresenter({});
    EXPECT_EQ(shown, QStringList{page});
    EXPECT_EQ(desktop.opened.size(), 2) << "nothing more for the desktop";
    EXPECT_EQ(boxes.Boxes().size(), 2) << "a missing page is said to be missing";
}

} // namespace
