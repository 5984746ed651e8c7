#include "twocitysettings.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "areas/useraves.h"
#include "screens/shell/model/settingskeys.h"

namespace {

const TSetting<int>* const kCurrencySettings[2] = {&Setting::Currency0, &Setting::Currency1};

int FindCity(const QString& name)
{
    int found = -1;
    if (name.isEmpty() || !MardoData->cities->Find_Alt(name, true, false, found))
        return -1;
    return found;
}

TCityDataRec NamedInFull(int index)
{
    TCityDataRec city = *MardoData->cities->Rec(index);
    city.city.Assign(MardoData->cities->FullAreaName(index, false).left(60));
    return city;
}

// A saved city (scrambled name) that is still in the database replaces the default.
void LoadSavedCity(const TSetting<QString>& saved, TCityDataRec& city)
{
    // A value of another type keeps the default.
    const QString name = saved.ReadFrom(*SettingsRegistry);
    if (name.isEmpty())
        return;
    const int found = FindCity(ScrambleAreaInit(name));
    if (found >= 0)
        city = NamedInFull(found);
}

// An average whose member areas are no longer all there is not offered.
void ReplaceIncompleteAverage(TCityDataRec& city)
{
    if (city.userDef && !MardoData->userAves->AllAreasExist(city))
        city = MardoData->cities->GetDefaultDestCity(BaseCityRec.cntryIdx, BaseCityRec.countyIdx);
}

} // namespace

bool TDefaultAreaZD::AreaOk(const QString& Area)
{
    return FindCity(Area) >= 0;
}

QString TDefaultAreaZD::ExpandState(const QString& State)
{
    return MardoData->states->ExpandAbbrev(State);
}

void LoadTwoCitySettings()
{
    TDefaultAreaZD finder;
    // The home area found on an earlier run is kept under the program's key.
    const int home = FindCity(finder.GetDefault(QString::fromLatin1(ProgramKey.id)));
    if (home >= 0) {
        BaseCityRec = NamedInFull(home);
        DestCityRec = MardoData->cities->GetDefaultDestCity(BaseCityRec.cntryIdx, BaseCityRec.countyIdx);
    }
    LoadSavedCity(Setting::BaseCity, BaseCityRec);
    LoadSavedCity(Setting::DestCity, DestCityRec);
    ReplaceIncompleteAverage(BaseCityRec);
    ReplaceIncompleteAverage(DestCityRec);

    TTwoCityState& state = TwoCityState();
    const int us = MardoData->cities->UsNatCity.cntryIdx;
    state.CurrencyIdx[0] = us;
    state.CurrencyIdx[1] = us;
    // The saved salary is in U.S. dollars whatever currency the columns were
    // shown in; a value of another type keeps the default.
    state.BaseSalaryUS = Setting::BaseSalary.DefaultValue();
    if (const std::optional<double> saved = Setting::BaseSalary.StoredIn(*SettingsRegistry)) {
        state.BaseSalaryUS = *saved;
        ClampSalary(state.BaseSalaryUS, us, us);
    }
    for (int column = 0; column < 2; ++column) {
        // A country that is not in the list is ignored. A saved currency
        // other than the base city's was the user's choice: it stays chosen,
        // so the base city's country does not replace it.
        state.CurrencyChosen[column] = false;
        const std::optional<int> country = kCurrencySettings[column]->StoredIn(*SettingsRegistry);
        if (country && *country >= 0 && *country < MardoData->countries->Count()) {
            state.CurrencyIdx[column] = *country;
            state.CurrencyChosen[column] = *country != BaseCityRec.cntryIdx;
        }
    }
}

bool SaveTwoCitySettings()
{
    const TTwoCityState& state = TwoCityState();
    Setting::BaseCity.WriteTo(*SettingsRegistry, ScrambleAreaInit(BaseCityRec.city.Text()));
    Setting::DestCity.WriteTo(*SettingsRegistry, ScrambleAreaInit(DestCityRec.city.Text()));
    Setting::BaseSalary.WriteTo(*SettingsRegistry, state.BaseSalaryUS);
    for (int column = 0; column < 2; ++column)
        kCurrencySettings[column]->WriteTo(*SettingsRegistry, state.CurrencyIdx[column]);
    return true;
}
