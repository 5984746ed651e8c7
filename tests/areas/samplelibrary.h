#pragma once
// A small sample of the shared data library for the tests: the files the
// prevailing-wage data needs (placeholder content until that data comes)
// and the library's data date.

#include <QDate>
#include <QString>
#include <QStringList>

enum class LibraryLayout {
    Installed, // qel.exe, the data files in "PL", the date in "PL/DataDate.txt"
    Disc,      // qel.exe, the data files and the date in "sub"
};

// Writes the library into Folder (created when missing); returns Folder.
QString MakeSampleLibrary(const QString& folder, const QDate& dataDate, LibraryLayout layout = LibraryLayout::Installed);

// The files the prevailing-wage data asks the library for, as that caller
// names them.
QStringList SampleRequiredFiles();
