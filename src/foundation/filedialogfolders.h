#pragma once
// Where the program's file dialogs open: in the folder the user last chose
// a file of the same kind in during this run, else in the user's documents
// folder, never in whatever folder the program was started from (an
// installed program's own folder is no place for the user's files). The
// program's units own it (a test makes a fresh one).

#include "foundation/runstate.h"

#include <QString>
#include <array>

// The kinds of file the dialogs choose: the comparison list's table files
// (loaded and saved) and city lists (imported, and the lines of an import
// not found, which belong beside them); PDF files (printed into, exported,
// chosen as the printer's output file).
enum class TFileKind { TableFile, CityList, PdfFile, Count };

struct TFileDialogFolders {
    std::array<QString, size_t(TFileKind::Count)> lastFolder;
};
// The run's folders.
inline TFileDialogFolders& FileDialogFolders()
{
    return TRunState<TFileDialogFolders>::Current();
}

// The folder a dialog for a file of Kind opens in, with a trailing "/".
QString FileDialogStartFolder(TFileKind kind);
// The user chose File in a dialog for Kind: the next one opens beside it.
void RememberFileDialogFolder(TFileKind kind, const QString& file);
