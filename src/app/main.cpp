// Zentrimo: salary and cost-of-living comparisons between areas.

#include "unitinit.h"
#include "zentrimo_version.h"

#include "areas/cities.h"
#include "areas/counties.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/states.h"
#include "foundation/datafiles.h"
#include "foundation/singleinstance.h"
#include "platform/registry.h"
#include "platform/volumes.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QString DriveTypeName(TDriveType type)
{
    switch (type) {
    case TDriveType::dtRemovable: return QStringLiteral("removable");
    case TDriveType::dtFixed: return QStringLiteral("fixed");
    case TDriveType::dtRemote: return QStringLiteral("network");
    case TDriveType::dtCDROM: return QStringLiteral("CD-ROM");
    case TDriveType::dtRAMDisk: return QStringLiteral("RAM disk");
    default: return QStringLiteral("unknown");
    }
}

// Until the main window exists, the program reports what it has and ends.
void ReportWhatIsThere(QTextStream& out)
{
    out << "Zentrimo " << ZENTRIMO_VERSION << '\n';
    out << "Program folder: " << DataPath(QString(), true) << '\n';
    out << "Settings: " << Registry::Folder() << '\n';
    out << "Backup folder: " << BackupFolder(QStringLiteral("ZD")) << '\n';
    out << "Program folder writable: " << (DataFolderWriteTest() ? "yes" : "no") << '\n';
    out << "Drives:\n";
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const std::optional<Volume> volume = VolumeOfDrive(QLatin1Char(letter));
        if (!volume)
            break;
        out << "  " << letter << ": " << volume->rootPath << " (" << volume->fileSystemType << ", "
            << DriveTypeName(DriveTypeOf(QLatin1Char(letter))) << (DriveReady(QLatin1Char(letter)) ? "" : ", not ready")
            << ")\n";
    }
    try {
        TMardoData data;
        data.SetVData();
        out << "Area data as of " << data.countries->DataFileDate.Text() << ": " << data.countries->Count()
            << " countries, " << data.states->Count() << " states and provinces, " << data.counties->Count()
            << " counties, " << data.cities->Count() << " cities and averages\n";
    } catch (const Exception& e) {
        out << "The area database cannot be loaded: " << e.Message() << '\n';
    }
    out << "The main window is not built yet.\n";
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zentrimo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZENTRIMO_VERSION));
    // A second start hands its request to the running instance and ends.
    if (!EnforceSingleInstance())
        return 0;
    InitializeUnits();
    QTextStream out(stdout);
    ReportWhatIsThere(out);
    out.flush();
    FinalizeUnits();
    ReleaseSingleInstance();
    return 0;
}
