#include "accountidentity.h"

#include "settingskeys.h"

std::optional<TAccountIdentity> AccountIdentity()
{
    // Each value must be there as text; anything else means not set.
    const std::optional<QString> program = Setting::ProgramCode.Stored();
    const std::optional<QString> customer = Setting::CustomerCode.Stored();
    const std::optional<QString> account = Setting::AccountNumber.Stored();
    if (!program || !customer || !account)
        return std::nullopt;
    return TAccountIdentity{*program, *customer, *account};
}
