#pragma once
// The sample area database of the build, opened once per benchmark program
// from a copy in a temporary folder (ZENTRIMO_SAMPLE_DIR: the program folder).

#include "areas/settingshub.h"
#include "foundation/datafiles.h"
#include "platform/registry.h"

#include <QFile>
#include <QTemporaryDir>

inline void OpenSampleDatabase()
{
    static QTemporaryDir copy;
    static bool opened = false;
    if (opened)
        return;
    for (const char* name : {"Veriduri.cry", "VeridUri.sts", "MARDO.CTY", "MARDO.DAT", "CityMinimumWage.txt", "AreaNameUpdates.txt"})
        QFile::copy(QStringLiteral(ZENTRIMO_SAMPLE_DIR "/") + QLatin1String(name), copy.filePath(QLatin1String(name)));
    SetDataPathFolder(copy.path());
    Registry::SetFolder(copy.filePath(QStringLiteral("QEL")));
    InitializeMardoDataUnit();
    StartAreaDatabase();
    opened = true;
}
