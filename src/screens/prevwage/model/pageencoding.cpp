/*
 * Turns a fetched page's bytes into text, choosing the encoding by the web's rules. A byte-order
 * mark decides first, then the charset of the Content-Type header, then a meta tag among the first
 * 1024 bytes; if none of these names a known encoding, UTF-8 is used. WebEncodingOfLabel maps
 * labels to names through kEncodings. MetaTagEncoding walks the tags with ReadAttribute and asks
 * MetaTag whether each tag's attributes name an encoding that counts. Decoded handles
 * windows-1252, replacement and x-user-defined itself and hands other names to QStringDecoder,
 * falling back to UTF-8.
 */
#include "pageencoding.h"

#include "platform/cp1252.h"

#include <QByteArray>
#include <QStringDecoder>
#include <initializer_list>
#include <optional>

namespace {

// An encoding of the web's table of encodings: its name and its labels, in
// lower case.
struct TEncoding {
    // The name Decoded and MetaTag compare against string literals, so it must match their
    // spelling exactly.
    const char* name;
    // Matched after trimming and lowering the page's label only, so every entry must be lower
    // case.
    std::initializer_list<const char*> labels;
};

// The search stops at the first entry that lists a label, so a label listed twice would always go
// to the earlier entry.
constexpr TEncoding kEncodings[] = {
    { "UTF-8", { "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8" } },
    { "IBM866", { "866", "cp866", "csibm866", "ibm866" } },
    { "ISO-8859-2", { "csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso88592", "iso_8859-2",
                        "iso_8859-2:1987", "l2", "latin2" } },
    { "ISO-8859-3", { "csisolatin3", "iso-8859-3", "iso-ir-109", "iso8859-3", "iso88593", "iso_8859-3",
                        "iso_8859-3:1988", "l3", "latin3" } },
    { "ISO-8859-4", { "csisolatin4", "iso-8859-4", "iso-ir-110", "iso8859-4", "iso88594", "iso_8859-4",
                        "iso_8859-4:1988", "l4", "latin4" } },
    { "ISO-8859-5", { "csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso8859-5", "iso88595",
                        "iso_8859-5", "iso_8859-5:1988" } },
    { "ISO-8859-6",
        { "arabic", "asmo-708", "csiso88596e", "csiso88596i", "csisolatinarabic", "ecma-114", "iso-8859-6",
            "iso-8859-6-e", "iso-8859-6-i", "iso-ir-127", "iso8859-6", "iso88596", "iso_8859-6", "iso_8859-6:1987" } },
    { "ISO-8859-7", { "csisolatingreek", "ecma-118", "elot_928", "greek", "greek8", "iso-8859-7", "iso-ir-126",
                        "iso8859-7", "iso88597", "iso_8859-7", "iso_8859-7:1987", "sun_eu_greek" } },
    { "ISO-8859-8", { "csiso88598e", "csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8-e", "iso-ir-138",
                        "iso8859-8", "iso88598", "iso_8859-8", "iso_8859-8:1988", "visual" } },
    { "ISO-8859-8-I", { "csiso88598i", "iso-8859-8-i", "logical" } },
    { "ISO-8859-10", { "csisolatin6", "iso-8859-10", "iso-ir-157", "iso8859-10", "iso885910", "l6", "latin6" } },
    { "ISO-8859-13", { "iso-8859-13", "iso8859-13", "iso885913" } },
    { "ISO-8859-14", { "iso-8859-14", "iso8859-14", "iso885914" } },
    { "ISO-8859-15", { "csisolatin9", "iso-8859-15", "iso8859-15", "iso885915", "iso_8859-15", "l9" } },
    { "ISO-8859-16", { "iso-8859-16" } },
    { "KOI8-R", { "cskoi8r", "koi", "koi8", "koi8-r", "koi8_r" } },
    { "KOI8-U", { "koi8-ru", "koi8-u" } },
    { "macintosh", { "csmacintosh", "mac", "macintosh", "x-mac-roman" } },
    { "windows-874", { "dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620", "windows-874" } },
    { "windows-1250", { "cp1250", "windows-1250", "x-cp1250" } },
    { "windows-1251", { "cp1251", "windows-1251", "x-cp1251" } },
    { "windows-1252", { "ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1",
                          "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1",
                          "us-ascii", "windows-1252", "x-cp1252" } },
    { "windows-1253", { "cp1253", "windows-1253", "x-cp1253" } },
    { "windows-1254", { "cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599", "iso_8859-9",
                          "iso_8859-9:1989", "l5", "latin5", "windows-1254", "x-cp1254" } },
    { "windows-1255", { "cp1255", "windows-1255", "x-cp1255" } },
    { "windows-1256", { "cp1256", "windows-1256", "x-cp1256" } },
    { "windows-1257", { "cp1257", "windows-1257", "x-cp1257" } },
    { "windows-1258", { "cp1258", "windows-1258", "x-cp1258" } },
    { "x-mac-cyrillic", { "x-mac-cyrillic", "x-mac-ukrainian" } },
    { "GBK",
        { "chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk", "iso-ir-58", "x-gbk" } },
    { "gb18030", { "gb18030" } },
    { "Big5", { "big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5" } },
    { "EUC-JP", { "cseucpkdfmtjapanese", "euc-jp", "x-euc-jp" } },
    { "ISO-2022-JP", { "csiso2022jp", "iso-2022-jp" } },
    { "Shift_JIS", { "csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j", "x-sjis" } },
    { "EUC-KR", { "cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987", "ks_c_5601-1989",
                    "ksc5601", "ksc_5601", "windows-949" } },
    { "replacement", { "csiso2022kr", "hz-gb-2312", "iso-2022-cn", "iso-2022-cn-ext", "iso-2022-kr", "replacement" } },
    { "UTF-16BE", { "unicodefffe", "utf-16be" } },
    { "UTF-16LE", { "csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16", "utf-16le" } },
    { "x-user-defined", { "x-user-defined" } },
};

// Only this many of the page's first bytes are scanned for a meta tag; a tag cut off by this end
// yields no encoding.
constexpr qsizetype kMetaTagReach = 1024;

bool IsAsciiWhitespace(char c)
{
    // Tab, LF, FF, CR and space; vertical tab does not count as whitespace here.
    return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char AsciiLower(char c)
{
    // Only ASCII letters change; bytes above 0x7F pass unchanged, so labels compare byte for byte.
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

QByteArrayView Trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && IsAsciiWhitespace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsAsciiWhitespace(text.back()))
        text.chop(1);
    return text;
}

// Only the text side is lowered, so Start must already be lower case; for example, "<META "
// matches "<meta".
bool StartsWithAt(QByteArrayView text, qsizetype at, QByteArrayView start)
{
    if (at + start.size() > text.size())
        return false;
    for (qsizetype i = 0; i < start.size(); ++i)
        if (AsciiLower(text[at + i]) != start[i])
            return false;
    return true;
}

// The name of the encoding a label stands for (blanks around it and letter
// case aside); empty for a label the table lacks.
QByteArray WebEncodingOfLabel(QByteArrayView label)
{
    // Equal sizes plus a prefix match give an exact comparison that ignores case.
    const QByteArrayView trimmed = Trimmed(label);
    for (const TEncoding& encoding : kEncodings)
        for (const QByteArrayView known : encoding.labels)
            if (known.size() == trimmed.size() && StartsWithAt(trimmed, 0, known))
                return QByteArray(encoding.name);
    return {};
}

// An attribute of a tag in the page's first bytes, read as browsers read
// it while they look for the page's encoding: name and value in lower case.
struct TAttribute {
    QByteArray name;
    QByteArray value;
};

enum class TAttributeRead { Found, NoMore, PageEnds };

// Reads the attribute at At (moving At past it).
TAttributeRead ReadAttribute(QByteArrayView s, qsizetype& at, TAttribute& attribute)
{
    // Blanks and slashes before an attribute are skipped, so "/>" ends the tag as NoMore.
    const qsizetype n = s.size();
    while (at < n && (IsAsciiWhitespace(s[at]) || s[at] == '/'))
        ++at;
    if (at >= n)
        return TAttributeRead::PageEnds;
    if (s[at] == '>')
        return TAttributeRead::NoMore;
    // Cleared here so an attribute without a value leaves an empty value rather than the previous
    // attribute's.
    attribute = {};
    // The name: up to "=", a blank, "/" or ">" ("=" may begin it).
    for (;; ++at) {
        if (at >= n)
            return TAttributeRead::PageEnds;
        const char c = s[at];
        // An "=" as the first character belongs to the name: "==x" gives the name "=" and the
        // value "x".
        if (c == '=' && !attribute.name.isEmpty())
            break;
        // After blanks, anything other than "=" means the attribute has no value; At is left on
        // the next attribute's first character.
        if (IsAsciiWhitespace(c)) {
            while (at < n && IsAsciiWhitespace(s[at]))
                ++at;
            if (at >= n)
                return TAttributeRead::PageEnds;
            if (s[at] != '=')
                return TAttributeRead::Found;
            break;
        }
        if (c == '/' || c == '>')
            return TAttributeRead::Found;
        attribute.name += AsciiLower(c);
    }
    // At the "=": the value, quoted or up to a blank or ">".
    ++at;
    while (at < n && IsAsciiWhitespace(s[at]))
        ++at;
    if (at >= n)
        return TAttributeRead::PageEnds;
    const char first = s[at];
    // A quoted value runs to the matching quote and may hold blanks and ">"; an unclosed quote
    // runs off the end and counts as PageEnds.
    if (first == '"' || first == '\'') {
        for (++at; at < n; ++at) {
            if (s[at] == first) {
                ++at;
                return TAttributeRead::Found;
            }
            attribute.value += AsciiLower(s[at]);
        }
        return TAttributeRead::PageEnds;
    }
    // "=" directly before ">" gives an empty value; At stays on the ">", so the next call returns
    // NoMore.
    if (first == '>')
        return TAttributeRead::Found;
    // An unquoted value runs to a blank or ">", and neither is consumed.
    for (; at < n; ++at) {
        if (IsAsciiWhitespace(s[at]) || s[at] == '>')
            return TAttributeRead::Found;
        attribute.value += AsciiLower(s[at]);
    }
    return TAttributeRead::PageEnds;
}

// The encoding a meta tag's "content" names after "charset=" (its value in
// lower case); empty when none that counts.
QByteArray ContentCharset(QByteArrayView value)
{
    const qsizetype n = value.size();
    qsizetype at = 0;
    for (;;) {
        // Searches for the lower-case word because ReadAttribute has already lowered the value.
        const qsizetype found = value.indexOf("charset", at);
        if (found < 0)
            return {};
        // Seven is the length of "charset". A match not followed by "=" restarts the search from
        // there, so "charsetx; charset=utf-8" finds the second one.
        at = found + 7;
        while (at < n && IsAsciiWhitespace(value[at]))
            ++at;
        if (at >= n || value[at] != '=')
            continue;
        ++at;
        while (at < n && IsAsciiWhitespace(value[at]))
            ++at;
        if (at >= n)
            return {};
        const char first = value[at];
        if (first == '"' || first == '\'') {
            const qsizetype close = value.indexOf(first, at + 1);
            // A quote with no closing match gives nothing; otherwise the quoted text goes to the
            // table.
            return close < 0 ? QByteArray() : WebEncodingOfLabel(value.sliced(at + 1, close - at - 1));
        }
        qsizetype end = at;
        // "text/html; charset=koi8-r; x" stops at the ";" and yields "koi8-r", which the table
        // maps to KOI8-R.
        while (end < n && !IsAsciiWhitespace(value[end]) && value[end] != ';')
            ++end;
        return WebEncodingOfLabel(value.sliced(at, end - at));
    }
}

// What a meta tag whose name ends before At says, At moved past what was
// read; none when it says nothing that counts. PageEnds: the page's first
// bytes end within the tag.
std::optional<QByteArray> MetaTag(QByteArrayView s, qsizetype& at, bool& pageEnds)
{
    // Names already seen, so only the first appearance of a repeated attribute counts.
    QList<QByteArray> names;
    bool gotPragma = false;
    // Unset until some charset is seen. It is true when the charset came from "content", which
    // then also needs http-equiv="content-type". It is false when the charset came from a charset
    // attribute.
    std::optional<bool> needPragma;
    std::optional<QByteArray> charset; // empty: a label that does not count
    TAttribute attribute;
    for (;;) {
        const TAttributeRead read = ReadAttribute(s, at, attribute);
        if (read == TAttributeRead::PageEnds) {
            pageEnds = true;
            return std::nullopt;
        }
        if (read == TAttributeRead::NoMore)
            break;
        if (names.contains(attribute.name))
            continue;
        names << attribute.name;
        if (attribute.name == "http-equiv") {
            gotPragma = gotPragma || attribute.value == "content-type";
        } else if (attribute.name == "content") {
            const QByteArray named = ContentCharset(attribute.value);
            // A content charset fills only an empty slot. A charset attribute takes the slot
            // whatever comes before or after it, even with an unknown label, and then the tag
            // names nothing.
            if (!named.isEmpty() && !charset) {
                charset = named;
                needPragma = true;
            }
        } else if (attribute.name == "charset") {
            charset = WebEncodingOfLabel(attribute.value);
            needPragma = false;
        }
    }
    // A content charset of koi8-r without http-equiv gives nothing; adding
    // http-equiv="Content-Type" gives KOI8-R.
    if (!needPragma || (*needPragma && !gotPragma) || !charset || charset->isEmpty())
        return std::nullopt;
    // The tag was found by reading the bytes as ASCII, which UTF-16 bytes would not allow, so a
    // UTF-16 name means UTF-8.
    if (*charset == "UTF-16BE" || *charset == "UTF-16LE")
        return QByteArray("UTF-8");
    if (*charset == "x-user-defined")
        return QByteArray("windows-1252");
    return charset;
}

// The byte-order mark's encoding and its length; none without one.
std::optional<std::pair<QByteArray, qsizetype>> ByteOrderMark(QByteArrayView body)
{
    // The mark overrides every label and is sliced off before decoding.
    if (body.startsWith("\xEF\xBB\xBF"))
        return std::pair(QByteArray("UTF-8"), qsizetype(3));
    if (body.startsWith("\xFE\xFF"))
        return std::pair(QByteArray("UTF-16BE"), qsizetype(2));
    if (body.startsWith("\xFF\xFE"))
        return std::pair(QByteArray("UTF-16LE"), qsizetype(2));
    return std::nullopt;
}

QString Decoded(const QByteArray& encoding, QByteArrayView bytes)
{
    // The table sends ascii, latin1 and iso-8859-1 labels here too.
    if (encoding == "windows-1252")
        return FromCp1252(bytes);
    // Any non-empty input becomes one replacement character, so none of the page's text gets
    // through.
    if (encoding == "replacement")
        return bytes.isEmpty() ? QString() : QString(QChar::ReplacementCharacter);
    if (encoding == "x-user-defined") {
        QString text(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar byte = uchar(bytes[i]);
            // ASCII bytes map to themselves; bytes 0x80 to 0xFF map in order onto U+F780 to
            // U+F7FF.
            text[i] = QChar(byte < 0x80 ? char16_t(byte) : char16_t(0xF780 + byte - 0x80));
        }
        return text;
    }
    // The others through Qt's converters (UTF-8 and UTF-16 its own, the
    // rest the system's), where it has them. A byte-order mark after the one
    // taken off is text.
    const auto flags = QStringConverter::Flag::ConvertInitialBom;
    QStringDecoder decoder(encoding.constData(), flags);
    // A name Qt cannot convert on this system is decoded as UTF-8 instead.
    if (decoder.isValid())
        return decoder.decode(bytes);
    return QStringDecoder(QStringConverter::Utf8, flags).decode(bytes);
}

// The encoding the page's meta tag names among its first 1024 bytes, as
// far as the tag may choose; empty when it names none that counts.
QByteArray MetaTagEncoding(QByteArrayView page)
{
    // min() keeps first() in range for pages shorter than the reach.
    const QByteArrayView s = page.first(std::min(page.size(), kMetaTagReach));
    const qsizetype n = s.size();
    for (qsizetype at = 0; at < n; ++at) {
        if (StartsWithAt(s, at, "<!--")) {
            // To the first "-->", whose dashes may be those of "<!--".
            const qsizetype close = s.indexOf("-->", at + 2);
            if (close < 0)
                return {};
            // At lands on the ">", and the loop's increment steps past it.
            at = close + 2;
        } else if (StartsWithAt(s, at, "<meta") && at + 5 < n && (IsAsciiWhitespace(s[at + 5]) || s[at + 5] == '/')) {
            at += 5;
            bool pageEnds = false;
            // A meta tag that names nothing that counts lets the scan go on to later tags,
            // starting past its ">".
            if (const std::optional<QByteArray> encoding = MetaTag(s, at, pageEnds))
                return *encoding;
            if (pageEnds)
                return {};
        } else if (s[at] == '<' && at + 1 < n &&
                   (IsAsciiLetter(s[at + 1]) || (s[at + 1] == '/' && at + 2 < n && IsAsciiLetter(s[at + 2])))) {
            // Another tag: its attributes are read past, quotes and all.
            while (at < n && !IsAsciiWhitespace(s[at]) && s[at] != '>')
                ++at;
            // Reading the attributes keeps a ">" inside a quoted value from ending the tag.
            TAttribute skipped;
            TAttributeRead read = TAttributeRead::Found;
            while (read == TAttributeRead::Found)
                read = ReadAttribute(s, at, skipped);
            if (read == TAttributeRead::PageEnds)
                return {};
        } else if (StartsWithAt(s, at, "<!") || StartsWithAt(s, at, "</") || StartsWithAt(s, at, "<?")) {
            // "<!" forms other than comments, "</" not followed by a letter, and "<?" all run to
            // the next ">".
            const qsizetype close = s.indexOf('>', at + 1);
            if (close < 0)
                return {};
            at = close;
        }
    }
    return {};
}

// The encoding the Content-Type header names; empty when none that counts.
QByteArray ContentTypeEncoding(QByteArrayView contentType)
{
    // Parameters after the type: name=value or name="value", ";" between.
    qsizetype at = contentType.indexOf(';');
    const qsizetype n = contentType.size();
    while (at >= 0 && at < n) {
        ++at;
        const qsizetype equals = contentType.indexOf('=', at);
        const qsizetype semicolon = contentType.indexOf(';', at);
        if (equals < 0)
            return {};
        // A ";" before the "=" marks a parameter without a value, which is skipped up to that ";".
        if (semicolon >= 0 && semicolon < equals) {
            at = semicolon;
            continue;
        }
        const QByteArrayView name = Trimmed(contentType.sliced(at, equals - at));
        QByteArray value;
        at = equals + 1;
        if (at < n && contentType[at] == '"') {
            // Inside quotes a backslash escapes the next character, so "utf\-8" reads as utf-8.
            for (++at; at < n && contentType[at] != '"'; ++at) {
                if (contentType[at] == '\\' && at + 1 < n)
                    ++at;
                value += contentType[at];
            }
            // Moves on to the next ";" after the closing quote; -1 when there is none, which ends
            // the loop.
            at = contentType.indexOf(';', at);
        } else {
            const qsizetype end = semicolon < 0 ? n : semicolon;
            value = Trimmed(contentType.sliced(at, end - at)).toByteArray();
            // -1 when no ";" follows, which ends the loop after this parameter.
            at = semicolon;
        }
        // Only the first charset parameter is used, even when its label is unknown.
        if (name.size() == 7 && StartsWithAt(name, 0, "charset"))
            return WebEncodingOfLabel(value);
    }
    return {};
}

} // namespace

QString DecodeWebPage(QByteArrayView contentType, QByteArrayView body)
{
    // With a mark, neither the header nor the meta tag is consulted.
    if (const auto mark = ByteOrderMark(body))
        return Decoded(mark->first, body.sliced(mark->second));
    QByteArray encoding = ContentTypeEncoding(contentType);
    // A header charset that is unknown falls through to the meta tag, the same as a missing one.
    if (encoding.isEmpty())
        encoding = MetaTagEncoding(body);
    return Decoded(encoding.isEmpty() ? QByteArray("UTF-8") : encoding, body);
}
