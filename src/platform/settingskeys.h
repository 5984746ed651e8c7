#pragma once
// The settings-key table's foundation: the registry keys the program uses,
// each spelled once here, and the typed accessor every setting is read and
// written through. Each subsystem lists its own values in its own
// settingskeys.h (foundation/, areas/, report/, comms/, screens/); a value
// shared by two subsystems is listed by the lower one and read from there.
//
//   inline constexpr TSetting<QString> ProxyAddr{PlatformKey, "ProxyAddr"};
//   QString address = ProxyAddr.Read();
//
// A read never fails: a value that is missing, of another type or
// unreadable gives the setting's default. A write raises ERegistryException
// as the registry does, so callers decide what a failed save means. Through
// a key the caller opened, a setting is read and written only when that key
// is its own: any other open key raises ERegistryException, so a value cannot
// land in another program's key unnoticed.

#include "registry.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <type_traits>

// A key under the maker's key of the current user or the local machine.
struct TSettingsKey {
    RegistryHive hive;
    // The key's name under the maker's key ("Platform").
    const char* id;
    // Its path as the registry opens it, from the hive's root.
    QString Path() const;
};

// The maker's key; every key of the program lies under it.
QString MakerKeyPath();
// The key of one of the maker's programs, as a settings key's path.
QString MakerProgramKeyPath(const QString& programId);

// The program's own settings: the settings hub opens it while the
// registered load procedures and save functions run.
inline constexpr TSettingsKey ProgramKey{RegistryHive::CurrentUser, "Mardo"};
// Shared with the maker's other programs: library location, proxy, updates,
// account identity, the maker's addresses.
inline constexpr TSettingsKey PlatformKey{RegistryHive::CurrentUser, "Platform"};
// The same key as the installer leaves it for every user.
inline constexpr TSettingsKey MachinePlatformKey{RegistryHive::LocalMachine, "Platform"};
// The sibling salary program's key.
inline constexpr TSettingsKey SiblingKey{RegistryHive::CurrentUser, "Pelto"};

// The value types a setting can have and how a default is written in the
// table: text as a C string, numbers and truth values as themselves.
template <typename T>
struct TSettingDefault {
    using Type = T;
};
template <>
struct TSettingDefault<QString> {
    using Type = const char*;
};
template <>
struct TSettingDefault<QByteArray> {
    using Type = const char*;
};

namespace SettingsDetail {
// Each opens the key for the one access; the registry caches its files.
bool ValueExists(const TSettingsKey& key, const char* name);
bool Read(const TSettingsKey& key, const char* name, QString& value);
bool Read(const TSettingsKey& key, const char* name, int& value);
bool Read(const TSettingsKey& key, const char* name, bool& value);
bool Read(const TSettingsKey& key, const char* name, double& value);
bool Read(const TSettingsKey& key, const char* name, QByteArray& value);
bool ReadOpen(const Registry& open, const char* name, QString& value);
bool ReadOpen(const Registry& open, const char* name, int& value);
bool ReadOpen(const Registry& open, const char* name, bool& value);
bool ReadOpen(const Registry& open, const char* name, double& value);
bool ReadOpen(const Registry& open, const char* name, QByteArray& value);
void ReadStrict(const Registry& open, const char* name, QString& value);
void ReadStrict(const Registry& open, const char* name, int& value);
void ReadStrict(const Registry& open, const char* name, bool& value);
void ReadStrict(const Registry& open, const char* name, double& value);
void ReadStrict(const Registry& open, const char* name, QByteArray& value);
void Write(const TSettingsKey& key, const char* name, const QString& value);
void Write(const TSettingsKey& key, const char* name, int value);
void Write(const TSettingsKey& key, const char* name, bool value);
void Write(const TSettingsKey& key, const char* name, double value);
void Write(const TSettingsKey& key, const char* name, const QByteArray& value);
void WriteOpen(Registry& open, const char* name, const QString& value);
void WriteOpen(Registry& open, const char* name, int value);
void WriteOpen(Registry& open, const char* name, bool value);
void WriteOpen(Registry& open, const char* name, double value);
void WriteOpen(Registry& open, const char* name, const QByteArray& value);
void Remove(const TSettingsKey& key, const char* name);
// Raises ERegistryException unless `open` is the key `key` in its hive. A
// registry with no key open may be read (every value is missing there: the
// settings hub reads so before the program's key first exists), never
// written.
void ExpectOwnKey(const Registry& open, const TSettingsKey& key, const char* name, bool reading);

template <typename T>
T FromDefault(typename TSettingDefault<T>::Type value)
{
    if constexpr (std::is_same_v<T, QString>)
        return value ? QString::fromUtf8(value) : QString();
    else if constexpr (std::is_same_v<T, QByteArray>)
        return value ? QByteArray(value) : QByteArray();
    else
        return value;
}
} // namespace SettingsDetail

template <typename T>
class TSetting {
public:
    using Default = typename TSettingDefault<T>::Type;

    constexpr TSetting(const TSettingsKey& key, const char* name, Default fallback = Default{})
        : key_(key), name_(name), default_(fallback)
    {
    }

    const TSettingsKey& Key() const { return key_; }
    QString Name() const { return QString::fromLatin1(name_); }
    T DefaultValue() const { return SettingsDetail::FromDefault<T>(default_); }

    bool Exists() const { return SettingsDetail::ValueExists(key_, name_); }
    // The stored value; none when it is missing, of another type or
    // unreadable.
    std::optional<T> Stored() const
    {
        T value{};
        if (SettingsDetail::Read(key_, name_, value))
            return value;
        return std::nullopt;
    }
    T Read() const { return Stored().value_or(DefaultValue()); }
    // For a default that is only known at run time (an address under the
    // maker's web address).
    T ReadOr(const T& fallback) const { return Stored().value_or(fallback); }
    void Write(const T& value) const { SettingsDetail::Write(key_, name_, value); }
    void Remove() const { SettingsDetail::Remove(key_, name_); }

    // With the setting's key already open, as the settings hub's procedures
    // have it.
    std::optional<T> StoredIn(const Registry& open) const
    {
        SettingsDetail::ExpectOwnKey(open, key_, name_, true);
        T value{};
        if (SettingsDetail::ReadOpen(open, name_, value))
            return value;
        return std::nullopt;
    }
    T ReadFrom(const Registry& open) const { return StoredIn(open).value_or(DefaultValue()); }
    bool ExistsIn(const Registry& open) const
    {
        SettingsDetail::ExpectOwnKey(open, key_, name_, true);
        return open.ValueExists(Name());
    }
    // As the registry itself reads: a missing text is empty, any other
    // missing or mistyped value raises ERegistryException.
    T ReadStrictFrom(const Registry& open) const
    {
        SettingsDetail::ExpectOwnKey(open, key_, name_, true);
        T value{};
        SettingsDetail::ReadStrict(open, name_, value);
        return value;
    }
    void WriteTo(Registry& open, const T& value) const
    {
        SettingsDetail::ExpectOwnKey(open, key_, name_, false);
        SettingsDetail::WriteOpen(open, name_, value);
    }

private:
    const TSettingsKey& key_;
    const char* name_;
    Default default_;
};
