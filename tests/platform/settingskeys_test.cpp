#include "platform/settingskeys.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"

#include <gtest/gtest.h>

namespace {

inline constexpr TSetting<QString> Text{PlatformKey, "Some Text", "fallback"};
inline constexpr TSetting<int> Number{PlatformKey, "Some Number", 7};
inline constexpr TSetting<bool> Flag{ProgramKey, "Some Flag", true};
inline constexpr TSetting<double> Amount{ProgramKey, "Some Amount", 2.5};
inline constexpr TSetting<QByteArray> Bytes{SiblingKey, "Some Bytes"};

// Writes a value the way another program (or an older version) left it.
void Store(const TSettingsKey& key, const QString& name, const QString& text)
{
    Registry registry(key.hive);
    ASSERT_TRUE(registry.OpenKey(key.Path(), true));
    registry.WriteString(name, text);
}

TEST(SettingsKeys, KeysLieUnderTheMakersKey)
{
    EXPECT_EQ(ProgramKey.Path(), QStringLiteral("\\Software\\QEL\\Mardo"));
    EXPECT_EQ(PlatformKey.Path(), QStringLiteral("\\Software\\QEL\\Platform"));
    EXPECT_EQ(MachinePlatformKey.Path(), PlatformKey.Path());
    EXPECT_EQ(SiblingKey.Path(), QStringLiteral("\\Software\\QEL\\Pelto"));
}

TEST(SettingsKeys, AMissingValueReadsAsItsDefault)
{
    TestFolder folder;
    EXPECT_FALSE(Text.Exists());
    EXPECT_EQ(Text.Read(), QStringLiteral("fallback"));
    EXPECT_EQ(Number.Read(), 7);
    EXPECT_TRUE(Flag.Read());
    EXPECT_EQ(Amount.Read(), 2.5);
    EXPECT_EQ(Bytes.Read(), QByteArray());
    EXPECT_EQ(Text.ReadOr(QStringLiteral("run time")), QStringLiteral("run time"));
    EXPECT_FALSE(Number.Stored().has_value());
}

TEST(SettingsKeys, WrittenValuesReadBackWithTheirType)
{
    TestFolder folder;
    Text.Write(QStringLiteral("Montréal"));
    Number.Write(-3);
    Flag.Write(false);
    Amount.Write(0.1);
    Bytes.Write(QByteArray("\0\x01\xff", 3));
    EXPECT_TRUE(Text.Exists());
    EXPECT_EQ(Text.Read(), QStringLiteral("Montréal"));
    EXPECT_EQ(Number.Read(), -3);
    EXPECT_FALSE(Flag.Read());
    EXPECT_EQ(Amount.Read(), 0.1);
    EXPECT_EQ(Bytes.Read(), QByteArray("\0\x01\xff", 3));

    // The registry sees them under their key and name, in any letter case.
    Registry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(QStringLiteral("\\software\\qel\\platform")));
    EXPECT_EQ(registry.ReadString(QStringLiteral("SOME TEXT")), QStringLiteral("Montréal"));

    Text.Remove();
    EXPECT_FALSE(Text.Exists());
    EXPECT_EQ(Text.Read(), QStringLiteral("fallback"));
}

TEST(SettingsKeys, AValueOfAnotherTypeKeepsTheDefault)
{
    TestFolder folder;
    Store(PlatformKey, QStringLiteral("Some Number"), QStringLiteral("12"));
    EXPECT_TRUE(Number.Exists());
    EXPECT_EQ(Number.Read(), 7);
    EXPECT_FALSE(Number.Stored().has_value());
    Number.Write(12);
    EXPECT_EQ(Number.Read(), 12);
}

TEST(SettingsKeys, ReadsAndWritesThroughAnOpenKey)
{
    TestFolder folder;
    Registry open;
    ASSERT_TRUE(open.OpenKey(ProgramKey.Path(), true));
    EXPECT_FALSE(Amount.ExistsIn(open));
    EXPECT_EQ(Amount.ReadFrom(open), 2.5);
    Amount.WriteTo(open, 9.75);
    EXPECT_EQ(Amount.ReadFrom(open), 9.75);
    EXPECT_EQ(Amount.Read(), 9.75) << "the same value as the table reads it";

    // The strict read follows the registry: missing text is empty, other
    // missing values raise.
    EXPECT_EQ(TSetting<QString>(ProgramKey, "Absent").ReadStrictFrom(open), QString());
    EXPECT_THROW(Flag.ReadStrictFrom(open), ERegistryException);
}

TEST(SettingsKeys, AWriteThatCannotBeStoredRaises)
{
    TestFolder folder;
    // The local machine's hive is read only.
    constexpr TSetting<QString> machine{MachinePlatformKey, "Location"};
    EXPECT_THROW(machine.Write(QStringLiteral("/opt")), ERegistryException);
}

} // namespace
