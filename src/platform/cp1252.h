#pragma once
// 8-bit text in the data files is Windows-1252. Qt 6 without ICU has no codec
// for it, so the table is our own. Bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
// value, as Windows itself maps them, so every byte round-trips.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

QChar Cp1252ToChar(unsigned char byte);
// The byte for a character, or '?' when Windows-1252 cannot hold it.
unsigned char CharToCp1252(QChar c);
bool CharFitsCp1252(QChar c);
// The characters of Text that Windows-1252 cannot hold, each once, in the
// order they first come.
QStringList CharsNotInCp1252(QStringView text);

QString FromCp1252(QByteArrayView bytes);
QByteArray ToCp1252(QStringView text);

// Text that users supply (imports) may be UTF-8 as well: a UTF-8 byte-order
// mark or bytes that are valid UTF-8 select it, anything else is Windows-1252.
QString DecodeUserText(QByteArrayView bytes);
