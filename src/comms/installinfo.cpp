/*
 * Gathers the data of the installation report: which of the maker's programs sit in the folders
 * their settings record, with data date and version, the setup logs in the library folder beside
 * each program folder and in the data library's, and the file lists of those folders. TLogFiles
 * keeps the logs found as sorted "name=path" lines. TInstallInfo makes its private temporary
 * folder in the constructor, and the file-and-settings log and the PDF get free names there.
 * OmbrantInfo must run before AddFilesAndRegistryLog: it fills the two file lists that log is
 * written from, and it clears LogFiles, which would drop the log's entry if it were added first.
 */
#include "installinfo.h"

#include "accountidentity.h"
#include "settingskeys.h"

#include "foundation/binaryrecord.h"
#include "foundation/datafiles.h"
#include "foundation/settingskeys.h"
#include "foundation/shortstring.h"
#include "foundation/systemservices.h"
#include "foundation/textformat.h"
#include "platform/pathcase.h"
#include "platform/regularfile.h"
#include "platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Columns: setup code, folder setting, program file, shown name, data-date file. Only the first
// row names a data-date file, so every other program shows an empty data date.
const std::array<TProductRow, 6> ProductTable{{
    {"ZD", Setting::VeridUriDir, "zentrimo", "Zentrimo", "Veriduri.cry"},
    {"ZU", Setting::ZudodIdaDir, "zudodida", "Zudodida", nullptr},
    {"KW", Setting::KwilDir, "kwil", "Kwil", nullptr},
    {"NB", Setting::NubelaDir, "nubela", "Nubela", nullptr},
    {"RV", Setting::RavizAziDir, "ravizazi", "Ravizazi", nullptr},
    {"DV", Setting::DurodAveDir, "durodave", "Durodave", nullptr},
}};

namespace {

// The installers whose logs every program's library folder may hold besides
// the program's own: the data library's and three more of the maker's.
const char* const kInstallerCodes[] = {"PL", "QU", "RX", "TB"};

const QString kFileRegLogName = QStringLiteral("FileRegLog.txt");
const QString kReportPdfName = QStringLiteral("InstallationInfo.pdf");

QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Gives an empty text, never a raise, for each failure: no data-date file for the row, a file that
// cannot be opened as a regular file, a header too short to read, or text that does not parse as a
// date.
QString DataDateOf(const TProductRow& row, const QString& folder)
{
    if (!row.dataDateFile)
        return {};
    QFile file;
    // A pipe or device in the file's place is no date either.
    if (!OpenRegularFile(file, ResolveBelow(folder, QLatin1String(row.dataDateFile))).Opened())
        return {};
    // Eleven bytes are all the TShortString<10> header needs; a shorter file makes the reader
    // overrun and gives no date.
    const QByteArray bytes = file.read(11);
    TShortString<10> header;
    ByteReader in(bytes);
    header.Read(in);
    if (in.Overrun())
        return {};
    try {
        // The parsed date is written back with two-digit month and day; a text that is not a date
        // raises EConvertError, caught below.
        return StrToDateFmt(header.Text(), QStringLiteral("mm/dd/yyyy"), QLatin1Char('/')).toString(u"MM/dd/yyyy");
    } catch (const EConvertError&) {
        return {};
    }
}

} // namespace

QString RecordedFolder(const TSetting<QString>& setting)
{
    // Only an absolute path is kept; a setting that is empty or blank after trimming is not
    // absolute either, so it also gives an empty result.
    const QString folder = ToSlashes(setting.Read().trimmed());
    return QDir::isAbsolutePath(folder) ? WithSlash(folder) : QString();
}

