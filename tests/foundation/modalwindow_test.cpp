/*
 * Tests how RunModal places and runs dialogs. The fixture registers a plain window as the
 * program's main window, and each test queues a WhenModal action that inspects the dialog once it
 * shows and then closes it. Nested RunModal calls check the owner each dialog gets, that
 * ProgramBusy holds while any of them is open, and that activation and focus return to the window
 * below. Other tests cover ActivateAppWindow raising the stack of modal windows, where the first
 * focus lands once a dialog is built, and the default button still taking Enter.
 */
#include "foundation/busyguard.h"
#include "foundation/widgets/dialogkeys.h"
#include "foundation/widgets/hyperlinklabel.h"
#include "foundation/widgets/modalwindow.h"
#include "support/modaldriver.h"
#include "support/tabchain.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with two boxes; the second has the focus.
struct TwoBoxes {
    // The layout and both boxes belong to window, so the struct holds only pointers to them.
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
    // mainBoxes is built from main in the initializer list, so main must be declared before it.
    // main is the program's main window for the length of each test and is unregistered in the
    // destructor.
    ModalWindows() : mainBoxes(main) { SetProgramMainWindow(&main); }
    ~ModalWindows() override { SetProgramMainWindow(nullptr); }

    QWidget main;
    TwoBoxes mainBoxes;
};

// Records the order windows are raised in.
class RaiseOrder : public QObject {
public:
    // Installs itself as an event filter on each window. It must live while the raise it records
    // happens, so it sits on the stack of the action that raises.
    explicit RaiseOrder(std::initializer_list<QWidget*> windows)
    {
        for (QWidget* window : windows)
            window->installEventFilter(this);
    }
    QList<QObject*> raised;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A ZOrderChange counts as the window being raised. Returning false passes the event on
        // unchanged.
        if (event->type() == QEvent::ZOrderChange)
            raised << watched;
        return false;
    }
};

