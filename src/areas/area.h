#pragma once
// The base of the five area lists: records in a record list, the data
// indexes the region filter shows, names, and the name lookup with its
// fallbacks (word substitutions, then renamed areas).

#include "foundation/reclist.h"

#include <QString>
#include <QStringList>
#include <vector>

class TMardoData;

// The region filter, in this order.
enum TVDataFilter { vdfAll, vdfUS, vdfCan, vdfUS_Can, vdfEU, vdfUK, vdfEU_UK };

// True when a country id belongs to the regions the program shows at all.
bool InAreaRegions(int countryId);
// True when the filter shows a country id of those regions.
bool FilterShows(TVDataFilter filter, int countryId);

class TArea {
public:
    TArea(int pDataRecSize, TMardoData* pOwner);
    virtual ~TArea();
    TArea(const TArea&) = delete;
    TArea& operator=(const TArea&) = delete;

    TRecList data;
    std::vector<int> VData;
    QString FTypeName;
    QString FTypeNamePlural;
    TMardoData* owner;
    QStringList AreaNameUpdates; // "OLD, STATE<TAB>New, State", sorted
    bool InFindAreaNameUpdate = false;

    // Does area `id` of this list contain item areaIdx of list Area?
    virtual bool HasArea(int id, const TArea& Area, int areaIdx) const = 0;
    virtual QString GetAreaName(int i) const = 0;
    virtual QString FullAreaName(int i, bool caps) const;
    virtual int GetCountryIdx(int i) const;
    virtual int GetStateIdx(int i) const;
    virtual int GetCountyIdx(int i) const; // abstract but for the city lists
    virtual QString GetTypeName(int i) const;
    virtual QString GetTypeNamePlural(int i) const;
    virtual bool Find_Alt(const QString& name, bool exactMatch, bool closestMatch, int& areaFound);

    int Count() const { return data.Count(); }
    void SetVData();
    int VCount() const { return int(VData.size()); }
    // The visible position of data index i; -1 when it is hidden.
    int MapToVData(int i) const;
    QString LocGetAreaName(int i) const;
    QString VFullAreaName(int i, bool caps) const;

    // Finds a name in the visible list: areaFound is a data index or -1.
    bool Find(const QString& name, bool exactMatch, bool closestMatch, int& areaFound);
    // Builds the rename table from a section of the name-change file.
    void LoadAreaNameUpdates(const QStringList& fileLines, const QString& AreaType);
    bool FindAreaNameUpdate(const QString& str, int& areaFound);

protected:
    // Lists may hide records beyond the region filter.
    virtual bool HiddenByList(int i) const { return false; }
    // The first step of a lookup: the visible full names by halving. Without
    // exactMatch, the first area whose own name is the whole name, else the
    // first whose name begins with it.
    int BasicFind(const QString& name, bool exactMatch, bool closestMatch) const;
};

// Names are compared upper-cased (letters a to z only) after accent folding.
QString CompareKey(const QString& name);

// Names as people write them in their own lists: CompareKey after every
// accent mark is dropped, a hyphen read as a blank, and the okina and the
// single quotation marks read as an apostrophe. "Knik-Fairview" and
// "Knik Fairview", "ʻĀhuimanu" and "'Ahuimanu" give the same key.
QString LooseCompareKey(const QString& name);

// Replaces one occurrence of the word `from` by `to`: the whole name, or the
// first occurrence followed by a blank (failing that, by ","), when it stands
// at the start or after a blank or a hyphen. Letters compare exactly.
QString SubstituteWord(const QString& name, const QString& from, const QString& to);
