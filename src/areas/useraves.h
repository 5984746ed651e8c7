#pragma once
// The user-defined averages: areas composed of up to 100 countries, states,
// counties and cities of one country, averaged into one city record. They
// are kept in "VERIDURI.USR" with the names of the areas they were made
// from, so that they can be rebuilt from new data and restored after
// deletion, and live in memory in this list and in the main city list.

#include "cities.h"

#include <QList>
#include <array>

class EUserAveError : public Exception {
    using Exception::Exception;
};

// The area names of one average on disk: countries, "", states, "",
// counties, "", cities.
constexpr int kUserAveAreaEntries = 103;
using TUserAveDiskData = std::array<TAreaString, kUserAveAreaEntries>;

// An area of an average: its name and its data index in its list, or -2
// for a name kept although no such area exists any more.
struct TAveArea {
    QString name;
    int index = -2;
};
constexpr int kMissingArea = -2;

// The four groups of an average's areas.
enum TAveAreaGroup { agCountries, agStates, agCounties, agCities, kAveAreaGroups };
using TAveAreaLists = std::array<QList<TAveArea>, kAveAreaGroups>;
int AreaCount(const TAveAreaLists& areas);

// The name an average is stored under: its own name without ", User-Defined",
// as the file's 8-bit name field holds it (Windows-1252, at most 60
// characters). Two names that differ only where the field cannot hold them
// are the same average.
QString StoredAverageName(const QString& name);

struct TDeletedUserDef {
    QString name; // "(DELETED AVERAGE #001)"
    TUserAveDiskData areas{};
    int count = 0;
    int fileIdx = 0; // the record's position in the file
};

class TUserAves : public TCities {
public:
    explicit TUserAves(TMardoData* pOwner);

    QList<TDeletedUserDef> Deleted;
    int DelUDANameIdx = 0;

    // Start-up: converts an old file, loads every average (rebuilding them
    // from their areas when the data date changed) into both city lists. A
    // record cut short at the end is offered for the repair that cuts it off.
    void LoadData();

    // Computes an average from its areas; shows the failure and gives false.
    bool CreateAverage(const QString& name, const TAveAreaLists& areas, TCityDataRec& ave, int& cityCount);
    // Creates, saves and inserts a new average; idx is its index in this list.
    bool AddNewAverage(const QString& defName, const TAveAreaLists& areas, int& idx);
    // Removes an average from both lists and blanks its name on disk; when
    // the file cannot be changed, nothing changes.
    bool Delete(const QString& defName);
    // Recomputes and saves an average (DelIdx -1), or restores entry DelIdx
    // of Deleted under defName.
    bool Update(const QString& defName, const TAveAreaLists& areas, int DelIdx);
    // Fills the lists with the stored areas of an average; the number of
    // areas listed.
    int LoadFromDisk(const QString& defName, TAveAreaLists& areas, bool& allFound, bool LoadAll);
    void FindOnDisk(const QString& name, int64_t& fileSeek, int64_t& delSeek);
    void FindOnDiskAndReturnStrs(const QString& name, int64_t& fileSeek, int64_t& delSeek, int& DelFileIdx, int& Count,
                                 TUserAveDiskData& Strs);
    // Writes the record of defName (an empty name: blanks the name at
    // fileSeek) in place, at fileSeek, else delSeek, else after the last
    // whole record. A write that fails leaves the file byte for byte as it
    // was and raises the stream failure with the system's reason.
    void SaveToDisk(const QString& defName, const TAveAreaLists& areas, const TCityDataRec& rec, int cityCount,
                    int64_t fileSeek, int64_t delSeek);
    void MakeList(TAveAreaLists& areas, const TUserAveDiskData& strs, bool create, bool& allFound, bool LoadAll);
    bool AllAreasExist(const TCityDataRec& cityInfo);
    // The data index of the average stored under Name (its own name, or its
    // name with ", User-Defined"), whatever the region filter shows; -1
    // when there is none.
    int IndexOfName(const QString& name) const;
    void AddToDeletedList(const TUserAveDiskData& AreaStrs, int Count, int FileIdx);

    // The data date the averages are built with (the countries file's date).
    double CurrentDataDate() const;

private:
    TArea* GroupList(int group) const;
    TUserAveDiskData AreasBlock(const TAveAreaLists& areas) const;
    bool UpdateNamesFromTables(TUserAveDiskData& strs) const;
    void InsertIntoBothLists(const TCityDataRec& rec, int* idxInThisList);
    void ConvertOldFile();
    void LoadRecords();
};

extern const QString kUserAvesFileName;
