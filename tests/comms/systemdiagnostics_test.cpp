/*
 * Checks the functions that turn a machine's files into the lines of a support report. Two number
 * formatters are checked on byte counts first. Whole reports are then built for prepared machine
 * trees, by pointing SetSystemRoot at each tree and calling ReportFacts through Description. Last,
 * the same functions run against the real system. The fixture resets the root when each test ends,
 * so a tree set in one test never reaches the next.
 */
#include "comms/installinforeport.h"
#include "comms/systemdiagnostics.h"

#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The report's description of a machine, a "label <tab> text" line per
// fact, without the two lines about this process's own rights.
QStringList Description(const QString& programFolder)
{
    QStringList lines;
    // The number 4711 and the name come through unchanged as the first two facts in every expected
    // description below; the program folder decides the two installation media lines.
    const QList<TReportFact> facts = ReportFacts(QStringLiteral("4711"), QStringLiteral("Ana Example"), programFolder);
    // Facts keep their report order, and the expected lists below are compared index by index, so
    // they must follow that order too.
    for (const TReportFact& fact : facts)
        if (!fact.label.contains(QLatin1String("Administrator")))
            lines << fact.label + QLatin1Char('\t') + fact.text;
    return lines;
}

class SystemDiagnostics : public ::testing::Test {
protected:
    // An empty string restores the real root, "/" as the last test checks, so a tree set by one
    // case cannot reach a test that runs later.
    ~SystemDiagnostics() override { SetSystemRoot(QString()); }
};

} // namespace

// Values are divided by 1024 only while they exceed 1024, so 1024 stays "1,024" bytes and 1048576
// stays "1,024 KB", while 1025 becomes "1 KB". 1572864 is 1.5 MB and 2621440 is 2.5 MB; both print
// "2 MB" because halves go to the even neighbour. 3 << 50 ends at "3,072 TB", so TB is the last
// unit.
TEST(ByteSizeText, DividesWhileAboveOneUnitAndRoundsHalvesToEven)
{
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0"},
        {1024, "1,024"},
        {1025, "1 KB"},
        {1048576, "1,024 KB"},
        {1572864, "2 MB"},
        {2621440, "2 MB"},
        {2147483648, "2 GB"},
        {16695111680, "16 GB"},
        {int64_t(3) << 50, "3,072 TB"},
    };
    for (const auto& c : cases) {
        // Names the failing byte count in the message, since every case runs inside the same test.
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ByteSizeText(c.bytes), QString::fromLatin1(c.text));
    }
}

// Always megabytes, rounded to whole ones: 524287 bytes is just below half a megabyte and gives "0
// MB", and 1572864 is exactly 1.5 and gives "2 MB". Unlike ByteSizeText no larger unit is chosen,
// so 1967317549056 bytes stays "1,876,180 MB".
TEST(MegabytesText, IsWholeMegabytesWithSeparators)
{
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 MB"},
        {524287, "0 MB"},
        {1572864, "2 MB"},
        {31024349184, "29,587 MB"},
        {1967317549056, "1,876,180 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(MegabytesText(c.bytes), QString::fromLatin1(c.text));
    }
}

