/*
 * Runs the program's file dialogs from a set of options. ChooseFileName opens a Qt file dialog in
 * the folder kept for the file kind, repeats until the user cancels or picks an acceptable name,
 * and then remembers that name's folder. For saving, SaveNameAccepted refuses read-only files when
 * asked and puts the program's own overwrite or create questions; for opening, the chosen name
 * must be an existing file.
 */
#include "filedialogs.h"

#include "foundation/datafiles.h"
#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "foundation/widgets/modalwindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QShortcut>

namespace {

// True only when the user answers Yes; defaultResult picks the button that Enter chooses.
bool Confirmed(const QString& question, int defaultResult)
{
    return MessageDialog(QString(), question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                         defaultResult, 0) == mrYes;
}

// The save dialog's own checks of a chosen name; false sends the user back
// to the dialog.
bool SaveNameAccepted(const TFileDialogOptions& options, const QString& name)
{
    const QFileInfo file(name);
    if (file.exists()) {
        // A read-only file is refused only when the options ask for it; otherwise it goes on to
        // the overwrite question.
        if (options.refuseReadOnly && !file.isWritable()) {
            MessageDialog(QString(), name + QStringLiteral("\rThis file is set to read-only.\rTry again with a different file name."),
                          TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, mrOk, 0);
            return false;
        }
        // Enter keeps the file that is there.
        return !options.confirmOverwrite ||
               Confirmed(ReplaceFileQuestion(name), mrNo);
    }
    // Enter saves under the new name the user typed.
    return !options.confirmCreate ||
           Confirmed(name + QStringLiteral("\rThis file does not exist.\rDo you want to create it?"), mrYes);
}

} // namespace

QString ChooseFileName(const TFileDialogOptions& options)
{
    QFileDialog dialog(nullptr, options.title);
    dialog.setDirectory(FileDialogStartFolder(options.kind));
    dialog.setNameFilters(options.filters);
    dialog.setAcceptMode(options.forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(options.forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Its questions are asked here, in the program's own boxes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!options.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(options.defaultSuffix);
    if (!options.proposed.isEmpty())
        dialog.selectFile(options.proposed);
    // The F1 shortcut is added only when a help context is given; it is a child of the dialog, so
    // it goes with it.
    if (options.helpContext != 0) {
        auto* help = new QShortcut(QKeySequence::HelpContents, &dialog);
        QObject::connect(help, &QShortcut::activated, &dialog, [context = options.helpContext] { ShowHelpContext(context); });
    }
    for (;;) {
        // Cancel, or a dialog that returns no selected file, ends with an empty name.
        if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        const QString name = dialog.selectedFiles().constFirst();
        // A rejected name reopens the same dialog with its state kept; the folder is remembered
        // only for an accepted name.
        if (options.forSaving ? SaveNameAccepted(options, name) : QFileInfo(name).isFile()) {
            RememberFileDialogFolder(options.kind, name);
            return name;
        }
    }
}
