/*
 * Builds and runs the program's main window: the menu bar, the tab row with one screen below it,
 * the status bar, start-up and closing. Tabs and menu commands come from static tables that other
 * code fills before the window reads them. A tab change is requested, held while the program is
 * busy, checked by the tab's guards, then carried out by retiring the old screen and creating the
 * new one. Screens take over shared menu items and the key handler through the window, which takes
 * them back when the screen goes. Every key event of the window passes through the event filter,
 * which previews it for the screen.
 */
#include "mainform.h"

#include "childform.h"
#include "model/datadate.h"
#include "splashform.h"
#include "updatedialogform.h"

#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "comms/proxysettings.h"
#include "comms/updatecheck.h"
#include "foundation/activityrecorder.h"
#include "foundation/busyguard.h"
#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "foundation/systemservices.h"
#include "foundation/singleinstance.h"
#include "foundation/widgets/apphandler.h"
#include "foundation/widgets/dialogkeys.h"
#include "foundation/widgets/modalwindow.h"
#include "foundation/widgets/waitcursor.h"
#include "comms/settingskeys.h"
#include "foundation/settingskeys.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <utility>

// Set by the constructor and cleared by the destructor; screens check it for null before each
// call.
TMainForm* MainForm = nullptr;

namespace {

// The start shows it unless the arguments ask for another tab, and a
// change with no other tab to go back to returns to it.
constexpr int kFirstTab = 0;
// Help topics of Contents and the start screen's fallback, and of both Methodology items.
constexpr int kMainHelpContext = 5005;
constexpr int kMethodologyHelpContext = 5010;

// A function-local static, so the table exists before anything registers a handler, whatever the
// order of static initialization. An entry without a run function leaves its item disabled.
std::array<TMenuCommandHandler, size_t(TMenuCommand::Count)>& MenuCommands()
{
    static std::array<TMenuCommandHandler, size_t(TMenuCommand::Count)> commands;
    return commands;
}

void PlainMessage(const QString& text)
{
    MessageDialog(QString(), text, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

void OpenMakerPage(const QString& path)
{
    OpenURL(MakerWebAddress() + path);
}

// The hourglass shows while the start-up works.
// Freezes painting of a window while its screen is replaced.
class FrozenPainting {
public:
    // Painting stops on construction; Thaw resumes it once, and the destructor's later Thaw then
    // does nothing.
    explicit FrozenPainting(QWidget* window) : window_(window) { window_->setUpdatesEnabled(false); }
    ~FrozenPainting() { Thaw(); }
    void Thaw()
    {
        if (window_) {
            window_->setUpdatesEnabled(true);
            window_ = nullptr;
        }
    }

private:
    QWidget* window_;
};

// A splash that stays on top would hide the box that ends the start-up.
void HideSplashForMessages()
{
    if (TSplashForm* splash = CurrentSplash())
        splash->hide();
}

} // namespace

std::vector<TTabScreenClass>& TabScreenClasses()
{
    static std::vector<TTabScreenClass> classes;
    return classes;
}

TTabScreenClass& TabScreenClass(int tab)
{
    // at throws std::out_of_range for a tab index with no registered class.
    return TabScreenClasses().at(size_t(tab));
}

TMenuCommandHandler& MenuCommand(TMenuCommand command)
{
    return MenuCommands().at(size_t(command));
}

std::function<void()>& SharedItemUnheld(TSharedMenuItem item)
{
    // Fallback handlers of shared items that no screen holds; RunSharedItem calls one only when it
    // is set.
    static std::array<std::function<void()>, kSharedMenuItemCount> unheld;
    return unheld.at(size_t(item));
}

// ---------------------------------------------------------------- tab row

TMainTabBar::TMainTabBar(QWidget* parent) : QTabBar(parent)
{
    setDrawBase(true);
    setExpanding(false);
    setFocusPolicy(Qt::TabFocus);
}

// ------------------------------------------------------------ main window

TMainForm::TMainForm()
{
    // Set first, so the screens and the input switch created afterwards reach this window.
    MainForm = this;
    setWindowTitle(QStringLiteral("Zentrimo\u00AE"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    setFont(arial);
    CreateMenus();
    CreateTabArea();
    // A client area of 632 by 432 plus the menu bar's own height.
    resize(632, 432 + menuBar()->sizeHint().height());
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &TMainForm::ShowCurrentScreenHelp);
    // The filter sees key events of every widget of the application; eventFilter keeps only those
    // of this window.
    qApp->installEventFilter(this);
    SetProgramMainWindow(this);
    // Others disable and re-enable the window through SwitchInput, which saves and restores the
    // focus.
    SetMainWindowInputSwitch([this](bool enabled) { SwitchInput(enabled); });
}

TMainForm::~TMainForm()
{
    // Undoes the constructor's registrations in reverse order.
    SetMainWindowInputSwitch({});
    SetProgramMainWindow(nullptr);
    qApp->removeEventFilter(this);
    DiscardSplash();
    RemoveExceptHandler();
    // A start-up that ended early leaves the screen and the database behind.
    FreeChild();
    // Retired screens that deleteLater has not yet freed are deleted here; QPointer entries
    // already freed are null, and deleting null does nothing.
    FreeRetiredScreens();
    if (databaseOpen_) {
        CloseAreaDatabase();
        databaseOpen_ = false;
    }
    if (MainForm == this)
        MainForm = nullptr;
}

QAction* TMainForm::AddItem(QMenu* menu, const QString& caption, std::function<void()> onClick)
{
    QAction* item = menu->addAction(caption);
    if (onClick)
        connect(item, &QAction::triggered, this, [this, onClick] { CallGuarded(this, onClick); });
    return item;
}

QAction* TMainForm::AddCommandItem(QMenu* menu, const QString& caption, TMenuCommand command)
{
    // The handler is looked up at click time, so a command registered after the menu was built
    // still runs; an unregistered one does nothing.
    QAction* item = AddItem(menu, caption, [command] {
        if (const TMenuCommandHandler& handler = MenuCommand(command); handler.run)
            handler.run();
    });
    commandItems_.insert(item, command);
    // Only the starting state: UpdateCommandItems recomputes it each time the menu opens.
    item->setEnabled(MenuItemAvailable(item));
    return item;
}

void TMainForm::UpdateCommandItems(QMenu* menu)
{
    // Only items placed directly in the menu about to open are refreshed.
    for (auto it = commandItems_.cbegin(); it != commandItems_.cend(); ++it)
        if (menu->actions().contains(it.key()))
            it.key()->setEnabled(MenuItemAvailable(it.key()));
}

void TMainForm::MarkUnavailable(QAction* item)
{
    // Recorded so that MenuItemAvailable keeps refusing the item when all items are re-enabled for
    // a new screen.
    unavailable_ << item;
    item->setEnabled(false);
}

void TMainForm::CreateMenus()
{
    QMenuBar* bar = menuBar();

    FileMenu = bar->addMenu(QStringLiteral("&File"));
    // Print, export and e-mail do nothing without a screen; export and e-mail call the same
    // SendEmail with true and false.
    PrintItem = AddItem(FileMenu, QStringLiteral("&Print"), [this] {
        if (child)
            child->PrintScreen();
    });
    ExportToPDF = AddItem(FileMenu, QStringLiteral("Expor&t to PDF"), [this] {
        if (child)
            child->SendEmail(true);
    });
    EMailCurrentScreen = AddItem(FileMenu, QStringLiteral("&E-Mail Current Screen"), [this] {
        if (child)
            child->SendEmail(false);
    });
    FileMenu->addSeparator();
    ExitItem = AddItem(FileMenu, QStringLiteral("E&xit"), [this] { close(); });

    EditMenu = bar->addMenu(QStringLiteral("&Edit"));
    // Both run the handler a screen attached, through RunSharedItem; with none attached they fall
    // back to SharedItemUnheld.
    BaseCity = AddItem(EditMenu, QStringLiteral("&Base City"), [this] { RunSharedItem(TSharedMenuItem::BaseCity); });
    DestinationCity = AddItem(EditMenu, QStringLiteral("&Destination City"),
                              [this] { RunSharedItem(TSharedMenuItem::DestinationCity); });
    UserDefinedAverage =
        AddCommandItem(EditMenu, QStringLiteral("&User-Defined Average"), TMenuCommand::UserDefinedAverage);
    EditMenu->addSeparator();
    CopyToClipboardMenu = EditMenu->addMenu(QStringLiteral("&Copy To Clipboard"));
    ForSpreadsheets = AddItem(CopyToClipboardMenu, QStringLiteral("For &Spreadsheets"),
                              [this] { EditCopyToClipboard(QLatin1Char('\t')); });
    ForTextFiles =
        AddItem(CopyToClipboardMenu, QStringLiteral("For &Text Files"), [this] { EditCopyToClipboard(QLatin1Char(' ')); });
    // A second Copy To Clipboard entry, hidden until a screen takes it over; TakeOverMenuItem then
    // hides the submenu and shows this one in its place.
    CopyToClipboardItem = AddItem(EditMenu, QStringLiteral("&Copy To Clipboard"),
                                  [this] { RunSharedItem(TSharedMenuItem::CopyToClipboard); });
    CopyToClipboardItem->setVisible(false);

    ViewMenu = bar->addMenu(QStringLiteral("&View"));
    SalarySurveys = AddCommandItem(ViewMenu, QStringLiteral("&Salary Surveys"), TMenuCommand::SalarySurveys);
    ReliabilityStatistics = AddItem(ViewMenu, QStringLiteral("&Reliability Statistics"),
                                    [this] { RunSharedItem(TSharedMenuItem::ReliabilityStatistics); });
    ViewMethodology =
        AddItem(ViewMenu, QStringLiteral("&Methodology"), [] { ShowHelpContext(kMethodologyHelpContext); });

    OptionsMenu = bar->addMenu(QStringLiteral("&Options"));
    FilterAreasMenu = OptionsMenu->addMenu(QStringLiteral("&Filter Areas"));
    filterGroup_ = new QActionGroup(this);
    filterGroup_->setExclusive(true);
    // The list's order is the order of TVDataFilter values: item i sets filter i, and opening the
    // menu checks the item at the filter's value.
    const QStringList filters = {QStringLiteral("All Areas"),      QStringLiteral("US Areas"),
                                 QStringLiteral("Canadian Areas"), QStringLiteral("US and Canadian Areas"),
                                 QStringLiteral("EU Areas"),       QStringLiteral("UK Areas"),
                                 QStringLiteral("EU and UK Areas")};
    for (int i = 0; i < int(filters.size()); ++i) {
        FilterItems[i] = AddItem(FilterAreasMenu, filters[i], [i] {
            if (MardoData)
                MardoData->SetVDataFilter(TVDataFilter(i));
        });
        FilterItems[i]->setCheckable(true);
        filterGroup_->addAction(FilterItems[i]);
    }
    // The check is set from the data's current filter on each opening, not from the last click.
    connect(FilterAreasMenu, &QMenu::aboutToShow, this, [this] {
        if (MardoData)
            FilterItems[size_t(MardoData->VDataFilter())]->setChecked(true);
    });

    LibraryMenu = bar->addMenu(QStringLiteral("&Library"));
    LoadLibrary = AddCommandItem(LibraryMenu, QStringLiteral("&Load Qel's Duvizazo Raveriv"), TMenuCommand::LoadLibrary);
    PlatformLocation =
        AddCommandItem(LibraryMenu, QStringLiteral("&Platform Location"), TMenuCommand::PlatformLocation);

    InternetMenu = bar->addMenu(QStringLiteral("&Internet"));
    VisitWebSite = AddItem(InternetMenu, QStringLiteral("Visit &Qel's Web Site"), [] { OpenURL(MakerWebAddress()); });
    CheckForUpdates = AddItem(InternetMenu, QStringLiteral("&Check for Updates"), [this] { CheckForUpdatesClick(); });
    AutomaticUpdates = AddItem(InternetMenu, QStringLiteral("Disable Automatic Check for Updates"),
                               [this] { AutomaticUpdatesClick(); });
    ProxyServerSetup =
        AddCommandItem(InternetMenu, QStringLiteral("&Proxy Server Setup"), TMenuCommand::ProxyServerSetup);

    HelpMenu = bar->addMenu(QStringLiteral("&Help"));
    OnCurrentScreen = AddItem(HelpMenu, QStringLiteral("&On Current Screen"), [this] { ShowCurrentScreenHelp(); });
    Contents = AddItem(HelpMenu, QStringLiteral("&Contents"), [] { ShowHelpContext(kMainHelpContext); });
    HelpMethodology =
        AddItem(HelpMenu, QStringLiteral("&Methodology"), [] { ShowHelpContext(kMethodologyHelpContext); });
    HowToOrder = AddItem(HelpMenu, QStringLiteral("How to Order/Upgrade"), [] { ShowHelpContext(4035); });
    HelpMenu->addSeparator();
    RestoreDeletedAverages = AddCommandItem(HelpMenu, QStringLiteral("Restore Deleted User-Defined Averages"),
                                            TMenuCommand::RestoreDeletedAverages);
    HelpMenu->addSeparator();
    CourseCrosswalk = AddItem(HelpMenu, QStringLiteral("Qel Software/QVB Course Crosswalk"),
                              [] { OpenMakerPage(QStringLiteral("/qvb/ombrantxwalk#ZD")); });
    Tutorial = AddItem(HelpMenu, QStringLiteral("Tuto&rial"), [] { ShowLibraryHelpContext(4335); });
    TechnicalSupport = AddItem(HelpMenu, QStringLiteral("Online T&echnical Support"),
                               [] { OpenMakerPage(QStringLiteral("/TechSupport/NewTechFaq/index.htm")); });
    Glossary = AddItem(HelpMenu, QStringLiteral("&Glossary of Compensation and Benefit Terms"),
                       [] { OpenMakerPage(QStringLiteral("/glossary")); });
    HelpMenu->addSeparator();
    LicenseAgreement = AddItem(HelpMenu, QStringLiteral("License &Agreement"), [] { ShowHelpContext(4015); });
    InstallationInformation = AddCommandItem(HelpMenu, QStringLiteral("Installation Information"),
                                             TMenuCommand::InstallationInformation);
    HelpMenu->addSeparator();
    AboutItem = AddCommandItem(HelpMenu, QStringLiteral("&About"), TMenuCommand::About);
    AboutQel = AddItem(HelpMenu, QStringLiteral("About &Qel"), [] { ShowHelpContext(4005); });

    // Disabled until a screen attaches its handlers; EnableAllMenuItems skips both, so a new
    // screen does not enable them by accident.
    BaseCity->setEnabled(false);
    DestinationCity->setEnabled(false);
    // A command may be offered only at times (deleted averages to restore).
    for (QMenu* menu : {FileMenu, EditMenu, ViewMenu, OptionsMenu, LibraryMenu, InternetMenu, HelpMenu})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateCommandItems(menu); });
}

void TMainForm::CreateTabArea()
{
    TabControl1 = new QWidget(this);
    Tabs = new TMainTabBar(TabControl1);
    for (const TTabScreenClass& screenClass : TabScreenClasses())
        Tabs->setTabEnabled(Tabs->addTab(screenClass.caption), bool(screenClass.create));
    connect(Tabs, &QTabBar::currentChanged, this, &TMainForm::CurrentTabChanged);

    ScreenArea = new QWidget(TabControl1);
    auto* screenLayout = new QVBoxLayout(ScreenArea);
    screenLayout->setContentsMargins(2, 2, 2, 2);

    StatusBar = new QStatusBar(TabControl1);
    StatusBar->setSizeGripEnabled(false);
    // Minimum widths of the three status panels; only the third stretches into the space left.
    const int widths[3] = {170, 150, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        StatusPanels[i]->setMinimumWidth(widths[i]);
        StatusBar->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    StatusPanels[2]->setText(QStringLiteral("File:"));

    auto* layout = new QVBoxLayout(TabControl1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Tabs);
    layout->addWidget(ScreenArea, 1);
    layout->addWidget(StatusBar);
    setCentralWidget(TabControl1);
}

// ----------------------------------------------------------------- start-up

bool TMainForm::FormCreate(const QStringList& arguments)
{
    // The widest the window may be until a screen sets another limit.
    MaxWidth = 640;
    bool halt = false;
    {
        TWaitCursor hourglass;
        // Every failure of the start-up reaches the user through the
        // handler, so it is there from the start.
        InstallExceptHandler();
        bool startingDatabase = false;
        std::optional<TAreaDatabasePreload> preload;
        try {
            LoadProxySettings();
            SetDataDate(ReadDataFileDate());
            StatusPanels[0]->setText(QStringLiteral("Data as of: ") + LongDateText(DataDate()));
            // Data of this program's update: their files are read while the
            // splash is made (a mismatch is told below, and nothing is read).
            if (NumericDateText(DataDate()) == kProgramDataDate)
                preload.emplace();
            ShowSplash();
            // LastTabIndex starts at the shown tab, so a refused first change has a tab to go back
            // to.
            child = nullptr;
            LastTabIndex = TabIndex();
            // Centred horizontally for a 640-wide window, one pixel below the top of the primary
            // screen.
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                move((screen->geometry().width() - 640) / 2, 1);

            // On a mismatch the update dialog shows and EDataFilesDate skips the database, ending
            // the start-up without the general error handler.
            if (NumericDateText(DataDate()) != kProgramDataDate) {
                HideSplashForMessages();
                ShowUpdateDialog();
                throw EDataFilesDate();
            }

            startingDatabase = true;
            // If StartAreaDatabase throws, startingDatabase stays true, which makes any exception
            // there halt the start-up.
            StartAreaDatabase(preload ? &*preload : nullptr);
            databaseOpen_ = true;
            startingDatabase = false;
            // Only the index is set; the screen itself is built on the first activation
            // (FormActivate).
            SetTabIndex(FirstTab(arguments));
        } catch (const EDataFilesDate&) {
            // The update dialog has already told the user; nothing more is shown.
            halt = true;
        } catch (const std::exception& e) {
            // The splash is hidden before the handler reports every exception except EAbort.
            if (!dynamic_cast<const EAbort*>(&e))
                HideSplashForMessages();
            HandleAppException(this, e);
            // An abort outside the database's start lets the start-up go on;
            // a half-built database never runs on.
            halt = startingDatabase || !dynamic_cast<const EAbort*>(&e);
        }
    }
    // Released whether the start-up halts or goes on; the wait cursor has already ended with its
    // scope.
    ReleaseSplash();
    if (halt)
        return false;

    // Slashes are removed from a copy, since remove changes the string in place: "1/2/3" gives
    // "123".
    QString digits = kProgramDataDate;
    SetDownloadAddress(MakerWebAddress() + QStringLiteral("/download/") + digits.remove(QLatin1Char('/')));
    ReadUpdateMenuState();
    // The rest writes to the disk (settings, the update check's write test)
    // and waits for nothing the user sees: it runs once the window shows.
    finishPending_ = true;
    return true;
}

void TMainForm::FinishStartUp()
{
    try {
        CreateProgramKey();
    } catch (const std::exception& e) {
        // As at any start that cannot keep its settings: said, and the
        // program halts (nothing to save where nothing can be kept).
        HideSplashForMessages();
        HandleAppException(this, e);
        hide();
        // exit(1) ends the event loop with a failure code; the window is hidden first.
        QCoreApplication::exit(1);
        return;
    }
    RunStartUpUpdate();
    RecordDataFolder(Setting::VeridUriDir.Name());
}

int TMainForm::FirstTab(const QStringList& arguments) const
{
    // The first tab in order whose start argument matches, that has a screen, passes its start
    // checks and may be entered is chosen; refusals stay silent (tell false). With no match the
    // first tab is shown.
    for (int tab = 0; tab < int(TabScreenClasses().size()); ++tab) {
        const TTabScreenClass& screenClass = TabScreenClass(tab);
        if (screenClass.startArgument && screenClass.startArgument(arguments) && screenClass.create &&
            (!screenClass.startChecks || screenClass.startChecks()) && MayEnter(tab, false))
            return tab;
    }
    return kFirstTab;
}

void TMainForm::RunStartUpUpdate()
{
    // Unasked: an updater that may not run is passed over without a word.
    if (UpdateDue())
        ShellExec(LocateUpdater(TCodeStart::Automatic), {}, QString());
}

// ------------------------------------------------------------------ tabs

int TMainForm::TabIndex() const
{
    // The shown tab is kept here rather than read from the tab bar, because the bar moves on a
    // click before the change is accepted.
    return shownTabIndex_;
}

void TMainForm::SetTabIndex(int index)
{
    shownTabIndex_ = index;
    // The signal is blocked so that setting the index does not re-enter CurrentTabChanged.
    const QSignalBlocker quiet(Tabs);
    Tabs->setCurrentIndex(index);
}

void TMainForm::CurrentTabChanged(int index)
{
    // The tab row has already moved: put it back until the change is
    // carried out.
    const int previous = shownTabIndex_;
    // Shown 1, clicked 3: the bar goes back to 1, and only CarryOutTabChange moves it to 3 once
    // the guards pass.
    SetTabIndex(previous);
    if (index < 0 || index == previous)
        return;
    RequestTabChange(index, TTabChangeGuard::Asked);
}

void TMainForm::RequestTabChange(int tab, TTabChangeGuard guard)
{
    // Not busy: the change runs at once. Busy: only the latest request is kept, and one
    // WhenNotBusy callback replays it; later requests replace the waiting one without adding
    // callbacks.
    if (!ProgramBusy()) {
        CallGuarded(this, [this, tab, guard] { CarryOutTabChange(tab, guard); });
        return;
    }
    const bool waiting = waitingTab_.has_value();
    waitingTab_ = TTabRequest{tab, guard};
    if (waiting)
        return;
    WhenNotBusy(this, [this] {
        // exchange empties the slot before the replay, so a replay that finds the program busy
        // again registers a fresh callback.
        if (const std::optional<TTabRequest> request = std::exchange(waitingTab_, std::nullopt))
            RequestTabChange(request->tab, request->guard);
    });
}

void TMainForm::CarryOutTabChange(int tab, TTabChangeGuard guard)
{
    // NotAsked skips the guards, as activation does when it builds the current tab's screen.
    if (guard == TTabChangeGuard::Asked && !TabControl1Changing(tab))
        return;
    SetTabIndex(tab);
    // While the window is hidden and not minimized only the index moves; the screen is built
    // later, on activation.
    if (isVisible() || isMinimized())
        TabControl1Change();
}

int TabStepOfKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Only Ctrl chords without Alt or Meta step tabs: Ctrl+Tab and Ctrl+PageDown go forward;
    // Ctrl+Shift+Tab, Ctrl+Backtab and Ctrl+PageUp go back.
    if ((modifiers & (Qt::AltModifier | Qt::MetaModifier)) || !(modifiers & Qt::ControlModifier))
        return 0;
    switch (key) {
    case Qt::Key_Tab: return modifiers & Qt::ShiftModifier ? -1 : 1;
    case Qt::Key_Backtab:
    case Qt::Key_PageUp: return -1;
    case Qt::Key_PageDown: return 1;
    default: return 0;
    }
}

int TabRoundFrom(int current, int step, int count, const std::function<bool(int)>& usable)
{
    for (int i = 1; i <= count; ++i) {
        // The double modulo keeps the index non-negative: current 0, step -1, count 4 gives (-1 %
        // 4 + 4) % 4 = 3. The last step reaches current itself, so -1 means that no tab, current
        // included, is usable.
        const int tab = ((current + i * step) % count + count) % count;
        if (usable(tab))
            return tab;
    }
    return -1;
}

void TMainForm::StepTab(int step)
{
    // The next tab that has a screen, chosen as a click chooses it: the
    // guard may refuse it, and then the tab stays.
    const int tab = TabRoundFrom(TabIndex(), step, Tabs->count(), [this](int t) { return Tabs->isTabEnabled(t); });
    // setCurrentIndex fires currentChanged, which takes the same guarded path as a click.
    if (tab >= 0 && tab != TabIndex())
        Tabs->setCurrentIndex(tab);
}

bool TMainForm::TabControl1Changing(int newIndex)
{
    // Refused while changes are disallowed or while a change is being carried out, so a change
    // never starts inside another.
    if (!AllowTabControlChange || InTabControl1Change)
        return false;
    return MayEnter(newIndex, true);
}

bool TMainForm::MayEnter(int tab, bool tell) const
{
    const TTabScreenClass& screenClass = TabScreenClass(tab);
    // A class without mayEnter accepts every entry.
    if (!screenClass.mayEnter || screenClass.mayEnter())
        return true;
    // A refusal is shown only when asked to tell and when the class supplies a non-empty text.
    const QString refusal = tell && screenClass.refusal ? screenClass.refusal() : QString();
    if (!refusal.isEmpty())
        MessageDialog(QString(), refusal, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
    return false;
}

bool TMainForm::BuildChecksPass(int tab)
{
    const TTabScreenClass& screenClass = TabScreenClass(tab);
    // A tab with no screen to create never passes, whatever its checks.
    return screenClass.create && (!screenClass.buildChecks || screenClass.buildChecks());
}

void TMainForm::TabControl1Change()
{
    InTabControl1Change = true;
    // The guard resets the flag on every exit, including an exception thrown from CreateTabScreen.
    struct ChangeEnds {
        bool& flag;
        ~ChangeEnds() { flag = false; }
    } ends{InTabControl1Change};

    // A change to the tab already shown (another program asks for it again)
    // has nothing to go back to when it is refused or fails but the first tab.
    if (TabIndex() == LastTabIndex)
        LastTabIndex = kFirstTab;
    if (!BuildChecksPass(TabIndex())) {
        RestoreLastTab();
        // A refused first change has no screen to keep, and a refused
        // change to the tab already shown goes to the first tab: the
        // restored tab gets its screen.
        if (!child || childTab_ != TabIndex()) {
            FreeChild();
            CreateTabScreen();
        }
        return;
    }

    {
        // Painting stays frozen from freeing the old screen until the new one exists, so no empty
        // area is drawn between.
        FrozenPainting frozen(this);
        FreeChild();
        try {
            CreateTabScreen();
        } catch (...) {
            // Painting resumes and the last tab's screen is rebuilt before the exception goes on
            // to the caller.
            frozen.Thaw();
            RestoreLastTab();
            CreateTabScreen();
            throw;
        }
    }
    if (ActivityRecorder)
        ActivityRecorder->FlushBuffer();
}

void TMainForm::RestoreLastTab()
{
    // Every registered restore hook runs, whatever its tab, with the current screen, which may be
    // null.
    SetTabIndex(LastTabIndex);
    for (const TTabScreenClass& screenClass : TabScreenClasses())
        if (screenClass.restoreHook)
            screenClass.restoreHook(child);
}

void TMainForm::CreateTabScreen()
{
    const TTabScreenClass& screenClass = TabScreenClass(TabIndex());
    // No create function: no screen is made, and the area stays empty.
    if (!screenClass.create)
        return;
    {
        FrozenPainting frozen(this);
        child = screenClass.create(ScreenArea);
    }
    ScreenArea->layout()->addWidget(child);
    // childTab_ and LastTabIndex are set only once the screen exists, so a throwing create leaves
    // the last good tab to return to.
    childTab_ = TabIndex();
    LastTabIndex = TabIndex();
    child->show();
    // The screen's active control becomes the window's, where the keyboard
    // goes and the focus shows: not the screen itself, which shows nothing.
    if (QWidget* first = FirstFocusOf(*child))
        first->setFocus(Qt::TabFocusReason);
    else
        child->setFocus();
}

void TMainForm::FreeChild()
{
    if (!child)
        return;
    TChildForm* closing = child;
    // child is cleared before FormClose, so nothing triggered by the closing sees this screen as
    // the current one.
    child = nullptr;
    childTab_ = -1;
    closing->FormClose();
    // Whatever the screen installed goes before the screen does: nothing
    // may reach a handler of a screen half destroyed.
    ReleaseScreenItems(closing);
    FOnFormKeyPress = nullptr;
    // Out of the window at once; freed only once every call on its stack
    // has returned, so that nothing ever runs on a screen half destroyed.
    ScreenArea->layout()->removeWidget(closing);
    closing->hide();
    closing->deleteLater();
    // Entries whose screens deleteLater has already freed are dropped; the rest stay for the
    // destructor to free.
    retired_.removeIf([](const QPointer<TChildForm>& screen) { return screen.isNull(); });
    retired_ << closing;
}

void TMainForm::FreeRetiredScreens()
{
    for (const QPointer<TChildForm>& screen : std::as_const(retired_))
        delete screen.data();
    retired_.clear();
}

void TMainForm::FormActivate()
{
    // Cleared first, so the deferred activation scheduled by showEvent does nothing once a real
    // activation has run.
    activationPending_ = false;
    if (!child) {
        FOnFormKeyPress = nullptr;
        // No screen yet (first showing, or a failed build): the current tab's screen is built
        // without the guards.
        RequestTabChange(TabIndex(), TTabChangeGuard::NotAsked);
    }
    if (child && !child->isVisible())
        child->show();
    // The program comes to the front: without a window manager nothing
    // else makes its window active, and the keyboard would reach none.
    if (isVisible() && !QApplication::activeWindow() && !QApplication::activeModalWidget())
        activateWindow();
}

void TMainForm::CopyDataReceived(const QString& text)
{
    const int tab = CopyDataTabIndex(text, Tabs->count());
    // Like a click: the guard may refuse it (the splash, a change under way,
    // the tab's own rule).
    if (tab >= 0)
        RequestTabChange(tab, TTabChangeGuard::Asked);
}

void TMainForm::SwitchInput(bool enabled)
{
    if (!enabled) {
        // Focus and activation are saved before disabling, since disabling takes both away.
        focusBeforeDisabled_ = focusWidget();
        activeBeforeDisabled_ = isActiveWindow();
        setEnabled(false);
        return;
    }
    setEnabled(true);
    // Disabling took the focus away: it comes back where it was, and the
    // window that was active is active again unless another window of the
    // program is now.
    const QWidget* active = QApplication::activeWindow();
    if (activeBeforeDisabled_ && isVisible() && (!active || !active->isVisible()))
        activateWindow();
    if (focusBeforeDisabled_ && focusBeforeDisabled_->isVisible())
        focusBeforeDisabled_->setFocus(Qt::ActiveWindowFocusReason);
    // Cleared so that a later enable without a disable restores no old focus.
    focusBeforeDisabled_ = nullptr;
}

void TMainForm::ListenToOtherInstances(TInstanceGuard* guard)
{
    if (!guard)
        return;
    connect(guard, &TInstanceGuard::ActivateRequested, this, [this] { ActivateAppWindow(this); });
    connect(guard, &TInstanceGuard::CopyDataReceived, this, &TMainForm::CopyDataReceived);
}

int CopyDataTabIndex(const QString& text, int tabCount)
{
    // The text needs more than four characters and must start with QVB in any case; the fourth
    // character is not checked. A digit in the fifth picks that tab if it exists, anything else
    // the first tab: "qvb:2" gives 2, "QVB x" gives 0, "QVB 9" with four tabs gives -1.
    if (text.size() <= 4 || text.left(3).toUpper() != QLatin1String("QVB"))
        return -1;
    const QChar fifth = text[4];
    if (fifth < QLatin1Char('0') || fifth > QLatin1Char('9'))
        return 0;
    const int digit = fifth.unicode() - '0';
    return digit < tabCount ? digit : -1;
}

// -------------------------------------------------------------- services

QString TMainForm::ScreenName() const
{
    return Tabs->tabText(TabIndex());
}

void TMainForm::PostActivity(bool FlushBuffer)
{
    if (!ActivityRecorder)
        return;
    const QString screen = ScreenName();
    // Only the last post may flush, so the four values are sent in one flush.
    ActivityRecorder->Post(screen, QStringLiteral("BaseCity"), BaseCityRec.city.Text(), false);
    ActivityRecorder->Post(screen, QStringLiteral("BaseCityId"), int(BaseCityRec.cityCode), false);
    ActivityRecorder->Post(screen, QStringLiteral("DestinationCity"), DestCityRec.city.Text(), false);
    ActivityRecorder->Post(screen, QStringLiteral("DestinationCityId"), int(DestCityRec.cityCode), FlushBuffer);
}

void TMainForm::ClipboardMessage()
{
    MessageDialog(QString(), QStringLiteral("Now use the Edit-Paste feature in a spreadsheet or text editor."),
                  TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

void TMainForm::EditCopyToClipboard(QChar separator)
{
    if (!child)
        return;
    child->CopyToClipboard(separator, {});
    // The message shows after any copy, whatever the screen put on the clipboard.
    ClipboardMessage();
}

QAction* TMainForm::SharedItem(TSharedMenuItem item) const
{
    switch (item) {
    case TSharedMenuItem::BaseCity: return BaseCity;
    case TSharedMenuItem::DestinationCity: return DestinationCity;
    case TSharedMenuItem::CopyToClipboard: return CopyToClipboardItem;
    case TSharedMenuItem::ReliabilityStatistics: return ReliabilityStatistics;
    }
    return nullptr;
}

void TMainForm::RunSharedItem(TSharedMenuItem item)
{
    // A screen's handler comes before the fallback; with neither, the click does nothing.
    if (const TTakenItem& taken = taken_[size_t(item)]; taken.handler) {
        // The handler may close the screen: it runs from a copy.
        const std::function<void()> handler = taken.handler;
        handler();
        return;
    }
    if (const std::function<void()>& unheld = SharedItemUnheld(item))
        unheld();
}

QMenu* TMainForm::MainMenu(TMainMenuId menu) const
{
    switch (menu) {
    case TMainMenuId::File: return FileMenu;
    case TMainMenuId::Edit: return EditMenu;
    case TMainMenuId::View: return ViewMenu;
    }
    return nullptr;
}

void TMainForm::TakeOverMenuItem(TSharedMenuItem item, QObject* screen, std::function<void()> handler)
{
    // One holder per item: a later screen's takeover replaces the earlier one.
    taken_[size_t(item)] = TTakenItem{screen, std::move(handler)};
    // A takeover always enables the item; the screen can disable it later through EnableTakenItem.
    SharedItem(item)->setEnabled(true);
    if (item == TSharedMenuItem::CopyToClipboard) {
        CopyToClipboardMenu->menuAction()->setVisible(false);
        CopyToClipboardItem->setVisible(true);
    }
}

void TMainForm::InstallKeyPressHandler(QObject* screen, TFormKeyPressEvent handler)
{
    FOnFormKeyPress = std::move(handler);
    // The owner is recorded so that only this screen's release clears the handler.
    keyPressOwner_ = screen;
}

void TMainForm::EnableTakenItem(TSharedMenuItem item, QObject* screen, bool enabled)
{
    // Ignored unless the caller is the item's current holder, so one screen cannot switch an item
    // another holds.
    if (taken_[size_t(item)].screen == screen)
        SharedItem(item)->setEnabled(enabled);
}

void TMainForm::SetMaxWidth(int width)
{
    MaxWidth = width;
    KeepWithinMaxWidth();
}

void TMainForm::ShowCurrentScreenHelp()
{
    ShowHelpContext(child ? child->helpFileId : kMainHelpContext);
}

void TMainForm::KeepWithinMaxWidth()
{
    // frame is the width the window frame adds: with a limit of 640 and a frame of 8, the client
    // is made 632 wide.
    const int frame = frameGeometry().width() - width();
    if (frameGeometry().width() > MaxWidth)
        resize(MaxWidth - frame, height());
}

void TMainForm::ReleaseScreenItems(QObject* screen)
{
    // Each item this screen holds goes back: the clipboard entry hides and the submenu returns,
    // Reliability Statistics keeps its enabled state, and the others are disabled.
    for (size_t i = 0; i < taken_.size(); ++i) {
        if (taken_[i].screen != screen)
            continue;
        taken_[i] = TTakenItem{};
        const auto item = TSharedMenuItem(i);
        if (item == TSharedMenuItem::CopyToClipboard) {
            CopyToClipboardItem->setVisible(false);
            CopyToClipboardMenu->menuAction()->setVisible(true);
        } else if (item != TSharedMenuItem::ReliabilityStatistics) {
            SharedItem(item)->setEnabled(false);
        }
    }
    // The key handler is cleared only when this screen installed it.
    if (keyPressOwner_ == screen) {
        FOnFormKeyPress = nullptr;
        keyPressOwner_ = nullptr;
    }
}

void TMainForm::EnableAllMenuItems()
{
    const std::function<void(QMenu*)> enable = [&](QMenu* menu) {
        for (QAction* item : menu->actions()) {
            // The city items are left as they are; only a screen's AttachCityHandlers enables
            // them.
            if (item == BaseCity || item == DestinationCity)
                continue;
            item->setEnabled(MenuItemAvailable(item));
            if (item->menu())
                enable(item->menu());
        }
    };
    for (QAction* top : menuBar()->actions()) {
        // Top-level menus are always enabled; the items inside follow MenuItemAvailable, submenus
        // recursively.
        top->setEnabled(true);
        if (top->menu())
            enable(top->menu());
    }
}

bool TMainForm::MenuItemAvailable(QAction* item) const
{
    // A marked item is never available; a plain item always is; a command item needs a registered
    // run function and, when an enabled check is given, its true answer.
    if (unavailable_.contains(item))
        return false;
    const auto command = commandItems_.constFind(item);
    if (command == commandItems_.cend())
        return true;
    const TMenuCommandHandler& handler = MenuCommand(command.value());
    return handler.run && (!handler.enabled || handler.enabled());
}

void InsInMainMenu(QMenu* menuFrom, QMenu* menuTo, int pos)
{
    const QList<QAction*> items = menuFrom->actions();
    for (QAction* item : items) {
        menuFrom->removeAction(item);
        // value(pos) is null past the end, so insertAction then appends; pos rises with each item,
        // so the items keep their order at pos, pos + 1, and so on.
        menuTo->insertAction(menuTo->actions().value(pos), item);
        ++pos;
    }
}

void MainFormLoadSettings() {}

bool MainFormSaveSettings()
{
    return true;
}

// ---------------------------------------------------------------- updates

void TMainForm::ReadUpdateMenuState()
{
    // Missing or unreadable: automatic checks count as on.
    const QString disable = Setting::DisableUpdates.Read();
    const bool disabled = disable != QLatin1String("false");
    AutomaticUpdates->setText(disabled ? QStringLiteral("Enable Automatic Check for Updates")
                                       : QStringLiteral("Disable Automatic Check for Updates"));
    // The item's data keeps the state the next click reads: 1 disabled, 0 enabled.
    AutomaticUpdates->setData(disabled ? 1 : 0);
}

void TMainForm::AutomaticUpdatesClick()
{
    // Without an updater the setting is left unchanged.
    if (FindUpdater().isEmpty()) {
        PlainMessage(kUpdaterMissing);
        return;
    }
    // Data 1 (checks disabled) means this click enables them.
    const bool enable = AutomaticUpdates->data().toInt() == 1;
    try {
        Setting::DisableUpdates.Write(enable ? QStringLiteral("false") : QStringLiteral("true"));
    } catch (const Exception&) {
        // The choice holds for this run all the same.
    }
    AutomaticUpdates->setText(enable ? QStringLiteral("Disable Automatic Check for Updates")
                                     : QStringLiteral("Enable Automatic Check for Updates"));
    AutomaticUpdates->setData(enable ? 0 : 1);
}

void TMainForm::CheckForUpdatesClick()
{
    QString whyNot;
    const QString updater = LocateUpdater(TCodeStart::Asked, &whyNot);
    // An empty path shows only the reason given, if there is one.
    if (updater.isEmpty()) {
        if (!whyNot.isEmpty())
            PlainMessage(whyNot);
        return;
    }
    ShellExec(updater, {QStringLiteral("/v")}, QString());
}

// ------------------------------------------------------- window events

bool TMainForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        CallGuarded(this, [this] { FormActivate(); });
    // The first painting: the window is on the screen.
    if (event->type() == QEvent::Paint && finishPending_) {
        // Cleared first so FinishStartUp is scheduled once; the zero timer lets the paint complete
        // before it runs.
        finishPending_ = false;
        QTimer::singleShot(0, this, [this] { CallGuarded(this, [this] { FinishStartUp(); }); });
    }
    return QMainWindow::event(event);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The splash stays in front until it goes, on any window manager.
    if (TSplashForm* splash = CurrentSplash())
        splash->raise();
    // Some platforms never activate a window (the offscreen one): the
    // first screen is built once the window shows, all the same.
    if (!child && !activationPending_) {
        activationPending_ = true;
        // The flag keeps this from running when a real activation came first.
        QTimer::singleShot(0, this, [this] {
            if (activationPending_)
                CallGuarded(this, [this] { FormActivate(); });
        });
    }
}

void TMainForm::SetWidthAndMaxWidth(int width)
{
    MaxWidth = width;
    const int frame = frameGeometry().width() - this->width();
    // Unlike SetMaxWidth, this sets the width even when the window is narrower than the new limit.
    resize(width - frame, height());
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    KeepWithinMaxWidth();
    if (const QScreen* shownOn = screen())
        move(shownOn->geometry().left() + (shownOn->geometry().width() - frameGeometry().width()) / 2, y());
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    // A key reaches the focus widget first and then its parents: preview it
    // once, at the first. That is the window's own focus widget, also while
    // the window is not the active one (a key sent to it then still goes
    // there): were it the application's, which is none then, a key whose
    // handler opened a dialog would be previewed again when it reaches the
    // window itself.
    QWidget* first = focusWidget();
    if (widget != (first ? first : this))
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    int key = keyEvent->key();
    constexpr Qt::KeyboardModifiers chordModifiers =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (type == QEvent::KeyRelease) {
        // The release also gets the modifiers held at the press: press Ctrl+A, release Ctrl,
        // release A, and FormKeyUp still sees Ctrl+A.
        const Qt::KeyboardModifiers modifiers = keyEvent->modifiers() | modifiersAtPress_.take(key);
        if (child)
            child->FormKeyUp(watched, key, modifiers);
        // A screen consumes a key by setting it to 0.
        return key == 0;
    }
    modifiersAtPress_.insert(key, keyEvent->modifiers() & chordModifiers);
    if (child)
        child->FormKeyDown(watched, key, keyEvent->modifiers());
    if (key == 0)
        return true;
    // Tab stepping comes after the screen's FormKeyDown, so a screen can consume Ctrl+Tab first.
    if (const int step = TabStepOfKey(key, keyEvent->modifiers())) {
        StepTab(step);
        return true;
    }
    // Alt and Ctrl keys are commands (menu accelerators, Ctrl+F11), and Tab
    // and Shift+Tab move the focus: none of them is a typed character.
    const bool command = keyEvent->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
    const bool movesFocus = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (FOnFormKeyPress && !command && !movesFocus && !keyEvent->text().isEmpty()) {
        QChar typed = keyEvent->text().at(0);
        FOnFormKeyPress(watched, typed);
        // The handler consumes the typed character by setting it to null.
        if (typed.isNull())
            return true;
    }
    return false;
}

// ----------------------------------------------------------------- closing

bool TMainForm::FormCloseQuery()
{
    try {
        if (child)
            child->FormCloseQuery();
        return SaveSettings();
    } catch (const EUnsavedWorkError& e) {
        HandleAppException(this, e);
        // Unsaved work: the box asks, with No as the default button.
        return MessageDialog(QString(), QStringLiteral("Your changes have not been saved.  Close Zentrimo anyway?"),
                             TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrNo,
                             0) == mrYes;
    } catch (const std::exception& e) {
        HandleAppException(this, e);
        // Any other error is reported and the window still closes.
        return true;
    }
}

void TMainForm::FormClose()
{
    RemoveExceptHandler();
    FreeChild();
    if (databaseOpen_) {
        CloseAreaDatabase();
        databaseOpen_ = false;
    }
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // As under a modal window, whose window system refuses the close: the
    // screen at work and the database it reads stay until the work ends.
    if (ProgramBusy()) {
        event->ignore();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // Quits the event loop once the close is accepted and the screen and database are gone.
    QCoreApplication::quit();
}
