#pragma once
// The texts users type into the To, Cc and Bcc boxes of the e-mail form,
// taken apart into single recipients.

#include <QString>
#include <QStringList>

// The position (from 1) where the first recipient of S ends, 0 when S is
// one recipient: the first ";" (else tab, else ",") when it comes before
// the first "@" or the first blank, or when S has no "@" or no blank at
// all; otherwise the blank after the first "@", or the last blank before
// it (a display name before an address is a recipient of its own). What
// stands between double quotes is passed over: "Smith, John" is one name.
int NextAddressSeparator(const QString& s);

// The recipients of Text in order, each trimmed, without the separators.
// A piece of one character (a stray letter between two separators) is no
// recipient and is passed over; the rest of the text is still read.
void ParseAddressList(const QString& text, QStringList& list);

// The ";"-separated entries of Text, trimmed, each once (letter case
// ignored) in sorted order; empty entries are left out. A ";" between
// double quotes is part of a display name, as for ParseAddressList:
// "Neil; Pat" <pat@example.org> is one entry.
void SplitAddresses(const QString& text, QStringList& list);

// Whether Entry is a plain address "local@domain" without blanks, angle
// brackets, quotes, separators or control characters.
bool IsPlainAddress(const QString& entry);

// The address of an entry "Name <local@domain>" or "<local@domain>", else
// the entry itself; either way trimmed.
QString AddressOfEntry(const QString& entry);

// The display name typed as Text, without the double quotes the user put
// around it or any part of it, and without the backslashes that escaped a
// quote inside them: "Smith, John" gives Smith, John. The message's header
// quotes it again where it needs to.
QString DisplayName(const QString& text);
