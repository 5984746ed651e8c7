/*
 * Checks the Registry store end to end: values written through one Registry object are read back
 * through another, usually one built from a fresh copy of the hive file, so each test shows what
 * reached disk. Key paths and value names are matched without regard to case. A missing string
 * reads as empty, while other missing or wrongly typed reads throw ERegistryException with a fixed
 * message. Each test makes a TestFolder before any Registry, and Registry::Folder() names the
 * directory holding current-user.ini and local-machine.ini.
 */
#include "platform/registry.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

// Reads the hive through a fresh parse of the file on disk: a copy of the
// file under another folder, so no in-process cache can answer.
class FreshReader {
public:
    // Each reader bumps the shared generation counter, so its copy lands in copy1, copy2 and so on
    // and never overwrites an earlier reader's file.
    explicit FreshReader(const TestFolder& folder)
    {
        const QString copyFolder = folder.PathOf(QStringLiteral("copy%1").arg(++generation));
        QDir().mkpath(copyFolder);
        // Only current-user.ini is copied into the new folder, as the writers left it on disk.
        QFile::copy(Registry::Folder() + QStringLiteral("/current-user.ini"), copyFolder + QStringLiteral("/current-user.ini"));
        previous = Registry::Folder();
        // The folder is switched only while this Registry is constructed and is restored straight
        // after, so Registry objects made later in the test use the original folder.
        Registry::SetFolder(copyFolder);
        registry = std::make_unique<Registry>();
        Registry::SetFolder(previous);
    }
    // The reader the test uses; it was constructed while the copy folder was current.
    std::unique_ptr<Registry> registry;

private:
    // Shared by every FreshReader in the process, so folder names stay distinct across all the
    // tests of one run.
    static inline int generation = 0;
    // Needed only within the constructor, to put the folder back.
    QString previous;
};

TEST(Registry, StringsRoundTripWhateverTheyHold)
{
    TestFolder folder;
    // Each string probes a way a text store could lose data: null, an embedded NUL kept by the
    // explicit length of 10, control characters, percent signs, ini separators and quotes, edge
    // spaces, text shaped like an @ByteArray marker, non-Latin text, and unpaired surrogate
    // halves.
    const QString strings[] = {
        QString(),
        QStringLiteral("plain"),
        QString::fromUtf16(u"nul\0inside", 10),
        QStringLiteral("ctl\x01\x02\t\r\n\x1f\x7f"),
        QStringLiteral("%25 %u0041 %"),
        QStringLiteral("a,b;c=d\"e\\f/g#h[i]"),
        QStringLiteral("  leading and trailing  "),
        QStringLiteral("@ByteArray(x)"),
        QStringLiteral("Montréal € ✓ 😀"),
        QString(QChar(0xD800)) + QStringLiteral("lone surrogate") + QChar(0xDC00),
    };
    {
        // The writer lives in its own scope so it is destroyed before FreshReader copies the file.
        Registry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("software\\QEL\\Mardo"), true));
        int i = 0;
        for (const QString& s : strings)
            reg.WriteString(QStringLiteral("Value %1").arg(i++), s);
    }
    FreshReader fresh(folder);
    // The key is opened in a different case than it was written, and each value name is read in
    // upper case, to show lookups ignore case.
    ASSERT_TRUE(fresh.registry->OpenKey(QStringLiteral("SOFTWARE\\qel\\MARDO"), false));
    int i = 0;
    for (const QString& s : strings) {
        const QString name = QStringLiteral("VALUE %1").arg(i++);
        // i has already been incremented here, so failure messages show the one-based position of
        // the string.
        EXPECT_EQ(fresh.registry->GetDataType(name), RegDataType::String) << i;
        const QString read = fresh.registry->ReadString(name);
        EXPECT_EQ(read.size(), s.size()) << i;
        EXPECT_TRUE(read == s) << i;
    }
}

