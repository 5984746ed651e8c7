#pragma once
// The enciphered form of a print template: a 0 byte, the number of
// enciphered bytes as a signed 32-bit little-endian number, then the bytes
// XOR'ed with a fixed key stream. The cipher only keeps the layouts from
// being read at a glance; it is its own inverse.

#include <QByteArray>
#include <optional>

// The plain text of an enciphered template file, or nothing when the file is
// not a valid one: wrong first byte, short header, a size other than the
// header says, or a plain byte outside 9..127.
std::optional<QByteArray> DecipherTemplate(const QByteArray& file);

// The enciphered file of a plain template. The plain text may hold only the
// bytes 9..127 (TAB, line ends, form feed and printable 7-bit characters);
// otherwise nothing is returned and badOffset (when given) names the first
// offending byte.
std::optional<QByteArray> EncipherTemplate(const QByteArray& plain, qsizetype* badOffset = nullptr);

// Whether a plain byte can travel in the enciphered form.
constexpr bool IsEncipherableByte(unsigned char b) { return b >= 9 && b <= 127; }
