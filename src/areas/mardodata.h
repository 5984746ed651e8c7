#pragma once
// The area database: the five area lists, created in order from the data
// files of the program folder, and the region filter they share.

#include "area.h"

#include "arearecords.h"

#include <memory>

class TCountries;
class TStates;
class TCounties;
class TCities;
class TUserAves;

class TMardoData {
public:
    // Reads every data file; a failure raises and leaves no database.
    TMardoData();
    // Frees the lists; when the creation had completed, the countries file
    // is written back.
    ~TMardoData();
    TMardoData(const TMardoData&) = delete;
    TMardoData& operator=(const TMardoData&) = delete;

    TVDataFilter VDataFilter() const { return FVDataFilter; }
    void SetVDataFilter(TVDataFilter Value);
    void SetVData();
    bool IsCanada(int stateIdx) const;
    // Shows which county each city is in (a user-defined average has none).
    void CountyNames(const TCityDataRec& BaseCity, const TCityDataRec& DestCity) const;

    std::unique_ptr<TCities> cities;
    std::unique_ptr<TCounties> counties;
    std::unique_ptr<TStates> states;
    std::unique_ptr<TCountries> countries;
    std::unique_ptr<TUserAves> userAves;

private:
    TVDataFilter FVDataFilter = vdfAll;
};

// Shows every area of every region while it lives, and then the areas the
// user's filter shows again: files, imports and averages name areas
// whatever the filter shows.
class TAllAreasShown {
public:
    explicit TAllAreasShown(TMardoData& data);
    ~TAllAreasShown();
    TAllAreasShown(const TAllAreasShown&) = delete;
    TAllAreasShown& operator=(const TAllAreasShown&) = delete;

private:
    TMardoData& data_;
    TVDataFilter saved_;
};

// The one area database, created by the main window; none until then.
extern TMardoData* MardoData;

// True once a database's creation has completed.
bool DatabaseLoaded();

extern const QString kAreaNameUpdatesFileName;