TEST_F(ModalWindows, OpenOverTheirOwnerCountAndGiveActivationAndFocusBack)
{
    ASSERT_TRUE(ShowActive(main));
    // The focus is put on the second box, not the first, so that a return of the focus to the
    // first widget would show as a failure.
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

    // The outer action runs inside RunModal(outer). It queues the inner action before running
    // inner, so that action fires on the inner dialog and not on outer.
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

    // Each dialog is parented to the window below it: main for outer, outer for inner. ProgramBusy
    // is true inside both and false once both have returned.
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
    // main is disabled only after show, so a dialog owned by main would be disabled with it.
    main.setEnabled(false);
    QDialog box;
    bool usable = false;
    WhenModal<QDialog>([&](QDialog* shown) {
        usable = shown->isEnabled();
        shown->accept();
    });
    RunModal(box);
    // The dialog must be usable and owned by something other than main.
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
            // The filters are installed only now, so raises done while the dialogs were opening
            // are not counted.
            RaiseOrder order{&main, &outer, &inner};
            // The expected order raises main first and the innermost dialog last, and the
            // innermost ends up as the active window.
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

// A dialog as the program builds one: controls added one by one, OK its
// default button.
struct BuiltDialog {
    // The layout is made in a default member initializer, so it relies on dialog being declared
    // before it.
    QDialog dialog;
    QVBoxLayout* layout = new QVBoxLayout(&dialog);
    QPushButton* ok = nullptr;
    template <class Control>
    Control* Add(Control* control)
    {
        layout->addWidget(control);
        return control;
    }
    QPushButton* AddOk()
    {
        // OK is both the default and the accepting button, so Enter on it ends RunModal with
        // Accepted.
        ok = Add(new QPushButton(QStringLiteral("OK")));
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        return ok;
    }
};

// Where the focus starts once the dialog is built, whatever happened to it
// while it was built, so that Enter does the dialog's default.
TEST_F(ModalWindows, TheFirstFocusIsChosenOnceTheWindowIsBuilt)
{
    const struct {
        const char* dialog;
        // Builds it; returns the control the focus must start on.
        std::function<QWidget*(BuiltDialog&)> build;
    } cases[] = {
        {"a link first: the default button",
         [](BuiltDialog& d) {
             // A link label comes first in the layout. The focus must still start on the default
             // button.
             d.Add(new THyperlinkLabel(QStringLiteral("a page"), [] {}));
             return d.AddOk();
         }},
        {"the field given the focus keeps it",
         [](BuiltDialog& d) {
             d.Add(new QLineEdit);
             QLineEdit* second = d.Add(new QLineEdit);
             second->setFocus();
             d.AddOk();
             return second;
         }},
        {"the field given the focus disabled meanwhile, Qt moved it to Cancel: the next field",
         [](BuiltDialog& d) {
             // The field gets the focus and is then disabled after OK has been added. Qt moves the
             // focus on to Cancel at that point, and the expected start skips that button to the
             // next field.
             QLineEdit* given = d.Add(new QLineEdit);
             d.Add(new QPushButton(QStringLiteral("Cancel")));
             QLineEdit* next = d.Add(new QLineEdit);
             d.AddOk();
             given->setFocus();
             given->setEnabled(false);
             return next;
         }},
        {"only buttons and the focus moved to Cancel: the default button",
         [](BuiltDialog& d) {
             QPushButton* given = d.Add(new QPushButton(QStringLiteral("Save")));
             d.Add(new QPushButton(QStringLiteral("Cancel")));
             given->setFocus();
             given->setEnabled(false);
             return d.AddOk();
         }},
        {"named: OK while it is enabled",
         [](BuiltDialog& d) {
             d.Add(new QLineEdit);
             QCheckBox* box = d.Add(new QCheckBox(QStringLiteral("Print")));
             QPushButton* ok = d.AddOk();
             // SetFirstFocus takes a function listing candidates in order. The cases expect the
             // first enabled one: OK here, and the check box in the next case, where OK is
             // disabled.
             SetFirstFocus(d.dialog, [ok, box] { return QList<QWidget*>{ok, box}; });
             return ok;
         }},
        {"named: the box while OK is disabled",
         [](BuiltDialog& d) {
             d.Add(new QLineEdit);
             QCheckBox* box = d.Add(new QCheckBox(QStringLiteral("Print")));
             QPushButton* ok = d.AddOk();
             ok->setEnabled(false);
             SetFirstFocus(d.dialog, [ok, box] { return QList<QWidget*>{ok, box}; });
             return box;
         }},
    };
    ASSERT_TRUE(ShowActive(main));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        BuiltDialog built;
        QWidget* expected = c.build(built);
        QWidget* first = nullptr;
        WhenModal<QDialog>(
            [&first](QDialog* shown) {
                // The focus widget is read only once the dialog is active. Otherwise first stays
                // null and the failure message prints nothing.
                if (ShowActive(*shown))
                    first = QApplication::focusWidget();
                shown->reject();
            },
            TModalEnd::MustClose);
        RunModal(built.dialog);
        EXPECT_EQ(first, expected) << (first ? first->metaObject()->className() : "nothing");
    }
}

// The default button stays the dialog's default wherever the focus goes but
// to another push button: after Tab has gone round the dialog once, Enter
// presses it. (Made the default before its row of buttons was put into the
// dialog, as Qt lets one do, it would otherwise give way to the last button
// that had the focus.)
TEST_F(ModalWindows, TheDefaultButtonStaysAfterTabHasGoneRound)
{
    ASSERT_TRUE(ShowActive(main));
    BuiltDialog built;
    built.Add(new QLineEdit);
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    // setDefault is called before the button box goes into the dialog, which is the case the
    // comment above describes.
    ok->setDefault(true);
    built.Add(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &built.dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &built.dialog, &QDialog::reject);
    WhenModal<QDialog>(
        [](QDialog* shown) {
            ASSERT_TRUE(ShowActive(*shown));
            // The chain must not be empty and must start at the focused widget. Return sent to
            // that widget must accept the dialog, which shows that OK stayed the default.
            const QList<QWidget*> chain = TabChain();
            ASSERT_FALSE(chain.isEmpty());
            ASSERT_EQ(QApplication::focusWidget(), chain.constFirst());
            QTest::keyClick(chain.constFirst(), Qt::Key_Return);
        },
        TModalEnd::MustClose);
    EXPECT_EQ(RunModal(built.dialog), QDialog::Accepted);
}

} // namespace
