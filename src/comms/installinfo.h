#pragma once
// What the installation-information support report gathers: the account,
// the maker's programs installed (by the folders they record), the
// installation log files found on disk, the file lists of the programs'
// folders and of the shared data library, and the file and settings log.
// Its files (the log, the report's PDF) live in a private temporary folder
// of the report's own, removed with everything in it when the report ends.

#include "accountidentity.h"
#include "filereglog.h"

#include "platform/settingskeys.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class QTemporaryDir;

// The maker's programs: the setup code of its installer, the "<Base>Dir"
// setting that records the program's folder, its program file (which marks
// an installation in that folder), the name the report shows, and the data
// file whose header holds the program's data date ("mm/dd/yyyy"; none when
// the report does not know it).
struct TProductRow {
    const char* setupCode;
    const TSetting<QString>& folderSetting;
    const char* programFile;
    const char* displayName;
    const char* dataDateFile;
};
extern const std::array<TProductRow, 6> ProductTable;

// The folder a setting records, with a trailing "/"; empty when none is
// recorded or it is relative (it would depend on the folder the program
// happens to run in).
QString RecordedFolder(const TSetting<QString>& setting);

// The report's log files: "name=path" entries kept sorted without regard to
// letter case; an entry equal to one already there (letter case ignored)
// is not added again.
class TLogFiles {
public:
    void Add(const QString& name, const QString& path);
    void Clear() { entries_.clear(); }
    bool IsEmpty() const { return entries_.isEmpty(); }
    qsizetype Count() const { return entries_.size(); }
    QString Name(qsizetype i) const;
    QString Path(qsizetype i) const;
    QStringList Paths() const;
    // The entries as "name=path" lines, in list order.
    QStringList Lines() const { return entries_; }

private:
    QStringList entries_;
};

class TInstallInfo {
public:
    // The account lines come from the identity (the number) and the setting
    // "AccountName"; both are empty without an identity.
    explicit TInstallInfo(const std::optional<TAccountIdentity>& identity);
    ~TInstallInfo();
    TInstallInfo(const TInstallInfo&) = delete;
    TInstallInfo& operator=(const TInstallInfo&) = delete;

    TLogFiles LogFiles;
    QList<TFileLine> OmbrantFileList;
    QList<TFileLine> PLFileList;
    QString AcctNum;
    QString AcctName;
    // The report's private folder, with a trailing "/"; empty when none
    // could be made.
    QString TempFolder;
    QString FileRegLogFileName;

    // The installed-programs table, a line per program installed ("name \t
    // data date \t version \t folder"), or "(none found)". Fills LogFiles with
    // the setup logs found and the two file lists.
    QString OmbrantInfo();
    // Adds "<Name> Installation Log File=<path>" when Folder holds "setup
    // log <Code>.txt" or else "setup.<Code>.log".
    void AddSetupLog(const QString& folder, const QString& name, const QString& code);
    // Writes the file and settings log of the lists and the desktop entries
    // found in ShortcutFolders and lists it among the log files ("File and
    // Registry Log"). Raises when the log cannot be written.
    void AddFilesAndRegistryLog(const QStringList& shortcutFolders);

    // A free name for the report's PDF in TempFolder.
    QString NewReportPdfName() const;

private:
    std::unique_ptr<QTemporaryDir> tempDir_;
};
