#pragma once
// The states and provinces, read from "VeridUri.sts".

#include "area.h"
#include "arearecords.h"

class TStates : public TArea {
public:
    explicit TStates(TMardoData* pOwner);

    int USStateIdx = -1;  // the entry for the United States as a whole
    int CanStateIdx = -1; // the entry for Canada as a whole
    int UkStateIdx = -1;  // the United Kingdom's entry

    bool HasArea(int id, const TArea& Area, int areaIdx) const override;
    QString GetAreaName(int i) const override;
    int GetCountryIdx(int i) const override;
    QString GetTypeName(int i) const override;
    QString GetTypeNamePlural(int i) const override;

    TStateDataRec* Rec(int i) const { return static_cast<TStateDataRec*>(data.Items(i)); }
    // A zero-filled record when i is out of range.
    TStateDataRec GetDataRec(int i) const;
    // "Springfield, IL" gives "Springfield, Illinois"; "IL" gives "Illinois";
    // an unknown abbreviation leaves the text as it is.
    QString ExpandAbbrev(const QString& Area) const;
    // The annual minimum wage of a state in its country's currency, else
    // that of the first state of the country.
    double MinimumWage(int StateIdx, int CountryIdx) const;
    // The hours of a working week in a state, else in the first state of
    // the country (the record a country without states keeps them in), as
    // the minimum wage; 0 when neither says.
    int HoursPerWeek(int StateIdx, int CountryIdx) const;

private:
    // The first state of a country in list order: a zero-filled record
    // when the country has none.
    TStateDataRec FirstStateOf(int CountryIdx) const;
};

extern const QString kStatesFileName;
