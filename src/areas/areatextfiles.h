#pragma once
// The two text tables of the area database: minimum wages by city number and
// the name changes of cities and counties.

#include <QString>
#include <QStringList>
#include <functional>

// The lines of a text file (Windows-1252, or UTF-8 when marked or valid);
// CR LF, LF and CR all end a line. A file that cannot be opened raises
// EFOpenError naming it, with the damaged-file message when it is a named
// pipe, a folder or a device; memory running out raises EReadError naming it.
QStringList LoadTextLines(const QString& fileName);

// "number<TAB>wage" for every line after the heading, sorted. A line whose
// city number is no number of a city (up to 65535) or whose wage is neither
// empty nor a decimal number is damage: ELoadMardoError with the
// damaged-file message naming FileName. Empty lines are passed over.
QStringList MinimumWageTable(const QStringList& lines, const QString& fileName);
// The wage text of a city number in the table; empty when it has none.
bool FindMinimumWage(const QStringList& table, const QString& cityNumber, QString& wage);

// The lines of a section of the name-change file: an empty name gives the
// lines before the first line beginning with "("; otherwise the lines after
// the line equal to the name (letter case and blanks aside), up to the next
// line beginning with "(". A missing section raises the base exception
// "<name> not found in AreaNameUpdates file".
QStringList NameUpdateSection(const QStringList& lines, const QString& sectionName);

// "OLD NAME, STATE<TAB>New Name, State" for each line of a section, sorted
// without regard to letter case; expandState turns an abbreviation into the
// state's name.
QStringList NameUpdateTable(const QStringList& sectionLines, const std::function<QString(const QString&)>& expandState);

// The new name recorded for a name (upper case, accents folded), if any.
bool FindNameUpdate(const QStringList& table, const QString& upperName, QString& newName);
