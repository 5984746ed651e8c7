#pragma once
// The fixed text fields of the program's records: a length byte and N bytes
// of Windows-1252 text, read and written field by field.

#include "foundation/binaryrecord.h"
#include "platform/cp1252.h"

#include <QString>
#include <cstdint>
#include <cstring>

// A length byte and N bytes of Windows-1252 text.
template <int N>
struct TShortString {
    uint8_t len = 0;
    char chars[N] = {};

    QString Text() const { return FromCp1252(QByteArrayView(chars, len > N ? N : len)); }
    // Longer text is cut to N characters; the bytes beyond it are zeroed.
    void Assign(const QString& text)
    {
        const QByteArray bytes = ToCp1252(QStringView(text).left(N));
        len = uint8_t(bytes.size());
        std::memset(chars, 0, N);
        std::memcpy(chars, bytes.constData(), size_t(bytes.size()));
    }
    bool IsEmpty() const { return len == 0; }
    // A length byte beyond the field is taken as the whole field.
    void Read(ByteReader& in)
    {
        const uint8_t stored = in.U8();
        len = stored > N ? uint8_t(N) : stored;
        in.Bytes(chars, N);
    }
    void Write(ByteWriter& out) const
    {
        out.U8(len);
        out.Raw(chars, N);
    }
};