TEST(Registry, NumbersAndBytesRoundTripExactly)
{
    TestFolder folder;
    // The extremes of int check that no sign or width is lost on the way through the file.
    const int ints[] = {0, 1, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // Negative zero, a subnormal and both infinities must all be written and parsed back bit for
    // bit.
    const double doubles[] = {0.0, -0.0, 0.1, 1.0 / 3.0, -36000.5, 1e-300, 4.9e-324,
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    QByteArray allBytes(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        allBytes[b] = char(b);
    {
        Registry reg;
        // Written with a leading backslash and read without one, in another case, to show both
        // forms name the same key.
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\QEL\\Platform"), true));
        for (size_t k = 0; k < std::size(ints); ++k)
            reg.WriteInteger(QStringLiteral("int%1").arg(k), ints[k]);
        for (size_t k = 0; k < std::size(doubles); ++k)
            reg.WriteFloat(QStringLiteral("dbl%1").arg(k), doubles[k]);
        reg.WriteBinaryData(QStringLiteral("bytes"), allBytes);
        // An empty array is a stored value, so reading it gives an empty QByteArray instead of the
        // missing-value exception below.
        reg.WriteBinaryData(QStringLiteral("empty"), QByteArray());
        reg.WriteBool(QStringLiteral("flag"), true);
    }
    FreshReader fresh(folder);
    Registry& reg = *fresh.registry;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("software\\qel\\platform"), false));
    for (size_t k = 0; k < std::size(ints); ++k)
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("INT%1").arg(k)), ints[k]);
    for (size_t k = 0; k < std::size(doubles); ++k) {
        const double read = reg.ReadFloat(QStringLiteral("Dbl%1").arg(k));
        // memcmp compares bit patterns, because EXPECT_EQ on doubles would accept 0.0 for -0.0.
        EXPECT_EQ(std::memcmp(&read, &doubles[k], sizeof read), 0) << doubles[k];
    }
    EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("Bytes")), allBytes);
    EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("Empty")), QByteArray());
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("FLAG")));
    // WriteBool stores an integer, so the value's type reports Integer.
    EXPECT_EQ(reg.GetDataType(QStringLiteral("flag")), RegDataType::Integer);
    EXPECT_EQ(reg.GetDataType(QStringLiteral("dbl0")), RegDataType::Double);
    EXPECT_EQ(reg.GetDataType(QStringLiteral("bytes")), RegDataType::Binary);
}

TEST(Registry, MissingValuesAndWrongTypes)
{
    TestFolder folder;
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("software\\QEL\\Mardo"), true));
    reg.WriteString(QStringLiteral("Base Salary"), QStringLiteral("36000"));
    // A missing string reads as empty without throwing, unlike the typed reads in the table below.
    EXPECT_EQ(reg.ReadString(QStringLiteral("Missing")), QString());
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Missing")));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Missing")), RegDataType::None);

    // Each row holds a read that must throw and its exact message; the name in the message keeps
    // the case it was asked with, as the 'base salary' row shows.
    struct Case {
        std::function<void()> read;
        const char* message;
    };
    const Case cases[] = {
        {[&] { reg.ReadInteger(QStringLiteral("Missing")); }, "Failed to get data for 'Missing'"},
        {[&] { reg.ReadFloat(QStringLiteral("Missing")); }, "Failed to get data for 'Missing'"},
        {[&] { reg.ReadBinaryData(QStringLiteral("Missing")); }, "Failed to get data for 'Missing'"},
        {[&] { reg.ReadInteger(QStringLiteral("Base Salary")); }, "Invalid data type for 'Base Salary'"},
        {[&] { reg.ReadFloat(QStringLiteral("base salary")); }, "Invalid data type for 'base salary'"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            // Reached only when the read returned normally, which counts as a failure.
            ADD_FAILURE() << c.message;
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
    }
    reg.WriteInteger(QStringLiteral("Number"), 5);
    // Reading an integer value as a string also throws; only a missing string is forgiven.
    EXPECT_THROW(reg.ReadString(QStringLiteral("number")), ERegistryException);
}

TEST(Registry, KeysOpenCreateListAndDelete)
{
    TestFolder folder;
    Registry reg;
    // Opening without create fails on an empty store and creates nothing, as the KeyExists check
    // confirms.
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("software\\QEL\\Mardo"), false));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\software\\QEL")));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\QEL\\Mardo"), true));
    // The current path comes back lower-cased and without a leading backslash, whatever case the
    // key was opened with.
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("software\\qel\\mardo"));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\SOFTWARE\\qel")));

    // A relative key opens below the open key; "\" starts at the hive.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Sub/With Slash"), true));
    // The slash stays part of the key name; only a backslash separates levels.
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("software\\qel\\mardo\\sub/with slash"));
    reg.WriteString(QStringLiteral("a\\b/c%"), QStringLiteral("v"));
    // A value name may hold a backslash, a slash and a percent sign and is listed unchanged.
    EXPECT_EQ(reg.GetValueNames(), QStringList({QStringLiteral("a\\b/c%")}));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\software\\qel"), false));
    // Key names are listed lower-cased, and only direct children appear, not the deeper sub/with
    // slash.
    EXPECT_EQ(reg.GetKeyNames(), QStringList({QStringLiteral("mardo")}));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Mardo"), false));
    EXPECT_EQ(reg.GetKeyNames(), QStringList({QStringLiteral("sub/with slash")}));
    EXPECT_TRUE(reg.GetValueNames().isEmpty());

    reg.WriteString(QStringLiteral("X"), QStringLiteral("1"));
    // Deletion ignores case, and a second delete of the same value reports false.
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("x")));
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("x")));
    reg.CloseKey();
    // Deleting a key takes its subkeys with it while its parent stays.
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("\\software\\qel\\mardo")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\software\\qel\\mardo\\sub/with slash")));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\software\\qel")));
}

