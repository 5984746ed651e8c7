#include "unitinit.h"

#include "areas/settingshub.h"
#include "comms/extmapiemail.h"
#include "comms/proxysettings.h"
#include "foundation/systemservices.h"
#include "report/personalheader.h"
#include "screens/mainform.h"
#include "screens/model/twocitysettings.h"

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
    InitializeMardoDataUnit();
    InitializeProxyUnit();
    DetectOutlookBitness();
    ResetPersonalHeader();
    RegisterUnitSettings(QStringLiteral("personal report header"), LoadPersonalFileSetting, SavePersonalFileSetting);
    InitializeTwoCityUnit();
    RegisterUnitSettings(QStringLiteral("two-city screen"), LoadTwoCitySettings, SaveTwoCitySettings);
    RegisterUnitSettings(QStringLiteral("main window"), MainFormLoadSettings, MainFormSaveSettings);
}

void FinalizeUnits()
{
    FinalizeProxyUnit();
    SetDownloadAddress(QString());
    FinalizeMardoDataUnit();
}

QStringList SettingsLoadOrder()
{
    return loadOrder;
}

QStringList SettingsSaveOrder()
{
    return saveOrder;
}
