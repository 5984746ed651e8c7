/*
 * Decides whether an automatic update run is due, finds the updater, and hands back a checked
 * private copy of it to start. UpdateDueOn reads two settings from the platform key. FindUpdater
 * tries the library location and then the program's parent folder through CheckUpdaterFolder.
 * LocateUpdater runs FindUpdater, checks the result with CheckCodeToRun, and copies the checked
 * file into the user's temporary folder, returning that copy's path. Each public entry that can
 * raise catches everything and turns it into a fixed answer.
 */
#include "updatecheck.h"

#include "foundation/datafiles.h"
#include "foundation/textformat.h"
#include "platform/pathcase.h"
#include "settingskeys.h"

#include "foundation/settingskeys.h"
#include "platform/registry.h"
#include "platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

const QString kUpdaterFileName = QStringLiteral("QelUpdate");
const QString kLibraryLauncherName = QStringLiteral("qel");
const QString kUpdaterMissing = QStringLiteral("The update program is not installed.");

namespace {

// The user's short date pattern and its separator, from the system locale.
void UserShortDateFormat(QString& pattern, QChar& separator)
{
    pattern = QLocale::system().dateFormat(QLocale::ShortFormat);
    separator = QLatin1Char('/');
    // The separator is the pattern's first non-letter, and "/" when there is none: "dd.MM.yyyy"
    // gives '.'.
    for (QChar c : pattern)
        if (!c.isLetter()) {
            separator = c;
            break;
        }
}

QString LibraryLocation()
{
    // The current user's Location wins whenever it exists; only otherwise is the machine's read.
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
    // The copy ends up readable, writable and runnable by the owner alone; a failed copy, or
    // permissions that cannot be set, answer false.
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
        // Strictly later: on the stored date itself the run is not yet due.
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
        // chopped(1) drops the slash just ensured, so "pl/QelUpdate" is resolved below the folder
        // itself.
        const QFileInfo updater(ResolveBelow(path.chopped(1), QStringLiteral("pl/") + kUpdaterFileName));
        if (updater.isFile() && updater.isExecutable()) {
            folder = updater.filePath();
            return;
        }
    }
    folder.clear();
}

QString FindUpdater()
{
    try {
        QString location = LibraryLocation();
        CheckUpdaterFolder(location);
        if (location.isEmpty()) {
            // The second try is the data path with ".." appended and cleaned.
            location = QDir::cleanPath(DataPath(QString()) + QStringLiteral(".."));
            CheckUpdaterFolder(location);
        }
        return location;
    } catch (...) {
        return {};
    }
}

QString LocateUpdater(TCodeStart start, QString* whyNot)
{
    QString reason;
    QString copy;
    try {
        const QString updater = FindUpdater();
        if (updater.isEmpty()) {
            reason = kUpdaterMissing;
        } else if (const TCheckedCode code = CheckCodeToRun(updater, start); !code.Usable()) {
            // A declined check sets no reason, so WhyNot comes back empty.
            if (!code.Declined())
                reason = QStringLiteral("The update program ") + updater + QStringLiteral(" is not started.\r\r") +
                         code.Problem();
        } else if (const QString temp = UserTempFolder(); temp.isEmpty()) {
            reason = QStringLiteral("The update program cannot be copied: there is no private temporary folder.");
        } else if (CopyUpdater(code.DescriptorPath(), temp + kUpdaterFileName)) {
            copy = temp + kUpdaterFileName;
        } else {
            reason = QStringLiteral("The update program cannot be copied to ") + temp + kUpdaterFileName +
                     QLatin1Char('.');
        }
    } catch (...) {
        reason = kUpdaterMissing;
    }
    if (whyNot)
        *whyNot = copy.isEmpty() ? reason : QString();
    return copy;
}
