#pragma once
// Files from different folders placed side by side (in a flat zip archive,
// as copies for the mail program, as attachments of one message) must not
// meet under one name.

#include <QStringList>

// The name each file gets there, one per file: its own name, or for a name
// an earlier file took (letters of any case) the name with " (2)", " (3)",
// ... before its extension ("setup log DVD (2).txt").
QStringList DistinctFileNames(const QStringList& files);
