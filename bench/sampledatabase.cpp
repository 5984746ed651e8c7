/*
 * Copies the sample data files into a temporary folder kept for the program's life, points the
 * data path and registry there, and starts the area database on the first call only.
 */
#include "sampledatabase.h"

#include "areas/settingshub.h"
#include "foundation/datafiles.h"
#include "platform/registry.h"

#include <QFile>
#include <QTemporaryDir>

void OpenSampleDatabase()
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
    // Set only after every step, so a call that throws leaves the next call to run all steps
    // again.
    opened = true;
}
