// Code cut short: a program or library whose loaded parts reach beyond the
// file's end is refused as damaged before the system maps it (mapped, the
// first touch of the missing part kills the program with SIGBUS).

#include "platform/positionlibrary.h"
#include "platform/trustedcode.h"
#include "support/testfolder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// An ELF file made by hand from the layout: its header, its program header
// table right after it, and the loaded parts that table lists.
struct HandElf {
    bool is64 = true;
    bool bigEndian = false;
    struct Part {
        uint32_t type;
        uint64_t offset, fileSize;
    };
    std::vector<Part> parts;
    int fileSize = 0; // the file's length; the header and table always fit

    QByteArray Bytes() const
    {
        const int headerSize = is64 ? 64 : 52;
        const int entrySize = is64 ? 56 : 32;
        QByteArray bytes(std::max<int>(fileSize, headerSize + entrySize * int(parts.size())), '\0');
        const auto put = [&](int at, uint64_t value, int width) {
            for (int i = 0; i < width; ++i)
                bytes[at + (bigEndian ? width - 1 - i : i)] = char((value >> (8 * i)) & 0xFF);
        };
        bytes.replace(0, 4, "\x7f" "ELF");
        bytes[4] = char(is64 ? 2 : 1);
        bytes[5] = char(bigEndian ? 2 : 1);
        bytes[6] = 1;
        put(16, 3, 2); // a shared object
        put(is64 ? 32 : 28, uint64_t(headerSize), is64 ? 8 : 4); // e_phoff
        put(is64 ? 52 : 40, uint64_t(headerSize), 2);            // e_ehsize
        put(is64 ? 54 : 42, uint64_t(entrySize), 2);             // e_phentsize
        put(is64 ? 56 : 44, parts.size(), 2);                    // e_phnum
        for (size_t i = 0; i < parts.size(); ++i) {
            const int at = headerSize + int(i) * entrySize;
            put(at, parts[i].type, 4);
            put(at + (is64 ? 8 : 4), parts[i].offset, is64 ? 8 : 4);
            put(at + (is64 ? 32 : 16), parts[i].fileSize, is64 ? 8 : 4);
        }
        return bytes.left(fileSize > 0 ? fileSize : bytes.size());
    }
};

constexpr uint32_t kLoad = 1;
constexpr uint32_t kDynamic = 2;

TEST(TrustedCode, CodeCutShortIsDamaged)
{
    TestFolder folder;
    ::chmod(QFile::encodeName(folder.Path()).constData(), 0700);
    const auto damaged = [](const QString& file, const QString& detail) {
        return QStringLiteral("The file ") + file + QStringLiteral(" is damaged: ") + detail + QLatin1Char('.');
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        QString detail; // empty: fit to load
    };
    const Case cases[] = {
        {"whole", HandElf{true, false, {{kLoad, 0, 4096}, {kLoad, 4096, 100}}, 4196}.Bytes(), {}},
        {"a second part beyond the end", HandElf{true, false, {{kLoad, 0, 4096}, {kLoad, 4096, 256}}, 4200}.Bytes(),
         QStringLiteral("it holds 4200 bytes, but its loaded parts need 4352")},
        // Only loaded parts are mapped from the file.
        {"another kind of part beyond the end", HandElf{true, false, {{kLoad, 0, 200}, {kDynamic, 9000, 9}}, 200}.Bytes(),
         {}},
        {"32-bit, big-endian, beyond the end", HandElf{false, true, {{kLoad, 0, 1000}}, 512}.Bytes(),
         QStringLiteral("it holds 512 bytes, but its loaded parts need 1000")},
        {"a part whose end overflows", HandElf{true, false, {{kLoad, 16, ~uint64_t(0)}}, 300}.Bytes(),
         QStringLiteral("it holds 300 bytes, but its loaded parts need 18446744073709551615")},
        {"cut inside its program headers", HandElf{true, false, {{kLoad, 0, 120}, {kLoad, 0, 120}}, 150}.Bytes(),
         QStringLiteral("it holds 150 bytes, but its program headers need 176")},
        {"cut inside its header", HandElf{true, false, {}, 40}.Bytes(),
         QStringLiteral("it holds 40 bytes, but its header fields need 64")},
        // Not ELF: a script is run by its interpreter, and anything else is
        // refused by the system's loader with its own reason.
        {"a script", QByteArray("#!/bin/sh\nexit 0\n"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = folder.WriteFile(QStringLiteral("code"), c.bytes);
        ::chmod(QFile::encodeName(file).constData(), 0755);
        const TCheckedCode code(file);
        EXPECT_EQ(code.Problem(), c.detail.isEmpty() ? QString() : damaged(file, c.detail));
        EXPECT_EQ(code.Usable(), c.detail.isEmpty());
    }
}

// The position library as the build makes it, cut to half its length: the
// checks of its owner and folders pass, and loading it maps its parts past
// the end of the file.
TEST(PositionLibrary, ALibraryCutShortIsRefusedBeforeItIsLoaded)
{
    TestFolder folder;
    const QString library = folder.PathOf(QStringLiteral("zudodida/librovuro.so"));
    folder.WriteFile(QStringLiteral("zudodida/librovuro.so"), TestFolder::ReadFile(QStringLiteral(FAKE_LIBRARY)));
    ::chmod(QFile::encodeName(folder.Path()).constData(), 0700);
    ::chmod(QFile::encodeName(folder.PathOf(QStringLiteral("zudodida"))).constData(), 0700);
    const qint64 half = QFileInfo(library).size() / 2;
    ASSERT_TRUE(QFile::resize(library, half));

    const TCheckedCode code(library);
    const QString cutShort = QStringLiteral("The file ") + library + QStringLiteral(" is damaged: it holds ") +
                             QString::number(half) + QStringLiteral(" bytes, but its loaded parts need ");
    EXPECT_TRUE(code.Problem().startsWith(cutShort)) << code.Problem().toStdString();
    TPositionLibrary loader;
    QString error;
    EXPECT_FALSE(loader.Load(code, error));
    EXPECT_EQ(error, code.Problem());
    EXPECT_FALSE(loader.Loaded());
}

TEST(TrustedCode, ANamedPipeIsNoCode)
{
    TestFolder folder;
    const QString pipe = folder.MakeNamedPipe(QStringLiteral("updater"));
    const TCheckedCode code(pipe);
    EXPECT_EQ(code.Problem(), QStringLiteral("The file ") + pipe + QStringLiteral(" is no regular file."));
    EXPECT_FALSE(code.Usable());
}

} // namespace
