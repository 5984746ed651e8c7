#pragma once
// The program's settings store, standing in for the Windows registry: one
// INI file per hive in <config folder>/QEL/ ("current-user.ini" and
// "local-machine.ini"). Key paths and value names compare without regard to
// letter case, as in the registry; every value keeps its type (string, 32-bit
// integer, double, bytes) and round-trips exactly, control characters and NUL
// included. The local-machine hive is read only.
//
// The interface is that of a registry object: a key is opened (relative to
// the open key, or to the hive when it begins with "\"), values are read and
// written by name, and failures raise ERegistryException.

#include "exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

enum class RegistryHive { CurrentUser, LocalMachine };

enum class RegDataType { None, String, Integer, Double, Binary };

class Registry {
public:
    explicit Registry(RegistryHive hive = RegistryHive::CurrentUser);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The folder holding the hive files; tests point it at their own folder.
    static void SetFolder(const QString& folder);
    static QString Folder();

    RegistryHive Hive() const { return hive_; }
    // The open key's path as the hive stores it (lower case, "\" between
    // keys, no leading "\"); empty when no key is open.
    QString CurrentPath() const { return currentPath_; }
    bool HasOpenKey() const { return keyOpen_; }
    // Whether the open key is the given one (a path from the hive's root, in
    // any letter case).
    bool IsOpenAt(const QString& key) const;

    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    bool KeyExists(const QString& key) const;
    bool DeleteKey(const QString& key);
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;

    bool ValueExists(const QString& name) const;
    bool DeleteValue(const QString& name);
    RegDataType GetDataType(const QString& name) const;

    // A missing string reads as empty text; a missing value of another type
    // raises "Failed to get data for '<name>'", a value of the wrong type
    // "Invalid data type for '<name>'".
    QString ReadString(const QString& name) const;
    int ReadInteger(const QString& name) const;
    bool ReadBool(const QString& name) const;
    double ReadFloat(const QString& name) const;
    QByteArray ReadBinaryData(const QString& name) const;

    // Failures raise "Failed to set data for '<name>'"; a file that could
    // not be written is named with the system's reason (FileName(),
    // Reason()), and stays as it was.
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    void WriteFloat(const QString& name, double value);
    void WriteBinaryData(const QString& name, const QByteArray& value);

private:
    struct Stored {
        RegDataType type = RegDataType::None;
        QString payload;
    };
    QString AbsolutePath(const QString& key) const;
    QString GroupOf(const QString& path) const;
    Stored ReadStored(const QString& name) const;
    void WriteStored(const QString& name, RegDataType type, const QString& payload);
    Stored ExpectStored(const QString& name, RegDataType type) const;
    bool EnsureKey(const QString& path);

    RegistryHive hive_;
    std::unique_ptr<QSettings> settings_;
    QString currentPath_;
    bool keyOpen_ = false;
    bool readOnly_ = false;
};
