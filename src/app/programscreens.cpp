#include "programscreens.h"

#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/useraves.h"
#include "comms/accountidentity.h"
#include "comms/widgets/installinfoform.h"
#include "comms/widgets/proxysetupform.h"
#include "foundation/messagedialog.h"
#include "screens/shell/childform.h"
#include "screens/comparison/citylistdialogs.h"
#include "screens/graphs/graphform.h"
#include "screens/shell/librarymenu.h"
#include "screens/shell/mainform.h"
#include "screens/comparison/model/citytable.h"
#include "screens/prevwage/model/prevwagedata.h"
#include "screens/prevwage/prevwageform.h"
#include "screens/surveys/salarysurveyform.h"
#include "screens/comparison/saltableform.h"
#include "screens/shell/splashform.h"
#include "screens/twocity/twocityform.h"
#include "screens/averages/userdefedit.h"

#include <QLabel>

namespace {

template <typename TScreen>
TChildForm* CreateScreen(QWidget* parent)
{
    return new TScreen(parent);
}

// The prevailing-wage analysis sets the destination's wages against U.S.
// dollar projections: another currency, or an average of several areas,
// would give wrong figures.
bool DestinationIsUSCity()
{
    return MardoData && MardoData->countries->GetDataRec(DestCityRec.cntryIdx).id == kUnitedStatesId &&
           !DestCityRec.userDef;
}

// An average of U.S. cities is refused too, but not for its country.
QString ImmigrationTabRefusal()
{
    if (DestCityRec.userDef)
        return QStringLiteral("User-Defined Averages cannot be analyzed on the Immigration Analysis screen. \rPlease "
                              "change the destination city to a U.S. city.");
    return QStringLiteral("Immigration Analysis data is only available for U.S. cities. \rPlease change the "
                          "destination city to a U.S. city.");
}

void RegisterCommand(TMenuCommand command, std::function<void()> run, std::function<bool()> enabled = {})
{
    MenuCommand(command) = TMenuCommandHandler{std::move(run), std::move(enabled)};
}

// The average editor from the menu; it updates the current screen itself.
void EditAveragesFromMenu(bool loadDeleted)
{
    TCityDataRec average{};
    EditUserDefinedAverages(average, loadDeleted, QString());
}

} // namespace

void RegisterProgramScreens()
{
    // In the order of TMainTab.
    TabScreenClasses() = {
        {.caption = QStringLiteral("Two City Comparison"), .create = CreateScreen<TTwoCityForm>},
        // Back on the last tab without wage data, the graphs' dots go off.
        {.caption = QStringLiteral("Graphs"), .create = CreateScreen<TGraphForm>, .restoreHook = ResetSalaryDots},
        {.caption = QStringLiteral("Comparison List"), .create = CreateScreen<TSalTableForm>},
        // The prevailing-wage data must be there before its screen is built;
        // the start argument "ZIDEZORE" opens the program on it.
        {.caption = QStringLiteral("Immigration Analysis"),
         .create = CreateScreen<TPrevWageForm>,
         .mayEnter = DestinationIsUSCity,
         .refusal = ImmigrationTabRefusal,
         .buildChecks = PrevWageTabChecks,
         .startArgument = [](const QStringList& arguments) { return arguments.value(1) == QLatin1String("ZIDEZORE"); },
         .startChecks = PrevWageStartChecks},
    };
    // The comparison list's model asks for its file names and shows its
    // missing areas through the screens' dialogs, and names its file in the
    // main window's status bar.
    SetCityTableHost({ChooseTableFileToSave, ChooseTableFileToLoad, ShowMissingAreas, [](const QString& text) {
                          if (MainForm)
                              MainForm->StatusPanels[2]->setText(text);
                      }});

    SharedItemUnheld(TSharedMenuItem::ReliabilityStatistics) = [] {
        MessageDialog(QString(), QStringLiteral("Reliability statistics may be accessed only while viewing graphs."),
                      TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
    };
    RegisterCommand(TMenuCommand::UserDefinedAverage, [] { EditAveragesFromMenu(false); });
    RegisterCommand(TMenuCommand::RestoreDeletedAverages, [] { EditAveragesFromMenu(true); },
                    [] { return MardoData && !MardoData->userAves->Deleted.isEmpty(); });
    RegisterCommand(TMenuCommand::SalarySurveys,
                    [] { ShowSalarySurveys(MainForm && MainForm->TabIndex() == tabComparisonList); });
    RegisterCommand(TMenuCommand::LoadLibrary, [] { LoadLibraryProgram(); });
    // The wage data of the old library are gone: back to the first tab.
    RegisterCommand(TMenuCommand::PlatformLocation, [] {
        if (ChangePlatformLocation() && MainForm)
            MainForm->RequestTabChange(tabTwoCity, TTabChangeGuard::NotAsked);
    });
    RegisterCommand(TMenuCommand::ProxyServerSetup, [] { EditProxySettings(); });

    // The prevailing-wage data name the current tab in their questions.
    SetPrevWageHost({[] { return MainForm ? MainForm->ScreenName() : QString(); }});
    RegisterCommand(TMenuCommand::InstallationInformation, [] { ShowInstallInfo(AccountIdentity(), true); });
    RegisterCommand(TMenuCommand::About, [] { ShowAbout(); });
}
