/*
 * Turns a locale territory into a dialling code. The territory comes from a replaceable source
 * guarded by a mutex, or else from the system locale.
 */
#include "localesettings.h"

#include <QLocale>
#include <QMutex>

#include <utility>

namespace {

QMutex sourceMutex;
// Not owned. Whoever passes it to UseTerritorySource keeps it alive until it is replaced.
const TTerritorySource* usedSource = nullptr;

int CodeOfTerritory(QLocale::Territory territory)
{
    switch (territory) {
    case QLocale::UnitedStates: return 1;
    case QLocale::Canada: return 2;
    case QLocale::Greece: return 30;
    case QLocale::Netherlands: return 31;
    case QLocale::Belgium: return 32;
    case QLocale::France: return 33;
    case QLocale::Spain: return 34;
    case QLocale::Italy: return 39;
    case QLocale::Switzerland: return 41;
    case QLocale::Austria: return 43;
    case QLocale::UnitedKingdom: return 44;
    case QLocale::Denmark: return 45;
    case QLocale::Sweden: return 46;
    case QLocale::Norway: return 47;
    case QLocale::Poland: return 48;
    case QLocale::Germany: return 49;
    case QLocale::Mexico: return 52;
    case QLocale::Australia: return 61;
    case QLocale::Portugal: return 351;
    case QLocale::Luxembourg: return 352;
    case QLocale::Ireland: return 353;
    case QLocale::Finland: return 358;
    // Unlisted territories give 0, the same as unknown ones.
    default: return 0;
    }
}

} // namespace

int WindowsCountryCode()
{
    {
        QMutexLocker lock(&sourceMutex);
        // The source is asked while the mutex is held, so it cannot be swapped out during the
        // call.
        if (usedSource)
            return CodeOfTerritory(usedSource->Territory());
    }
    // Reached with the mutex released, because no source is set.
    return CodeOfTerritory(QLocale::system().territory());
}

const TTerritorySource* UseTerritorySource(const TTerritorySource* source)
{
    QMutexLocker lock(&sourceMutex);
    // Swapped under the lock. The caller gets the previous source back, for example to restore it
    // after a test.
    return std::exchange(usedSource, source);
}
