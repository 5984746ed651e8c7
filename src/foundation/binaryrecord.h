#pragma once
// Little-endian field access for fixed records in files: every record is read
// and written field by field, never by copying a struct, so the layout in the
// file does not depend on the compiler's padding or the machine's byte order.

#include <QByteArray>
#include <cstdint>
#include <cstring>

// Reads fields from a byte buffer. Reading past the end sets Overrun() and
// gives zeros; callers check it once after a record.
class ByteReader {
public:
    ByteReader(const char* data, int64_t size) : data_(data), size_(size) {}
    explicit ByteReader(const QByteArray& bytes) : ByteReader(bytes.constData(), bytes.size()) {}

    int64_t Position() const { return pos_; }
    int64_t Remaining() const { return size_ - pos_; }
    bool Overrun() const { return overrun_; }
    void Skip(int64_t n) { Take(n); }

    uint8_t U8() { return uint8_t(Unsigned(1)); }
    uint16_t U16() { return uint16_t(Unsigned(2)); }
    int16_t I16() { return int16_t(Unsigned(2)); }
    uint32_t U32() { return uint32_t(Unsigned(4)); }
    int32_t I32() { return int32_t(Unsigned(4)); }
    bool Bool() { return U8() != 0; }
    float F32()
    {
        const uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    double F64()
    {
        const uint64_t bits = Unsigned(8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    // Copies n bytes (zeros past the end).
    void Bytes(void* out, int64_t n)
    {
        const char* p = Take(n);
        if (p)
            std::memcpy(out, p, size_t(n));
        else
            std::memset(out, 0, size_t(n));
    }

private:
    const char* Take(int64_t n)
    {
        if (n < 0 || n > size_ - pos_) {
            overrun_ = true;
            pos_ = size_;
            return nullptr;
        }
        const char* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    uint64_t Unsigned(int n)
    {
        const char* p = Take(n);
        uint64_t v = 0;
        if (p)
            for (int i = n - 1; i >= 0; --i)
                v = (v << 8) | uint8_t(p[i]);
        return v;
    }

    const char* data_;
    int64_t size_;
    int64_t pos_ = 0;
    bool overrun_ = false;
};

// Appends fields to a byte buffer.
class ByteWriter {
public:
    const QByteArray& Bytes() const { return bytes_; }

    void U8(uint8_t v) { bytes_.append(char(v)); }
    void U16(uint16_t v) { Unsigned(v, 2); }
    void I16(int16_t v) { Unsigned(uint16_t(v), 2); }
    void U32(uint32_t v) { Unsigned(v, 4); }
    void I32(int32_t v) { Unsigned(uint32_t(v), 4); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void F32(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void F64(double d)
    {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        Unsigned(bits, 8);
    }
    void Raw(const void* data, int64_t n) { bytes_.append(static_cast<const char*>(data), n); }
    void Zeros(int64_t n) { bytes_.append(QByteArray(n, '\0')); }

private:
    void Unsigned(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            bytes_.append(char((v >> (8 * i)) & 0xFF));
    }

    QByteArray bytes_;
};
