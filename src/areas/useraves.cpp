#include "useraves.h"

TUserAves::TUserAves(TMardoData* pOwner) : TCities(pOwner, false)
{
    FTypeName.clear();
    FTypeNamePlural = QStringLiteral("User-Defined Averages");
}
