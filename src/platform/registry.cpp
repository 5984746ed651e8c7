#include "registry.h"

#include "regularfile.h"
#include "userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex folderMutex;
QString registryFolder; // empty: the default under the user's config folder

// A key exists when its group holds this entry; no value name can produce it
// because value names are stored with "%" escaped.
const QString kKeyMarker = QStringLiteral("%key");

QString HiveFileName(RegistryHive hive)
{
    return hive == RegistryHive::CurrentUser ? QStringLiteral("current-user.ini")
                                             : QStringLiteral("local-machine.ini");
}

// QSettings separates groups with "/" and reserves "\"; a registry name may
// hold either, so both (and "%" itself) are escaped. Case is folded here.
QString EscapeName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name.toLower()) {
        switch (c.unicode()) {
        case '%': out += QLatin1String("%25"); break;
        case '/': out += QLatin1String("%2f"); break;
        case '\\': out += QLatin1String("%5c"); break;
        default: out += c;
        }
    }
    return out;
}

QString UnescapeName(const QString& name)
{
    QString out = name;
    out.replace(QLatin1String("%2f"), QLatin1String("/"));
    out.replace(QLatin1String("%5c"), QLatin1String("\\"));
    out.replace(QLatin1String("%25"), QLatin1String("%"));
    return out;
}

// String values are stored as printable text: control characters, "%" and
// the characters the INI syntax treats specially are escaped, and so is any
// UTF-16 unit that is not part of a valid pair, so any QString round-trips.
QString EscapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const bool highPair = QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode());
        if (highPair) {
            out += text[i];
            out += text[++i];
        } else if (QChar::isSurrogate(u)) {
            out += QStringLiteral("%u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        } else if (u < 0x20 || u == 0x7F || u == '%' || u == '"' || u == ',' || u == ';' || u == '\\' || u == '=') {
            out += QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        } else {
            out += QChar(u);
        }
    }
    return out;
}

QString UnescapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('%')) {
            out += text[i];
            continue;
        }
        bool ok = false;
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('u')) {
            out += QChar(char16_t(text.mid(i + 2, 4).toUInt(&ok, 16)));
            i += 5;
        } else {
            out += QChar(char16_t(text.mid(i + 1, 2).toUInt(&ok, 16)));
            i += 2;
        }
    }
    return out;
}

const char* TypeTag(RegDataType type)
{
    switch (type) {
    case RegDataType::String: return "sz:";
    case RegDataType::Integer: return "dword:";
    case RegDataType::Double: return "double:";
    case RegDataType::Binary: return "hex:";
    case RegDataType::None: break;
    }
    return "";
}

QString NormalisedKeyPath(const QString& key)
{
    QStringList parts;
    const QStringList raw = key.split(QLatin1Char('\\'));
    for (const QString& part : raw)
        if (!part.isEmpty())
            parts << part.toLower();
    return parts.join(QLatin1Char('\\'));
}

// The settings hold what the user typed, a proxy password among it: the
// folder is the user's alone (0700) and so is the file (0600), whatever the
// umask, and a folder or file an earlier version left open is closed up.
// The file is made before the first write because the settings store keeps
// the permissions of the file it replaces.
void MakePrivate(const QString& fileName)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).path());
    const QByteArray file = QFile::encodeName(fileName);
    QDir().mkpath(QFileInfo(fileName).path());
    struct stat info {};
    if (::stat(folder.constData(), &info) == 0 && (info.st_mode & 077) != 0)
        ::chmod(folder.constData(), info.st_mode & 0700);
    if (::stat(file.constData(), &info) != 0) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    } else if ((info.st_mode & 077) != 0) {
        ::chmod(file.constData(), info.st_mode & 0600);
    }
}

[[noreturn]] void RaiseGetFailed(const QString& name)
{
    throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
}

[[noreturn]] void RaiseSetFailed(const QString& name, const QString& fileName = QString(), const QString& reason = QString())
{
    throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name), fileName, reason);
}

