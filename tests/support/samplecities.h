#pragma once
// Cities of the area database a test started, by their full names
// ("Boston, Massachusetts"). A name that is not there fails the test.

#include "areas/cities.h"
#include "areas/mardodata.h"

#include <QString>
#include <gtest/gtest.h>

// The city's record as stored.
inline TCityDataRec StoredCity(const QString& fullName)
{
    int index = -1;
    EXPECT_TRUE(MardoData->cities->Find(fullName, true, false, index)) << fullName.toStdString();
    TCityDataRec rec{};
    MardoData->cities->GetDataRec(index, rec);
    return rec;
}

// The city as the city dialog hands it on: its record holding its full name.
inline TCityDataRec PickedCity(const QString& fullName)
{
    int index = -1;
    EXPECT_TRUE(MardoData->cities->Find(fullName, true, false, index)) << fullName.toStdString();
    TCityDataRec rec{};
    MardoData->cities->GetDataRec(index, rec);
    rec.city.Assign(MardoData->cities->FullAreaName(index, false));
    return rec;
}
