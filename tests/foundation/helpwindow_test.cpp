/*
 * Tests the shared help window through ShowHelpWindow, CurrentHelpWindow and FreeHelpWindow, using
 * two small help pages written to a test folder. Web links are routed to a recording URL opener
 * instead of the desktop, and message boxes go to a scripted presenter. The tests cover topic
 * links and history, the keys that close the window and a missing topic. They also cover how the
 * window behaves beside modal dialogs: BlockedState watches whether Qt blocks it, and WhenModal
 * runs code while a dialog is modal.
 */
#include "foundation/shellexec.h"
#include "foundation/widgets/helpwindow.h"
#include "support/modaldriver.h"
#include "support/postedevents.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"

#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

class HelpWindow : public ::testing::Test {
protected:
    HelpWindow()
    {
        // The contents page links to a second topic, to a web address and to 4242.html, a topic
        // that is never written.
        contents = folder.WriteFile(QStringLiteral("program/help/5005.html"),
                                    "<html><head><title>Zentrimo Help: Contents</title></head><body>"
                                    "<p><a href=\"5015.html\">Two City Comparison</a> "
                                    "<a href=\"https://www.qel.example/glossary\">Glossary</a> "
                                    "<a href=\"4242.html\">Gone</a></p></body></html>");
        twoCity = folder.WriteFile(QStringLiteral("program/help/5015.html"),
                                   "<html><head><title>Zentrimo Help: Two City Comparison</title></head>"
                                   "<body><p>Picking cities</p></body></html>");
        // Records each address handed to the desktop and reports it as opened, so no browser
        // starts.
        SetUrlOpener([this](const QUrl& url) {
            desktop << url;
            return true;
        });
    }
    ~HelpWindow() override
    {
        // Frees the shared window so each test starts without one, then replaces the recording
        // opener, which captures this.
        FreeHelpWindow();
        SetUrlOpener({});
    }
    // The page shown, as a local file path comparable with the paths WriteFile returned.
    static QString Shown(const THelpWindow* window) { return window->Browser->source().toLocalFile(); }

    TestFolder folder;
    ScriptedPresenter boxes;
    QString contents, twoCity;
    QList<QUrl> desktop;
};

TEST_F(HelpWindow, ShowsTopicsWithHistoryInOneWindow)
{
    ShowHelpWindow(contents);
    THelpWindow* window = CurrentHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Shown(window), contents);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zentrimo Help: Contents"));
    EXPECT_FALSE(window->BackButton->isEnabled());

    // A link to another topic opens it in the same window.
    Q_EMIT window->Browser->anchorClicked(QUrl(QStringLiteral("5015.html")));
    EXPECT_EQ(Shown(window), twoCity);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zentrimo Help: Two City Comparison"));
    // Following a link adds to the history: Back is enabled, and Forward is enabled after going
    // back.
    EXPECT_TRUE(window->BackButton->isEnabled());
    window->BackButton->click();
    EXPECT_EQ(Shown(window), contents);
    EXPECT_TRUE(window->ForwardButton->isEnabled());
    window->ForwardButton->click();
    EXPECT_EQ(Shown(window), twoCity);

    // A web address goes to the desktop's browser; the page stays.
    Q_EMIT window->Browser->anchorClicked(QUrl(QStringLiteral("https://www.qel.example/glossary")));
    EXPECT_EQ(desktop, QList<QUrl>{QUrl(QStringLiteral("https://www.qel.example/glossary"))});
    EXPECT_EQ(Shown(window), twoCity);

    // The next topic reuses the window, also after it was closed.
    window->close();
    ShowHelpWindow(contents);
    EXPECT_EQ(CurrentHelpWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Shown(window), contents);
    // History survives the close because the same window object is shown again.
    EXPECT_TRUE(window->BackButton->isEnabled()) << "the history is kept";
}

TEST_F(HelpWindow, EscapeAndCtrlWCloseIt)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_W, Qt::ControlModifier}};
    // Both keys are sent to the browser, which holds focus, not to the window itself.
    for (const auto& k : keys) {
        SCOPED_TRACE(QKeySequence(int(k.key) | int(k.modifiers)).toString().toStdString());
        ShowHelpWindow(contents);
        THelpWindow* window = CurrentHelpWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ShowActive(*window));
        window->Browser->setFocus();
        QTest::keyClick(window->Browser, k.key, k.modifiers);
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(HelpWindow, AMissingTopicIsSaidToBeMissing)
{
    ShowHelpWindow(contents);
    THelpWindow* window = CurrentHelpWindow();
    ASSERT_NE(window, nullptr);
    Q_EMIT window->Browser->anchorClicked(QUrl(QStringLiteral("4242.html")));
    // The page does not change, and exactly one message names the missing file.
    EXPECT_EQ(Shown(window), contents);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].contains(QStringLiteral("4242.html")));
}

// Whether an open modal window blocks a window (it then takes no input), as
// the window is told.
class BlockedState : public QObject {
public:
    // Filters the window's events; Qt sends WindowBlocked and WindowUnblocked to a window when a
    // modal window starts or stops blocking it.
    explicit BlockedState(QWidget& window) { window.installEventFilter(this); }
    bool blocked = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowBlocked)
            blocked = true;
        else if (event->type() == QEvent::WindowUnblocked)
            blocked = false;
        // Returns false so the events still reach the window.
        return false;
    }
};