// Writes the settings file, which QSettings does whole (beside the old one,
// then renamed), or raises the set failure of Name. QSettings keeps the
// system's reason to itself: what the failing call left in errno is that
// reason (a lock or temporary file that could not be made or filled beside
// the store), read before anything else can change it.
void SyncOrRaise(QSettings& settings, const QString& name)
{
    errno = 0;
    settings.sync();
    const int error = errno;
    if (settings.status() == QSettings::NoError)
        return;
    RaiseSetFailed(name, settings.fileName(), error ? SystemErrorText(error) : QString());
}

} // namespace

void Registry::SetFolder(const QString& folder)
{
    QMutexLocker lock(&folderMutex);
    registryFolder = folder;
}

QString Registry::Folder()
{
    QMutexLocker lock(&folderMutex);
    if (!registryFolder.isEmpty())
        return registryFolder;
    return UserConfigFolder() + QStringLiteral("QEL");
}

Registry::Registry(RegistryHive hive)
    : hive_(hive), settings_(std::make_unique<QSettings>(Folder() + QLatin1Char('/') + HiveFileName(hive), QSettings::IniFormat))
{
}

Registry::~Registry() = default;

QString Registry::AbsolutePath(const QString& key) const
{
    const bool relative = !key.startsWith(QLatin1Char('\\'));
    const QString path = NormalisedKeyPath(key);
    if (relative && keyOpen_ && !currentPath_.isEmpty())
        return path.isEmpty() ? currentPath_ : currentPath_ + QLatin1Char('\\') + path;
    return path;
}

QString Registry::GroupOf(const QString& path) const
{
    QStringList groups;
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        groups << EscapeName(part);
    return groups.join(QLatin1Char('/'));
}

