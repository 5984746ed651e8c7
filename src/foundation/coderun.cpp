/*
 * Decides whether a file may be run by adding a drive rule to TCheckedCode's own check. Files on
 * removable, optical or network drives are refused when the program starts them itself. When the
 * user asks for them, they need a Yes, and the folder is remembered in allowedFolders for the rest
 * of the run.
 */
#include "coderun.h"

#include "messagedialog.h"

#include <QSet>

namespace {

QSet<QString> allowedFolders;

// "a removable drive", "a network drive"; empty for a drive that code may
// run from unasked.
QString UnaskedDriveKind(TDriveType type)
{
    switch (type) {
    case TDriveType::dtRemovable:
    case TDriveType::dtCDROM:
        return QStringLiteral("a removable drive");
    case TDriveType::dtRemote:
        return QStringLiteral("a network drive");
    case TDriveType::dtUnknown:
    case TDriveType::dtNoRootDir:
    case TDriveType::dtFixed:
    case TDriveType::dtRAMDisk:
        break;
    }
    return {};
}

} // namespace

TCheckedCode CheckCodeToRun(const QString& file, TCodeStart start)
{
    TCheckedCode code(file);
    const QString kind = UnaskedDriveKind(code.DriveType());
    // A file TCheckedCode found unusable is returned as it was left, and a fixed, RAM or unknown
    // drive needs no question.
    if (!code.Usable() || kind.isEmpty())
        return code;
    const QString folder = code.RealFolder();
    const QString onDrive = folder + QStringLiteral(" is on ") + kind + QLatin1Char('.');
    if (start == TCodeStart::Automatic) {
        code.Refuse(onDrive);
        return code;
    }
    if (allowedFolders.contains(folder))
        return code;
    if (MessageDialog(QString(), onDrive + QStringLiteral(" Run programs from it?"), TMsgDlgType::mtConfirmation,
                      {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrNo, 0) != mrYes) {
        code.Refuse(QString());
        return code;
    }
    // Stored only after a Yes, so a No asks again next time.
    allowedFolders.insert(folder);
    return code;
}
