#include "updatecheck.h"

#include "foundation/datafiles.h"
#include "foundation/textformat.h"
#include "platform/pathcase.h"
#include "settingskeys.h"

#include "foundation/settingskeys.h"
#include "platform/registry.h"
#include "platform/userfolders.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

const QString kUpdaterFileName = QStringLiteral("QelUpdate");
const QString kLibraryLauncherName = QStringLiteral("qel");

namespace {

// The user's short date pattern and its separator, from the system locale.
void UserShortDateFormat(QString& pattern, QChar& separator)
{
    pattern = QLocale::system().dateFormat(QLocale::ShortFormat);
    separator = QLatin1Char('/');
    for (QChar c : pattern)
        if (!c.isLetter()) {
            separator = c;
            break;
        }
}

QString LibraryLocation()
{
    if (Setting::Location.Exists())
        return Setting::Location.Read();
    return Setting::MachineLocation.Read();
}

// The copy replaces an earlier one; it must be whole and runnable by its
// owner only.
bool CopyUpdater(const QString& source, const QString& target)
{
    if (!CopyFileByStreams(source, target, false))
        return false;
    return QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

bool UpdateDueOn(const QDate& today)
{
    try {
        Registry registry(PlatformKey.hive);
        if (!registry.OpenKey(PlatformKey.Path(), true))
            return true;
        const QString updateDate = Setting::OmbrantUpdate.ReadFrom(registry);
        const QString disable = Setting::DisableUpdates.ReadFrom(registry);
        if (updateDate.isEmpty() && disable == QLatin1String("false"))
            return true;
        if (disable == QLatin1String("true"))
            return false;
        QString pattern;
        QChar separator;
        UserShortDateFormat(pattern, separator);
        return today > StrToDateFmt(updateDate, pattern, separator);
    } catch (...) {
        return false;
    }
}

bool UpdateDue()
{
    return UpdateDueOn(QDate::currentDate());
}

void CheckUpdaterFolder(QString& folder)
{
    QString path = ToSlashes(folder);
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    if (!path.isEmpty() && FolderWriteTest(path)) {
        const QFileInfo updater(ResolveBelow(path.chopped(1), QStringLiteral("pl/") + kUpdaterFileName));
        if (updater.isFile() && updater.isExecutable()) {
            folder = updater.filePath();
            return;
        }
    }
    folder.clear();
}

QString LocateUpdater()
{
    try {
        QString location = LibraryLocation();
        CheckUpdaterFolder(location);
        if (location.isEmpty()) {
            location = DataPath(QString()) + QStringLiteral("..");
            CheckUpdaterFolder(location);
        }
        if (location.isEmpty())
            return {};
        const QString temp = UserTempFolder();
        if (temp.isEmpty())
            return {};
        const QString copy = temp + kUpdaterFileName;
        return CopyUpdater(location, copy) ? copy : QString();
    } catch (...) {
        return {};
    }
}
