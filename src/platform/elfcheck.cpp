/*
 * Reads an ELF file's identification, header and program header table with pread, and assembles
 * each field in the file's byte order. It returns a reason when the header, the table or any
 * loadable segment's file range lies past Size. A file without the ELF magic, of unknown class or
 * byte order, or with zero or extended program header counts gives an empty string.
 */
#include "elfcheck.h"

#include <QByteArray>
#include <algorithm>
#include <elf.h>
#include <unistd.h>

namespace {

// The fields of one ELF class, where they lie and how wide they are.
struct TElfLayout {
    int headerSize;
    int phoffAt, phoffWidth;
    int phentsizeAt, phnumAt;
    int entrySize;
    // Where p_offset and p_filesz lie in one program header entry, and how wide both are.
    int offsetAt, fileSizeAt, valueWidth;
};

// The standard ELF32 and ELF64 layouts. For example, e_phoff lies at 28 in the 52-byte ELF32
// header (4 bytes wide) and at 32 in the 64-byte ELF64 header (8 bytes wide).
constexpr TElfLayout kElf32{52, 28, 4, 42, 44, 32, 4, 16, 4};
constexpr TElfLayout kElf64{64, 32, 8, 54, 56, 56, 8, 32, 8};

// Reads the whole of Count bytes at Offset; false when the file ends first.
bool ReadAt(int descriptor, int64_t offset, char* buffer, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        // pread may return fewer bytes than asked, so the loop goes on from where it stopped. End
        // of file (0) or an error (-1) gives false.
        const ssize_t n = ::pread(descriptor, buffer + done, size_t(count - done), off_t(offset + done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

class TFieldReader {
public:
    TFieldReader(const QByteArray& bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}
    uint64_t At(int offset, int width) const
    {
        uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            const uint64_t byte = uint8_t(bytes_[offset + i]);
            // Little-endian puts byte i at bit 8*i, and big-endian reverses the order. For
            // example, bytes 34 12 read as 0x1234 little-endian and 0x3412 big-endian. Offset plus
            // Width must stay inside the buffer.
            value |= byte << (8 * (bigEndian_ ? width - 1 - i : i));
        }
        return value;
    }

private:
    // A reference, so the reader must not outlive the buffer it was made from.
    const QByteArray& bytes_;
    bool bigEndian_;
};

QString Beyond(int64_t size, uint64_t needed, const char* what)
{
    return QStringLiteral("it holds %1 bytes, but its %2 need %3").arg(size).arg(QLatin1String(what)).arg(needed);
}

} // namespace

QString ElfDamage(int descriptor, int64_t size)
{
    QByteArray ident(EI_NIDENT, '\0');
    // A file too short to identify, unreadable, or without the ELF magic is no ELF file, so no
    // damage is reported.
    if (size < EI_NIDENT || !ReadAt(descriptor, 0, ident.data(), EI_NIDENT) ||
        !ident.startsWith(QByteArrayView(ELFMAG, SELFMAG)))
        return {};
    const uint8_t elfClass = uint8_t(ident[EI_CLASS]);
    const uint8_t byteOrder = uint8_t(ident[EI_DATA]);
    if ((elfClass != ELFCLASS32 && elfClass != ELFCLASS64) || (byteOrder != ELFDATA2LSB && byteOrder != ELFDATA2MSB))
        return {};
    const TElfLayout& layout = elfClass == ELFCLASS64 ? kElf64 : kElf32;
    const bool bigEndian = byteOrder == ELFDATA2MSB;

    QByteArray header(layout.headerSize, '\0');
    // For example, a 40-byte ELF64 file identifies itself but lacks the 64 header bytes, and is
    // reported.
    if (size < layout.headerSize || !ReadAt(descriptor, 0, header.data(), layout.headerSize))
        return Beyond(size, uint64_t(layout.headerSize), "header fields");
    const TFieldReader fields(header, bigEndian);
    const uint64_t tableAt = fields.At(layout.phoffAt, layout.phoffWidth);
    const uint64_t entrySize = fields.At(layout.phentsizeAt, 2);
    const uint64_t entries = fields.At(layout.phnumAt, 2);
    // So many parts that their number is kept elsewhere: the system's own
    // loader judges such a file.
    if (entries == PN_XNUM || entries == 0)
        return {};
    // A shorter entry would put the fields read below past its end. Longer entries are allowed,
    // and only their first entrySize bytes are read.
    if (entrySize < uint64_t(layout.entrySize))
        return QStringLiteral("its program headers are %1 bytes each, fewer than %2").arg(entrySize).arg(layout.entrySize);
    const uint64_t tableEnd = tableAt + entries * entrySize;
    // The separate tableAt test catches an offset so large that adding the table's length would
    // wrap. Below Size, the sum of at most 65535 times 65535 bytes cannot wrap.
    if (tableAt > uint64_t(size) || tableEnd > uint64_t(size))
        return Beyond(size, tableEnd, "program headers");

    uint64_t needed = 0;
    QByteArray entry(layout.entrySize, '\0');
    for (uint64_t i = 0; i < entries; ++i) {
        // The table lies inside Size, so this fails only on a read error or a file now shorter
        // than Size.
        if (!ReadAt(descriptor, int64_t(tableAt + i * entrySize), entry.data(), layout.entrySize))
            return Beyond(size, tableEnd, "program headers");
        const TFieldReader part(entry, bigEndian);
        // Only PT_LOAD segments are mapped from the file, so no other segment is checked.
        if (part.At(0, 4) != PT_LOAD)
            continue;
        const uint64_t offset = part.At(layout.offsetAt, layout.valueWidth);
        const uint64_t length = part.At(layout.fileSizeAt, layout.valueWidth);
        const uint64_t end = offset + length;
        // A wrapped sum counts as UINT64_MAX, which always exceeds Size.
        needed = std::max(needed, end < offset ? UINT64_MAX : end);
    }
    // The furthest end decides. For example, segments ending at 4096 and 12288 in an 8192-byte
    // file report 12288.
    if (needed > uint64_t(size))
        return Beyond(size, needed, "loaded parts");
    return {};
}
