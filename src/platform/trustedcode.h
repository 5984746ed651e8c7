#pragma once
// Code that the program runs from outside its own folder (the sibling
// program's position library, the data library's program) runs only from a
// file that the user or root owns and no other user can change, in a folder
// of which the same holds. Anyone else who could write there could make the
// program run code of theirs with the user's rights.

#include <QString>
#include <sys/types.h>

// Why a file or folder with this owner and mode is unfit to hold code the
// user runs (Self is the user's id); empty when it is fit. What names it in
// the reason ("The folder /opt/x").
QString OwnershipProblem(const QString& what, uid_t owner, mode_t mode, uid_t self);

// Why the program must not run the code in File: the file (after symbolic
// links) is missing or no regular file, or it or its folder, or the folder
// Folder it was found in (when given), fails OwnershipProblem. Empty when
// the code may run.
QString UntrustedCodeReason(const QString& file, const QString& folder = QString());

// File with every symbolic link resolved; empty when it does not exist.
QString RealFilePath(const QString& file);
