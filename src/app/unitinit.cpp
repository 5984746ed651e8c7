#include "unitinit.h"

#include "areas/settingshub.h"

// The order below is the order in which the units' settings procedures must
// run: the personal report header, the two-city screen, the main window for
// loading; the personal report header, the prevailing wage screen, the
// two-city screen, the comparison list and the main window for saving. Each
// unit adds its registration here when it exists.

void InitializeUnits()
{
    InitializeMardoDataUnit();
}

void FinalizeUnits()
{
    FinalizeMardoDataUnit();
}
