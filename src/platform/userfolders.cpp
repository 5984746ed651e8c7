#include "userfolders.h"

#include <QStandardPaths>

namespace {

QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString UserAppDataFolder()
{
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString UserConfigFolder()
{
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}
