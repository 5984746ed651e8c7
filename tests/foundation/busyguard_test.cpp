/*
 * Checks the busy state. TBusyGuard objects nest, ProgramBusy reports whether any guard is alive,
 * and WhenNotBusy queues calls that the event loop runs once no guard remains. An open message box
 * counts as busy. Guards built with DisableMainWindow turn main-window input off at the first such
 * guard and back on at the last, through the switch given to SetMainWindowInputSwitch.
 */
#include "foundation/busyguard.h"
#include "foundation/messagedialog.h"
#include "support/postedevents.h"
#include "support/scriptedpresenter.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

TEST(BusyGuard, AMessageBoxCountsWhileItIsOpenWhateverShowsIt)
{
    ScriptedPresenter boxes;
    std::optional<bool> busyUnderTheBox;
    // The callback runs while the box is open, so it records the busy state as seen from inside
    // MessageDialog.
    boxes.WhileNextBoxOpen([&] { busyUnderTheBox = ProgramBusy(); });
    EXPECT_FALSE(ProgramBusy());
    MessageDialog(QString(), QStringLiteral("Saved."), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
    EXPECT_EQ(busyUnderTheBox, std::optional<bool>(true));
    EXPECT_FALSE(ProgramBusy());
}

TEST(BusyGuard, WaitingCallsRunFromTheEventLoopAfterTheLastGuardInTheirOrder)
{
    QStringList ran;
    auto context = std::make_unique<QObject>();
    {
        const TBusyGuard outer;
        {
            const TBusyGuard inner;
            WhenNotBusy(nullptr, [&] { ran << QStringLiteral("first"); });
            // A call tied to a context object is dropped if that object is destroyed before the
            // call runs, so "gone" never appears.
            WhenNotBusy(context.get(), [&] { ran << QStringLiteral("gone"); });
        }
        DeliverPostedEvents();
        EXPECT_TRUE(ran.isEmpty()) << "the outer guard still lives";
        WhenNotBusy(nullptr, [&] { ran << QStringLiteral("second"); });
    }
    context.reset();
    // Destroying the last guard does not run the queued calls directly; they wait for posted
    // events.
    EXPECT_TRUE(ran.isEmpty()) << "not inside the frame that held the guard";
    DeliverPostedEvents();
    EXPECT_EQ(ran, QStringList({QStringLiteral("first"), QStringLiteral("second")}));

    // Not busy: the call still waits for the event loop.
    WhenNotBusy(nullptr, [&] { ran << QStringLiteral("idle"); });
    EXPECT_EQ(ran.size(), 2);
    DeliverPostedEvents();
    EXPECT_EQ(ran.last(), QStringLiteral("idle"));
}

TEST(BusyGuard, ACallThatMakesTheProgramBusyAgainLetsTheRestWait)
{
    QStringList ran;
    std::unique_ptr<TBusyGuard> longWork;
    {
        const TBusyGuard box;
        // The first call creates a new guard, so the second call stays queued until that guard is
        // reset.
        WhenNotBusy(nullptr, [&] {
            ran << QStringLiteral("starts work");
            longWork = std::make_unique<TBusyGuard>();
        });
        WhenNotBusy(nullptr, [&] { ran << QStringLiteral("after the work"); });
    }
    DeliverPostedEvents();
    EXPECT_EQ(ran, QStringList{QStringLiteral("starts work")});
    longWork.reset();
    DeliverPostedEvents();
    EXPECT_EQ(ran, QStringList({QStringLiteral("starts work"), QStringLiteral("after the work")}));
}

TEST(BusyGuard, TheMainWindowIsDisabledFromTheFirstDisablingGuardToTheLast)
{
    QList<bool> switched;
    SetMainWindowInputSwitch([&](bool enabled) { switched << enabled; });
    {
        const TBusyGuard printing(TBusyGuard::DisableMainWindow);
        {
            // A guard without the flag neither disables nor re-enables input, and a nested
            // disabling guard adds no switch.
            const TBusyGuard box;
            const TBusyGuard preparing(TBusyGuard::DisableMainWindow);
        }
        EXPECT_EQ(switched, QList<bool>{false}) << "still printing";
    }
    EXPECT_EQ(switched, QList<bool>({false, true}));
    // An empty switch is set back so that later tests do not call into this lambda.
    SetMainWindowInputSwitch({});
}

} // namespace
