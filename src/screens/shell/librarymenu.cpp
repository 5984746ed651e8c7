/*
 * Carries out the two Library menu commands: starting the data library's launcher after checking
 * that it may run, and showing or changing the library folder. Each first asks
 * SiblingDataAvailable whether the library can be found. A newly chosen folder frees the wage data
 * read so far, and the true result tells the caller to rebuild the screen that shows them.
 */
#include "librarymenu.h"

#include "screens/prevwage/model/prevwagedata.h"

#include "areas/librarylocator.h"
#include "comms/updatecheck.h"
#include "foundation/coderun.h"
#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "foundation/widgets/waitcursor.h"
#include "platform/pathcase.h"

#include <QFileInfo>

namespace {

const QString kUnableToLoad = QStringLiteral("Unable to load Qel's Duvizazo Raveriv");

QString LibraryFolderText()
{
    QString folder = PrevWageSession().LibraryFolder;
    // Trailing slashes go, but a lone root slash stays: "/data/lib//" becomes "/data/lib", and "/"
    // stays "/".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

void ShowError(const QString& text)
{
    MessageDialog(QString(), text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

} // namespace

void LoadLibraryProgram()
{
    // Linux offers no way to bring another program's window forward: a
    // library program that already runs is started once more.
    if (!SiblingDataAvailable(QString(), true, false)) {
        ShowError(kUnableToLoad);
        return;
    }
    // The launcher must be an executable regular file below the library folder; a folder, a
    // missing file or a file without execute rights gives the same error.
    const QString program = ResolveBelow(PrevWageSession().LibraryFolder, kLibraryLauncherName);
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        ShowError(kUnableToLoad);
        return;
    }
    // The program runs with the user's rights: only when no one else could
    // have put it there, and the very file checked.
    TCheckedCode code = CheckCodeToRun(program, TCodeStart::Asked);
    if (!code.Usable()) {
        // A user who declined gets no box; any other refusal shows its reason under the common
        // text.
        if (!code.Declined())
            ShowError(kUnableToLoad + QStringLiteral("\r\r") + code.Problem());
        return;
    }
    // The wait cursor lives only for the launch call, so it is gone before any error box shows.
    const int result = [&] {
        TWaitCursor wait;
        return ShellExec(code.InheritedPath(), {}, LibraryFolderText());
    }();
    // Any result of 32 or less is taken as a failed launch.
    if (result <= 32)
        ShowError(kUnableToLoad);
}

bool ChangePlatformLocation()
{
    if (!SiblingDataAvailable(QString(), false, false)) {
        // The first check passes false as its second argument; only on failure is it repeated with
        // true, and the command reports no change.
        SiblingDataAvailable(QString(), true, false);
        return false;
    }
    if (MessageDialog(QString(),
                      QStringLiteral("Qel's Duvizazo Raveriv is located at ") + LibraryFolderText() +
                          QStringLiteral("\r\r") + QStringLiteral("Would you like to change this location?"),
                      TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrYes, 0) != mrYes)
        return false;
    if (!AskPlatformLibraryFolder(PrevWageLibraryFiles(), SiblingMinimumDate, PrevWageSession().LibraryFolder))
        return false;
    // Reached only after a new folder was accepted: the data read from the old folder are freed,
    // and true reports the change.
    FreePrevWageData();
    return true;
}
