/*
 * Loads and saves the two-city screen's settings: the base and destination cities, the base salary
 * in U.S. dollars, and the country whose currency each column shows. Loading starts from the
 * database's defaults. A saved value replaces a default only when it still fits the database, and
 * a registry type error keeps the default. Saving writes the same values under the same names,
 * with city names passed through ScrambleAreaInit, which loading also applies before the lookup.
 */
#include "twocitysettings.h"

#include "areas/calculate.h"
#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "areas/useraves.h"

// Index 0 is the base column and index 1 the destination column. CurrencyIdx holds, for each
// column, a country index into the countries list.
double BaseSalaryUS = 0;
int CurrencyIdx[2] = {0, 0};
bool CurrencyChosen[2] = {false, false};
bool DefaultLevelSaved = true;

namespace {

const QString kBaseCity = QStringLiteral("Base City");
const QString kDestCity = QStringLiteral("Dest City");
const QString kBaseSalary = QStringLiteral("Base Salary");

int FindCity(const QString& name)
{
    // An empty name is not looked up. The result is -1 when no city is found, otherwise the city's
    // index.
    int found = -1;
    if (name.isEmpty() || !MardoData->cities->Find_Alt(name, true, false, found))
        return -1;
    return found;
}

TCityDataRec NamedInFull(int index)
{
    TCityDataRec city = *MardoData->cities->Rec(index);
    // Copies the record, then replaces its name with the full area name cut to 60 characters.
    city.city.Assign(MardoData->cities->FullAreaName(index, false).left(60));
    return city;
}

// A saved city (scrambled name) that is still in the database replaces the default.
void LoadSavedCity(const QString& valueName, TCityDataRec& city)
{
    try {
        if (!SettingsRegistry->ValueExists(valueName))
            return;
        // The stored text goes through ScrambleAreaInit before the lookup, the same call saving
        // applies. A name no longer in the database leaves the default in place.
        const int found = FindCity(ScrambleAreaInit(SettingsRegistry->ReadString(valueName)));
        if (found >= 0)
            city = NamedInFull(found);
    } catch (const ERegistryException&) {
        // A value of another type keeps the default.
    }
}

// An average whose member areas are no longer all there is not offered.
void ReplaceIncompleteAverage(TCityDataRec& city)
{
    // The replacement is the default destination for the base city's country and county.
    // LoadTwoCitySettings therefore loads both cities before it replaces either average.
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
    // The home area comes from TDefaultAreaZD. When it is found, it sets the base city and the
    // destination derived from it; otherwise both records keep whatever they already held.
    const int home = FindCity(finder.GetDefault(QStringLiteral("Mardo")));
    if (home >= 0) {
        BaseCityRec = NamedInFull(home);
        DestCityRec = MardoData->cities->GetDefaultDestCity(BaseCityRec.cntryIdx, BaseCityRec.countyIdx);
    }
    LoadSavedCity(kBaseCity, BaseCityRec);
    LoadSavedCity(kDestCity, DestCityRec);
    ReplaceIncompleteAverage(BaseCityRec);
    ReplaceIncompleteAverage(DestCityRec);

    const int us = MardoData->cities->UsNatCity.cntryIdx;
    // The salary and both currencies start at 36000 and the U.S. entry before any saved value is
    // read.
    BaseSalaryUS = 36000;
    CurrencyIdx[0] = us;
    CurrencyIdx[1] = us;
    try {
        if (SettingsRegistry->ValueExists(kBaseSalary)) {
            // The saved salary is in U.S. dollars whatever currency the
            // columns were shown in.
            BaseSalaryUS = SettingsRegistry->ReadFloat(kBaseSalary);
            // The saved salary goes to ClampSalary with the U.S. index for both columns. A value
            // that cannot be read as a float returns the salary to 36000.
            ClampSalary(BaseSalaryUS, us, us);
        }
    } catch (const ERegistryException&) {
        BaseSalaryUS = 36000;
    }
    for (int column = 0; column < 2; ++column) {
        const QString name = QStringLiteral("Currency%1").arg(column);
        try {
            if (!SettingsRegistry->ValueExists(name))
                continue;
            const int country = SettingsRegistry->ReadInteger(name);
            // A country that is not in the list is ignored.
            if (country >= 0 && country < MardoData->countries->Count())
                CurrencyIdx[column] = country;
        } catch (const ERegistryException&) {
        }
    }
}

bool SaveTwoCitySettings()
{
    // Cities are saved by their scrambled names, the salary always in U.S. dollars, and the
    // currencies as country indexes. The function returns true whatever the writes did.
    SettingsRegistry->WriteString(kBaseCity, ScrambleAreaInit(BaseCityRec.city.Text()));
    SettingsRegistry->WriteString(kDestCity, ScrambleAreaInit(DestCityRec.city.Text()));
    SettingsRegistry->WriteFloat(kBaseSalary, BaseSalaryUS);
    SettingsRegistry->WriteInteger(QStringLiteral("Currency0"), CurrencyIdx[0]);
    SettingsRegistry->WriteInteger(QStringLiteral("Currency1"), CurrencyIdx[1]);
    return true;
}

void InitializeTwoCityUnit()
{
    // Resets the per-run flags, so neither column counts as having a chosen currency.
    DefaultLevelSaved = true;
    CurrencyChosen[0] = CurrencyChosen[1] = false;
}
