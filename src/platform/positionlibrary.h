#pragma once
// The sibling salary program's position library ("librovuro.so"): a shared
// library of the sibling program with seven C entry points that the
// prevailing-wage analysis calls for its positions (jobs). The program
// passes 8-bit texts with a length byte in buffers of its own; this class
// owns those buffers, so no call can write beyond them, and hands back
// bytes (Windows-1252 text) for the caller to read.
//
// The library runs inside the program, so it is loaded only from a file
// that passed the ownership check of TCheckedCode (trustedcode.h), and from
// that very open file.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

class TCheckedCode;

// The entry points as the library exports them (C calling convention).
extern "C" {
using TJobCodeStrProc = void (*)(uint8_t* result256, int32_t kind, int32_t recordNumber, int32_t a, int32_t b);
using TPosRecFromPosIdProc = void (*)(uint8_t* record228, int32_t positionNumber);
using TLoadPeltoDataProc = void (*)(int32_t zero, int32_t one, const uint8_t* folder256, uint8_t* emptyText256);
using TGetNewPositionProc = int32_t (*)(int32_t zero, uint8_t* record228, int32_t zero2, int32_t zero3,
                                        int32_t countryId);
using TReadLongDescriptionProc = void (*)(int32_t recordNumber, char* buffer10001, const uint8_t* options8,
                                          int32_t zero, int32_t zero2);
using TRetrieveAltTitlesProc = void (*)(uint8_t* slots15x256, int32_t maxSlots, int32_t* count,
                                        const void* currentPosition, int32_t dotCode);
using TFindPositionProc = int32_t (*)(const uint8_t* title256, uint16_t* positionNumber, int32_t one);
}

// The position record the library fills (its layout: screens/prevwage/model/prevwagefiles.h).
constexpr int kPositionRecordSize = 228;
// ReadLongDescription's buffer: at most 10,000 bytes of rich text and a NUL.
constexpr int kLongDescriptionBufferSize = 10001;

class TPositionLibrary {
public:
    TPositionLibrary() = default;
    ~TPositionLibrary();
    TPositionLibrary(const TPositionLibrary&) = delete;
    TPositionLibrary& operator=(const TPositionLibrary&) = delete;

    // Loads the checked library Code and looks up its entry points in the
    // order JobCodeStr, PosRecFromPosId, LoadPeltoData, GetNewPosition,
    // ReadLongDescription, RetrieveAltTitles, FindPosition. False, with
    // nothing loaded and Error saying why, when Code may not be used, the
    // load fails or an entry point is missing. A library already loaded is
    // unloaded first.
    bool Load(const TCheckedCode& code, QString& error);
    // Forgets the library. Its code stays mapped until the program ends:
    // windows it made (its position picker) may leave Qt holding pointers
    // into it.
    void Unload();
    bool Loaded() const { return handle_ != nullptr; }

    // The calls below need a loaded library.

    // The code text of a position: kind 0 (a = 1, b = 1) the occupation
    // code, kind 1 (a = 0, b = 1) the SOC code.
    QByteArray JobCodeStr(int kind, int recordNumber, int a, int b) const;
    // The 228-byte position record of a position number.
    QByteArray PosRecFromPosId(int positionNumber) const;
    // Prepares the library's data in Folder (8-bit text, at most 255 bytes,
    // ending in "/"); false when the folder name is too long to pass.
    bool LoadPeltoData(const QByteArray& folder) const;
    // The library's position picker, starting at the position Record holds;
    // true when the user chose one, whose record is then in Record.
    bool GetNewPosition(QByteArray& record, int countryId) const;
    // The long (survey) description of a position as rich text.
    QByteArray ReadLongDescription(int recordNumber) const;
    // The number of the position with this title (8-bit text, at most 255
    // bytes); none when the library does not know it.
    std::optional<uint16_t> FindPosition(const QByteArray& title) const;

private:
    void* handle_ = nullptr;
    TJobCodeStrProc jobCodeStr_ = nullptr;
    TPosRecFromPosIdProc posRecFromPosId_ = nullptr;
    TLoadPeltoDataProc loadPeltoData_ = nullptr;
    TGetNewPositionProc getNewPosition_ = nullptr;
    TReadLongDescriptionProc readLongDescription_ = nullptr;
    TRetrieveAltTitlesProc retrieveAltTitles_ = nullptr;
    TFindPositionProc findPosition_ = nullptr;
};

// A length byte and at most 255 bytes of Text, padded with zeros to 256.
QByteArray ShortStringBuffer(const QByteArray& text);
// The text of a buffer that begins with a length byte: at most the bytes the
// buffer holds after it.
QByteArray ShortStringText(const QByteArray& buffer);
