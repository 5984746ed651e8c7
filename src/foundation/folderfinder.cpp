/*
 * Holds one installed finder pointer and forwards FindDirectory calls to it as a packed request.
 */
#include "folderfinder.h"

#include "messagedialog.h"

namespace {

FolderFinder* installedFinder = nullptr;

} // namespace

void SetFolderFinder(FolderFinder* finder)
{
    installedFinder = finder;
}

FolderFinder* CurrentFolderFinder()
{
    return installedFinder;
}

int FindDirectory(const QString& caption, const QString& startDir, QString& folder, const QStringList& names,
                  const QString& mask, bool allFiles, const TFDdirOkFunc& dirOk, int fileAttr,
                  const QString& downloadUrl)
{
    // With no finder installed, folder is left untouched and the caller gets mrCancel.
    if (!installedFinder)
        return mrCancel;
    const FindDirectoryRequest request{caption, startDir, names, mask, allFiles, dirOk, fileAttr, downloadUrl};
    return installedFinder->Find(request, folder);
}
