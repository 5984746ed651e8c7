#include "positionlibrary.h"

#include "systemlibrary.h"
#include "trustedcode.h"

#include <algorithm>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kShortStringBufferSize = 256;
// ReadLongDescription's option block: bytes 2 and 6 set. The block is part
// of the library's calling convention for the long description; the library
// is not ours to change, so it gets the block it reads.
constexpr uint8_t kLongDescriptionOptions[8] = {0, 0, 1, 0, 0, 0, 1, 0};

template <typename Proc>
bool LookUp(void* handle, const char* name, Proc& proc, QString& missing)
{
    if (LookUpSymbol(handle, name, proc))
        return true;
    missing = QString::fromLatin1(name);
    return false;
}

// glibc knows a loaded library by the name it was loaded by, and ours stay
// loaded (RTLD_NODELETE, see Unload): a name given again, even for another
// file, hands back the library first loaded under it. Each load therefore
// reaches the checked file through a descriptor number that no earlier load
// used; the copy is closed once the library is loaded. -1 when none is left.
int FreshDescriptor(int descriptor)
{
    static int lowest = 100;
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, lowest);
    if (copy >= 0)
        lowest = copy + 1;
    return copy;
}

} // namespace

QByteArray ShortStringBuffer(const QByteArray& text)
{
    QByteArray buffer(kShortStringBufferSize, '\0');
    const qsizetype length = std::min<qsizetype>(text.size(), kShortStringBufferSize - 1);
    buffer[0] = char(uint8_t(length));
    std::copy_n(text.constData(), length, buffer.data() + 1);
    return buffer;
}

QByteArray ShortStringText(const QByteArray& buffer)
{
    if (buffer.isEmpty())
        return {};
    const qsizetype length = std::min<qsizetype>(uint8_t(buffer[0]), buffer.size() - 1);
    return buffer.mid(1, length);
}

TPositionLibrary::~TPositionLibrary()
{
    Unload();
}

bool TPositionLibrary::Load(const TCheckedCode& code, QString& error)
{
    Unload();
    const QString& file = code.File();
    if (!code.Usable()) {
        error = code.Problem();
        return false;
    }
    const int descriptor = FreshDescriptor(code.Descriptor());
    // RTLD_NODELETE: see Unload.
    void* handle = descriptor < 0 ? nullptr
                                  : ::dlopen(("/proc/self/fd/" + QByteArray::number(descriptor)).constData(),
                                             RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (descriptor >= 0)
        ::close(descriptor);
    if (!handle) {
        const char* reason = descriptor < 0 ? nullptr : ::dlerror();
        error = QStringLiteral("The library ") + file + QStringLiteral(" could not be loaded") +
                (reason ? QStringLiteral(": ") + QString::fromLocal8Bit(reason) : QString()) + QLatin1Char('.');
        return false;
    }
    QString missing;
    if (!LookUp(handle, "JobCodeStr", jobCodeStr_, missing) ||
        !LookUp(handle, "PosRecFromPosId", posRecFromPosId_, missing) ||
        !LookUp(handle, "LoadPeltoData", loadPeltoData_, missing) ||
        !LookUp(handle, "GetNewPosition", getNewPosition_, missing) ||
        !LookUp(handle, "ReadLongDescription", readLongDescription_, missing) ||
        !LookUp(handle, "RetrieveAltTitles", retrieveAltTitles_, missing) ||
        !LookUp(handle, "FindPosition", findPosition_, missing)) {
        ::dlclose(handle);
        error = QStringLiteral("The library ") + file + QStringLiteral(" lacks the entry point ") + missing +
                QLatin1Char('.');
        return false;
    }
    handle_ = handle;
    return true;
}

void TPositionLibrary::Unload()
{
    if (handle_)
        ::dlclose(handle_);
    handle_ = nullptr;
    jobCodeStr_ = nullptr;
    posRecFromPosId_ = nullptr;
    loadPeltoData_ = nullptr;
    getNewPosition_ = nullptr;
    readLongDescription_ = nullptr;
    retrieveAltTitles_ = nullptr;
    findPosition_ = nullptr;
}

QByteArray TPositionLibrary::JobCodeStr(int kind, int recordNumber, int a, int b) const
{
    QByteArray result(kShortStringBufferSize, '\0');
    jobCodeStr_(reinterpret_cast<uint8_t*>(result.data()), kind, recordNumber, a, b);
    return ShortStringText(result);
}

QByteArray TPositionLibrary::PosRecFromPosId(int positionNumber) const
{
    QByteArray record(kPositionRecordSize, '\0');
    posRecFromPosId_(reinterpret_cast<uint8_t*>(record.data()), positionNumber);
    return record;
}

bool TPositionLibrary::LoadPeltoData(const QByteArray& folder) const
{
    if (folder.size() >= kShortStringBufferSize)
        return false;
    const QByteArray folderText = ShortStringBuffer(folder);
    QByteArray empty(kShortStringBufferSize, '\0');
    loadPeltoData_(0, 1, reinterpret_cast<const uint8_t*>(folderText.constData()),
                   reinterpret_cast<uint8_t*>(empty.data()));
    return true;
}

bool TPositionLibrary::GetNewPosition(QByteArray& record, int countryId) const
{
    QByteArray buffer = record.leftJustified(kPositionRecordSize, '\0', true);
    if (getNewPosition_(0, reinterpret_cast<uint8_t*>(buffer.data()), 0, 0, countryId) != 1)
        return false;
    record = buffer;
    return true;
}

QByteArray TPositionLibrary::ReadLongDescription(int recordNumber) const
{
    QByteArray buffer(kLongDescriptionBufferSize, '\0');
    readLongDescription_(recordNumber, buffer.data(), kLongDescriptionOptions, 0, 0);
    // The text ends at its NUL; a library that filled the whole buffer
    // still gets the last byte cut.
    const qsizetype end = buffer.indexOf('\0');
    return buffer.left(end < 0 ? kLongDescriptionBufferSize - 1 : end);
}

std::optional<uint16_t> TPositionLibrary::FindPosition(const QByteArray& title) const
{
    const QByteArray text = ShortStringBuffer(title);
    uint16_t number = 0;
    if ((findPosition_(reinterpret_cast<const uint8_t*>(text.constData()), &number, 1) & 0xFF) == 0)
        return std::nullopt;
    return number;
}
