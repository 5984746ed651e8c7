#pragma once
// Writing a finished output (a PDF document, an image file, a log) to its
// file.

#include "platform/exceptions.h"

#include <QByteArray>
#include <QString>

// Writes Bytes as the whole of FileName: under a temporary name first,
// renamed over the old file at the end, so a failed save leaves no half
// written file and an older file as it was. Failure: EFCreateError
// "Error creating file: <name>" with the system's reason.
void SaveOutputFile(const QString& fileName, const QByteArray& bytes);

// The failure to write FileName: "Error creating file: <name>.  <reason>".
EFCreateError OutputFileError(const QString& fileName, const QString& reason);
