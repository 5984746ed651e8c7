/*
 * Builds and tears down the area database. The constructor makes the countries, states, counties
 * and cities lists in that order, applies the name-update file to cities and then counties, makes
 * the user averages last, and only then sets the loaded flag. The destructor frees the lists and
 * writes the countries file back only when that flag is set. TAllAreasShown widens the shared
 * filter to vdfAll for its lifetime.
 */
#include "mardodata.h"

#include "areatextfiles.h"
#include "cities.h"
#include "counties.h"
#include "countries.h"
#include "states.h"
#include "useraves.h"

#include "foundation/datafiles.h"
#include "foundation/messagedialog.h"
#include "foundation/myfilestream.h"

TMardoData* MardoData = nullptr;
const QString kAreaNameUpdatesFileName = QStringLiteral("AreaNameUpdates.txt");

namespace {
// A file-wide flag rather than a member, so DatabaseLoaded can answer without an instance.
bool databaseLoaded = false;
}

bool DatabaseLoaded()
{
    return databaseLoaded;
}

TMardoData::TMardoData()
{
    // Cleared first so that DatabaseLoaded stays false if any list constructor below raises.
    databaseLoaded = false;
    countries = std::make_unique<TCountries>(this);
    states = std::make_unique<TStates>(this);
    counties = std::make_unique<TCounties>(this);
    cities = std::make_unique<TCities>(this);
    const QString nameUpdates = DataPath(kAreaNameUpdatesFileName);
    // Both lists read the same lines; cities get an empty tag and counties "(counties)".
    ReadingFile(nameUpdates, [&] {
        const QStringList lines = LoadTextLines(nameUpdates);
        cities->LoadAreaNameUpdates(lines, QString());
        counties->LoadAreaNameUpdates(lines, QStringLiteral("(counties)"));
    });
    userAves = std::make_unique<TUserAves>(this);
    databaseLoaded = true;
}

TMardoData::~TMardoData()
{
    userAves.reset();
    cities.reset();
    counties.reset();
    states.reset();
    // Runs after the other lists are freed, and only when creation had completed.
    if (databaseLoaded && countries)
        countries->SaveCountryData();
    databaseLoaded = false;
    countries.reset();
}

void TMardoData::SetVDataFilter(TVDataFilter Value)
{
    FVDataFilter = Value;
    SetVData();
}

TAllAreasShown::TAllAreasShown(TMardoData& data) : data_(data), saved_(data.VDataFilter())
{
    // Only switches when needed, which spares a SetVData pass; the destructor restores under the
    // same test.
    if (saved_ != vdfAll)
        data_.SetVDataFilter(vdfAll);
}

TAllAreasShown::~TAllAreasShown()
{
    if (saved_ != vdfAll)
        data_.SetVDataFilter(saved_);
}

void TMardoData::SetVData()
{
    countries->SetVData();
    states->SetVData();
    counties->SetVData();
    cities->SetVData();
    userAves->SetVData();
}

bool TMardoData::IsCanada(int stateIdx) const
{
    // -1 means no state and gives false without a lookup.
    return stateIdx != -1 && states->GetDataRec(stateIdx).canada;
}

namespace {

QString CountyLine(const TMardoData& data, const TCityDataRec& city)
{
    const QString name = city.city.Text();
    if (city.userDef)
        return name + QStringLiteral(" is a User-Defined Average.");
    QString county = data.counties->GetDataRec(city.countyIdx).name.Text();
    // Removes every occurrence, so "COOK COUNTY" becomes "COOK".
    county.remove(QStringLiteral(" COUNTY"));
    return name + QStringLiteral(" is in the county of ") + county + QLatin1Char('.');
}

} // namespace

void TMardoData::CountyNames(const TCityDataRec& BaseCity, const TCityDataRec& DestCity) const
{
    QString text = CountyLine(*this, BaseCity);
    // The destination line follows a blank line, and only when that city has a name.
    if (!DestCity.city.IsEmpty())
        text += QStringLiteral("\r\n\r\n") + CountyLine(*this, DestCity);
    MessageDialog(QString(), text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}
