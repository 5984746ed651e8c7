#pragma once
// A file stream that remembers its file name and names the file in every
// failure, so the message a user sees says which file could not be opened,
// created, read or written.

#include "myexceptions.h"

#include <QString>
#include <cstdint>
#include <new>
#include <utility>

// Open modes: the low two bits give the access, bits 4 to 6 the sharing, and
// fmCreate creates the file or empties it when it exists. Sharing is not
// emulated (one instance of the program runs).
enum : uint16_t {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyRead = 0x0030,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFF00,
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TMyFileStream {
public:
    // Opens or creates FileName with Mode. Failures: EMyFileStreamError when
    // the file cannot be created, EFOpenError when it cannot be opened, and,
    // when it is opened to be read, EFOpenError with the damaged-file message
    // when it is a named pipe, a folder or a device (platform/regularfile.h).
    TMyFileStream(const QString& fileName, uint16_t mode);
    ~TMyFileStream();
    TMyFileStream(const TMyFileStream&) = delete;
    TMyFileStream& operator=(const TMyFileStream&) = delete;

    // The file name exactly as passed at creation.
    const QString FFileName;

    int64_t Position() const;
    void SetPosition(int64_t position);
    int64_t Size() const;
    void SetSize(int64_t size);
    int64_t Seek(int64_t offset, TSeekOrigin origin);

    // Read and write as many bytes as they can and return how many.
    int64_t Read(void* buffer, int64_t count);
    int64_t Write(const void* buffer, int64_t count);

    // Exactly count bytes, or EReadError "Error reading from the file: " /
    // EWriteError "Error writing to the file: " with the file name (a write
    // also with ".  " and the system's reason, which is its Reason()).
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);

    // Waits until the written bytes are on the disk, before a file written
    // under a temporary name replaces the old one.
    void FlushToDisk();

private:
    [[noreturn]] void RaiseWriteError(int error) const;

    int fd_ = -1;
    // Why the last Write stopped short (an errno value); 0 when it did not.
    int writeError_ = 0;
};

// Runs Read, which reads FileName into memory. A damaged file may claim any
// size: when memory runs out on the way, the failure names the file
// (EReadError "Not enough memory to read the file: " and its name) instead
// of the bare std::bad_alloc.
template <typename Read>
decltype(auto) ReadingFile(const QString& fileName, Read&& read)
{
    try {
        return std::forward<Read>(read)();
    } catch (const std::bad_alloc&) {
        throw EReadError(QStringLiteral("Not enough memory to read the file: ") + fileName);
    }
}
