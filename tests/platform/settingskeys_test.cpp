/*
 * Checks how typed settings read, write and remove values under their registry keys. A TSetting
 * pairs a key, a value name and a default, and its reads fall back to that default whenever the
 * value is missing or is stored as another type. Each test that touches values first creates a
 * TestFolder and expects it to start with nothing stored. Values are reached either through the
 * setting's own key or through a Registry the caller already opened, and an open key serves a
 * setting only when it is exactly that setting's key, compared without letter case.
 */
#include "platform/settingskeys.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Text and Number sit under the shared key; their defaults are what the missing-value and
// type-mismatch tests expect back.
inline constexpr TSetting<QString> Text{PlatformKey, "Some Text", "fallback"};
inline constexpr TSetting<int> Number{PlatformKey, "Some Number", 7};
// Flag and Amount sit under the program's own key, which is the key the open-key tests open
// directly.
inline constexpr TSetting<bool> Flag{ProgramKey, "Some Flag", true};
inline constexpr TSetting<double> Amount{ProgramKey, "Some Amount", 2.5};
// No default is given, so a missing value reads as an empty byte array.
inline constexpr TSetting<QByteArray> Bytes{SiblingKey, "Some Bytes"};

// Writes a value the way another program (or an older version) left it.
void Store(const TSettingsKey& key, const QString& name, const QString& text)
{
    // Uses the hive the key names, so the raw value lands where the setting itself looks for it.
    Registry registry(key.hive);
    ASSERT_TRUE(registry.OpenKey(key.Path(), true));
    // Always stores text, whatever the setting's type, which is how the type-mismatch test gets a
    // value that exists but is not of its type.
    registry.WriteString(name, text);
}

// All keys share one parent, and the machine-wide shared key has the same path as the user's, so
// only the hive tells them apart.
TEST(SettingsKeys, KeysLieUnderTheMakersKey)
{
    EXPECT_EQ(ProgramKey.Path(), QStringLiteral("\\Software\\QEL\\Mardo"));
    EXPECT_EQ(PlatformKey.Path(), QStringLiteral("\\Software\\QEL\\Platform"));
    EXPECT_EQ(MachinePlatformKey.Path(), PlatformKey.Path());
    EXPECT_EQ(SiblingKey.Path(), QStringLiteral("\\Software\\QEL\\Pelto"));
}

// Read always answers the compiled default here, ReadOr a default chosen at run time, and Stored
// answers an empty optional rather than any default.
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
    // The explicit length keeps the leading zero byte, which would otherwise end the literal.
    Bytes.Write(QByteArray("\0\x01\xff", 3));
    EXPECT_TRUE(Text.Exists());
    EXPECT_EQ(Text.Read(), QStringLiteral("Montréal"));
    EXPECT_EQ(Number.Read(), -3);
    EXPECT_FALSE(Flag.Read());
    // Exact equality on a double: the value must come back unchanged, not merely close.
    EXPECT_EQ(Amount.Read(), 0.1);
    EXPECT_EQ(Bytes.Read(), QByteArray("\0\x01\xff", 3));

    // The registry sees them under their key and name, in any letter case.
    Registry registry;
    // The path is given in lower case and the value name in upper case, so both must match without
    // letter case.
    ASSERT_TRUE(registry.OpenKeyReadOnly(QStringLiteral("\\software\\qel\\platform")));
    EXPECT_EQ(registry.ReadString(QStringLiteral("SOME TEXT")), QStringLiteral("Montréal"));

    // Removal makes the value missing again, so Exists turns false and Read returns to the
    // default.
    Text.Remove();
    EXPECT_FALSE(Text.Exists());
    EXPECT_EQ(Text.Read(), QStringLiteral("fallback"));
}

TEST(SettingsKeys, AValueOfAnotherTypeKeepsTheDefault)
{
    TestFolder folder;
    // The number is stored as text: Exists sees the name, but Read keeps the default 7 and Stored
    // is empty. The typed write then replaces it, and the value reads as 12.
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
    // This is Amount's own key, so reads and writes through it are accepted.
    ASSERT_TRUE(open.OpenKey(ProgramKey.Path(), true));
    EXPECT_FALSE(Amount.ExistsIn(open));
    EXPECT_EQ(Amount.ReadFrom(open), 2.5);
    Amount.WriteTo(open, 9.75);
    EXPECT_EQ(Amount.ReadFrom(open), 9.75);
    EXPECT_EQ(Amount.Read(), 9.75) << "the same value as the table reads it";

    // The strict read follows the registry: missing text is empty, other
    // missing values raise.
    EXPECT_EQ(TSetting<QString>(ProgramKey, "Absent").ReadStrictFrom(open), QString());
    // Flag has a default of true, but the strict read ignores defaults, so a missing boolean
    // raises instead.
    EXPECT_THROW(Flag.ReadStrictFrom(open), ERegistryException);
}

