/*
 * Stores, per file kind, the folder of the last chosen file; a missing or vanished folder falls
 * back to the user's documents folder.
 */
#include "filedialogfolders.h"

#include "platform/userfolders.h"

#include <QFileInfo>

QString FileDialogStartFolder(TFileKind kind)
{
    const QString last = FileDialogFolders().lastFolder[size_t(kind)];
    if (last.isEmpty() || !QFileInfo(last).isDir())
        return UserDocumentsFolder();
    return last.endsWith(QLatin1Char('/')) ? last : last + QLatin1Char('/');
}

void RememberFileDialogFolder(TFileKind kind, const QString& file)
{
    FileDialogFolders().lastFolder[size_t(kind)] = QFileInfo(file).absolutePath();
}
