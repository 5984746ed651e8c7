#include "accountidentity.h"

#include "platform/registry.h"

std::optional<TAccountIdentity> AccountIdentity()
{
    try {
        Registry registry;
        if (!registry.OpenKeyReadOnly(QStringLiteral("\\Software\\QEL\\Platform")))
            return std::nullopt;
        for (const char* name : {"ProgramCode", "CustomerCode", "AccountNumber"})
            if (registry.GetDataType(QLatin1String(name)) != RegDataType::String)
                return std::nullopt;
        return TAccountIdentity{registry.ReadString(QStringLiteral("ProgramCode")),
                                registry.ReadString(QStringLiteral("CustomerCode")),
                                registry.ReadString(QStringLiteral("AccountNumber"))};
    } catch (const Exception&) {
        return std::nullopt;
    }
}
