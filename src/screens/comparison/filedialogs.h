#pragma once
// The open and save dialogs of the comparison list (table files, the city
// list to import, the not-found list): the desktop's file dialog with the
// questions the program asks itself, so that every question goes through
// the message boxes.

#include "foundation/filedialogfolders.h"

#include <QString>
#include <QStringList>

struct TFileDialogOptions {
    // The dialog opens where a file of this kind was last chosen in this
    // run, else in the user's documents folder; a proposed name with a
    // folder opens in that folder.
    TFileKind kind = TFileKind::TableFile;
    QString title;
    // "Zentrimo Table File (*.tbl)", ...
    QStringList filters;
    // Added to a name typed without one; empty: nothing is added.
    QString defaultSuffix;
    QString proposed;
    bool forSaving = false;
    // Saving: ask before replacing a file, ask before creating one, and
    // refuse a file the user may not write.
    bool confirmOverwrite = true;
    bool confirmCreate = false;
    bool refuseReadOnly = true;
    // F1 in the dialog opens this help topic (0: none).
    int helpContext = 0;
};

// The chosen file's name, or "" when the user cancelled. An open dialog
// accepts only an existing file in an existing folder.
QString ChooseFileName(const TFileDialogOptions& options);
