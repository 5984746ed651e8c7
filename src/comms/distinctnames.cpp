/*
 * Gives files from different folders names that differ regardless of letter case, numbering later
 * duplicates before their extension.
 */
#include "distinctnames.h"

#include <QFileInfo>
#include <QSet>

namespace {

QString NumberedName(const QString& name, int number)
{
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    // The suffix is what follows the last dot, so "a.tar.gz" with 2 gives "a.tar (2).gz", and a
    // name without a dot gets the number at its end.
    const QString base = suffix.isEmpty() ? name : name.chopped(suffix.size() + 1);
    const QString numbered = base + QStringLiteral(" (") + QString::number(number) + QLatin1Char(')');
    return suffix.isEmpty() ? numbered : numbered + QLatin1Char('.') + suffix;
}

} // namespace

QStringList DistinctFileNames(const QStringList& files)
{
    QStringList names;
    QSet<QString> taken;
    for (const QString& file : files) {
        const QString own = QFileInfo(file).fileName();
        QString name = own;
        // Taken holds lower-case names, so Log.txt, log.txt and LOG.txt give Log.txt, log (2).txt
        // and LOG (3).txt.
        for (int number = 2; taken.contains(name.toLower()); ++number)
            name = NumberedName(own, number);
        taken.insert(name.toLower());
        names << name;
    }
    return names;
}
