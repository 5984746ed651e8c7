#pragma once
// After the user-defined average editor: the screens keep copies of the
// areas they show (the program's base and destination cities, which the
// two-city and graph screens show, and the comparison list's base city and
// rows). Every copy of an average the editor changed is read again, so its
// figures are the new ones; a copy of an average the editor deleted gives
// way to its country's national average, and the user is told where.

#include <QList>
#include <QString>
#include <QStringList>

// An area in use that gave way because its average was deleted.
struct TAverageReplacement {
    QString where;       // "Base city", "Comparison list row 3", ...
    QString average;     // the deleted average's name as it was shown
    QString replacement; // the national average now shown there
    bool operator==(const TAverageReplacement&) const = default;
};

// Re-reads every copy of the averages ChangedNames names (saved, restored
// or deleted in the editor) and recalculates the comparison list when it
// holds one. A replaced row of the comparison list marks it modified. One
// message lists every replacement; they are returned as well.
QList<TAverageReplacement> RereadAveragesInUse(const QStringList& ChangedNames);

// "These User-Defined Averages were deleted ..." with one line a replacement.
QString AverageReplacementsText(const QList<TAverageReplacement>& replacements);
