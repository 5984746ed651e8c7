/*
 * Implements the registry access behind TSetting. The key-based functions open a fresh Registry on
 * the key's hive and path for each access. The Open variants work through a key the caller has
 * already opened. Reads turn any ERegistryException, a key that will not open and a value of the
 * wrong type into a false return, so TSetting falls back to its default. Writes and strict reads
 * let the registry's exceptions reach the caller.
 */
#include "settingskeys.h"

QString MakerKeyPath()
{
    // The path starts with a backslash because it is taken from the hive's root.
    return QStringLiteral("\\Software\\QEL");
}

QString MakerProgramKeyPath(const QString& programId)
{
    // For example, programId "Platform" gives "\Software\QEL\Platform".
    return MakerKeyPath() + QLatin1Char('\\') + programId;
}

QString TSettingsKey::Path() const
{
    return MakerProgramKeyPath(QString::fromLatin1(id));
}

namespace SettingsDetail {
namespace {

// Returns false when the key does not open or anything inside throws, so a key-based read never
// raises. The Registry lives only for this one call.
template <typename Reader>
bool ReadValue(const TSettingsKey& key, Reader read)
{
    try {
        Registry registry(key.hive);
        return registry.OpenKeyReadOnly(key.Path()) && read(registry);
    } catch (const ERegistryException&) {
        return false;
    }
}

// The stored type is checked before reading, so a mismatch returns false and leaves value as the
// caller set it. TSetting starts value from T{} and ignores it on false.
template <typename T, typename Get>
bool ReadTyped(const Registry& open, const char* name, RegDataType type, T& value, Get get)
{
    const QString valueName = QString::fromLatin1(name);
    try {
        if (open.GetDataType(valueName) != type)
            return false;
        value = get(valueName);
        return true;
    } catch (const ERegistryException&) {
        return false;
    }
}

// A key that does not open raises an exception naming the value. Exceptions from the write itself
// propagate unchanged.
template <typename Writer>
void WriteValue(const TSettingsKey& key, const char* name, Writer write)
{
    Registry registry(key.hive);
    if (!registry.OpenKey(key.Path(), true))
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(QString::fromLatin1(name)));
    write(registry);
}

} // namespace

bool ValueExists(const TSettingsKey& key, const char* name)
{
    return ReadValue(key, [name](const Registry& r) { return r.ValueExists(QString::fromLatin1(name)); });
}

bool ReadOpen(const Registry& open, const char* name, QString& value)
{
    return ReadTyped(open, name, RegDataType::String, value, [&](const QString& n) { return open.ReadString(n); });
}

bool ReadOpen(const Registry& open, const char* name, int& value)
{
    return ReadTyped(open, name, RegDataType::Integer, value, [&](const QString& n) { return open.ReadInteger(n); });
}

bool ReadOpen(const Registry& open, const char* name, bool& value)
{
    // A truth value is stored with the Integer data type, so it is read only when the stored type
    // is Integer.
    return ReadTyped(open, name, RegDataType::Integer, value, [&](const QString& n) { return open.ReadBool(n); });
}

bool ReadOpen(const Registry& open, const char* name, double& value)
{
    return ReadTyped(open, name, RegDataType::Double, value, [&](const QString& n) { return open.ReadFloat(n); });
}

bool ReadOpen(const Registry& open, const char* name, QByteArray& value)
{
    return ReadTyped(open, name, RegDataType::Binary, value,
                     [&](const QString& n) { return open.ReadBinaryData(n); });
}

bool Read(const TSettingsKey& key, const char* name, QString& value)
{
    return ReadValue(key, [&](const Registry& r) { return ReadOpen(r, name, value); });
}

bool Read(const TSettingsKey& key, const char* name, int& value)
{
    return ReadValue(key, [&](const Registry& r) { return ReadOpen(r, name, value); });
}

bool Read(const TSettingsKey& key, const char* name, bool& value)
{
    return ReadValue(key, [&](const Registry& r) { return ReadOpen(r, name, value); });
}

bool Read(const TSettingsKey& key, const char* name, double& value)
{
    return ReadValue(key, [&](const Registry& r) { return ReadOpen(r, name, value); });
}

bool Read(const TSettingsKey& key, const char* name, QByteArray& value)
{
    return ReadValue(key, [&](const Registry& r) { return ReadOpen(r, name, value); });
}

// These functions catch nothing: a missing or mistyped value raises whatever the registry's own
// read raises.
void ReadStrict(const Registry& open, const char* name, QString& value)
{
    value = open.ReadString(QString::fromLatin1(name));
}

void ReadStrict(const Registry& open, const char* name, int& value)
{
    value = open.ReadInteger(QString::fromLatin1(name));
}

void ReadStrict(const Registry& open, const char* name, bool& value)
{
    value = open.ReadBool(QString::fromLatin1(name));
}

void ReadStrict(const Registry& open, const char* name, double& value)
{
    value = open.ReadFloat(QString::fromLatin1(name));
}

void ReadStrict(const Registry& open, const char* name, QByteArray& value)
{
    value = open.ReadBinaryData(QString::fromLatin1(name));
}

// A read with no key open passes. Any other access passes only when both the hive and the path
// match. For example, PlatformKey read through a registry opened at ProgramKey's path throws,
// because the paths differ.
void ExpectOwnKey(const Registry& open, const TSettingsKey& key, const char* name, bool reading)
{
    if ((reading && !open.HasOpenKey()) || (open.Hive() == key.hive && open.IsOpenAt(key.Path())))
        return;
    // The message names the key's hive only, not the hive of the registry that is open.
    const QString hive = key.hive == RegistryHive::LocalMachine ? QStringLiteral("the local machine")
                                                                 : QStringLiteral("the current user");
    throw ERegistryException(QStringLiteral("'%1' belongs to the key '%2' of %3, not to the open key")
                                 .arg(QString::fromLatin1(name), key.Path(), hive));
}

void WriteOpen(Registry& open, const char* name, const QString& value)
{
    open.WriteString(QString::fromLatin1(name), value);
}

void WriteOpen(Registry& open, const char* name, int value)
{
    open.WriteInteger(QString::fromLatin1(name), value);
}

void WriteOpen(Registry& open, const char* name, bool value)
{
    open.WriteBool(QString::fromLatin1(name), value);
}

void WriteOpen(Registry& open, const char* name, double value)
{
    open.WriteFloat(QString::fromLatin1(name), value);
}

void WriteOpen(Registry& open, const char* name, const QByteArray& value)
{
    open.WriteBinaryData(QString::fromLatin1(name), value);
}

void Write(const TSettingsKey& key, const char* name, const QString& value)
{
    WriteValue(key, name, [&](Registry& r) { WriteOpen(r, name, value); });
}

void Write(const TSettingsKey& key, const char* name, int value)
{
    WriteValue(key, name, [&](Registry& r) { WriteOpen(r, name, value); });
}

void Write(const TSettingsKey& key, const char* name, bool value)
{
    WriteValue(key, name, [&](Registry& r) { WriteOpen(r, name, value); });
}

void Write(const TSettingsKey& key, const char* name, double value)
{
    WriteValue(key, name, [&](Registry& r) { WriteOpen(r, name, value); });
}

void Write(const TSettingsKey& key, const char* name, const QByteArray& value)
{
    WriteValue(key, name, [&](Registry& r) { WriteOpen(r, name, value); });
}

void Remove(const TSettingsKey& key, const char* name)
{
    // When the key does not open, this function does nothing.
    Registry registry(key.hive);
    if (registry.OpenKey(key.Path(), false))
        registry.DeleteValue(QString::fromLatin1(name));
}

} // namespace SettingsDetail