// Inserts at the case-insensitive lower bound, which keeps the list sorted. The duplicate test
// compares the whole line, so "DVD Installation Log File=/a" and "dvd installation log file=/A"
// count as one entry, while one name with two paths makes two entries.
void TLogFiles::Add(const QString& name, const QString& path)
{
    const QString line = name + QLatin1Char('=') + path;
    auto position = std::lower_bound(entries_.begin(), entries_.end(), line, [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    if (position != entries_.end() && position->compare(line, Qt::CaseInsensitive) == 0)
        return;
    entries_.insert(position, line);
}

QString TLogFiles::Name(qsizetype i) const
{
    // QStringList::value gives an empty string for an index out of range, so Name and Path then
    // return empty text.
    return entries_.value(i).section(QLatin1Char('='), 0, 0);
}

QString TLogFiles::Path(qsizetype i) const
{
    // Takes everything after the first "=", so an "=" inside the path survives.
    return entries_.value(i).section(QLatin1Char('='), 1);
}

QStringList TLogFiles::Paths() const
{
    QStringList paths;
    for (qsizetype i = 0; i < entries_.size(); ++i)
        paths << Path(i);
    return paths;
}

TInstallInfo::TInstallInfo(const std::optional<TAccountIdentity>& identity)
{
    if (identity)
        AcctNum = identity->accountNumber;
    AcctName = Setting::AccountName.Read();
    // The report's files are the user's own business: a folder only this
    // user can enter, never the program folder.
    const QString userTemp = UserTempFolder();
    // The "XXXXXX" is replaced by QTemporaryDir; the folder and its contents go when tempDir_ is
    // destroyed with this object.
    tempDir_ = std::make_unique<QTemporaryDir>((userTemp.isEmpty() ? QDir::tempPath() + QLatin1Char('/') : userTemp) +
                                               QStringLiteral("InstallInfo-XXXXXX"));
    // When the folder cannot be made, TempFolder stays empty and AddFilesAndRegistryLog refuses to
    // write.
    if (tempDir_->isValid())
        TempFolder = WithSlash(tempDir_->path());
    QString logName = kFileRegLogName;
    UniqueFileName(logName, TempFolder);
    FileRegLogFileName = TempFolder + logName;
}

TInstallInfo::~TInstallInfo() = default;

QString TInstallInfo::OmbrantInfo()
{
    // Clearing first lets OmbrantInfo run again without doubling entries or file lines.
    LogFiles.Clear();
    OmbrantFileList.clear();
    PLFileList.clear();
    QStringList lines;
    const QString location = RecordedFolder(Setting::Location);
    if (!location.isEmpty())
        ListFolderFiles(PLFileList, location, true);
    for (const TProductRow& row : ProductTable) {
        const QString folder = RecordedFolder(row.folderSetting);
        if (folder.isEmpty())
            continue;
        const QString program = ResolveBelow(folder, QLatin1String(row.programFile));
        // A table line needs the program file, but the file list and the setup logs are gathered
        // for every recorded folder.
        if (QFileInfo(program).isFile()) {
            lines << QStringList{QLatin1String(row.displayName), DataDateOf(row, folder), VersionText(program), folder}
                         .join(QLatin1Char('\t'));
        }
        ListFolderFiles(OmbrantFileList, folder, false);
        // The library folder is the sibling "pl" of the program folder: "/opt/zentrimo/" gives
        // "/opt/pl", then with the letter case found on disk and a trailing "/".
        const QString libraryFolder = WithSlash(ResolvePathCase(QDir::cleanPath(folder + QStringLiteral("../pl"))));
        const QString code = QLatin1String(row.setupCode);
        // Six logs are tried per program: its own code, the four installer codes and "DVD".
        // Programs sharing one library folder find the same logs, which TLogFiles adds only once.
        AddSetupLog(libraryFolder, code + QStringLiteral(" Internet"), code);
        for (const char* installer : kInstallerCodes)
            AddSetupLog(libraryFolder, QLatin1String(installer) + QStringLiteral(" Internet"), QLatin1String(installer));
        AddSetupLog(libraryFolder, QStringLiteral("DVD"), QStringLiteral("DVD"));
    }
    if (!location.isEmpty())
        AddSetupLog(WithSlash(ResolveBelow(location, QStringLiteral("pl"))), QStringLiteral("DVD"), QStringLiteral("DVD"));
    return lines.isEmpty() ? QStringLiteral("(none found)") : lines.join(QLatin1Char('\n'));
}

void TInstallInfo::AddSetupLog(const QString& folder, const QString& name, const QString& code)
{
    // The ".txt" name is tried first; the first file found is the only one added, so a call adds
    // at most one entry.
    for (const QString& file : {QStringLiteral("setup log ") + code + QStringLiteral(".txt"),
                                QStringLiteral("setup.") + code + QStringLiteral(".log")}) {
        const QString path = ResolveBelow(folder, file);
        if (QFileInfo(path).isFile()) {
            LogFiles.Add(name + QStringLiteral(" Installation Log File"), path);
            return;
        }
    }
}

void TInstallInfo::AddFilesAndRegistryLog(const QStringList& shortcutFolders)
{
    // Raises before any scan or write when no private folder exists.
    if (TempFolder.isEmpty())
        throw EFCreateError(QStringLiteral("Error creating file: ") + kFileRegLogName +
                            QStringLiteral(".  No private temporary folder could be made."));
    const QList<TShortcutLine> shortcuts = ScanShortcuts(AllShortcutKeys(), shortcutFolders);
    SaveFileRegLog(FileRegLogFileName, FileRegLogLines(shortcuts, OmbrantFileList, PLFileList));
    // Listed only once SaveFileRegLog has returned, so a failed write leaves no entry.
    LogFiles.Add(QStringLiteral("File and Registry Log"), FileRegLogFileName);
}

QString TInstallInfo::NewReportPdfName() const
{
    QString name = kReportPdfName;
    UniqueFileName(name, TempFolder);
    return TempFolder + name;
}
