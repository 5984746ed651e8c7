#include "myfilestream.h"

#include "platform/regularfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kReadOnlyRemark = QStringLiteral(".  The drive is read-only (such as a CD-ROM) or it is full.");

int AccessFlags(uint16_t mode)
{
    switch (mode & 0x3) {
    case fmOpenWrite: return O_WRONLY;
    case fmOpenReadWrite: return O_RDWR;
    default: return O_RDONLY;
    }
}

// A folder opens on Linux but is no file to read or write.
bool IsFolder(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

// "Error opening file: " and the name; a file opened to be changed also
// gets the remark on a read-only or full drive.
[[noreturn]] void RaiseOpenError(const QString& fileName, int access)
{
    QString message = QStringLiteral("Error opening file: ") + fileName;
    if (access != O_RDONLY)
        message += kReadOnlyRemark;
    throw EFOpenError(message);
}

// Whatever is read goes through the one opening of files to read: a pipe or
// device in a file's place is damage, not something to wait for.
int OpenToRead(const QString& fileName, int access)
{
    const TFileOpening opening = OpenRegularFile(fileName, access);
    RaiseIfNoRegularFile(opening, fileName);
    if (!opening.Opened())
        RaiseOpenError(fileName, access);
    return opening.descriptor;
}

} // namespace

TMyFileStream::TMyFileStream(const QString& fileName, uint16_t mode) : FFileName(fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const bool create = (mode & 0xFF00) == fmCreate;
    if (create) {
        // A bare create opens for reading and writing: callers read back what
        // they have just written.
        const int access = (mode & 0x3) == fmOpenWrite ? O_WRONLY : O_RDWR;
        fd_ = ::open(path.constData(), access | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0 || IsFolder(fd_)) {
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = -1;
            throw EMyFileStreamError(QStringLiteral("Error creating file: ") + fileName + kReadOnlyRemark);
        }
        return;
    }
    const int access = AccessFlags(mode);
    if (access != O_WRONLY) {
        fd_ = OpenToRead(fileName, access);
        return;
    }
    fd_ = ::open(path.constData(), access | O_CLOEXEC);
    if (fd_ >= 0 && IsFolder(fd_)) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0)
        RaiseOpenError(fileName, access);
}

TMyFileStream::~TMyFileStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int64_t TMyFileStream::Position() const
{
    return ::lseek(fd_, 0, SEEK_CUR);
}

void TMyFileStream::SetPosition(int64_t position)
{
    Seek(position, TSeekOrigin::soBeginning);
}

int64_t TMyFileStream::Size() const
{
    struct stat st;
    return ::fstat(fd_, &st) == 0 ? int64_t(st.st_size) : 0;
}

void TMyFileStream::SetSize(int64_t size)
{
    if (::ftruncate(fd_, size) != 0)
        RaiseWriteError(errno);
    if (Position() > size)
        SetPosition(size);
}

int64_t TMyFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    return ::lseek(fd_, offset, whence);
}

int64_t TMyFileStream::Read(void* buffer, int64_t count)
{
    int64_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(fd_, out + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int64_t TMyFileStream::Write(const void* buffer, int64_t count)
{
    int64_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    writeError_ = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, in + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A file that takes no more bytes says why only with -1.
            writeError_ = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    return done;
}

void TMyFileStream::ReadBuffer(void* buffer, int64_t count)
{
    if (count > 0 && Read(buffer, count) != count)
        throw EReadError(QStringLiteral("Error reading from the file: ") + FFileName);
}

void TMyFileStream::WriteBuffer(const void* buffer, int64_t count)
{
    if (count > 0 && Write(buffer, count) != count)
        RaiseWriteError(writeError_);
}

void TMyFileStream::FlushToDisk()
{
    if (::fsync(fd_) != 0)
        RaiseWriteError(errno);
}

void TMyFileStream::RaiseWriteError(int error) const
{
    const QString reason = SystemErrorText(error);
    throw EWriteError(QStringLiteral("Error writing to the file: ") + FFileName + QStringLiteral(".  ") + reason, reason);
}
