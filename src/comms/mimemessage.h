#pragma once
// An e-mail message as it travels: RFC 5322 headers and a MIME
// multipart/mixed body with one UTF-8 text part and one base64 part per
// attached file. Header values never carry a line break of their own, and
// text outside ASCII in names and the subject is encoded (RFC 2047).

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct TMailAddress {
    QString name;    // may be empty
    QString address; // local@domain
};

struct TMimeAttachment {
    QString fileName; // the name the recipient sees, without a folder
    QByteArray data;
};

struct TMimeMessage {
    TMailAddress from;
    QString replyTo;
    QList<TMailAddress> to;
    QList<TMailAddress> cc; // Bcc recipients travel only in the envelope
    QString subject;
    QString body; // lines separated by "\n"
    QList<TMimeAttachment> attachments;
    QDateTime date;
};

// The whole message, lines ended by CR LF.
QByteArray BuildMimeMessage(const TMimeMessage& message);

// A header value with every CR, LF and other control character turned into
// a blank, so that it cannot start a header line of its own.
QString HeaderSafe(const QString& value);

// Text for a header: printable ASCII as it is, folded before blanks onto
// continuation lines of at most 78 characters where it has blanks; else (and
// for a run without blanks longer than a line may be, 998 octets) RFC 2047
// encoded words ("=?UTF-8?B?...?=") of at most 75 characters each, one to a
// line. FirstLineUsed: what the header's name takes of the first line.
QByteArray EncodeHeaderText(const QString& text, qsizetype firstLineUsed = 0);

// "Name <address>": a name with special characters quoted, one outside
// ASCII or longer than a line should be encoded.
QByteArray FormatAddress(const TMailAddress& address);

// Quoted-printable of UTF-8 text (RFC 2045) with CR LF line ends; a line
// that begins with "." keeps it encoded, so no transport can take it for
// the end of the message.
QByteArray QuotedPrintable(const QString& text);
