#pragma once
// Where the comparison list's file dialogs open: in the folder the user last
// chose a file of the same kind in during this run, else in the user's
// documents folder, never in whatever folder the program was started from
// (an installed program's own folder is no place for the user's files).
// The program's units own it (a test makes a fresh one).

#include "foundation/runstate.h"

#include <QString>
#include <array>

// The kinds of file the dialogs choose: table files (loaded and saved),
// and city lists (imported, and the lines of an import not found, which
// belong beside them).
enum class TFileKind { TableFile, CityList, Count };

struct TFileDialogFolders {
    std::array<QString, size_t(TFileKind::Count)> lastFolder;
};
// The run's folders.
inline TFileDialogFolders& FileDialogFolders()
{
    return TRunState<TFileDialogFolders>::Current();
}
