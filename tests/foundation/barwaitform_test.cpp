#include "foundation/widgets/barwaitform.h"
#include "support/modaldriver.h"
#include "support/postedevents.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(BarWaitForm, CancelSetsTheFlagAndEveryDisabledWindowComesBack)
{
    QWidget main;
    QWidget dialog;
    ASSERT_TRUE(ShowActive(main));

    ShowWaitForm(QStringLiteral("Loading area data index.\rPlease wait."), &main, true);
    TBarWaitForm* form = BarWaitForm();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Please Wait..."));
    EXPECT_EQ(form->MesLabel->text(), QStringLiteral("Loading area data index.\rPlease wait."));
    EXPECT_EQ(form->ProgressBar->value(), 0);
    EXPECT_TRUE(form->CancelBtn->isVisible());
    EXPECT_FALSE(form->WaitCancelled);
    EXPECT_FALSE(main.isEnabled());

    SetWaitProgress(40, true);
    QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
    EXPECT_TRUE(form->WaitCancelled);

    // A second call changes the message and the button, keeps bar and flag,
    // and the window it names comes back too.
    ShowWaitForm(QStringLiteral("Generating Exports"), &dialog, false);
    EXPECT_EQ(BarWaitForm(), form);
    EXPECT_EQ(form->MesLabel->text(), QStringLiteral("Generating Exports"));
    EXPECT_FALSE(form->CancelBtn->isVisible());
    EXPECT_EQ(form->ProgressBar->value(), 40);
    EXPECT_TRUE(form->WaitCancelled);
    EXPECT_FALSE(dialog.isEnabled());

    HideWaitForm();
    EXPECT_EQ(BarWaitForm(), nullptr);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(dialog.isEnabled());

    // The next window starts without the cancel of the last.
    ShowWaitForm(QStringLiteral("Again"), nullptr, true);
    EXPECT_FALSE(BarWaitForm()->WaitCancelled);
    QTest::keyClick(BarWaitForm(), Qt::Key_Escape);
    EXPECT_TRUE(BarWaitForm()->WaitCancelled);
    BarWaitForm()->close(); // the window cannot be closed by the user
    EXPECT_TRUE(BarWaitForm()->isVisible());
    HideWaitForm();
}

// Enter on the focused Cancel presses it, as on any button of the desktop;
// a Return still held down from the key that started the work (its
// auto-repeat) does not cancel what it just started.
TEST(BarWaitForm, EnterOnTheFocusedCancelPressesIt)
{
    struct Case {
        const char* what;
        int key;
        bool autoRepeat;
        bool cancels;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, false, true},
        {"Enter of the number pad", Qt::Key_Enter, false, true},
        {"Return held down", Qt::Key_Return, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowWaitForm(QStringLiteral("Sending E-Mail"), nullptr, true);
        TBarWaitForm* form = BarWaitForm();
        ASSERT_TRUE(ShowActive(*form));
        form->CancelBtn->setFocus();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QStringLiteral("\r"), c.autoRepeat);
        QApplication::sendEvent(form->focusWidget(), &press);
        EXPECT_EQ(form->WaitCancelled, c.cancels);
        HideWaitForm();
    }
}

TEST(BarWaitForm, TheSamePositionDoesNothing)
{
    ShowWaitForm(QStringLiteral("Printing"), nullptr, false);
    SetWaitProgress(10, true);
    DeliverPostedEvents();
    PaintCounter counter;
    BarWaitForm()->installEventFilter(&counter);
    SetWaitProgress(10, true);
    DeliverPostedEvents();
    EXPECT_EQ(counter.paints, 0);
    SetWaitProgress(11, false);
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(BarWaitForm()->ProgressBar->value(), 11);
    HideWaitForm();
    // Without a window nothing moves, and nothing fails.
    SetWaitProgress(50, true);
}

TEST(BarWaitForm, HideWithoutAWindowOnlyLetsEventsRun)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    HideWaitForm();
    EXPECT_TRUE(ran);
    EXPECT_EQ(BarWaitForm(), nullptr);
}

} // namespace

namespace {

// Non-visual work shows this window through TWaitProgress; a Cancel counts
// only while the window shows.
TEST(BarWaitForm, WorkWithoutWidgetsShowsItThroughItsPresenter)
{
    WidgetProgressPresenter presenter;
    SetProgressPresenter(&presenter);
    QWidget main;
    ASSERT_TRUE(ShowActive(main));
    {
        TWaitProgress wait(QStringLiteral("Loading SOC description data.\rPlease wait."), true);
        ASSERT_TRUE(BarWaitForm());
        EXPECT_EQ(BarWaitForm()->MesLabel->text(), QStringLiteral("Loading SOC description data.\rPlease wait."));
        EXPECT_FALSE(main.isEnabled()) << "the active window waits";
        wait.Step(1, 3);
        EXPECT_EQ(BarWaitForm()->ProgressBar->value(), 33);
        EXPECT_FALSE(WaitCancelRequested());
        BarWaitForm()->CancelBtn->click();
        EXPECT_TRUE(WaitCancelRequested());
    }
    EXPECT_FALSE(BarWaitForm());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(WaitCancelRequested()) << "no later work sees the Cancel";
    SetProgressPresenter(nullptr);
    TWaitProgress unseen(QStringLiteral("nobody sees this"), true);
    EXPECT_FALSE(BarWaitForm());
    EXPECT_FALSE(WaitCancelRequested());
}

} // namespace
