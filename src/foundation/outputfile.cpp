/*
 * Writes an output file through a QSaveFile, with every write passing through a TCheckedDevice
 * that keeps offering the rest of a short write and latches the first failure. Commit then either
 * throws that failure, discarding the temporary file, or lets QSaveFile rename it.
 */
#include "outputfile.h"

TCheckedDevice::TCheckedDevice(QIODevice& target) : target_(target)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 TCheckedDevice::writeData(const char* data, qint64 length)
{
    if (failed_)
        return -1;
    qint64 written = 0;
    while (written < length) {
        const qint64 part = target_.write(data + written, length - written);
        // A write that takes nothing counts as failed, so the loop cannot spin.
        if (part <= 0) {
            failed_ = true;
            failure_ = target_.errorString();
            return -1;
        }
        written += part;
    }
    return length;
}

// checked_ keeps a reference to file_, which is declared, and so built, before it.
TOutputFile::TOutputFile(const QString& fileName) : fileName_(fileName), file_(fileName), checked_(file_)
{
    // Unbuffered: each write reaches the system at once, and its failure
    // is seen by the checked device, not by a flush at the commit.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw OutputFileError(fileName_, file_.errorString());
}

void TOutputFile::Commit()
{
    if (checked_.Failed()) {
        file_.cancelWriting();
        throw OutputFileError(fileName_, checked_.Failure());
    }
    if (!file_.commit())
        throw OutputFileError(fileName_, file_.errorString());
}

void SaveOutputFile(const QString& fileName, const QByteArray& bytes)
{
    TOutputFile file(fileName);
    file.Device().write(bytes);
    file.Commit();
}

EFCreateError OutputFileError(const QString& fileName, const QString& reason)
{
    return EFCreateError(QStringLiteral("Error creating file: ") + fileName + QStringLiteral(".  ") + reason, reason);
}
