#include "pageencoding.h"

#include "platform/cp1252.h"

#include <QStringDecoder>
#include <optional>

namespace {

struct TLabel {
    const char* label;
    const char* encoding;
};

// The web's table of encodings: every label, in lower case, with the name
// of the encoding it stands for.
constexpr TLabel kLabels[] = {
    { "unicode-1-1-utf-8", "UTF-8" },
    { "unicode11utf8", "UTF-8" },
    { "unicode20utf8", "UTF-8" },
    { "utf-8", "UTF-8" },
    { "utf8", "UTF-8" },
    { "x-unicode20utf8", "UTF-8" },
    { "866", "IBM866" },
    { "cp866", "IBM866" },
    { "csibm866", "IBM866" },
    { "ibm866", "IBM866" },
    { "csisolatin2", "ISO-8859-2" },
    { "iso-8859-2", "ISO-8859-2" },
    { "iso-ir-101", "ISO-8859-2" },
    { "iso8859-2", "ISO-8859-2" },
    { "iso88592", "ISO-8859-2" },
    { "iso_8859-2", "ISO-8859-2" },
    { "iso_8859-2:1987", "ISO-8859-2" },
    { "l2", "ISO-8859-2" },
    { "latin2", "ISO-8859-2" },
    { "csisolatin3", "ISO-8859-3" },
    { "iso-8859-3", "ISO-8859-3" },
    { "iso-ir-109", "ISO-8859-3" },
    { "iso8859-3", "ISO-8859-3" },
    { "iso88593", "ISO-8859-3" },
    { "iso_8859-3", "ISO-8859-3" },
    { "iso_8859-3:1988", "ISO-8859-3" },
    { "l3", "ISO-8859-3" },
    { "latin3", "ISO-8859-3" },
    { "csisolatin4", "ISO-8859-4" },
    { "iso-8859-4", "ISO-8859-4" },
    { "iso-ir-110", "ISO-8859-4" },
    { "iso8859-4", "ISO-8859-4" },
    { "iso88594", "ISO-8859-4" },
    { "iso_8859-4", "ISO-8859-4" },
    { "iso_8859-4:1988", "ISO-8859-4" },
    { "l4", "ISO-8859-4" },
    { "latin4", "ISO-8859-4" },
    { "csisolatincyrillic", "ISO-8859-5" },
    { "cyrillic", "ISO-8859-5" },
    { "iso-8859-5", "ISO-8859-5" },
    { "iso-ir-144", "ISO-8859-5" },
    { "iso8859-5", "ISO-8859-5" },
    { "iso88595", "ISO-8859-5" },
    { "iso_8859-5", "ISO-8859-5" },
    { "iso_8859-5:1988", "ISO-8859-5" },
    { "arabic", "ISO-8859-6" },
    { "asmo-708", "ISO-8859-6" },
    { "csiso88596e", "ISO-8859-6" },
    { "csiso88596i", "ISO-8859-6" },
    { "csisolatinarabic", "ISO-8859-6" },
    { "ecma-114", "ISO-8859-6" },
    { "iso-8859-6", "ISO-8859-6" },
    { "iso-8859-6-e", "ISO-8859-6" },
    { "iso-8859-6-i", "ISO-8859-6" },
    { "iso-ir-127", "ISO-8859-6" },
    { "iso8859-6", "ISO-8859-6" },
    { "iso88596", "ISO-8859-6" },
    { "iso_8859-6", "ISO-8859-6" },
    { "iso_8859-6:1987", "ISO-8859-6" },
    { "csisolatingreek", "ISO-8859-7" },
    { "ecma-118", "ISO-8859-7" },
    { "elot_928", "ISO-8859-7" },
    { "greek", "ISO-8859-7" },
    { "greek8", "ISO-8859-7" },
    { "iso-8859-7", "ISO-8859-7" },
    { "iso-ir-126", "ISO-8859-7" },
    { "iso8859-7", "ISO-8859-7" },
    { "iso88597", "ISO-8859-7" },
    { "iso_8859-7", "ISO-8859-7" },
    { "iso_8859-7:1987", "ISO-8859-7" },
    { "sun_eu_greek", "ISO-8859-7" },
    { "csiso88598e", "ISO-8859-8" },
    { "csisolatinhebrew", "ISO-8859-8" },
    { "hebrew", "ISO-8859-8" },
    { "iso-8859-8", "ISO-8859-8" },
    { "iso-8859-8-e", "ISO-8859-8" },
    { "iso-ir-138", "ISO-8859-8" },
    { "iso8859-8", "ISO-8859-8" },
    { "iso88598", "ISO-8859-8" },
    { "iso_8859-8", "ISO-8859-8" },
    { "iso_8859-8:1988", "ISO-8859-8" },
    { "visual", "ISO-8859-8" },
    { "csiso88598i", "ISO-8859-8-I" },
    { "iso-8859-8-i", "ISO-8859-8-I" },
    { "logical", "ISO-8859-8-I" },
    { "csisolatin6", "ISO-8859-10" },
    { "iso-8859-10", "ISO-8859-10" },
    { "iso-ir-157", "ISO-8859-10" },
    { "iso8859-10", "ISO-8859-10" },
    { "iso885910", "ISO-8859-10" },
    { "l6", "ISO-8859-10" },
    { "latin6", "ISO-8859-10" },
    { "iso-8859-13", "ISO-8859-13" },
    { "iso8859-13", "ISO-8859-13" },
    { "iso885913", "ISO-8859-13" },
    { "iso-8859-14", "ISO-8859-14" },
    { "iso8859-14", "ISO-8859-14" },
    { "iso885914", "ISO-8859-14" },
    { "csisolatin9", "ISO-8859-15" },
    { "iso-8859-15", "ISO-8859-15" },
    { "iso8859-15", "ISO-8859-15" },
    { "iso885915", "ISO-8859-15" },
    { "iso_8859-15", "ISO-8859-15" },
    { "l9", "ISO-8859-15" },
    { "iso-8859-16", "ISO-8859-16" },
    { "cskoi8r", "KOI8-R" },
    { "koi", "KOI8-R" },
    { "koi8", "KOI8-R" },
    { "koi8-r", "KOI8-R" },
    { "koi8_r", "KOI8-R" },
    { "koi8-ru", "KOI8-U" },
    { "koi8-u", "KOI8-U" },
    { "csmacintosh", "macintosh" },
    { "mac", "macintosh" },
    { "macintosh", "macintosh" },
    { "x-mac-roman", "macintosh" },
    { "dos-874", "windows-874" },
    { "iso-8859-11", "windows-874" },
    { "iso8859-11", "windows-874" },
    { "iso885911", "windows-874" },
    { "tis-620", "windows-874" },
    { "windows-874", "windows-874" },
    { "cp1250", "windows-1250" },
    { "windows-1250", "windows-1250" },
    { "x-cp1250", "windows-1250" },
    { "cp1251", "windows-1251" },
    { "windows-1251", "windows-1251" },
    { "x-cp1251", "windows-1251" },
    { "ansi_x3.4-1968", "windows-1252" },
    { "ascii", "windows-1252" },
    { "cp1252", "windows-1252" },
    { "cp819", "windows-1252" },
    { "csisolatin1", "windows-1252" },
    { "ibm819", "windows-1252" },
    { "iso-8859-1", "windows-1252" },
    { "iso-ir-100", "windows-1252" },
    { "iso8859-1", "windows-1252" },
    { "iso88591", "windows-1252" },
    { "iso_8859-1", "windows-1252" },
    { "iso_8859-1:1987", "windows-1252" },
    { "l1", "windows-1252" },
    { "latin1", "windows-1252" },
    { "us-ascii", "windows-1252" },
    { "windows-1252", "windows-1252" },
    { "x-cp1252", "windows-1252" },
    { "cp1253", "windows-1253" },
    { "windows-1253", "windows-1253" },
    { "x-cp1253", "windows-1253" },
    { "cp1254", "windows-1254" },
    { "csisolatin5", "windows-1254" },
    { "iso-8859-9", "windows-1254" },
    { "iso-ir-148", "windows-1254" },
    { "iso8859-9", "windows-1254" },
    { "iso88599", "windows-1254" },
    { "iso_8859-9", "windows-1254" },
    { "iso_8859-9:1989", "windows-1254" },
    { "l5", "windows-1254" },
    { "latin5", "windows-1254" },
    { "windows-1254", "windows-1254" },
    { "x-cp1254", "windows-1254" },
    { "cp1255", "windows-1255" },
    { "windows-1255", "windows-1255" },
    { "x-cp1255", "windows-1255" },
    { "cp1256", "windows-1256" },
    { "windows-1256", "windows-1256" },
    { "x-cp1256", "windows-1256" },
    { "cp1257", "windows-1257" },
    { "windows-1257", "windows-1257" },
    { "x-cp1257", "windows-1257" },
    { "cp1258", "windows-1258" },
    { "windows-1258", "windows-1258" },
    { "x-cp1258", "windows-1258" },
    { "x-mac-cyrillic", "x-mac-cyrillic" },
    { "x-mac-ukrainian", "x-mac-cyrillic" },
    { "chinese", "GBK" },
    { "csgb2312", "GBK" },
    { "csiso58gb231280", "GBK" },
    { "gb2312", "GBK" },
    { "gb_2312", "GBK" },
    { "gb_2312-80", "GBK" },
    { "gbk", "GBK" },
    { "iso-ir-58", "GBK" },
    { "x-gbk", "GBK" },
    { "gb18030", "gb18030" },
    { "big5", "Big5" },
    { "big5-hkscs", "Big5" },
    { "cn-big5", "Big5" },
    { "csbig5", "Big5" },
    { "x-x-big5", "Big5" },
    { "cseucpkdfmtjapanese", "EUC-JP" },
    { "euc-jp", "EUC-JP" },
    { "x-euc-jp", "EUC-JP" },
    { "csiso2022jp", "ISO-2022-JP" },
    { "iso-2022-jp", "ISO-2022-JP" },
    { "csshiftjis", "Shift_JIS" },
    { "ms932", "Shift_JIS" },
    { "ms_kanji", "Shift_JIS" },
    { "shift-jis", "Shift_JIS" },
    { "shift_jis", "Shift_JIS" },
    { "sjis", "Shift_JIS" },
    { "windows-31j", "Shift_JIS" },
    { "x-sjis", "Shift_JIS" },
    { "cseuckr", "EUC-KR" },
    { "csksc56011987", "EUC-KR" },
    { "euc-kr", "EUC-KR" },
    { "iso-ir-149", "EUC-KR" },
    { "korean", "EUC-KR" },
    { "ks_c_5601-1987", "EUC-KR" },
    { "ks_c_5601-1989", "EUC-KR" },
    { "ksc5601", "EUC-KR" },
    { "ksc_5601", "EUC-KR" },
    { "windows-949", "EUC-KR" },
    { "csiso2022kr", "replacement" },
    { "hz-gb-2312", "replacement" },
    { "iso-2022-cn", "replacement" },
    { "iso-2022-cn-ext", "replacement" },
    { "iso-2022-kr", "replacement" },
    { "replacement", "replacement" },
    { "unicodefffe", "UTF-16BE" },
    { "utf-16be", "UTF-16BE" },
    { "csunicode", "UTF-16LE" },
    { "iso-10646-ucs-2", "UTF-16LE" },
    { "ucs-2", "UTF-16LE" },
    { "unicode", "UTF-16LE" },
    { "unicodefeff", "UTF-16LE" },
    { "utf-16", "UTF-16LE" },
    { "utf-16le", "UTF-16LE" },
    { "x-user-defined", "x-user-defined" },
};
// clang-format on

constexpr qsizetype kMetaTagReach = 1024;

bool IsAsciiWhitespace(char c)
{
    return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char AsciiLower(char c)
{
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

bool StartsWithAt(QByteArrayView text, qsizetype at, QByteArrayView start)
{
    if (at + start.size() > text.size())
        return false;
    for (qsizetype i = 0; i < start.size(); ++i)
        if (AsciiLower(text[at + i]) != start[i])
            return false;
    return true;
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
    const qsizetype n = s.size();
    while (at < n && (IsAsciiWhitespace(s[at]) || s[at] == '/'))
        ++at;
    if (at >= n)
        return TAttributeRead::PageEnds;
    if (s[at] == '>')
        return TAttributeRead::NoMore;
    attribute = {};
    // The name: up to "=", a blank, "/" or ">" ("=" may begin it).
    for (;; ++at) {
        if (at >= n)
            return TAttributeRead::PageEnds;
        const char c = s[at];
        if (c == '=' && !attribute.name.isEmpty())
            break;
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
    if (first == '>')
        return TAttributeRead::Found;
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
        const qsizetype found = value.indexOf("charset", at);
        if (found < 0)
            return {};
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
            return close < 0 ? QByteArray() : WebEncodingOfLabel(value.sliced(at + 1, close - at - 1));
        }
        qsizetype end = at;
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
    QList<QByteArray> names;
    bool gotPragma = false;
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
            if (!named.isEmpty() && !charset) {
                charset = named;
                needPragma = true;
            }
        } else if (attribute.name == "charset") {
            charset = WebEncodingOfLabel(attribute.value);
            needPragma = false;
        }
    }
    if (!needPragma || (*needPragma && !gotPragma) || !charset || charset->isEmpty())
        return std::nullopt;
    if (*charset == "UTF-16BE" || *charset == "UTF-16LE")
        return QByteArray("UTF-8");
    if (*charset == "x-user-defined")
        return QByteArray("windows-1252");
    return charset;
}

// The byte-order mark's encoding and its length; none without one.
std::optional<std::pair<QByteArray, qsizetype>> ByteOrderMark(QByteArrayView body)
{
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
    if (encoding == "windows-1252")
        return FromCp1252(bytes);
    if (encoding == "replacement")
        return bytes.isEmpty() ? QString() : QString(QChar::ReplacementCharacter);
    if (encoding == "x-user-defined") {
        QString text(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar byte = uchar(bytes[i]);
            text[i] = QChar(byte < 0x80 ? char16_t(byte) : char16_t(0xF780 + byte - 0x80));
        }
        return text;
    }
    // The others through Qt's converters (UTF-8 and UTF-16 its own, the
    // rest the system's), where it has them. A byte-order mark after the one
    // taken off is text.
    const auto flags = QStringConverter::Flag::ConvertInitialBom;
    QStringDecoder decoder(encoding.constData(), flags);
    if (decoder.isValid())
        return decoder.decode(bytes);
    return QStringDecoder(QStringConverter::Utf8, flags).decode(bytes);
}

} // namespace

