#pragma once
// The main window: it loads the area database and the settings at start-up
// behind the splash screen, then hosts exactly one tab screen at a time in
// its tab area, switches screens when the tab changes, previews keys for
// the current screen, offers the menus whose commands act on that screen,
// and on closing saves the settings and frees the area database.

#include "platform/exceptions.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QTabBar>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QStatusBar;
class TChildForm;
class TInstanceGuard;

// The area data belong to another quarterly update than the program.
class EDataFilesDate : public Exception {
public:
    EDataFilesDate() : Exception(QString()) {}
};

// Raised by a settings save function whose failure leaves the user's work
// unsaved: closing the program then asks before the work is lost.
class EUnsavedWorkError : public Exception {
    using Exception::Exception;
};

// A tab of the main window: its caption, how its screen is made and the
// rules for entering it. The program registers its tabs before the window
// is made (src/app), in the order of the tab row; the window knows none of
// them. A tab without a create is disabled. (Every member has an
// initializer, so a registration names only what it sets.)
struct TTabScreenClass {
    // Also the screen's name in usage records and in questions.
    QString caption{};
    std::function<TChildForm*(QWidget* parent)> create{};
    // Asked before every change to the tab, however it is chosen (a click,
    // the keyboard, another program's request), and before the program
    // starts on it: false refuses the tab. None: always allowed.
    std::function<bool()> mayEnter{};
    // What the user is told when mayEnter refuses a change they asked for
    // (it may depend on why); none or empty: nothing.
    std::function<QString()> refusal{};
    // Must pass before the screen is built on a tab change (its data, which
    // it may ask for); none: nothing to check.
    std::function<bool()> buildChecks{};
    // Whether the program's start arguments (its name first) ask for this
    // tab to be the first one shown; none: never.
    std::function<bool(const QStringList& arguments)> startArgument{};
    // Must pass, without asking, for the tab to be the first one shown when
    // the arguments ask for it (and mayEnter too); none: nothing to check.
    std::function<bool()> startChecks{};
    // Run whenever the main window goes back to the last tab after a
    // refused or failed change, with the screen shown (none: none is).
    std::function<void(TChildForm* shown)> restoreHook{};
};

// The registered tabs, in the order of the tab row.
std::vector<TTabScreenClass>& TabScreenClasses();
TTabScreenClass& TabScreenClass(int tab);

// Whether a change of the tab asks the guard of a user's change first.
enum class TTabChangeGuard { Asked, NotAsked };

// Handler a screen installs for the key presses the main window previews;
// setting Key to a null character consumes it.
using TFormKeyPressEvent = std::function<void(QObject* sender, QChar& key)>;

// The main menus a screen adds items of its own to.
enum class TMainMenuId { File, Edit, View };

// Items of the main menu that the shown screen may take over: its handler
// runs instead of the item's own until the screen closes.
enum class TSharedMenuItem {
    BaseCity,
    DestinationCity,
    // The whole "&Copy To Clipboard" item: its two sub-items make way for
    // one command of the screen's own (a picture, rich text).
    CopyToClipboard,
    ReliabilityStatistics,
};
constexpr size_t kSharedMenuItemCount = 4;

// What a shared item does while no screen holds it; the program registers
// it at start (src/app). None: nothing.
std::function<void()>& SharedItemUnheld(TSharedMenuItem item);

// Main-menu commands that open a dialog or program of their own. The
// program registers them at start (src/app); an item whose command is not
// registered stays disabled.
enum class TMenuCommand {
    UserDefinedAverage,
    SalarySurveys,
    LoadLibrary,
    PlatformLocation,
    ProxyServerSetup,
    RestoreDeletedAverages,
    InstallationInformation,
    About,
    Count
};

struct TMenuCommandHandler {
    std::function<void()> run;
    // Asked whenever the item's menu opens; none: always enabled.
    std::function<bool()> enabled;
};

TMenuCommandHandler& MenuCommand(TMenuCommand command);