TEST(Registry, TwoObjectsSeeEachOthersValues)
{
    TestFolder folder;
    Registry writer;
    Registry reader;
    ASSERT_TRUE(writer.OpenKey(QStringLiteral("software\\QEL\\Mardo"), true));
    writer.WriteString(QStringLiteral("Dest City"), QStringLiteral("Boston"));
    // The reader opens the key while the writer still exists and must already see the value.
    ASSERT_TRUE(reader.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\QEL\\MARDO")));
    EXPECT_EQ(reader.ReadString(QStringLiteral("dest city")), QStringLiteral("Boston"));
    // A key opened read-only throws on a write instead of returning a status.
    EXPECT_THROW(reader.WriteString(QStringLiteral("dest city"), QStringLiteral("x")), ERegistryException);
}

TEST(Registry, LocalMachineIsReadOnly)
{
    TestFolder folder;
    {
        // The local-machine hive is written directly as a file, since Registry refuses writes to
        // it; Location is stored with an sz: prefix that the read strips.
        QFile ini(Registry::Folder() + QStringLiteral("/local-machine.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[software]\nqel\\platform\\%25key=\nqel\\platform\\location=sz:/mnt/library/\n"
                  "qel\\%25key=\n%25key=\n");
    }
    Registry reg(RegistryHive::LocalMachine);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\QEL\\Platform"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Location")), QStringLiteral("/mnt/library/"));
    EXPECT_THROW(reg.WriteString(QStringLiteral("Location"), QStringLiteral("x")), ERegistryException);
    // Creating a key in this hive fails with false instead of throwing, and so does deleting one.
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("\\Software\\Other"), true));
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("\\Software\\QEL\\Platform")));
}

TEST(Registry, AnUnwritableStoreCannotCreateKeys)
{
    TestFolder folder;
    // A plain file named blocked stands where a folder would have to be made, so the store's
    // folder cannot be created.
    folder.WriteFile(QStringLiteral("blocked"), "a file where the folder should be");
    Registry::SetFolder(folder.PathOf(QStringLiteral("blocked/QEL")));
    Registry reg;
    // The failure shows as false from OpenKey, not as an exception.
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("software\\QEL\\Mardo"), true));
}

// The proxy password is among the values: other users may not read them.
TEST(Registry, TheStoreIsTheUsersAlone)
{
    TestFolder folder;
    // Under umask 022 a plain mkdir or file create gives 0755 and 0644, so seeing 0700 and 0600
    // shows the modes are set explicitly.
    const mode_t savedMask = ::umask(022);
    // Returns the permission bits, or -1 when stat fails.
    const auto modeOf = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    const QString file = Registry::Folder() + QStringLiteral("/current-user.ini");
    {
        Registry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Qel\\Platform"), true));
        reg.WriteString(QStringLiteral("ProxyPassword"), QStringLiteral("secret"));
    }
    EXPECT_EQ(modeOf(Registry::Folder()), 0700);
    EXPECT_EQ(modeOf(file), 0600);

    // A store an earlier version left readable is closed up at the next write.
    ::chmod(QFile::encodeName(Registry::Folder()).constData(), 0755);
    ::chmod(QFile::encodeName(file).constData(), 0644);
    {
        Registry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Qel\\Platform"), false));
        reg.WriteString(QStringLiteral("ProxyUser"), QStringLiteral("ann"));
        // The password written earlier survives the rewrite that tightens the modes.
        EXPECT_EQ(reg.ReadString(QStringLiteral("ProxyPassword")), QStringLiteral("secret"));
    }
    EXPECT_EQ(modeOf(Registry::Folder()), 0700);
    EXPECT_EQ(modeOf(file), 0600);
    ::umask(savedMask);
}

} // namespace