// Two machines' files: a workstation with firmware data, its program on the
// system disk, a USB stick, a disc or a network share; and a small 32-bit
// appliance without firmware data, an older kernel (no estimate of the
// available memory), only a vendor os-release and its display on another
// computer. And a tree with nothing in it.
TEST_F(SystemDiagnostics, DescribesEachMachineFromItsFiles)
{
    QTemporaryDir nothing;
    // MACHINES_FOLDER is a string-literal macro given to the build; each machine is a folder below
    // it holding that machine's files.
    const QString machines = QStringLiteral(MACHINES_FOLDER "/");
    const QString workstation = machines + QStringLiteral("workstation");
    // Shared by the four workstation cases, which differ only in where the program lives. The RAM
    // line has two spaces before "Available", unlike the space line, and the expected texts keep
    // both.
    const QString workstationOs = QStringLiteral("Operating System:\tDebian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64");
    const QString workstationRam = QStringLiteral("System Memory (RAM):\tTotal: 16 GB,  Available: 9 GB");
    const QString workstationBios = QStringLiteral("BIOS Version, Date:\t1.14.2, 03/07/2023");
    // With the same root, the program folder's path decides the media type: below /home it is the
    // fixed system disk, below /media/ana/USB Stick a removable stick, below /media/cdrom a disc,
    // and below /mnt/share a network share, each with that medium's own space figures. In the
    // empty tree the operating system reads "Error", the other facts read "unknown", the BIOS
    // fields stay empty, and /opt/zentrimo is reported as a network drive.
    const struct {
        QString root;
        QString programFolder;
        QStringList lines;
    } cases[] = {
        {workstation, QStringLiteral("/home/ana/zentrimo"),
         {QStringLiteral("QEL Account Number:\t4711"), QStringLiteral("Account Name:\tAna Example"), workstationOs,
          QStringLiteral("System Type:\t64-bit Operating System"), workstationRam,
          QStringLiteral("Installation Media Type:\tLocal hard drive or other fixed medium"),
          QStringLiteral("Installation Media Space:\tTotal: 1,876,180 MB, Available: 1,147,705 MB"), workstationBios}},
        {workstation, QStringLiteral("/media/ana/USB Stick/zentrimo"),
         {QStringLiteral("QEL Account Number:\t4711"), QStringLiteral("Account Name:\tAna Example"), workstationOs,
          QStringLiteral("System Type:\t64-bit Operating System"), workstationRam,
          QStringLiteral("Installation Media Type:\tUSB or other removable device"),
          QStringLiteral("Installation Media Space:\tTotal: 29,587 MB, Available: 28,144 MB"), workstationBios}},
        {workstation, QStringLiteral("/media/cdrom/zentrimo"),
         {QStringLiteral("QEL Account Number:\t4711"), QStringLiteral("Account Name:\tAna Example"), workstationOs,
          QStringLiteral("System Type:\t64-bit Operating System"), workstationRam,
          QStringLiteral("Installation Media Type:\tDVD or CD Drive"),
          QStringLiteral("Installation Media Space:\tTotal: 4,483 MB, Available: 0 MB"), workstationBios}},
        {workstation, QStringLiteral("/mnt/share/zentrimo"),
         {QStringLiteral("QEL Account Number:\t4711"), QStringLiteral("Account Name:\tAna Example"), workstationOs,
          QStringLiteral("System Type:\t64-bit Operating System"), workstationRam,
          QStringLiteral("Installation Media Type:\tRemote/Network Drive"),
          QStringLiteral("Installation Media Space:\tTotal: 2,097,152 MB, Available: 1,048,576 MB"), workstationBios}},
        {machines + QStringLiteral("appliance"), QStringLiteral("/opt/zentrimo"),
         {QStringLiteral("QEL Account Number:\t4711"), QStringLiteral("Account Name:\tAna Example"),
          QStringLiteral("Operating System:\tRaspbian GNU/Linux 10, Linux 4.19.66-v7+"),
          QStringLiteral("System Type:\t32-bit Operating System"),
          QStringLiteral("System Memory (RAM):\tTotal: 926 MB,  Available: 500 MB"),
          QStringLiteral("Installation Media Type:\tRemote/Network Drive"),
          QStringLiteral("Installation Media Space:\tTotal: 29,820 MB, Available: 23,000 MB"),
          QStringLiteral("BIOS Version, Date:\t, ")}},
        {nothing.path(), QStringLiteral("/opt/zentrimo"),
         {QStringLiteral("QEL Account Number:\t4711"), QStringLiteral("Account Name:\tAna Example"),
          QStringLiteral("Operating System:\tError"), QStringLiteral("System Type:\tunknown"),
          QStringLiteral("System Memory (RAM):\tTotal: unknown,  Available: unknown"),
          QStringLiteral("Installation Media Type:\tRemote/Network Drive"),
          QStringLiteral("Installation Media Space:\tTotal: unknown, Available: unknown"),
          QStringLiteral("BIOS Version, Date:\t, ")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.root + QLatin1Char(' ') + c.programFolder).toStdString());
        // Each case points the root at its own tree before the report is built; the fixture's
        // destructor resets it after the last case.
        SetSystemRoot(c.root);
        const QStringList lines = Description(c.programFolder);
        // ASSERT leaves the whole test when the counts differ, so later cases go unchecked, but
        // the index loop never reads past either list.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], c.lines[i]) << "line " << i + 1;
    }
}

// The same functions on this very system, through the calls where no file
// answers.
TEST_F(SystemDiagnostics, AtTheSystemsOwnRootDescribesThisComputer)
{
    // An empty string selects "/", so every function below reads this computer's own files and
    // system calls.
    SetSystemRoot(QString());
    EXPECT_EQ(SystemRoot(), QStringLiteral("/"));
    // Only containment is checked: the operating-system text must include the running kernel's
    // version, whatever else it adds.
    EXPECT_TRUE(WindowsVersionText().contains(QSysInfo::kernelVersion())) << WindowsVersionText().toStdString();
    // The expected word follows whether the CPU architecture name contains "64": x86_64 or arm64
    // give 64-bit, and i386 gives 32-bit.
    EXPECT_EQ(SystemTypeText(), QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"))
                                    ? QStringLiteral("64-bit Operating System")
                                    : QStringLiteral("32-bit Operating System"));
    EXPECT_GT(AvailableRam(), 0);
    EXPECT_GE(TotalRam(), AvailableRam());
    // A fresh temporary folder exists on some mounted drive, so its total must be positive and its
    // free space no larger than that total.
    QTemporaryDir folder;
    EXPECT_GT(DriveTotalBytes(folder.path()), 0);
    EXPECT_GE(DriveTotalBytes(folder.path()), DriveFreeBytes(folder.path()));
    EXPECT_FALSE(DriveTypeText(folder.path()).isEmpty());
    // An empty path yields -1 instead of a size.
    EXPECT_EQ(DriveTotalBytes(QString()), -1);
}