TEST_F(HelpWindow, OpenedFromADialogItWorksBesideIt)
{
    QDialog dialog;
    bool besideIt = false;
    // Runs while dialog.exec() below holds the dialog modal, so the help is opened from inside it.
    WhenModal<QDialog>([&](QDialog* modal) {
        ShowHelpWindow(twoCity);
        ASSERT_NE(CurrentHelpWindow(), nullptr);
        const BlockedState state(*CurrentHelpWindow());
        // The block state events are posted, so they are delivered before state is read.
        DeliverPostedEvents();
        // The dialog's modality does not block it.
        besideIt = CurrentHelpWindow()->isWindow() && CurrentHelpWindow()->isVisible() && !state.blocked;
        // Rejecting ends the exec() call below.
        modal->reject();
    });
    dialog.exec();
    EXPECT_TRUE(besideIt);
    // The dialog closed: the help stays open, a window of its own.
    ASSERT_NE(CurrentHelpWindow(), nullptr);
    // No parent after the dialog closes, so the help window was not tied to it.
    EXPECT_EQ(CurrentHelpWindow()->parentWidget(), nullptr);
    EXPECT_TRUE(CurrentHelpWindow()->isVisible());
    EXPECT_EQ(Shown(CurrentHelpWindow()), twoCity);
}

// Help opened over a dialog of a dialog goes back to the outer dialog when
// the inner one closes; whichever closes first, dialog or help, the help
// window outlives them and holds on to neither.
TEST_F(HelpWindow, FollowsTheModalWindowsItWasOpenedOverInEveryOrder)
{
    const struct {
        const char* what;
        bool helpClosedFirst;
    } orders[] = {{"the dialogs close first", false}, {"the help closes first", true}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.what);
        // Heap dialogs so each can be destroyed at a chosen point; inner is a child of outer.
        auto outer = std::make_unique<QDialog>();
        auto inner = std::make_unique<QDialog>(outer.get());
        // Created inside the inner callback and kept here so it can still be read after both
        // dialogs are gone.
        std::unique_ptr<BlockedState> state;
        // Both start true, so a callback that never runs fails the test.
        bool blockedOverInner = true;
        bool blockedOverOuterAfterInner = true;
        WhenModal<QDialog>([&](QDialog* first) {
            WhenModal<QDialog>([&](QDialog* second) {
                ShowHelpWindow(twoCity);
                state = std::make_unique<BlockedState>(*CurrentHelpWindow());
                DeliverPostedEvents();
                blockedOverInner = state->blocked;
                if (order.helpClosedFirst)
                    CurrentHelpWindow()->close();
                second->reject();
            });
            inner->exec();
            // Freed at once, as a dialog on the stack is.
            inner.reset();
            DeliverPostedEvents();
            // With the inner dialog gone only outer is modal; while still shown, the help must not
            // be blocked by it.
            blockedOverOuterAfterInner = CurrentHelpWindow() && CurrentHelpWindow()->isVisible() && state->blocked;
            first->reject();
        });
        outer->exec();
        outer.reset();
        // With outer gone too, delivering posted events lets the help window react before the
        // checks.
        DeliverPostedEvents();
        EXPECT_FALSE(blockedOverInner);
        EXPECT_FALSE(blockedOverOuterAfterInner) << "the outer dialog blocks it";
        ASSERT_NE(CurrentHelpWindow(), nullptr) << "the help window went with a dialog";
        // Still visible only if it was not closed inside the inner dialog.
        EXPECT_EQ(CurrentHelpWindow()->isVisible(), !order.helpClosedFirst);
        // Shown again with no dialog open, it is a window of its own.
        ShowHelpWindow(contents);
        DeliverPostedEvents();
        EXPECT_TRUE(CurrentHelpWindow()->isVisible());
        EXPECT_FALSE(state->blocked);
        EXPECT_EQ(Shown(CurrentHelpWindow()), contents);
        // The filter is removed before the window is closed and reused by the next order.
        state.reset();
        CurrentHelpWindow()->close();
    }
}

// Closed (Escape), the help window gives the keyboard back to the window
// it was opened from: nothing else would on a desktop without a window
// manager.
TEST_F(HelpWindow, ClosedItGivesTheKeyboardBackToTheWindowItWasOpenedFrom)
{
    // A window whose line edit holds the keyboard before the help opens.
    QWidget main;
    auto* box = new QLineEdit(&main);
    ASSERT_TRUE(ShowActive(main));
    box->setFocus();
    ShowHelpWindow(contents);
    // Waits for the help to become active, so closing it has to hand the keyboard back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(CurrentHelpWindow()));
    CurrentHelpWindow()->close();
    // Allows two seconds for the focus to return to the line edit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }, 2000));

    QDialog dialog;
    auto* dialogBox = new QLineEdit(&dialog);
    bool back = false;
    // Same check inside a modal dialog, with the focused box in the dialog.
    WhenModal<QDialog>([&](QDialog* shown) {
        dialogBox->setFocus();
        ShowHelpWindow(twoCity);
        // The close is checked only if the help became active; otherwise back stays false and the
        // test fails.
        if (QTest::qWaitForWindowActive(CurrentHelpWindow())) {
            CurrentHelpWindow()->close();
            back = QTest::qWaitFor([&] { return QApplication::focusWidget() == dialogBox; }, 2000);
        }
        shown->reject();
    });
    dialog.exec();
    EXPECT_TRUE(back);
}

} // namespace