bool Registry::EnsureKey(const QString& path)
{
    if (hive_ == RegistryHive::LocalMachine)
        return false;
    MakePrivate(settings_->fileName());
    // Every key on the way gets its marker, as the registry creates the
    // intermediate keys of a path.
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString partial;
    for (const QString& part : parts) {
        partial = partial.isEmpty() ? part : partial + QLatin1Char('\\') + part;
        const QString marker = GroupOf(partial) + QLatin1Char('/') + kKeyMarker;
        if (!settings_->contains(marker))
            settings_->setValue(marker, QString());
    }
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool Registry::KeyExists(const QString& key) const
{
    const QString path = AbsolutePath(key);
    if (path.isEmpty())
        return true;
    return settings_->contains(GroupOf(path) + QLatin1Char('/') + kKeyMarker);
}

bool Registry::OpenKey(const QString& key, bool canCreate)
{
    const QString path = AbsolutePath(key);
    settings_->sync();
    if (!KeyExists(QLatin1Char('\\') + path)) {
        if (!canCreate || !EnsureKey(path))
            return false;
    }
    currentPath_ = path;
    keyOpen_ = true;
    readOnly_ = hive_ == RegistryHive::LocalMachine;
    return true;
}

bool Registry::IsOpenAt(const QString& key) const
{
    return keyOpen_ && currentPath_ == NormalisedKeyPath(key);
}

bool Registry::OpenKeyReadOnly(const QString& key)
{
    const QString path = AbsolutePath(key);
    settings_->sync();
    if (!KeyExists(QLatin1Char('\\') + path))
        return false;
    currentPath_ = path;
    keyOpen_ = true;
    readOnly_ = true;
    return true;
}

void Registry::CloseKey()
{
    settings_->sync();
    currentPath_.clear();
    keyOpen_ = false;
    readOnly_ = false;
}

bool Registry::DeleteKey(const QString& key)
{
    if (hive_ == RegistryHive::LocalMachine)
        return false;
    const QString path = AbsolutePath(key);
    if (path.isEmpty() || !KeyExists(QLatin1Char('\\') + path))
        return false;
    MakePrivate(settings_->fileName());
    settings_->remove(GroupOf(path));
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

QStringList Registry::GetKeyNames() const
{
    settings_->beginGroup(GroupOf(currentPath_));
    QStringList names = settings_->childGroups();
    settings_->endGroup();
    for (QString& name : names)
        name = UnescapeName(name);
    return names;
}

QStringList Registry::GetValueNames() const
{
    settings_->beginGroup(GroupOf(currentPath_));
    QStringList keys = settings_->childKeys();
    settings_->endGroup();
    QStringList names;
    for (const QString& key : keys)
        if (key != kKeyMarker)
            names << UnescapeName(key);
    return names;
}

Registry::Stored Registry::ReadStored(const QString& name) const
{
    const QString group = GroupOf(currentPath_);
    const QString key = (group.isEmpty() ? QString() : group + QLatin1Char('/')) + EscapeName(name);
    const QVariant raw = settings_->value(key);
    Stored stored;
    if (!raw.isValid())
        return stored;
    const QString text = raw.toString();
    for (RegDataType type : {RegDataType::String, RegDataType::Integer, RegDataType::Double, RegDataType::Binary}) {
        const QLatin1String tag(TypeTag(type));
        if (text.startsWith(tag)) {
            stored.type = type;
            stored.payload = text.mid(tag.size());
            return stored;
        }
    }
    // A value written by hand without a type tag reads as a string.
    stored.type = RegDataType::String;
    stored.payload = EscapeText(text);
    return stored;
}

void Registry::WriteStored(const QString& name, RegDataType type, const QString& payload)
{
    if (readOnly_ || hive_ == RegistryHive::LocalMachine)
        RaiseSetFailed(name);
    const QString group = GroupOf(currentPath_);
    const QString key = (group.isEmpty() ? QString() : group + QLatin1Char('/')) + EscapeName(name);
    MakePrivate(settings_->fileName());
    settings_->setValue(key, QLatin1String(TypeTag(type)) + payload);
    SyncOrRaise(*settings_, name);
}

Registry::Stored Registry::ExpectStored(const QString& name, RegDataType type) const
{
    const Stored stored = ReadStored(name);
    if (stored.type == RegDataType::None)
        RaiseGetFailed(name);
    if (stored.type != type)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return stored;
}

bool Registry::ValueExists(const QString& name) const
{
    return ReadStored(name).type != RegDataType::None;
}

RegDataType Registry::GetDataType(const QString& name) const
{
    return ReadStored(name).type;
}

bool Registry::DeleteValue(const QString& name)
{
    if (readOnly_ || hive_ == RegistryHive::LocalMachine || !ValueExists(name))
        return false;
    const QString group = GroupOf(currentPath_);
    MakePrivate(settings_->fileName());
    settings_->remove((group.isEmpty() ? QString() : group + QLatin1Char('/')) + EscapeName(name));
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

QString Registry::ReadString(const QString& name) const
{
    const Stored stored = ReadStored(name);
    if (stored.type == RegDataType::None)
        return QString();
    if (stored.type != RegDataType::String)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return UnescapeText(stored.payload);
}

int Registry::ReadInteger(const QString& name) const
{
    return ExpectStored(name, RegDataType::Integer).payload.toInt();
}

bool Registry::ReadBool(const QString& name) const
{
    return ReadInteger(name) != 0;
}

double Registry::ReadFloat(const QString& name) const
{
    const QByteArray text = ExpectStored(name, RegDataType::Double).payload.toLatin1();
    double value = 0;
    const auto result = std::from_chars(text.constData(), text.constData() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.constData() + text.size())
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value;
}

QByteArray Registry::ReadBinaryData(const QString& name) const
{
    return QByteArray::fromHex(ExpectStored(name, RegDataType::Binary).payload.toLatin1());
}

void Registry::WriteString(const QString& name, const QString& value)
{
    WriteStored(name, RegDataType::String, EscapeText(value));
}

void Registry::WriteInteger(const QString& name, int value)
{
    WriteStored(name, RegDataType::Integer, QString::number(value));
}

void Registry::WriteBool(const QString& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

void Registry::WriteFloat(const QString& name, double value)
{
    // The shortest text that reads back to the same bits (signed zero and
    // infinities included), whatever the locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    WriteStored(name, RegDataType::Double, QString::fromLatin1(buffer, result.ptr - buffer));
}

void Registry::WriteBinaryData(const QString& name, const QByteArray& value)
{
    WriteStored(name, RegDataType::Binary, QString::fromLatin1(value.toHex()));
}
