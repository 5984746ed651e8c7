// After every modal window a screen opens, the main window is the active
// window again with the keyboard focus on the control that had it, on every
// screen. The offscreen platform, like a desktop without a window manager,
// hands the activation back to nothing by itself when a window closes.

#include "screensfixture.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "comms/settingskeys.h"
#include "foundation/widgets/messageform.h"
#include "screens/comparison/model/citytable.h"
#include "platform/pathcase.h"
#include "platform/volumes.h"
#include "screens/graphs/graphform.h"
#include "screens/prevwage/prevwageform.h"
#include "screens/comparison/saltableform.h"
#include "screens/twocity/twocityform.h"
#include "support/loopbackhttpserver.h"
#include "support/modaldriver.h"
#include "support/samplecities.h"
#include "support/testvolumes.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace {

// The first control of Screen, in the order Tab goes, that takes the
// keyboard.
QWidget* FirstKeyboardControl(QWidget* screen)
{
    for (QWidget* w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain())
        if (screen->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

class ModalFocus : public ScreensFixture {
protected:
    ModalFocus()
    {
        UseTestVolumes(QList<Volume>{});
        folder.CopyTree(QStringLiteral(ZENTRIMO_LIBRARY_DIR), QStringLiteral("platform"));
        folder.CopyTree(QStringLiteral(ZENTRIMO_SIBLING_DIR), QStringLiteral("zudodida"));
        folder.CopyBuiltFiles({QStringLiteral("oes2.rtf"), QStringLiteral("jobzone1.rtf"), QStringLiteral("jobzone2.rtf"),
                               QStringLiteral("jobzone3.rtf"), QStringLiteral("jobzone4.rtf"),
                               QStringLiteral("jobzone5.rtf"), QStringLiteral("ZPCertMethod.pdf"),
                               QStringLiteral("blank.html")});
        ClearPathCaseCache();
        // The maker's web pages come from a server on this computer.
        Setting::CensusServiceURL.Write(webServer.Base());
        Setting::SurveyServiceURL.Write(webServer.Base() + QStringLiteral("/surveys"));
        StartAndShow();
        // A window of the program shows the boxes, as on the desktop.
        SetMessagePresenter(&boxes);
    }
    ~ModalFocus() override
    {
        SetMessagePresenter(&presenter);
        form.reset();
        Settle();
        FreeCityTable();
        UseTestVolumes(std::nullopt);
    }

    LoopbackHttpServer webServer;
    WidgetMessagePresenter boxes;
};

TEST_F(ModalFocus, AfterEveryModalWindowTheMainWindowHasTheKeyboardWhereItWasOnEveryScreen)
{
    DestCityRec = PickedCity(QStringLiteral("Boston, Massachusetts"));
    const struct {
        const char* screen;
        int tab;
    } screens[] = {
        {"Two City Comparison", tabTwoCity},
        {"Graphs", tabGraphs},
        {"Comparison List", tabComparisonList},
        {"Immigration Analysis", tabImmigration},
    };
    const struct {
        const char* window;
        std::function<void()> open;
    } windows[] = {
        {"the print dialog, cancelled", [this] { form->PrintItem->trigger(); }},
        // A message box, or on the graphs the statistics window.
        {"View, Reliability Statistics", [this] { form->ReliabilityStatistics->trigger(); }},
    };
    for (const auto& s : screens) {
        form->CopyDataReceived(QStringLiteral("QVB %1").arg(s.tab));
        Settle();
        ASSERT_EQ(form->TabIndex(), s.tab) << s.screen;
        for (const auto& w : windows) {
            SCOPED_TRACE(std::string(s.screen) + ", " + w.window);
            ASSERT_TRUE(ShowActive(*form));
            QWidget* control = FirstKeyboardControl(form->child);
            ASSERT_NE(control, nullptr);
            control->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), control);
            QString title;
            WhenModal<QDialog>(
                [&title](QDialog* window) {
                    title = window->windowTitle();
                    window->reject();
                },
                TModalEnd::MustClose);
            w.open();
            EXPECT_FALSE(title.isEmpty()) << "no modal window opened";
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return QApplication::activeWindow() == form.get() && QApplication::focusWidget() == control; },
                2000))
                << "after \"" << title.toStdString() << "\" the active window is "
                << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                                 : std::string("none"))
                << " and the focus on "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        }
    }
}

} // namespace
