#include "programscreens.h"

#include "comms/widgets/proxysetupform.h"
#include "screens/mainform.h"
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

    RegisterCommand(TMenuCommand::ProxyServerSetup, [] { EditProxySettings(); });
    RegisterCommand(TMenuCommand::About, [] { ShowAbout(); });
}
