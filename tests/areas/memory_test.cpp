// A data file padded far beyond its real size, read with memory limited:
// running out of memory names the file, where the bare std::bad_alloc
// named nothing. The limit: under AddressSanitizer its largest allocation
// (the test run sets it), elsewhere the process's address space.

#include "areafixture.h"

#include "areas/mardodata.h"
#include "support/qtprinters.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr qint64 kPadded = 300LL * 1024 * 1024;

#if !defined(__SANITIZE_ADDRESS__)
// The address space limited to what the process holds now and 256 MB more,
// for as long as it lives.
class MemoryLimit {
public:
    MemoryLimit()
    {
        ::getrlimit(RLIMIT_AS, &saved_);
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
        rlimit limited = saved_;
        limited.rlim_cur = rlim_t(pages * ::sysconf(_SC_PAGESIZE) + 256LL * 1024 * 1024);
        ::setrlimit(RLIMIT_AS, &limited);
    }
    ~MemoryLimit() { ::setrlimit(RLIMIT_AS, &saved_); }

private:
    rlimit saved_{};
};
#else
// The test run limits the largest allocation (ASAN_OPTIONS).
struct MemoryLimit {
    MemoryLimit() {}
};
#endif

TEST(AreaFiles, RunningOutOfMemoryNamesTheFile)
{
    const struct {
        const char* file;
        int headerSize, recordSize;
    } cases[] = {
        {"Veriduri.cry", 11, 121}, {"VeridUri.sts", 0, 43},         {"MARDO.CTY", 0, 46},
        {"MARDO.DAT", 0, 1},       {"CityMinimumWage.txt", 0, 1}, {"AreaNameUpdates.txt", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TestFolder folder;
        AreaFixture().WriteTo(folder);
        // Whole records, so that only the memory can fail; the padding takes
        // no room on the disk.
        const QString path = folder.ProgramFolder() + QLatin1Char('/') + QString::fromLatin1(c.file);
        ASSERT_TRUE(QFile::resize(path, c.headerSize + kPadded / c.recordSize * c.recordSize));
        QString message;
        {
            const MemoryLimit limit;
            try {
                TMardoData data;
            } catch (const EReadError& e) {
                message = e.Message();
            } catch (const std::exception& e) {
                message = QString::fromUtf8(e.what());
            }
        }
        EXPECT_EQ(message, QStringLiteral("Not enough memory to read the file: ") + path);
    }
}

} // namespace
