#include "screensfixture.h"

#include "programscreens.h"

#include "areas/settingshub.h"
#include "comms/proxysettings.h"
#include "foundation/shellexec.h"
#include "foundation/widgets/helpwindow.h"
#include "screens/splashform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBrowser>

QStringList TestScreen::events;

TestScreen::TestScreen(const QString& screenName, QWidget* parent) : TChildForm(parent), name(screenName)
{
    events << QStringLiteral("made ") + name;
}

TestScreen::~TestScreen()
{
    events << QStringLiteral("freed ") + name;
}

void TestScreen::FormClose()
{
    events << QStringLiteral("closed ") + name;
    TChildForm::FormClose();
}

void TestScreen::FormKeyDown(QObject*, int& key, Qt::KeyboardModifiers)
{
    keysDown << key;
    if (swallowKeys)
        key = 0;
}

void TestScreen::FormKeyUp(QObject*, int& key, Qt::KeyboardModifiers)
{
    keysUp << key;
}

ScreensFixture::ScreensFixture()
{
    folder.CopySampleData();
    for (const QString& pages : {QStringLiteral("help"), QStringLiteral("pl/help")}) {
        const QDir built(QStringLiteral(ZENTRIMO_SAMPLE_DIR "/") + pages);
        QDir().mkpath(folder.ProgramFolder() + QLatin1Char('/') + pages);
        for (const QString& page : built.entryList(QDir::Files))
            QFile::copy(built.filePath(page), folder.ProgramFolder() + QLatin1Char('/') + pages + QLatin1Char('/') + page);
    }
    // The updater's copy and the instance files go to a folder of this test.
    const QString runtime = folder.PathOf(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    for (const char* name : {"http_proxy", "HTTP_PROXY"})
        qunsetenv(name);
    SetMachineEnvironmentFile(folder.PathOf(QStringLiteral("no-environment")));
    SetUrlOpener([this](const QUrl& url) {
        opened << url;
        return true;
    });
    SetHelpPresenter(ShowHelpWindow);
    SetActivityRecorderFactory([this] {
        auto made = std::make_unique<RecordingRecorder>();
        recorder = made.get();
        return made;
    });
    RegisterProgramScreens();
    for (int tab = 0; tab < kTabCount; ++tab)
        savedClasses_[tab] = TabScreenClass(tab);
    TestScreen::events.clear();
    InitializeMardoDataUnit();
    InitializeProxyUnit();
}

ScreensFixture::~ScreensFixture()
{
    form.reset();
    Settle();
    FinalizeProxyUnit();
    FinalizeMardoDataUnit();
    for (int tab = 0; tab < kTabCount; ++tab)
        TabScreenClass(tab) = savedClasses_[tab];
    SetActivityRecorderFactory({});
    SetUrlOpener({});
    SetHelpPresenter({});
    FreeHelpWindow();
    SetMachineEnvironmentFile(QString());
}

void ScreensFixture::EnableTestScreen(int tab, std::function<bool()> checks)
{
    TabScreenClass(tab).create = [tab](QWidget* parent) -> TChildForm* {
        return new TestScreen(QStringLiteral("tab %1").arg(tab), parent);
    };
    TabScreenClass(tab).buildChecks = std::move(checks);
}

bool ScreensFixture::Start(const QStringList& arguments)
{
    form = std::make_unique<TMainForm>();
    return form->FormCreate(arguments);
}

void ScreensFixture::StartAndShow()
{
    ASSERT_TRUE(Start());
    TickSplashTimer();
    form->show();
    Settle();
}

void ScreensFixture::TickSplashTimer()
{
    if (TSplashForm* splash = CurrentSplash())
        splash->Timer1Timer();
    Settle();
}

void ScreensFixture::Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString ScreensFixture::HelpPageShown()
{
    const THelpWindow* window = CurrentHelpWindow();
    return window && window->isVisible() ? window->Browser->source().toLocalFile() : QString();
}
