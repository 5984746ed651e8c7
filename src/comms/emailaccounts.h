#pragma once
// The user's SMTP accounts and their file "info.ema": fixed records of 457
// bytes, each scrambled on its own, no header. The file lives in the
// maker's backup folder "PL" of the user's application data, shared with
// the maker's other programs; older places and the older 456-byte format
// (without the authentication flag) are still read.
//
// The scrambling is the file format the maker's programs share, not a
// protection: the file is therefore kept where only its user can read it.

#include "foundation/reclist.h"
#include "foundation/shortstring.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

struct TEmailAccountRec {
    TShortString<100> displayName; // the sender's name
    TShortString<100> email;       // the sender's address; Reply-To; the fall-back user name
    TShortString<100> server;      // "host" or "host:port"
    TShortString<100> userName;    // the SMTP login name
    TShortString<50> password;
    uint8_t selected = 0;     // the account last used or chosen as sender
    uint8_t authRequired = 0; // the server wants a login
};

using TEmailAccounts = TTypedRecList<TEmailAccountRec>;

constexpr int kEmailAccountRecSize = 457;
constexpr int kOldEmailAccountRecSize = 456;
constexpr int kAccountTextLimit = 100;
constexpr int kAccountPasswordLimit = 50;

// XORs Size bytes with the key stream of the account file; the same call
// scrambles and unscrambles.
void ScrambleAccountRecord(char* data, int size);

// One record as stored (scrambled), and back. Decoding takes 457 or 456
// bytes; a 456-byte record gets authRequired 0.
QByteArray EncodeAccountRecord(const TEmailAccountRec& rec);
TEmailAccountRec DecodeAccountRecord(const QByteArray& stored);

// Whether a password can be stored as typed: at most 50 characters, all of
// them in the file's character set. A longer one is refused, never cut.
bool PasswordFits(const QString& password);

// Makes every account's selected flag (its index = Index).
void MarkSelected(TEmailAccounts& accounts, int index);

// Folder (plus "PL" when WithPL) / Name when that file exists (folder and
// name found without regard to letter case), else empty; an empty folder
// gives empty.
QString FindFileInFolder(const QString& folder, const QString& name, bool withPL);

struct TAccountFileLocation {
    QString path;           // empty when no file was found
    bool oldFormat = false; // 456-byte records: converted, removed once saved anew
};

// The first existing account file: the backup folder's "info.ema", the
// program folder's, the maker's program folders recorded in the settings,
// then the files named after the programs ("...1.ema", and the old
// "....ema").
TAccountFileLocation FindAccountFile();

// Appends every whole record of the file to Accounts (a trailing partial
// record is ignored). Failures raise EFOpenError or EReadError naming the
// file; Accounts then holds nothing of it.
void ReadAccountFile(const TAccountFileLocation& file, TEmailAccounts& accounts);

// The file the accounts are written to: <backup folder>/PL/info.ema.
QString AccountFilePath();

// Writes every account to AccountFilePath(): the folders are made user-only
// (0700), the file is written whole under a temporary name (0600) and
// renamed over the old one. Failure: EFCreateError naming the file, and the
// old file stays as it was. Returns the file's path.
QString WriteAccountFile(const TEmailAccounts& accounts);
