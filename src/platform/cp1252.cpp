/*
 * Converts between Windows-1252 bytes and Qt characters. A 32-entry table covers 0x80..0x9F, and
 * every other byte is its own code point. ByteOf inverts the table by scanning it. DecodeUserText
 * tries UTF-8 before this code page.
 */
#include "cp1252.h"

#include <QList>
#include <QStringDecoder>
#include <array>

namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Characters 0x80..0x9F are looked up rather than taken as themselves, because the table gives
// most of those bytes other characters. For example, U+00E9 yields 0xE9 directly, and a character
// in no slot yields -1.
int ByteOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHighControlRange[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

QChar Cp1252ToChar(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHighControlRange[byte - 0x80]);
    return QChar(char16_t(byte));
}

unsigned char CharToCp1252(QChar c)
{
    const int b = ByteOf(c);
    return b < 0 ? '?' : static_cast<unsigned char>(b);
}

bool CharFitsCp1252(QChar c)
{
    return ByteOf(c) >= 0;
}

QStringList CharsNotInCp1252(QStringView text)
{
    QStringList chars;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond 16 bits (a surrogate pair) is one character.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, length).toString();
        // No byte holds a character beyond 16 bits, so a pair is always reported. A lone surrogate
        // goes to the byte test and fails it.
        if ((length == 2 || !CharFitsCp1252(text[i])) && !chars.contains(c))
            chars << c;
        // Skips the low half of a pair; the loop's own increment adds the other step.
        i += length - 1;
    }
    return chars;
}

QString FromCp1252(QByteArrayView bytes)
{
    // Each byte gives one character, so the string is sized up front and filled in place.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = Cp1252ToChar(static_cast<unsigned char>(bytes[i]));
    return text;
}

QByteArray ToCp1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = static_cast<char>(CharToCp1252(text[i]));
    return bytes;
}

QString DecodeUserText(QByteArrayView bytes)
{
    static const QByteArrayView bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.sliced(bom.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Any invalid sequence sets hasError, and the bytes are then read as Windows-1252. Plain ASCII
    // reads the same either way.
    if (!utf8.hasError())
        return text;
    return FromCp1252(bytes);
}
