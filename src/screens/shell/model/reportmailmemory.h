#pragma once
// What the report screens' e-mail and export form keeps for the run, one
// per screen by the form's caption. The program's units own it (a test
// makes a fresh one).

#include "foundation/runstate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One screen's: the names its reports were last written under, made unique
// in the temporary folder, and its ticks (the first report alone at first).
struct TReportMailMemory {
    QStringList names;
    QList<bool> checks{true};
};

struct TReportMailMemories {
    QHash<QString, TReportMailMemory> byCaption;
};
// The run's memory of the screen whose e-mail form has EmailCaption.
inline TReportMailMemory& ReportMailMemory(const QString& emailCaption)
{
    return TRunState<TReportMailMemories>::Current().byCaption[emailCaption];
}
