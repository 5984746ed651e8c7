#pragma once
// The user-defined averages: a city list that reads no city file.

#include "cities.h"

class TUserAves : public TCities {
public:
    explicit TUserAves(TMardoData* pOwner);
};
