#pragma once
// Zip archives of a list of files without their folders, as the support
// report saves its report and log files: every file at the archive's top
// level, where two different files of one name get distinct names.

#include "platform/exceptions.h"

#include <QString>
#include <QStringList>

class EZipError : public Exception {
    using Exception::Exception;
};

// Writes a new archive ZipPath of Files under DistinctFileNames
// (distinctnames.h). A file named twice (the same file) is stored once; a
// file that does not exist is left out. The archive is written whole or not at all: on failure EZipError
// carries the zip library's description, and whatever was at ZipPath
// before is as it was.
void ZipFilesFlat(const QStringList& files, const QString& zipPath);
