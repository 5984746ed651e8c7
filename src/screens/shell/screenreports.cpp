/*
 * Picks the rows of a screen's report table that a print prints, and builds the methodology row
 * that screens share.
 */
#include "screenreports.h"

#include "areas/settingshub.h"

QList<TScreenReport> ReportsToPrint(const QList<TScreenReport>& reports, const QStringList& chosen)
{
    QList<TScreenReport> printed;
    for (const TScreenReport& report : reports)
        if (report.available && (report.printBox.isEmpty() || chosen.contains(report.printBox)))
            printed << report;
    return printed;
}

TScreenReport MethodologyReport(int tag)
{
    // Members not named keep their defaults: available, portrait, no counting pass and no
    // template.
    return {.storedDocument = MethodologyFileName,
            .printBox = QStringLiteral("Methodcb"),
            .attachment = {tag, QStringLiteral("ZDMethodUS"), QStringLiteral("Methodology"), QString()}};
}
