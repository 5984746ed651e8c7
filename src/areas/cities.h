#pragma once
// The cities with their salary and cost-of-living equations, read from the
// scrambled "MARDO.DAT", with their suburbs, national averages and minimum
// wages.

#include "area.h"
#include "arearecords.h"

#include <unordered_map>
#include <utility>
#include <vector>

class TCities : public TArea {
public:
    // The city list reads the city file; the user-defined average list
    // (readCityFile false) starts empty. Both read the city minimum wages.
    explicit TCities(TMardoData* pOwner, bool readCityFile = true);

    TTypedRecList<TSuburbRec> SuburbData; // sorted by folded name
    std::vector<TCityDataRec*> NationalData; // the national averages, by country index
    TCityDataRec UsNatCity{};
    TCityDataRec CanNatCity{};
    TCityDataRec FranceNatCity{};
    TCityDataRec UKNatCity{};
    int UsNatCityIdx = -1;
    int CanNatCityIdx = -1;
    bool FIgnoreAverages = false;
    QStringList CityMinWages; // "number<TAB>hourly wage", sorted

    bool HasArea(int id, const TArea& Area, int areaIdx) const override;
    QString GetAreaName(int i) const override;
    QString FullAreaName(int i, bool caps) const override;
    int GetCountryIdx(int i) const override;
    int GetStateIdx(int i) const override;
    int GetCountyIdx(int i) const override;
    bool Find_Alt(const QString& name, bool exactMatch, bool closestMatch, int& areaFound) override;

    TCityDataRec* Rec(int i) const { return static_cast<TCityDataRec*>(data.Items(i)); }
    // Leaves rec unchanged when i is out of range.
    void GetDataRec(int i, TCityDataRec& rec) const;
    // The name before its first "," and the parent area: "Boston, Massachusetts".
    QString FullAreaNamePtr(const TCityDataRec* p, bool caps) const;
    QString ParentAreaStr(const TCityDataRec* p, bool abrev) const;
    void AddParentAreaStr(const TCityDataRec* p, bool abrev, QString& result) const;
    bool ForeignCity(const TCityDataRec& city) const;
    bool CanadianCity(const TCityDataRec& city) const;
    bool HasCities(const TArea& Area, int AreaId) const;
    void IgnoreAverages(bool TrueOrFalse);
    void SetNatIdxs();
    int NatAveIdx(const TCityDataRec& city) const;
    TCityDataRec NatAveRec(const TCityDataRec& city) const;
    TCityDataRec GetDefaultDestCity(int CntryIdx, int CountyIdx) const;
    // The annual minimum wage of a city in its country's currency.
    double MinimumWage(int CityCode, int StateIdx, int CountryIdx) const;
    QString StateCountyCode(int i) const;
    // Every city number as text with its record, sorted by the text.
    std::vector<std::pair<QString, TCityDataRec*>> FillQelNumList() const;
    int FindQelNum(int QelNum) const;
    int AddNewAverage(const TCityDataRec& rec);
    void Delete(const QString& name);
    void Update(const QString& name, const TCityDataRec& rec);

protected:
    bool HiddenByList(int i) const override;

private:
    int CountryId(const TCityDataRec& city) const;
    void ReadCityFile();
    // MinimumWage's answers by city number, state and country: a list
    // recomputes thousands of rows at each level, and the tables do not
    // change after the area database is read.
    mutable std::unordered_map<uint64_t, double> minimumWageCache_;
};

// The annual national minimum wages of Canada and the United States.
double CanadaDefaultMinimumWage();
double USDefaultMinimumWage();

extern const QString kCitiesFileName;
extern const QString kCityMinimumWageFileName;
