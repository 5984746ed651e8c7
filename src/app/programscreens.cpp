#include "programscreens.h"

#include "areas/mardodata.h"
#include "areas/useraves.h"
#include "comms/widgets/proxysetupform.h"
#include "screens/childform.h"
#include "screens/mainform.h"
#include "screens/salarysurveyform.h"
#include "screens/splashform.h"
#include "screens/twocityform.h"
#include "screens/userdefedit.h"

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

// The average editor from the menu: whatever it ends with, the current
// screen shows the average it returned (an empty name matches none).
void EditAveragesFromMenu(bool loadDeleted)
{
    TCityDataRec average{};
    EditUserDefinedAverages(average, loadDeleted, QString());
    if (MainForm && MainForm->child)
        MainForm->child->UpdateScreen(average);
}

} // namespace

void RegisterProgramScreens()
{
    RegisterTab<TTwoCityForm>(tabTwoCity);

    RegisterCommand(TMenuCommand::UserDefinedAverage, [] { EditAveragesFromMenu(false); });
    RegisterCommand(TMenuCommand::RestoreDeletedAverages, [] { EditAveragesFromMenu(true); },
                    [] { return MardoData && !MardoData->userAves->Deleted.isEmpty(); });
    RegisterCommand(TMenuCommand::SalarySurveys,
                    [] { ShowSalarySurveys(MainForm && MainForm->TabIndex() == tabComparisonList); });
    RegisterCommand(TMenuCommand::ProxyServerSetup, [] { EditProxySettings(); });
    RegisterCommand(TMenuCommand::About, [] { ShowAbout(); });
}