QByteArray WebEncodingOfLabel(QByteArrayView label)
{
    const QByteArrayView trimmed = Trimmed(label);
    for (const TLabel& each : kLabels) {
        const QByteArrayView known(each.label);
        if (known.size() == trimmed.size() && StartsWithAt(trimmed, 0, known))
            return QByteArray(each.encoding);
    }
    return {};
}

QByteArray MetaTagEncoding(QByteArrayView page)
{
    const QByteArrayView s = page.first(std::min(page.size(), kMetaTagReach));
    const qsizetype n = s.size();
    for (qsizetype at = 0; at < n; ++at) {
        if (StartsWithAt(s, at, "<!--")) {
            // To the first "-->", whose dashes may be those of "<!--".
            const qsizetype close = s.indexOf("-->", at + 2);
            if (close < 0)
                return {};
            at = close + 2;
        } else if (StartsWithAt(s, at, "<meta") && at + 5 < n && (IsAsciiWhitespace(s[at + 5]) || s[at + 5] == '/')) {
            at += 5;
            bool pageEnds = false;
            if (const std::optional<QByteArray> encoding = MetaTag(s, at, pageEnds))
                return *encoding;
            if (pageEnds)
                return {};
        } else if (s[at] == '<' && at + 1 < n &&
                   (IsAsciiLetter(s[at + 1]) || (s[at + 1] == '/' && at + 2 < n && IsAsciiLetter(s[at + 2])))) {
            // Another tag: its attributes are read past, quotes and all.
            while (at < n && !IsAsciiWhitespace(s[at]) && s[at] != '>')
                ++at;
            TAttribute skipped;
            TAttributeRead read = TAttributeRead::Found;
            while (read == TAttributeRead::Found)
                read = ReadAttribute(s, at, skipped);
            if (read == TAttributeRead::PageEnds)
                return {};
        } else if (StartsWithAt(s, at, "<!") || StartsWithAt(s, at, "</") || StartsWithAt(s, at, "<?")) {
            const qsizetype close = s.indexOf('>', at + 1);
            if (close < 0)
                return {};
            at = close;
        }
    }
    return {};
}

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
        if (semicolon >= 0 && semicolon < equals) {
            at = semicolon;
            continue;
        }
        const QByteArrayView name = Trimmed(contentType.sliced(at, equals - at));
        QByteArray value;
        at = equals + 1;
        if (at < n && contentType[at] == '"') {
            for (++at; at < n && contentType[at] != '"'; ++at) {
                if (contentType[at] == '\\' && at + 1 < n)
                    ++at;
                value += contentType[at];
            }
            at = contentType.indexOf(';', at);
        } else {
            const qsizetype end = semicolon < 0 ? n : semicolon;
            value = Trimmed(contentType.sliced(at, end - at)).toByteArray();
            at = semicolon;
        }
        if (name.size() == 7 && StartsWithAt(name, 0, "charset"))
            return WebEncodingOfLabel(value);
    }
    return {};
}

QString DecodeWebPage(QByteArrayView contentType, QByteArrayView body)
{
    if (const auto mark = ByteOrderMark(body))
        return Decoded(mark->first, body.sliced(mark->second));
    QByteArray encoding = ContentTypeEncoding(contentType);
    if (encoding.isEmpty())
        encoding = MetaTagEncoding(body);
    return Decoded(encoding.isEmpty() ? QByteArray("UTF-8") : encoding, body);
}
