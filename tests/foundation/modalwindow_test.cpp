#include "foundation/busyguard.h"
#include "foundation/widgets/modalwindow.h"
#include "support/modaldriver.h"

#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with two boxes; the second has the focus.
struct TwoBoxes {
    explicit TwoBoxes(QWidget& window)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first = new QLineEdit);
        layout->addWidget(second = new QLineEdit);
    }
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
};

class ModalWindows : public ::testing::Test {
protected:
    ModalWindows() : mainBoxes(main) { SetProgramMainWindow(&main); }
    ~ModalWindows() override { SetProgramMainWindow(nullptr); }

    QWidget main;
    TwoBoxes mainBoxes;
};

// Records the order windows are raised in.
class RaiseOrder : public QObject {
public:
    explicit RaiseOrder(std::initializer_list<QWidget*> windows)
    {
        for (QWidget* window : windows)
            window->installEventFilter(this);
    }
    QList<QObject*> raised;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            raised << watched;
        return false;
    }
};

TEST_F(ModalWindows, OpenOverTheirOwnerCountAndGiveActivationAndFocusBack)
{
    ASSERT_TRUE(ShowActive(main));
    mainBoxes.second->setFocus();
    QDialog outer;
    TwoBoxes outerBoxes(outer);
    QDialog inner;
    struct {
        QWidget* owner = nullptr;
        bool busy = false;
        QWidget* activeAfter = nullptr;
        QWidget* focusAfter = nullptr;
    } outerSeen, innerSeen;

    WhenModal<QDialog>([&](QDialog* shown) {
        outerSeen.owner = shown->parentWidget();
        outerSeen.busy = ProgramBusy();
        // A window opened from the dialog opens over the dialog.
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
        outerBoxes.second->setFocus();
        WhenModal<QDialog>([&](QDialog* innermost) {
            innerSeen.owner = innermost->parentWidget();
            innerSeen.busy = ProgramBusy();
            innermost->accept();
        });
        RunModal(inner);
        (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == shown; }, 2000);
        innerSeen.activeAfter = QApplication::activeWindow();
        innerSeen.focusAfter = QApplication::focusWidget();
        shown->accept();
    });
    RunModal(outer);
    (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 2000);
    outerSeen.activeAfter = QApplication::activeWindow();
    outerSeen.focusAfter = QApplication::focusWidget();

    EXPECT_EQ(outerSeen.owner, &main);
    EXPECT_EQ(innerSeen.owner, &outer);
    EXPECT_TRUE(outerSeen.busy);
    EXPECT_TRUE(innerSeen.busy);
    EXPECT_FALSE(ProgramBusy());
    EXPECT_EQ(innerSeen.activeAfter, &outer);
    EXPECT_EQ(innerSeen.focusAfter, outerBoxes.second);
    EXPECT_EQ(outerSeen.activeAfter, &main);
    EXPECT_EQ(outerSeen.focusAfter, mainBoxes.second);
}

TEST_F(ModalWindows, ADisabledMainWindowOwnsNone)
{
    // A child window of a disabled window is disabled with it: the box
    // could never be answered.
    main.show();
    main.setEnabled(false);
    QDialog box;
    bool usable = false;
    WhenModal<QDialog>([&](QDialog* shown) {
        usable = shown->isEnabled();
        shown->accept();
    });
    RunModal(box);
    EXPECT_TRUE(usable);
    EXPECT_NE(box.parentWidget(), &main);
}

TEST_F(ModalWindows, ASecondStartBringsTheProgramForwardWithItsModalWindowsOnTop)
{
    ASSERT_TRUE(ShowActive(main));
    QDialog outer;
    QDialog inner;
    QList<QObject*> raised;
    QWidget* active = nullptr;
    WhenModal<QDialog>([&](QDialog* shown) {
        WhenModal<QDialog>([&](QDialog* innermost) {
            RaiseOrder order{&main, &outer, &inner};
            ActivateAppWindow(&main);
            (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == innermost; }, 2000);
            raised = order.raised;
            active = QApplication::activeWindow();
            innermost->accept();
        });
        RunModal(inner);
        shown->accept();
    });
    RunModal(outer);
    EXPECT_EQ(raised, QList<QObject*>({&main, &outer, &inner})) << "the innermost raised last, so on top";
    EXPECT_EQ(active, &inner);
}

} // namespace
