// The entry points of the sample sibling program's position library. The
// caller passes 8-bit texts with a length byte (Windows-1252) in buffers of
// its own, of the sizes each entry point names; a position record is 228
// bytes:
//   +0 title (length byte and text), +142 job number, +148 code,
//   +152 alternate number, +162 record number (16 bits), +167 SOC number,
//   +206 SVP digit; numbers little-endian.
// A position's number and its record number are the same.

#include "positionlist.h"
#include "positionpicker.h"

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>

#define ROVURO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kRecordSize = 228;
constexpr int kTitleRoom = 141;
constexpr int kTextBufferSize = 256;
constexpr int kDescriptionRoom = 10000;

// 0x80..0x9F of Windows-1252 (its five unused bytes stand for themselves);
// the rest of the code page is Latin-1.
constexpr char16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Windows-1252 bytes of a text; characters it lacks become "?".
QByteArray Cp1252(const QString& text)
{
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        char byte = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            byte = char(u);
        for (int i = 0; i < 32 && byte == '?' && u != '?'; ++i)
            if (kHigh[i] == u)
                byte = char(0x80 + i);
        out.append(byte);
    }
    return out;
}

QString FromCp1252(const uint8_t* text, int room)
{
    const int length = std::min<int>(text[0], room);
    QString out;
    for (int i = 1; i <= length; ++i) {
        const uint8_t b = text[i];
        out += QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

// A length byte and at most Room bytes of text.
void PutText(uint8_t* buffer, int room, const QString& text)
{
    const QByteArray bytes = Cp1252(text).left(room);
    buffer[0] = uint8_t(bytes.size());
    std::memcpy(buffer + 1, bytes.constData(), size_t(bytes.size()));
}

void PutI32(uint8_t* at, int32_t value)
{
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(v >> (8 * i));
}

void PutRecord(uint8_t* record, const rovuro::Position& p)
{
    std::memset(record, 0, kRecordSize);
    PutText(record, kTitleRoom, p.title);
    PutI32(record + 142, p.jobNumber);
    PutI32(record + 148, p.code);
    PutI32(record + 152, p.altNumber);
    record[162] = uint8_t(p.number & 0xFF);
    record[163] = uint8_t(p.number >> 8);
    PutI32(record + 167, p.socNumber);
    record[206] = uint8_t(p.svpDigit);
}

// "132-011.005"
QString CodeText(int32_t code)
{
    const QString digits = QStringLiteral("%1").arg(code, 9, 10, QLatin1Char('0'));
    return digits.left(3) + QLatin1Char('-') + digits.mid(3, 3) + QLatin1Char('.') + digits.mid(6);
}

// "13-2011"
QString SocText(int32_t soc)
{
    const QString digits = QStringLiteral("%1").arg(soc, 6, 10, QLatin1Char('0'));
    return digits.left(2) + QLatin1Char('-') + digits.mid(2);
}

} // namespace

ROVURO_EXPORT void JobCodeStr(uint8_t* result, int32_t kind, int32_t recordNumber, int32_t a, int32_t b)
{
    result[0] = 0;
    const rovuro::Position* p = rovuro::PositionByNumber(recordNumber);
    if (!p || b != 1)
        return;
    if (kind == 0 && a == 1)
        PutText(result, kTextBufferSize - 1, CodeText(p->code));
    else if (kind == 1 && a == 0)
        PutText(result, kTextBufferSize - 1, SocText(p->socNumber));
}

ROVURO_EXPORT void PosRecFromPosId(uint8_t* record, int32_t positionNumber)
{
    if (const rovuro::Position* p = rovuro::PositionByNumber(positionNumber))
        PutRecord(record, *p);
    else
        std::memset(record, 0, kRecordSize);
}

ROVURO_EXPORT void LoadPeltoData(int32_t, int32_t, const uint8_t* folder, uint8_t*)
{
    const QByteArray bytes(reinterpret_cast<const char*>(folder + 1), folder[0]);
    rovuro::LoadPositions(QFile::decodeName(bytes));
}

ROVURO_EXPORT int32_t GetNewPosition(int32_t, uint8_t* record, int32_t, int32_t, int32_t)
{
    const int chosen = rovuro::PickPosition(FromCp1252(record, kTitleRoom));
    const rovuro::Position* p = rovuro::PositionByNumber(chosen);
    if (!p)
        return 0;
    PutRecord(record, *p);
    return 1;
}

ROVURO_EXPORT void ReadLongDescription(int32_t recordNumber, char* buffer, const uint8_t*, int32_t, int32_t)
{
    const rovuro::Position* p = rovuro::PositionByNumber(recordNumber);
    const QByteArray text = p ? p->longDescription.left(kDescriptionRoom) : QByteArray();
    std::memcpy(buffer, text.constData(), size_t(text.size()));
    buffer[text.size()] = '\0';
}

ROVURO_EXPORT void RetrieveAltTitles(uint8_t* slots, int32_t maxSlots, int32_t* count, const void*, int32_t code)
{
    *count = 0;
    for (const rovuro::Position& p : rovuro::Positions()) {
        if (p.code != code)
            continue;
        for (const QString& title : p.altTitles) {
            if (*count >= maxSlots)
                break;
            PutText(slots + *count * kTextBufferSize, kTextBufferSize - 1, title);
            ++*count;
        }
        return;
    }
}

ROVURO_EXPORT int32_t FindPosition(const uint8_t* title, uint16_t* positionNumber, int32_t)
{
    const rovuro::Position* p = rovuro::PositionByTitle(FromCp1252(title, kTextBufferSize - 1));
    if (!p)
        return 0;
    *positionNumber = uint16_t(p->number);
    return 1;
}
