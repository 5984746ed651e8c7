#pragma once
// Reads a zip archive back with the zip library, as a test checks what was
// stored.

#include <QByteArray>
#include <QList>
#include <QString>

struct ArchivedFile {
    QString name;
    QByteArray bytes;
};

// The archive's files in the order stored; empty when it cannot be opened.
QList<ArchivedFile> ReadArchive(const QString& path);