// The tab row.
class TMainTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TMainTabBar(QWidget* parent = nullptr);
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm();
    ~TMainForm() override;

    // The start-up: proxy settings, the data date and its check, the
    // splash, the area database and the settings, the first tab. Arguments:
    // the command line, the program's name first. False: the program must
    // end (the reason was shown).
    bool FormCreate(const QStringList& arguments);
    // What the start-up leaves until the window first shows: the program's
    // settings key made on a first start, the update check and the record
    // of the program folder for the maker's other programs.
    void FinishStartUp();

    TChildForm* child = nullptr;
    // Gets typed characters only: no key held with Alt or Ctrl.
    TFormKeyPressEvent FOnFormKeyPress;
    int LastTabIndex = 0;
    bool InTabControl1Change = false;
    bool AllowTabControlChange = false;
    int MaxWidth = 640;

    QWidget* TabControl1 = nullptr;
    TMainTabBar* Tabs = nullptr;
    QWidget* ScreenArea = nullptr;
    QStatusBar* StatusBar = nullptr;
    std::array<QLabel*, 3> StatusPanels{};

    QMenu* FileMenu = nullptr;
    QAction* PrintItem = nullptr;
    QAction* ExportToPDF = nullptr;
    QAction* EMailCurrentScreen = nullptr;
    QAction* ExitItem = nullptr;
    QMenu* EditMenu = nullptr;
    QAction* BaseCity = nullptr;
    QAction* DestinationCity = nullptr;
    QAction* UserDefinedAverage = nullptr;
    QMenu* CopyToClipboardMenu = nullptr;
    QAction* ForSpreadsheets = nullptr;
    QAction* ForTextFiles = nullptr;
    // Shown instead of the sub-menu while a screen has taken it over.
    QAction* CopyToClipboardItem = nullptr;
    QMenu* ViewMenu = nullptr;
    QAction* SalarySurveys = nullptr;
    QAction* ReliabilityStatistics = nullptr;
    QAction* ViewMethodology = nullptr;
    QMenu* OptionsMenu = nullptr;
    QMenu* FilterAreasMenu = nullptr;
    std::array<QAction*, 7> FilterItems{};
    QMenu* LibraryMenu = nullptr;
    QAction* LoadLibrary = nullptr;
    QAction* PlatformLocation = nullptr;
    QMenu* InternetMenu = nullptr;
    QAction* VisitWebSite = nullptr;
    QAction* CheckForUpdates = nullptr;
    QAction* AutomaticUpdates = nullptr;
    QAction* ProxyServerSetup = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* OnCurrentScreen = nullptr;
    QAction* Contents = nullptr;
    QAction* HelpMethodology = nullptr;
    QAction* HowToOrder = nullptr;
    QAction* RestoreDeletedAverages = nullptr;
    QAction* CourseCrosswalk = nullptr;
    QAction* Tutorial = nullptr;
    QAction* TechnicalSupport = nullptr;
    QAction* Glossary = nullptr;
    QAction* LicenseAgreement = nullptr;
    QAction* InstallationInformation = nullptr;
    QAction* AboutItem = nullptr;
    QAction* AboutQel = nullptr;

    // The tab whose screen is shown or being built.
    int TabIndex() const;
    // Every change of the tab goes through here, whatever asks for it: a
    // click, the keyboard, another program's message, a command of the
    // program, the first activation. While the program is busy (a modal
    // window open, a screen at work: ProgramBusy) nothing may replace the
    // screen: the change waits and is carried out once the program is free
    // again, and a later request replaces a waiting one (the last wins).
    // When it is carried out, the guard of a user's change
    // (TabControl1Changing) decides first where Guard asks for it; a hidden
    // window only selects the tab (its first activation builds the screen).
    void RequestTabChange(int tab, TTabChangeGuard guard);
    // Chooses the tab Step places to the right (left when negative), round
    // the row, as a click on it would (Ctrl+Tab, Ctrl+PageDown).
    void StepTab(int step);
    // The guard a user's change asks first: false refuses it (the tab's
    // own rule tells the user why).
    bool TabControl1Changing(int newIndex);
    // Builds the first screen when there is none yet, and brings the
    // window to the front when no window of the program is active.
    void FormActivate();
    // Another program's tab switch ("QVB" and a tab digit).
    void CopyDataReceived(const QString& text);
    // A second start brings this window forward; other programs' tab
    // switches arrive through the same guard.
    void ListenToOtherInstances(TInstanceGuard* guard);

    // The caption of the current tab, under which usage is recorded.
    QString ScreenName() const;
    // Records the base and destination cities; only the last record asks
    // for the records to be sent when FlushBuffer is set.
    void PostActivity(bool FlushBuffer);
    void ClipboardMessage();

    // The close sequence: the screen's close query, then the settings
    // saved; false keeps the program running.
    bool FormCloseQuery();
    void FormClose();

    // Enables every menu item the program offers, for a new screen.
    void EnableAllMenuItems();
    // False for the items whose commands the program does not offer: not
    // registered, or not now.
    bool MenuItemAvailable(QAction* item) const;

    // What a screen holds of the main window while it is shown (see
    // TChildForm); ReleaseScreenItems gives all of it back.
    QMenu* MainMenu(TMainMenuId menu) const;
    void TakeOverMenuItem(TSharedMenuItem item, QObject* screen, std::function<void()> handler);
    // Enables or disables a shared item that Screen has taken over; an item
    // it does not hold is left alone.
    void EnableTakenItem(TSharedMenuItem item, QObject* screen, bool enabled);
    // The widest the window may be; a window wider than a new limit shrinks.
    void SetMaxWidth(int width);
    // The widest the window may be and its width: a screen with more
    // columns widens the window too.
    void SetWidthAndMaxWidth(int width);
    void InstallKeyPressHandler(QObject* screen, TFormKeyPressEvent handler);
    void ReleaseScreenItems(QObject* screen);

    // The update check's menu item: caption and state from "DisableUpdates".
    void ReadUpdateMenuState();
    void AutomaticUpdatesClick();
    void CheckForUpdatesClick();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMenus();
    void CreateTabArea();
    QAction* AddItem(QMenu* menu, const QString& caption, std::function<void()> onClick);
    QAction* AddCommandItem(QMenu* menu, const QString& caption, TMenuCommand command);
    void UpdateCommandItems(QMenu* menu);
    QAction* SharedItem(TSharedMenuItem item) const;
    void RunSharedItem(TSharedMenuItem item);
    void MarkUnavailable(QAction* item);
    void CurrentTabChanged(int index);
    // Selects a tab without running the tab change.
    void SetTabIndex(int index);
    // A change RequestTabChange lets through.
    void CarryOutTabChange(int tab, TTabChangeGuard guard);
    // Replaces the current screen by the screen of the current tab.
    void TabControl1Change();
    bool BuildChecksPass(int tab);
    void RestoreLastTab();
    void CreateTabScreen();
    // The screen leaves the window at once and is freed once every call on
    // its stack has returned (from the event loop).
    void FreeChild();
    // At the end, when no event loop runs any more: what FreeChild left is
    // freed at once.
    void FreeRetiredScreens();
    // Disables the main window for a TBusyGuard, and enables it again with
    // its activation and focus back where they were.
    void SwitchInput(bool enabled);
    int FirstTab(const QStringList& arguments) const;
    // The tab's own rule (TTabScreenClass::mayEnter); Tell: its refusal is
    // shown.
    bool MayEnter(int tab, bool tell) const;
    void RunStartUpUpdate();
    void EditCopyToClipboard(QChar separator);
    void KeepWithinMaxWidth();
    // The current screen's help topic (Help, On Current Screen; F1).
    void ShowCurrentScreenHelp();

    QList<QAction*> unavailable_;
    QHash<QAction*, TMenuCommand> commandItems_;
    // The modifiers held when each key now down was pressed: a chord let go
    // modifier first (Ctrl before F11) still reaches the screen as the chord.
    QHash<int, Qt::KeyboardModifiers> modifiersAtPress_;
    // The screen that took an item over, and its handler.
    struct TTakenItem {
        QObject* screen = nullptr;
        std::function<void()> handler;
    };
    std::array<TTakenItem, kSharedMenuItemCount> taken_;
    QObject* keyPressOwner_ = nullptr;
    QActionGroup* filterGroup_ = nullptr;
    // A change that waits for the program to be free.
    struct TTabRequest {
        int tab;
        TTabChangeGuard guard;
    };
    std::optional<TTabRequest> waitingTab_;
    // Screens replaced but not yet freed.
    QList<QPointer<TChildForm>> retired_;
    QPointer<QWidget> focusBeforeDisabled_;
    bool activeBeforeDisabled_ = false;
    int shownTabIndex_ = 0;
    int childTab_ = -1;
    bool databaseOpen_ = false;
    bool activationPending_ = false;
    bool finishPending_ = false;
};

// The one main window; none before it is created and after it is freed.
extern TMainForm* MainForm;

// Moves every item of MenuFrom, first to last, into MenuTo at positions
// Pos, Pos + 1, ...; they stay owned by whoever owned them.
void InsInMainMenu(QMenu* menuFrom, QMenu* menuTo, int pos);

// The tab another program's text asks for, of a row of TabCount tabs: it
// must begin with "QVB" in any letter case and hold more than four
// characters; a fifth character that is a digit names that tab (none, -1,
// past the row's end), any other character tab 0.
int CopyDataTabIndex(const QString& text, int tabCount);

// The tab a key moves to, as in every tabbed window: 1 for the next
// (Ctrl+Tab, Ctrl+PageDown), -1 for the previous (Ctrl+Shift+Tab,
// Ctrl+PageUp), 0 for any other key.
int TabStepOfKey(int key, Qt::KeyboardModifiers modifiers);
// The first of Count tabs that Usable takes, Step by Step from Current
// round the row (Current itself last of all); -1 when it takes none.
int TabRoundFrom(int current, int step, int count, const std::function<bool(int)>& usable);

// The main window's settings procedures; it keeps no settings of its own.
void MainFormLoadSettings();
bool MainFormSaveSettings();
