/*
 * Opens a path as a regular file without ever blocking and reports the outcome in a TFileOpening:
 * an open descriptor, the errno of a failed call, or the flag that something other than a regular
 * file lies there. The QFile overload opens the same way read-only and hands the descriptor to the
 * QFile. The remaining helpers turn an errno into text and raise EFOpenError for a non-regular
 * file.
 */
#include "regularfile.h"

#include "exceptions.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

const QString kNoRegularFileDetail = QStringLiteral("it is no regular file");

namespace {

// Opening a folder for writing fails (EISDIR), and so does opening a socket
// (ENXIO): what lies at the name tells whether the failure is of that kind.
bool NamesSomethingElse(const QByteArray& path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

} // namespace

TFileOpening OpenRegularFile(const QString& path, int access)
{
    TFileOpening opening;
    const QByteArray native = QFile::encodeName(path);
    // Without waiting: a named pipe opened for reading otherwise waits for a
    // writer that never comes.
    const int descriptor = ::open(native.constData(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        opening.error = errno;
        // The open already failed, so stat on the name decides whether the failure was of the
        // folder or socket kind.
        opening.notRegularFile = NamesSomethingElse(native);
        return opening;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        opening.error = errno;
        ::close(descriptor);
        return opening;
    }
    // This checks what the descriptor actually opened, so a name swapped after the open still
    // cannot pass.
    if (!S_ISREG(info.st_mode)) {
        opening.notRegularFile = true;
        ::close(descriptor);
        return opening;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    // Blocking mode is restored so later reads and writes on the regular file behave normally.
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        opening.error = errno;
        ::close(descriptor);
        return opening;
    }
    opening.descriptor = descriptor;
    return opening;
}

TFileOpening OpenRegularFile(QFile& file, const QString& path)
{
    TFileOpening opening = OpenRegularFile(path, O_RDONLY);
    if (!opening.Opened())
        return opening;
    file.setFileName(path);
    // With AutoCloseHandle the QFile owns the descriptor once opened; on failure it is closed here
    // and EIO stands in as the error.
    if (!file.open(opening.descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opening.descriptor);
        opening.descriptor = -1;
        opening.error = EIO;
    }
    return opening;
}

QString SystemErrorText(int error)
{
    return QString::fromStdString(std::system_category().message(error));
}

QString DamagedFileMessage(const QString& fileName, const QString& detail)
{
    return QStringLiteral("The file ") + fileName + QStringLiteral(" is damaged: ") + detail + QLatin1Char('.');
}

void RaiseIfNoRegularFile(const TFileOpening& opening, const QString& path)
{
    // Only the non-regular case raises; an errno failure is left for the caller.
    if (opening.notRegularFile)
        throw EFOpenError(DamagedFileMessage(path, kNoRegularFileDetail));
}
