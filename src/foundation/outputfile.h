#pragma once
// Writing a finished output (a PDF document, an image file, a log) to its
// file. Every such file goes through TOutputFile, so that no write that
// fails or falls short goes unseen.

#include "platform/exceptions.h"

#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

// A device that passes what is written to Target and records the first
// write that fails or falls short, with the system's reason; from then on
// it takes nothing more. (A file that takes only part of a write, as one
// does when the disk fills, reports no error for it; the rest is offered
// again, so that the write that fails names the reason.)
class TCheckedDevice : public QIODevice {
public:
    explicit TCheckedDevice(QIODevice& target);

    bool Failed() const { return failed_; }
    // The system's reason for the first failed write; empty while none.
    QString Failure() const { return failure_; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

private:
    QIODevice& target_;
    bool failed_ = false;
    QString failure_;
};

// A file written whole: under a temporary name in its folder until Commit
// gives it its name, replacing an older file. Destroyed uncommitted, it
// leaves nothing behind and an older file as it was.
class TOutputFile {
public:
    // Creates the temporary file. Failure: OutputFileError.
    explicit TOutputFile(const QString& fileName);
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    const QString& FileName() const { return fileName_; }
    // What the file's bytes are written to; every write is checked.
    QIODevice& Device() { return checked_; }

    // Gives the file its name. Failure: OutputFileError with the reason of
    // the first write that failed or fell short, or of the commit itself;
    // the older file stays and the temporary one goes.
    void Commit();

private:
    QString fileName_;
    QSaveFile file_;
    TCheckedDevice checked_;
};

// Writes Bytes as the whole of FileName (TOutputFile).
void SaveOutputFile(const QString& fileName, const QByteArray& bytes);

// The failure to write FileName: EFCreateError "Error creating file:
// <name>.  <reason>".
EFCreateError OutputFileError(const QString& fileName, const QString& reason);
