// A position library for the loader's tests: it fills every buffer to its
// last byte and answers in the odd ways a foreign library might. Built
// twice; FAKE_INCOMPLETE leaves out the entry points after LoadPeltoData.

#include <cstdint>
#include <cstring>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
uint8_t lastFolder[256];
}

FAKE_EXPORT void JobCodeStr(uint8_t* result, int32_t kind, int32_t recordNumber, int32_t, int32_t)
{
    // A length byte that claims the whole buffer.
    std::memset(result, 'A' + kind, 256);
    result[0] = 255;
    result[1] = uint8_t('0' + recordNumber % 10);
}

FAKE_EXPORT void PosRecFromPosId(uint8_t* record, int32_t positionNumber)
{
    std::memset(record, 0xEE, 228);
    record[0] = 3;
    std::memcpy(record + 1, "POS", 3);
    record[162] = uint8_t(positionNumber);
    record[163] = 0;
}

FAKE_EXPORT void LoadPeltoData(int32_t zero, int32_t one, const uint8_t* folder, uint8_t* empty)
{
    if (zero == 0 && one == 1 && empty[0] == 0)
        std::memcpy(lastFolder, folder, 256);
}

#ifndef FAKE_INCOMPLETE
FAKE_EXPORT int32_t GetNewPosition(int32_t, uint8_t* record, int32_t, int32_t, int32_t countryId)
{
    // Answers 1 only for the United States; any other value means no choice
    // even when the buffer was written.
    std::memset(record + 100, 0x55, 128);
    return countryId == 193 ? 1 : 2;
}

FAKE_EXPORT void ReadLongDescription(int32_t recordNumber, char* buffer, const uint8_t* options, int32_t, int32_t)
{
    if (recordNumber == 1) {
        std::strcpy(buffer, "{\\rtf1 short}");
        // What follows the NUL is no part of the text.
        std::memset(buffer + 14, 'x', 100);
        return;
    }
    // No NUL at all, and the options echoed as digits at byte 100.
    std::memset(buffer, 'y', 10001);
    for (int i = 0; i < 8; ++i)
        buffer[100 + i] = char('0' + options[i]);
}

FAKE_EXPORT void RetrieveAltTitles(uint8_t*, int32_t, int32_t* count, const void*, int32_t)
{
    *count = 0;
}

// Known titles: the folder last passed to LoadPeltoData. True sits in the
// low byte only: 0x100 is "no".
FAKE_EXPORT int32_t FindPosition(const uint8_t* title, uint16_t* positionNumber, int32_t one)
{
    if (one != 1)
        return 0;
    if (title[0] == lastFolder[0] && std::memcmp(title + 1, lastFolder + 1, title[0]) == 0) {
        *positionNumber = 42;
        return 0x101;
    }
    *positionNumber = 7;
    return 0x100;
}
#endif
