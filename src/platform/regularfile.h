#pragma once
// The one way the program opens a file it is about to read: data files,
// the user's own files and code alike. A named pipe, a folder or a device
// put in a file's place would hold the program up for ever in open() or in
// the first read, or hand it bytes that no file holds, so the file is opened
// without waiting, checked to be a regular file on the open descriptor, and
// only then made to wait on its reads again.

#include <QFile>
#include <QString>

// What opening a file found.
struct TFileOpening {
    // The open file (close-on-exec, reads wait), or -1.
    int descriptor = -1;
    // The system's error number when the file could not be opened.
    int error = 0;
    // It opened or exists, but is no regular file (it is not kept open).
    bool notRegularFile = false;

    bool Opened() const { return descriptor >= 0; }
};

// Opens Path for Access (O_RDONLY or O_RDWR).
TFileOpening OpenRegularFile(const QString& path, int access);

// The same for reading into File, which then owns the descriptor; File's
// name is Path.
TFileOpening OpenRegularFile(QFile& file, const QString& path);

// The system's text for an error number ("No such file or directory").
QString SystemErrorText(int error);

// "The file <name> is damaged: <detail>.": the one wording for a file whose
// content (or kind) cannot be what the program reads from it.
QString DamagedFileMessage(const QString& fileName, const QString& detail);

// The detail of a file that OpenRegularFile found to be no regular file.
extern const QString kNoRegularFileDetail;

// Raises EFOpenError with the damaged-file message naming Path when Opening
// found no regular file there: a pipe, folder or device in a file's place
// is damage, not a file that merely could not be opened.
void RaiseIfNoRegularFile(const TFileOpening& opening, const QString& path);
