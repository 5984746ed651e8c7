/*
 * Builds a complete e-mail as bytes with CR LF line ends: a header block, then a multipart/mixed
 * body with one quoted-printable UTF-8 text part and one base64 part per attachment. Every header
 * value passes through HeaderSafe first, so no control character can end a line. FoldedAscii folds
 * printable ASCII header text before blanks. Any other text, and any run too long for a line,
 * becomes UTF-8 encoded words from EncodedWords. FormatAddress, NameParameter and the Subject all
 * rely on these two, and BuildMimeMessage writes the parts in a fixed order, ending with the
 * closing boundary.
 */
#include "mimemessage.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTimeZone>

namespace {

const QByteArray kCrLf("\r\n");
// Header lines are folded where they can be within 78 characters, as mail
// readers expect; no line of a message may ever be longer than 998 octets.
constexpr qsizetype kFoldWidth = 78;
constexpr qsizetype kMaxLineOctets = 998;

// True for the empty string; any character outside blank to tilde makes it false.
bool IsPrintableAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Gives twice Bytes hex digits; for example, 12 bytes give 24 characters.
QByteArray RandomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& b : raw)
        b = char(QRandomGenerator::global()->bounded(256));
    return raw.toHex();
}

// RFC 5322 date: "Tue, 05 Mar 2024 09:05:00 +0000".
QByteArray DateHeader(const QDateTime& when)
{
    // An invalid date stands for now.
    const QDateTime local = when.isValid() ? when : QDateTime::currentDateTime();
    // The offset in minutes: +330 gives "+0530", and -90 gives "-0130".
    const int offset = local.offsetFromUtc() / 60;
    const QString zone = QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                                           std::abs(offset) % 60);
    // The C locale keeps the day and month names in English whatever the user's locale is.
    return (QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

QByteArray AddressList(const QList<TMailAddress>& addresses)
{
    QByteArray line;
    for (const TMailAddress& address : addresses) {
        // Each further address starts a continuation line, so a long list never makes one long
        // line.
        if (!line.isEmpty())
            line += ",\r\n ";
        line += FormatAddress(address);
    }
    return line;
}

QByteArray DomainOf(const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    const QString domain = at >= 0 ? address.mid(at + 1) : QString();
    // Falls back to "localhost" when there is no "@", or when the part after the last one is empty
    // or not printable ASCII.
    return IsPrintableAscii(domain) && !domain.isEmpty() ? domain.toLatin1() : QByteArray("localhost");
}

// Base64 in lines of 76 characters.
QByteArray Base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    // Reserves room for the encoded text plus one CR LF per 76 characters.
    lines.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    // Every line, the last included, ends in CR LF; for example, 100 encoded characters give a
    // line of 76 and a line of 24.
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        lines += encoded.mid(at, 76) + kCrLf;
    return lines;
}

// The name parameters of an attachment part: plain when ASCII, else
// encoded (RFC 2231 for the disposition, RFC 2047 for older readers).
QByteArray NameParameter(const char* parameter, const QString& fileName)
{
    const QString name = HeaderSafe(fileName);
    if (IsPrintableAscii(name)) {
        QString quoted = name;
        // Backslashes are doubled before quotes are escaped; the other order would double the
        // backslashes just added before the quotes.
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QByteArray(parameter) + "=\"" + quoted.toLatin1() + '"';
    }
    // Only the disposition's filename takes the RFC 2231 form, percent-encoded UTF-8 without
    // quotes.
    if (QByteArray(parameter) == "filename")
        return QByteArray(parameter) + "*=UTF-8''" + name.toUtf8().toPercentEncoding();
    // The encoded words sit inside one quoted string, so their folds are turned back into blanks.
    return QByteArray(parameter) + "=\"" + EncodeHeaderText(name).replace("\r\n ", " ") + '"';
}

QByteArray ContentTypeOf(const QString& fileName)
{
    // Only a name ending in ".pdf", in any case, gets its own type; every other file is sent as a
    // generic byte stream.
    return fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? QByteArray("application/pdf")
                                                                          : QByteArray("application/octet-stream");
}

} // namespace