TEST(SettingsKeys, AnOpenKeyServesOnlyItsOwnSettings)
{
    // Each case gives the setting's key, the hive and path the caller opens, and whether that open
    // key is the setting's own. Only the same path in the same hive belongs; a subkey or the other
    // hive does not.
    struct Case {
        const char* what;
        const TSettingsKey& settingKey;
        RegistryHive openHive;
        QString openPath;
        bool belongs;
    };
    const Case cases[] = {
        {"the program's setting in the program's key", ProgramKey, RegistryHive::CurrentUser, ProgramKey.Path(), true},
        {"the key spelled in another letter case", ProgramKey, RegistryHive::CurrentUser,
         QStringLiteral("software\\qel\\MARDO"), true},
        {"a shared setting in the shared key", PlatformKey, RegistryHive::CurrentUser, PlatformKey.Path(), true},
        {"a shared setting in the program's key", PlatformKey, RegistryHive::CurrentUser, ProgramKey.Path(), false},
        {"the program's setting in the shared key", ProgramKey, RegistryHive::CurrentUser, PlatformKey.Path(), false},
        {"the sibling's setting in the program's key", SiblingKey, RegistryHive::CurrentUser, ProgramKey.Path(), false},
        {"the program's setting in a key below its own", ProgramKey, RegistryHive::CurrentUser,
         ProgramKey.Path() + QStringLiteral("\\Sub"), false},
        {"the user's shared setting in the machine's key", PlatformKey, RegistryHive::LocalMachine,
         MachinePlatformKey.Path(), false},
    };
    // A fresh TestFolder per case keeps a value written by a belonging case from making a later
    // case see Exists as true.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        {
            // The installer's key for every user, so that it can be opened.
            QFile machine(Registry::Folder() + QStringLiteral("/local-machine.ini"));
            ASSERT_TRUE(machine.open(QIODevice::WriteOnly));
            machine.write("[software]\nqel\\platform\\%25key=\nqel\\%25key=\n%25key=\n");
        }
        const TSetting<QString> setting{c.settingKey, "Some Value", "fallback"};
        Registry open(c.openHive);
        if (!c.openPath.isEmpty()) {
            ASSERT_TRUE(open.OpenKey(c.openPath, true));
        }
        // A belonging key must give the same stored value through every entry point, including
        // Read through the setting's own key, since both name the same place.
        if (c.belongs) {
            setting.WriteTo(open, QStringLiteral("stored"));
            EXPECT_TRUE(setting.ExistsIn(open));
            EXPECT_EQ(setting.ReadFrom(open), QStringLiteral("stored"));
            EXPECT_EQ(setting.StoredIn(open), QStringLiteral("stored"));
            EXPECT_EQ(setting.ReadStrictFrom(open), QStringLiteral("stored"));
            EXPECT_EQ(setting.Read(), QStringLiteral("stored"));
            continue;
        }
        // A foreign key must be refused with an exception by every entry point rather than
        // answered with the default. Nothing may be written under either the open key or the
        // setting's own key.
        EXPECT_THROW(setting.WriteTo(open, QStringLiteral("stored")), ERegistryException);
        EXPECT_THROW(setting.ExistsIn(open), ERegistryException);
        EXPECT_THROW(setting.ReadFrom(open), ERegistryException);
        EXPECT_THROW(setting.StoredIn(open), ERegistryException);
        EXPECT_THROW(setting.ReadStrictFrom(open), ERegistryException);
        // HasOpenKey guards the check for a Registry that was left without an open key.
        EXPECT_FALSE(open.HasOpenKey() && open.ValueExists(setting.Name())) << "nothing written under the open key";
        EXPECT_FALSE(setting.Exists());
    }
}

TEST(SettingsKeys, NoOpenKeyReadsDefaultsButTakesNoWrite)
{
    // As the settings hub reads before the program's key first exists.
    TestFolder folder;
    // With no key open, reads answer as for a missing value: false, the default 2.5 and an empty
    // Stored. A write, however, raises and leaves nothing stored. This differs from a foreign open
    // key, where reads raise as well.
    Registry closed;
    EXPECT_FALSE(Amount.ExistsIn(closed));
    EXPECT_EQ(Amount.ReadFrom(closed), 2.5);
    EXPECT_EQ(Amount.StoredIn(closed), std::nullopt);
    EXPECT_THROW(Amount.WriteTo(closed, 9.75), ERegistryException);
    EXPECT_FALSE(Amount.Exists());
}

TEST(SettingsKeys, AWriteThatCannotBeStoredRaises)
{
    TestFolder folder;
    // The local machine's hive is read only.
    constexpr TSetting<QString> machine{MachinePlatformKey, "Location"};
    EXPECT_THROW(machine.Write(QStringLiteral("/opt")), ERegistryException);
}

} // namespace
