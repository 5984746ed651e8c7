#include "librarylocator.h"

#include "foundation/datafiles.h"
#include "foundation/drivesearch.h"
#include "foundation/folderfinder.h"
#include "foundation/messagedialog.h"
#include "foundation/systemservices.h"
#include "foundation/textformat.h"
#include "platform/pathcase.h"
#include "platform/regularfile.h"
#include "foundation/settingskeys.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

const QString LibraryName = QStringLiteral("\"Qel's Duvizazo Raveriv\"");
// A date file holds one short line; anything longer is no date file.
constexpr qint64 MaxDateFileSize = 256;

// Folder as the disk spells it, with a trailing "/". The fixed places and
// stored locations are written for file systems that ignore letter case, so
// every element of the path is matched without regard to it.
QString WithSlash(QString folder)
{
    folder = ResolvePathCase(ToSlashes(folder));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString FilePart(const QString& name)
{
    const QString path = ToSlashes(name);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The date a date file holds, or why it is damaged.
TLibraryDate ReadDateFile(const QString& path)
{
    TLibraryDate read{path, std::nullopt, {}};
    QFile file;
    const TFileOpening opening = OpenRegularFile(file, path);
    if (opening.notRegularFile) {
        read.damage = kNoRegularFileDetail;
        return read;
    }
    if (!opening.Opened()) {
        read.damage = QStringLiteral("it cannot be read (") + SystemErrorText(opening.error) + QLatin1Char(')');
        return read;
    }
    if (file.size() > MaxDateFileSize) {
        read.damage = QStringLiteral("it holds no date");
        return read;
    }
    QString text = QString::fromLatin1(file.readAll()).trimmed();
    if (text.startsWith(QStringLiteral("\u00EF\u00BB\u00BF"))) // a UTF-8 byte order mark
        text = text.mid(3).trimmed();
    try {
        if (const QDate date = StrToDateFmt(text, QStringLiteral("mm/dd/yyyy"), QLatin1Char('/')); date.isValid()) {
            read.date = date;
            return read;
        }
    } catch (const Exception&) {
        // Not a date: told below.
    }
    read.damage = QStringLiteral("it holds no date");
    return read;
}

// Whether every required file after the first is in Base (a folder ending
// in "/") or its "sub" folder.
bool HoldsRequiredFiles(const QString& base, const QStringList& requiredFiles)
{
    for (int i = 1; i < requiredFiles.size(); ++i) {
        const QString& name = requiredFiles[i];
        if (name.isEmpty())
            continue;
        if (!PathDriveReady(base))
            return false;
        if (!QFileInfo::exists(ResolveBelow(base, name)) &&
            !QFileInfo::exists(ResolveBelow(base, QStringLiteral("sub/") + FilePart(name))))
            return false;
    }
    return true;
}

// A candidate folder judged: whether it qualifies, and the damaged date file
// that alone kept a folder holding every required file from qualifying.
struct TFolderVerdict {
    bool qualifies = false;
    QString damagedDateFile;
    QString damage;
};

TFolderVerdict JudgeLibraryFolder(const QString& folder, const QStringList& requiredFiles, const QDate& requiredDate)
{
    if (folder.trimmed().isEmpty())
        return {};
    const QString base = WithSlash(folder);
    if (!HoldsRequiredFiles(base, requiredFiles))
        return {};
    const TLibraryDate found = ReadLibraryDate(base);
    if (!found.damage.isEmpty())
        return {false, found.file, found.damage};
    return {found.date && *found.date >= requiredDate, {}, {}};
}

std::optional<QString> RegistryLocation()
{
    // An unreadable value only means one candidate fewer.
    if (Setting::Location.Exists())
        return Setting::Location.Read();
    return std::nullopt;
}

void StoreLocation(const QString& folder)
{
    try {
        Setting::Location.Write(folder);
    } catch (const Exception&) {
        // The pick still holds for this run.
    }
}

// The library folder a pick in the folder finder stands for: a last folder
// named "sub" is the disc layout's inner folder, so the folder above it;
// a folder whose name merely ends in "sub" is a library folder itself.
QString LibraryFolderOfPick(const QString& picked)
{
    QString chosen = ToSlashes(picked);
    if (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/')))
        chosen.chop(1);
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0 && chosen.mid(slash + 1).compare(QLatin1String("sub"), Qt::CaseInsensitive) == 0)
        chosen.truncate(slash);
    return WithSlash(chosen);
}

// Every candidate of the search after Folder and the registry, in order.
QStringList DriveCandidates()
{
    QStringList candidates;
    for (const QString& root : ReadyDriveRoots(u'A', {TDriveType::dtFixed, TDriveType::dtCDROM}))
        candidates << root + QStringLiteral("QEL/Platform") << root + QStringLiteral("Program Files/QEL/Platform")
                   << root;
    return candidates;
}

QString NotFoundMessage(const QString& purpose, const QDate& requiredDate, const TFolderVerdict& damaged)
{
    const QString date = QLocale::c().monthName(requiredDate.month()) + QLatin1Char(' ') +
                         QString::number(requiredDate.year());
    // A library found whole but for its date file is not missing: the
    // message names the damaged file instead.
    QString message =
        !damaged.damagedDateFile.isEmpty() ? DamagedFileMessage(damaged.damagedDateFile, damaged.damage)
        : purpose.isEmpty()
            ? QStringLiteral("Cannot find ") + LibraryName + QStringLiteral(" dated ") + date + QStringLiteral(" or later.")
            : QStringLiteral("Cannot find ") + LibraryName + QStringLiteral(".\n\nYou must have ") + LibraryName +
                  QStringLiteral(" dated ") + date +
                  QStringLiteral(" or later in your DVD drive or installed to your hard disk to ") + purpose;
    return message + QStringLiteral("\n\nWould you like to download or search manually for ") + LibraryName +
           QStringLiteral(" data?");
}

} // namespace

TLibraryDate ReadLibraryDate(const QString& folder)
{
    const QString base = WithSlash(folder);
    for (const QString& name : {QStringLiteral("PL/DataDate.txt"), QStringLiteral("sub/DataDate.txt")}) {
        const QString path = ResolveBelow(base, name);
        if (QFileInfo(path).exists())
            return ReadDateFile(path);
    }
    return {};
}

std::optional<QDate> LibraryDataDate(const QString& folder)
{
    return ReadLibraryDate(folder).date;
}

bool IsPlatformLibraryFolder(const QString& folder, const QStringList& requiredFiles, const QDate& requiredDate)
{
    return JudgeLibraryFolder(folder, requiredFiles, requiredDate).qualifies;
}

bool TryPlatformLibraryFolder(const QString& folder, const QStringList& requiredFiles, const QDate& requiredDate,
                              QString& result)
{
    if (!IsPlatformLibraryFolder(folder, requiredFiles, requiredDate))
        return false;
    result = WithSlash(folder);
    return true;
}

QString ProgramParentFolder()
{
    const QString program = DataPath(QString(), true);
    return WithSlash(QFileInfo(program).path());
}

QString ShippedLibraryFolder()
{
    return ProgramParentFolder() + QStringLiteral("platform/");
}

bool FindPlatformLibrary(const QString& purpose, const QStringList& requiredFiles, bool askUser, bool tryCurrent,
                         QString& folder, const QDate& requiredDate)
{
    QStringList candidates;
    if (tryCurrent)
        candidates << folder;
    // Nothing records where the library was installed when the program
    // runs from its build: the one built beside it comes first then.
    if (const std::optional<QString> location = RegistryLocation())
        candidates << *location;
    else
        candidates << ShippedLibraryFolder();
    candidates << DriveCandidates() << ProgramParentFolder();
    TFolderVerdict damaged;
    for (const QString& candidate : candidates) {
        const TFolderVerdict verdict = JudgeLibraryFolder(candidate, requiredFiles, requiredDate);
        if (verdict.qualifies) {
            folder = WithSlash(candidate);
            return true;
        }
        if (damaged.damagedDateFile.isEmpty())
            damaged = verdict;
    }

    if (!askUser)
        return false;
    if (MessageDialog(QString(), NotFoundMessage(purpose, requiredDate, damaged), TMsgDlgType::mtConfirmation,
                      {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrYes, 0) != mrYes)
        return false;
    return AskPlatformLibraryFolder(requiredFiles, requiredDate, folder);
}

bool AskPlatformLibraryFolder(const QStringList& requiredFiles, const QDate& requiredDate, QString& folder)
{
    QString picked;
    // The finder accepts what will be stored: a picked "sub" folder is
    // judged by the library folder above it.
    const auto qualifies = [requiredFiles, requiredDate](const QString& candidate, const QStringList&) {
        return IsPlatformLibraryFolder(LibraryFolderOfPick(candidate), requiredFiles, requiredDate);
    };
    if (FindDirectory(QStringLiteral("Enter folder containing ") + LibraryName, folder, picked, requiredFiles,
                      QStringLiteral("*.*"), false, qualifies, faReadOnly | faHidden | faArchive,
                      DownloadAddress()) != mrOk)
        return false;
    const QString chosen = LibraryFolderOfPick(picked);
    StoreLocation(chosen);
    folder = chosen;
    return true;
}