QString HeaderSafe(const QString& value)
{
    QString safe = value;
    // Characters below 0x20, DEL and the Unicode line and paragraph separators each become one
    // blank, so the length stays the same.
    for (QChar& c : safe)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return safe;
}

namespace {

// RFC 2047 encoded words of Text, folded one to a line. Each holds at most
// 45 bytes of UTF-8 (60 base64 characters, 75 with its frame) and never
// splits a character.
QByteArray EncodedWords(const QString& safe)
{
    QByteArray words;
    QByteArray chunk;
    // Writes the bytes gathered so far as one encoded word; the first word starts the result, and
    // each later one starts a continuation line.
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!words.isEmpty())
            words += "\r\n ";
        words += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < safe.size(); ++i) {
        qsizetype length = 1;
        // A surrogate pair is taken whole, so no character is split between two words.
        if (safe[i].isHighSurrogate() && i + 1 < safe.size() && safe[i + 1].isLowSurrogate())
            length = 2;
        const QByteArray character = safe.mid(i, length).toUtf8();
        // A character that would push the word past 45 bytes starts a new word; 45 bytes encode to
        // 60 base64 characters.
        if (chunk.size() + character.size() > 45)
            flush();
        chunk += character;
        i += length - 1;
    }
    flush();
    return words;
}

// Printable ASCII folded before blanks (unfolding gives it back as it was).
// A run without blanks too long for any line goes as encoded words, which a
// reader joins again without a blank.
QByteArray FoldedAscii(const QString& text, qsizetype firstLineUsed)
{
    QByteArray out;
    // Gives the current line's length: on the first line, what the header's name took plus
    // everything so far; on later lines, what follows the last line break.
    const auto column = [&] {
        const qsizetype newline = out.lastIndexOf('\n');
        return newline < 0 ? firstLineUsed + out.size() : out.size() - newline - 1;
    };
    for (qsizetype at = 0; at < text.size();) {
        // A token: one blank (none at the start of the text), then the run
        // of other characters after it.
        qsizetype end = at + (text[at] == QLatin1Char(' ') ? 1 : 0);
        while (end < text.size() && text[end] != QLatin1Char(' '))
            ++end;
        const QByteArray token = text.mid(at, end - at).toLatin1();
        at = end;
        const bool blank = token.startsWith(' ');
        // A line of blanks alone is folded only where it must be.
        const qsizetype width = token.size() > 1 ? kFoldWidth : kMaxLineOctets;
        // Folding puts CR LF before the token, so its blank opens the continuation line and
        // unfolding restores the text; nothing folds before the first token.
        if (blank && !out.isEmpty() && column() + token.size() > width)
            out += kCrLf;
        // A token that still does not fit on a line is sent as encoded words, with its leading
        // blank kept outside them.
        if (column() + token.size() <= kMaxLineOctets)
            out += token;
        else
            out += (blank ? QByteArray(" ") : QByteArray()) + EncodedWords(QString::fromLatin1(blank ? token.mid(1) : token));
    }
    return out;
}

} // namespace

QByteArray EncodeHeaderText(const QString& text, qsizetype firstLineUsed)
{
    const QString safe = HeaderSafe(text);
    // Printable ASCII is folded as text; a single other character makes the whole value encoded
    // words.
    return IsPrintableAscii(safe) ? FoldedAscii(safe, firstLineUsed) : EncodedWords(safe);
}

QByteArray FormatAddress(const TMailAddress& address)
{
    // The address goes as UTF-8 within angle brackets, whatever its characters.
    const QByteArray angle = '<' + HeaderSafe(address.address).trimmed().toUtf8() + '>';
    const QString name = HeaderSafe(address.name).trimmed();
    if (name.isEmpty())
        return angle;
    // A name too long for a line goes as encoded words, which fold.
    if (!IsPrintableAscii(name) || name.size() > kFoldWidth)
        return EncodedWords(name) + ' ' + angle;
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    const bool needsQuotes = std::any_of(name.cbegin(), name.cend(), [](QChar c) { return specials.contains(c); });
    // For example, "Jane Doe" goes bare, while "Doe, Jane" contains a comma and is quoted.
    if (!needsQuotes)
        return name.toLatin1() + ' ' + angle;
    QString quoted = name;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + quoted.toLatin1() + "\" " + angle;
}

