#pragma once
// The user's account with the maker: program code, customer code and
// account number, the values "ProgramCode", "CustomerCode" and
// "AccountNumber" under the current user's platform key. The
// identity is set only when all three values are there; until then reports
// print no account number, clipboard texts say "NA" and no usage activity
// is posted.

#include <QString>
#include <optional>

struct TAccountIdentity {
    QString programCode;
    QString customerCode;
    QString accountNumber;
};

// None when the identity is not set or the settings cannot be read.
std::optional<TAccountIdentity> AccountIdentity();
