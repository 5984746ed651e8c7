/*
 * Enciphers and deciphers templates by XORing each byte with a key stream that restarts from the
 * same seed on every call, so one routine works in both directions. Deciphering checks the 5-byte
 * header, and enciphering writes it. Both directions reject plain bytes outside the encipherable
 * range.
 */
#include "report/templatecipher.h"

#include <cstdint>

namespace {

// The key stream: a 32-bit linear congruential generator from a fixed seed,
// each state scaled to a key byte 1..255.
class KeyStream {
public:
    unsigned char Next()
    {
        // Unsigned 32-bit arithmetic wraps modulo 2^32, which the generator relies on.
        state_ = state_ * 134775813u + 1u;
        // (state * 255) >> 32 lies in 0..254, so each key byte is 1..255 and never 0.
        return static_cast<unsigned char>(((uint64_t(state_) * 255u) >> 32) + 1u);
    }

private:
    uint32_t state_ = 8043519u;
};

QByteArray Apply(const char* data, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    // A fresh stream for each call makes the key depend only on a byte's offset, which is why
    // Apply undoes itself.
    KeyStream keys;
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char(static_cast<unsigned char>(data[i]) ^ keys.Next());
    return out;
}

} // namespace

std::optional<QByteArray> DecipherTemplate(const QByteArray& file)
{
    // The file needs the 0 byte and all four length bytes before anything else is read.
    if (file.size() < 5 || file[0] != '\0')
        return std::nullopt;
    const auto b = [&](int i) { return uint32_t(static_cast<unsigned char>(file[i])); };
    // The length is little-endian: the bytes 10 00 00 00 give 16.
    const int32_t length = int32_t(b(1) | (b(2) << 8) | (b(3) << 16) | (b(4) << 24));
    // A length with its top bit set, or any extra or missing bytes, rejects the file.
    if (length < 0 || file.size() - 5 != qsizetype(length))
        return std::nullopt;
    QByteArray plain = Apply(file.constData() + 5, length);
    // The range check on the deciphered bytes is the only test of the content itself.
    for (char c : plain)
        if (!IsEncipherableByte(static_cast<unsigned char>(c)))
            return std::nullopt;
    return plain;
}

std::optional<QByteArray> EncipherTemplate(const QByteArray& plain, qsizetype* badOffset)
{
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (!IsEncipherableByte(static_cast<unsigned char>(plain[i]))) {
            if (badOffset)
                *badOffset = i;
            return std::nullopt;
        }
    }
    // The header holds a signed 32-bit length, so a larger text cannot be described; badOffset
    // then reports INT32_MAX.
    if (plain.size() > INT32_MAX) {
        if (badOffset)
            *badOffset = INT32_MAX;
        return std::nullopt;
    }
    const uint32_t length = uint32_t(plain.size());
    QByteArray file;
    file.reserve(plain.size() + 5);
    file.append('\0');
    // The length is written low byte first, matching how DecipherTemplate reads it.
    for (int shift = 0; shift < 32; shift += 8)
        file.append(char((length >> shift) & 0xFF));
    file.append(Apply(plain.constData(), plain.size()));
    return file;
}