QByteArray QuotedPrintable(const QString& text)
{
    QString normal = text;
    // CR LF and a lone CR both become LF, so every line end comes out as exactly one CR LF.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray out;
    const QStringList lines = normal.split(QLatin1Char('\n'));
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QByteArray line = lines[l].toUtf8();
        QByteArray encoded;
        int column = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const auto c = uint8_t(line[i]);
            const bool last = i + 1 == line.size();
            // Soft line breaks keep every line within 76 characters.
            if (column + 3 > 75) {
                // A column past 72 breaks before the next character, so even a three-character
                // escape ends by column 75 and leaves room for the soft break's "=".
                encoded += "=\r\n";
                column = 0;
            }
            // Literal only for printable ASCII other than "=" and a "." at the start of a line,
            // and for a blank or tab that does not end the line; for example, "é" is UTF-8 C3 A9
            // and goes as "=C3=A9", and a trailing blank goes as "=20".
            const bool literal = (c >= 33 && c <= 126 && c != '=' && !(column == 0 && c == '.')) ||
                                 ((c == ' ' || c == '\t') && !last);
            const QByteArray piece =
                literal ? QByteArray(1, char(c)) : "=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            encoded += piece;
            column += int(piece.size());
        }
        out += encoded;
        if (l + 1 < lines.size())
            out += kCrLf;
    }
    // The result always ends in CR LF, even for empty text.
    return out + kCrLf;
}

QByteArray BuildMimeMessage(const TMimeMessage& message)
{
    // Quoted-printable writes every "=" as "=3D", and base64 never uses "_", so no encoded part
    // can contain a boundary that starts with "=_".
    const QByteArray boundary = "=_Zentrimo_" + RandomHex(12);
    QByteArray out;
    const auto header = [&out](const char* name, const QByteArray& value) {
        out += QByteArray(name) + ": " + value + kCrLf;
    };
    header("Date", DateHeader(message.date));
    header("From", FormatAddress(message.from));
    // Reply-To carries only the address, with no name.
    if (!message.replyTo.trimmed().isEmpty())
        header("Reply-To", FormatAddress({QString(), message.replyTo}));
    if (!message.to.isEmpty())
        header("To", AddressList(message.to));
    if (!message.cc.isEmpty())
        header("Cc", AddressList(message.cc));
    // "Subject: " is 9 characters, which folding counts on the first line.
    header("Subject", EncodeHeaderText(message.subject, qsizetype(sizeof("Subject: ") - 1)));
    // For example, "<" followed by 32 hex digits and "@example.org>", with the domain taken from
    // the sender's address.
    header("Message-ID", '<' + RandomHex(16) + '@' + DomainOf(message.from.address) + '>');
    header("MIME-Version", "1.0");
    header("Content-Type", "multipart/mixed; boundary=\"" + boundary + '"');
    out += kCrLf;
    // Preamble text before the first boundary, which MIME readers skip.
    out += "This is a multi-part message in MIME format." + kCrLf;

    out += "--" + boundary + kCrLf;
    header("Content-Type", "text/plain; charset=UTF-8");
    header("Content-Transfer-Encoding", "quoted-printable");
    out += kCrLf;
    out += QuotedPrintable(message.body);

    for (const TMimeAttachment& attachment : message.attachments) {
        out += "--" + boundary + kCrLf;
        header("Content-Type", ContentTypeOf(attachment.fileName) + "; " + NameParameter("name", attachment.fileName));
        header("Content-Transfer-Encoding", "base64");
        header("Content-Disposition", "attachment; " + NameParameter("filename", attachment.fileName));
        out += kCrLf;
        out += Base64Lines(attachment.data);
    }
    // The boundary followed by "--" closes the multipart body.
    out += "--" + boundary + "--" + kCrLf;
    return out;
}
