#pragma once
// The counties, read from "MARDO.CTY"; a record whose name is no text or
// whose state or country lies beyond their lists is damage, named with the
// file.

#include "area.h"
#include "arearecords.h"

class TCounties : public TArea {
public:
    explicit TCounties(TMardoData* pOwner);

    bool HasArea(int id, const TArea& Area, int areaIdx) const override;
    QString GetAreaName(int i) const override;
    // The county's name followed by ", " and its state's name.
    QString FullAreaName(int i, bool caps) const override;
    int GetCountryIdx(int i) const override;
    int GetStateIdx(int i) const override;

    TCountyDataRec* Rec(int i) const { return static_cast<TCountyDataRec*>(data.Items(i)); }
    // A zero-filled record named "(no county)" when i is out of range.
    TCountyDataRec GetDataRec(int i) const;
};

extern const QString kCountiesFileName;
