#pragma once
// The maker's support addresses that the e-mail forms offer or preset as
// recipients.

#include <QString>

// The stored address, else the local part at the maker's web address's
// domain without its "www." ("datamanager@qel.example" for
// "https://www.qel.example").
QString DataManagerAddress();
QString ProgrammingManagerAddress();
// The support mailbox: "support@qel.example" unless another is stored.
QString SupportAddress();
