/*
 * Gives the maker's data-manager, programming and support addresses: the stored setting if one
 * exists, otherwise a local part at the maker's web domain, trimmed of blanks either way.
 */
#include "manageraddresses.h"

#include "settingskeys.h"

#include "foundation/systemservices.h"

#include <QUrl>

namespace {

QString AtMakerDomain(const QString& localPart)
{
    QString host = QUrl(MakerWebAddress()).host();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host.isEmpty() ? QString() : localPart + QLatin1Char('@') + host;
}

} // namespace

QString DataManagerAddress()
{
    return Setting::DataManagerEmail.ReadOr(AtMakerDomain(QStringLiteral("datamanager"))).trimmed();
}

QString ProgrammingManagerAddress()
{
    return Setting::ProgrammingManagerEmail.ReadOr(AtMakerDomain(QStringLiteral("programming"))).trimmed();
}

QString SupportAddress()
{
    return Setting::SupportEmail.ReadOr(AtMakerDomain(QStringLiteral("support"))).trimmed();
}
