#include "programscreens.h"

#include "comms/widgets/proxysetupform.h"
#include "screens/librarymenu.h"
#include "screens/mainform.h"
#include "screens/model/prevwagedata.h"
#include "screens/splashform.h"
#include "screens/twocityform.h"

namespace {

template <typename TScreen>
void RegisterTab(int tab)
{
    TabScreenClass(tab).create = [](QWidget* parent) -> TChildForm* { return new TScreen(parent); };
}

void RegisterCommand(TMenuCommand command, std::function<void()> run, std::function<bool()> enabled = {})
{
    MenuCommand(command) = TMenuCommandHandler{std::move(run), std::move(enabled)};
}

} // namespace

void RegisterProgramScreens()
{
    RegisterTab<TTwoCityForm>(tabTwoCity);
    // The prevailing-wage tab's data must be there before its screen is
    // built (the screen itself registers with the tab when it exists).
    TabScreenClass(tabImmigration).buildChecks = PrevWageTabChecks;
    TabScreenClass(tabImmigration).startChecks = PrevWageStartChecks;

    RegisterCommand(TMenuCommand::LoadLibrary, [] { LoadLibraryProgram(); });
    RegisterCommand(TMenuCommand::PlatformLocation, [] { ChangePlatformLocation(); });
    RegisterCommand(TMenuCommand::ProxyServerSetup, [] { EditProxySettings(); });

    // The prevailing-wage data name the current tab in their questions and
    // keep the main window disabled while the position library prepares.
    SetPrevWageHost({[] { return MainForm ? MainForm->ScreenName() : QString(); },
                     [](bool enabled) {
                         if (MainForm)
                             MainForm->setEnabled(enabled);
                     }});
    RegisterCommand(TMenuCommand::About, [] { ShowAbout(); });
}
