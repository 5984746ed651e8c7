#include "unitinit.h"

#include "programscreens.h"

#include "areas/settingshub.h"
#include "comms/extmapiemail.h"
#include "comms/mailclient.h"
#include "comms/ombrantactivityrecorder.h"
#include "comms/proxysettings.h"
#include "foundation/singleinstance.h"
#include "foundation/systemservices.h"
#include "foundation/widgets/widgetpresenters.h"
#include "report/personalheader.h"
#include "screens/shell/mainform.h"
#include "screens/comparison/model/citytable.h"
#include "screens/comparison/saltableform.h"

namespace {

QStringList loadOrder;
QStringList saveOrder;

// Each unit that keeps settings registers here under its name, in the order
// the units start: "personal report header", "prevailing wage screen"
// (saves only), "two-city screen", "comparison list" (saves only) and "main
// window". Units that are not part of the program yet have no line.
void RegisterUnitSettings(const QString& unit, TSettingsLoadProc load, TSettingsSaveFunc save)
{
    if (load) {
        RegisterSettingsLoadProc(std::move(load));
        loadOrder << unit;
    }
    if (save) {
        RegisterSettingsSaveFunc(std::move(save));
        saveOrder << unit;
    }
}

} // namespace

void InitializeUnits()
{
    loadOrder.clear();
    saveOrder.clear();
    // The area database unit makes the usage-activity recorder; the posting
    // one belongs to the online services, which that unit cannot reach.
    SetActivityRecorderFactory(MakeOmbrantActivityRecorder);
    InitializeMardoDataUnit();
    InitializeProxyUnit();
    DetectOutlookBitness();
    // Asked now, in the background: a send later needs the answer at once.
    AskMailClientHandler();
    ResetPersonalHeader();
    RegisterUnitSettings(QStringLiteral("personal report header"), LoadPersonalFileSetting, SavePersonalFileSetting);
    RegisterUnitSettings(QStringLiteral("prevailing wage screen"), {}, SavePrevWageSettings);
    RegisterUnitSettings(QStringLiteral("two-city screen"), LoadTwoCitySettings, SaveTwoCitySettings);
    RegisterUnitSettings(QStringLiteral("comparison list"), {}, SaveTableCallback);
    RegisterUnitSettings(QStringLiteral("main window"), MainFormLoadSettings, MainFormSaveSettings);
}

void FinalizeUnits()
{
    // The comparison list's model lives from its first showing to the end.
    FreeCityTable();
    FinalizeProxyUnit();
    SetDownloadAddress(QString());
    // Every file and setting is written by now: a new start may become the
    // running instance and open its window while the recorder below still
    // sends.
    ReleaseSingleInstance();
    // Frees the recorder, which sends what is still buffered (a few seconds
    // at most, whatever the service does).
    FinalizeMardoDataUnit();
    SetActivityRecorderFactory({});
}

QStringList SettingsLoadOrder()
{
    return loadOrder;
}

QStringList SettingsSaveOrder()
{
    return saveOrder;
}

TProgramUnits::TProgramUnits()
{
    InitializeUnits();
    RegisterProgramScreens();
    InstallWidgetPresenters();
}

TProgramUnits::~TProgramUnits()
{
    RemoveWidgetPresenters();
    FinalizeUnits();
}
