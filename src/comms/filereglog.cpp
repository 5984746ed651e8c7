/*
 * Builds the lines of the support log from desktop entries, folder listings and the maker's
 * settings keys, then saves them as UTF-8 text with CR LF line ends. Callers gather the inputs
 * first: ShortcutFolders and ScanShortcuts give the shortcut lines, and ListFolderFiles fills the
 * two file lists. FileRegLogLines then lays out the five sections, calling WriteFileTable for each
 * file list and DumpRegistryKey for the user hive and then the machine hive. The helpers in the
 * anonymous namespace format single entries: FileLineOf for a file, and ValueData with HexBytes
 * for a setting's data, while IsSecretSettingName decides which values are masked before they are
 * written.
 */
#include "filereglog.h"

#include "settingskeys.h"

#include "foundation/outputfile.h"
#include "foundation/shellexec.h"
#include "foundation/systemservices.h"
#include "foundation/textformat.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The maker's programs as their desktop entries name them: up to five name
// prefixes, the two-letter key a selection names the row by, and the
// program file the entry must start. The data library's two programs share
// one key.
struct TShortcutRow {
    // Unused slots hold nullptr; NameHasPrefix skips null and empty prefixes, so a row needs only
    // as many as it uses.
    std::array<const char*, 5> prefixes;
    // ScanShortcuts matches this as a substring of the lowercased selection, so one occurrence of
    // a shared key picks every row that carries it.
    const char* key;
    // Compared as a prefix of the target's file name in any letter case, so a target whose name
    // only begins with these letters still counts.
    const char* programFile;
};

// Within one folder, ScanShortcuts reports matches in this row order. AllShortcutKeys also lists
// the keys in this order, so the shared key appears twice in its text.
const std::array<TShortcutRow, 8> kShortcutTable{{
    {{"Qel's Duvizazo Raveriv", "Duvizazo Raveriv", "Qel Platform", nullptr, nullptr}, "pl", "qel"},
    {{"Qel Update", "QelUpdate", nullptr, nullptr, nullptr}, "pl", "qelupdate"},
    {{"Zentrimo", nullptr, nullptr, nullptr, nullptr}, "zd", "zentrimo"},
    {{"Zudodida", "Pelto", nullptr, nullptr, nullptr}, "zu", "zudodida"},
    {{"Kwil", nullptr, nullptr, nullptr, nullptr}, "kw", "kwil"},
    {{"Nubela", nullptr, nullptr, nullptr, nullptr}, "nb", "nubela"},
    {{"Ravizazi", nullptr, nullptr, nullptr, nullptr}, "rv", "ravizazi"},
    {{"Durodave", nullptr, nullptr, nullptr, nullptr}, "dv", "durodave"},
}};

// The glob in ScanShortcuts and the chopping of matched names both use this one constant, so the
// part removed is always the part that was matched.
const QString kDesktopSuffix = QStringLiteral(".desktop");
// Replaces only non-empty secret values; an empty secret stays empty, so the log shows no data
// rather than a mask.
const QString kMasked = QStringLiteral("********");

// The registry's data buffer: values longer than this show no data.
constexpr int kValueBufferBytes = 1001;

// True as soon as any present prefix starts the name, ignoring letter case; a row whose prefixes
// are all null never matches.
bool NameHasPrefix(const QString& name, const TShortcutRow& row)
{
    for (const char* prefix : row.prefixes)
        if (prefix && *prefix && name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    return false;
}

// The C locale keeps the month order and the am/pm text the same on every machine. "R" means the
// current user cannot write the file, "H" means the name starts with a dot, and only files with
// execute permission are asked for a version.
TFileLine FileLineOf(const QFileInfo& file)
{
    TFileLine line;
    line.folder = file.absolutePath() + QLatin1Char('/');
    line.name = file.fileName();
    line.changed = QLocale::c().toString(file.lastModified(), QStringLiteral("MM/dd/yyyy hh:mm:ss ap"));
    line.size = IntToText(1, false, true, file.size());
    if (!file.isWritable())
        line.attributes += QLatin1Char('R');
    if (file.fileName().startsWith(QLatin1Char('.')))
        line.attributes += QLatin1Char('H');
    if (file.isExecutable())
        line.version = VersionText(file.absoluteFilePath());
    return line;
}

// Each byte becomes two upper-case hex digits and a space, so bytes 0x0A and 0xFF give "0A FF "
// with a trailing space. The uint8_t cast keeps bytes above 0x7F from sign-extending into long hex
// text.
QString HexBytes(const QByteArray& bytes)
{
    QString text;
    for (char byte : bytes)
        text += QStringLiteral("%1 ").arg(uint(uint8_t(byte)), 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

// The data of one value as the log writes it; empty for data too long for
// the registry's buffer.
QString ValueData(const Registry& key, const QString& name)
{
    // Each stored type has its own text form; None, and any type not listed, falls through to an
    // empty result.
    switch (key.GetDataType(name)) {
    case RegDataType::String: {
        // The registry's text ends at its first NUL.
        QString text = key.ReadString(name);
        if (const qsizetype end = text.indexOf(QChar(u'\0')); end >= 0)
            text.truncate(end);
        const QByteArray bytes = text.toUtf8();
        // The limit counts UTF-8 bytes after the cut at the NUL: 1000 bytes still show, while 1001
        // or more show nothing.
        if (bytes.size() >= kValueBufferBytes)
            return {};
        // A scrambled text (the remembered cities) holds control characters
        // that would break the log's lines: its bytes are written instead.
        const bool hasControl =
            std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
        return hasControl ? HexBytes(bytes) : text;
    }
    case RegDataType::Integer: {
        // Shown as eight hex digits followed by the decimal value, so 255 becomes "0x000000FF
        // (255)". Through the uint32_t cast, -1 becomes "0xFFFFFFFF (4294967295)".
        const uint32_t value = uint32_t(key.ReadInteger(name));
        return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(8, QLatin1Char('0')) +
               QStringLiteral(" (") + QString::number(value) + QLatin1Char(')');
    }
    case RegDataType::Double: {
        // A number the program writes as a real is 8 bytes of data in the
        // registry it stands in for.
        const double value = key.ReadFloat(name);
        quint64 bits = 0;
        // memcpy takes the double's bit pattern without any conversion, and qToLittleEndian fixes
        // the byte order, so 1.0 is written as "00 00 00 00 00 00 F0 3F " on any host.
        std::memcpy(&bits, &value, sizeof bits);
        char bytes[8];
        qToLittleEndian(bits, bytes);
        return HexBytes(QByteArray(bytes, 8));
    }
    case RegDataType::Binary: {
        const QByteArray bytes = key.ReadBinaryData(name);
        // Binary data is shown up to and including kValueBufferBytes bytes; anything longer shows
        // no data.
        return bytes.size() <= kValueBufferBytes ? HexBytes(bytes) : QString();
    }
    case RegDataType::None: break;
    }
    return {};
}

// Every hive other than CurrentUser is named as the machine hive.
QString HiveName(RegistryHive hive)
{
    return hive == RegistryHive::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER") : QStringLiteral("HKEY_LOCAL_MACHINE");
}

// The heading is written only before the first value, so a key that cannot be opened or holds no
// values adds no lines at all, not even its heading.
void DumpValues(QStringList& out, RegistryHive hive, const QString& keyPath, const QString& heading)
{
    Registry key(hive);
    if (!key.OpenKeyReadOnly(keyPath))
        return;
    bool headed = false;
    const QStringList names = key.GetValueNames();
    for (const QString& name : names) {
        // Masking happens after reading and only when the data is non-empty, so a masked line
        // still tells that a value exists.
        QString data = ValueData(key, name);
        if (IsSecretSettingName(name) && !data.isEmpty())
            data = kMasked;
        if (!headed)
            out << heading;
        headed = true;
        out << QStringLiteral("    ") + PadRight(name + QLatin1Char(' '), 45) + data;
    }
}

} // namespace

// Entries come sorted by name, and hidden and system entries are included. Skipping "." and ".."
// and not entering symlinked folders keeps the recursion from looping. A folder that is missing or
// unreadable gives an empty listing, so it adds nothing.
void ListFolderFiles(QList<TFileLine>& list, const QString& folder, bool recursive)
{
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (recursive && !entry.isSymLink())
                ListFolderFiles(list, entry.absoluteFilePath(), true);
        } else {
            list << FileLineOf(entry);
        }
    }
}

QStringList ShortcutFolders()
{
    QStringList folders{QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)};
    folders << QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    // writableLocation returns an empty string when it knows no desktop, so empty entries are
    // dropped. removeDuplicates keeps the first occurrence, so the desktop stays first.
    folders.removeAll(QString());
    folders.removeDuplicates();
    return folders;
}

QString AllShortcutKeys()
{
    QStringList keys;
    for (const TShortcutRow& row : kShortcutTable)
        keys << QLatin1String(row.key);
    return keys.join(QLatin1Char(' '));
}

// The selection is lowercased before matching, so its keys may be given in any letter case.
// Because matching is by substring, a key that appears inside a longer word also selects its row.
QList<TShortcutLine> ScanShortcuts(const QString& selection, const QStringList& folders)
{
    QList<TShortcutLine> found;
    const QString selected = selection.toLower();
    for (const QString& folder : folders) {
        const QFileInfoList entries =
            QDir(folder).entryInfoList({QLatin1Char('*') + kDesktopSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
        for (const TShortcutRow& row : kShortcutTable) {
            if (!selected.contains(QLatin1String(row.key)))
                continue;
            for (const QFileInfo& entry : entries) {
                const QString name = entry.fileName().chopped(kDesktopSuffix.size());
                if (!NameHasPrefix(name, row))
                    continue;
                const QString target = ResolveShortcutTarget(entry.absoluteFilePath());
                const QString targetName = QFileInfo(target).fileName().trimmed();
                // An entry whose target cannot be read comes back empty and is still listed, so
                // broken shortcuts show up in the log.
                if (targetName.isEmpty() || targetName.startsWith(QLatin1String(row.programFile), Qt::CaseInsensitive))
                    found << TShortcutLine{name, target, entry.absoluteFilePath()};
            }
        }
    }
    return found;
}

// Without quotes the target is the first space-separated word, so "/usr/bin/app --x %U" gives
// "/usr/bin/app", and an empty command gives an empty target. A quoted program may contain spaces:
// "\"/opt/my app/run\" %f" gives "/opt/my app/run". An unclosed quote takes the rest of the line.
QString ResolveShortcutTarget(const QString& path)
{
    const QString command = DesktopEntryCommand(path).trimmed();
    if (!command.startsWith(QLatin1Char('"')))
        return command.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    // A quoted program: up to the closing quote, "\" escaping the next
    // character.
    QString program;
    for (qsizetype i = 1; i < command.size(); ++i) {
        if (command[i] == QLatin1Char('"'))
            break;
        // The bound check keeps a trailing backslash as an ordinary character.
        if (command[i] == QLatin1Char('\\') && i + 1 < command.size())
            ++i;
        program += command[i];
    }
    return program;
}

// The list is taken by value, so sorting it leaves the caller's list untouched.
void WriteFileTable(QStringList& out, QList<TFileLine> list)
{
    // Folders that differ only in letter case stay apart, one after the
    // other, each under its own heading.
    std::stable_sort(list.begin(), list.end(), [](const TFileLine& a, const TFileLine& b) {
        // Folders are compared ignoring case first and then exactly, so "/A/" and "/a/" end up
        // next to each other but in separate groups. stable_sort keeps the input order of names
        // that are equal ignoring case.
        if (const int folder = a.folder.compare(b.folder, Qt::CaseInsensitive))
            return folder < 0;
        if (const int folder = a.folder.compare(b.folder))
            return folder < 0;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    for (qsizetype i = 0; i < list.size(); ++i) {
        const TFileLine& line = list[i];
        // A new heading starts whenever the exact folder text changes, with a blank line before
        // every heading but the first.
        if (i == 0 || line.folder != list[i - 1].folder) {
            if (i > 0)
                out << QString();
            out << QStringLiteral("  ") + line.folder;
        }
        out << QStringLiteral("    ") + PadRight(line.name + QLatin1Char(' '), 35) + line.changed +
                   QStringLiteral("    ") + PadRight(line.size, 15) + line.attributes + QStringLiteral("    ") +
                   line.version;
    }
}

// Each sub-key is rechecked with KeyExists before it is dumped. Lines already appended stay in
// place when an exception stops the walk part-way.
void DumpRegistryKey(QStringList& out, RegistryHive hive, const QString& key)
{
    try {
        Registry root(hive);
        if (!root.OpenKeyReadOnly(key))
            return;
        // The key's own values come last, under the name of an empty sub-key.
        const QStringList names = root.GetKeyNames() << QString();
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString path = key + QLatin1Char('\\') + names[i];
            if (!Registry(hive).KeyExists(path))
                continue;
            // The blank line depends on the position in the list, so a skipped first sub-key still
            // leaves a blank line before the next key.
            if (i > 0)
                out << QString();
            DumpValues(out, hive, path, QStringLiteral("  ") + HiveName(hive) + path);
        }
    } catch (const std::exception&) {
        // What cannot be read stays out of the log.
    }
}

// The "password" test is a substring test in any letter case, so a name like "ProxyPassword2" is
// masked. The service key must match its whole name, ignoring case.
bool IsSecretSettingName(const QString& name)
{
    return name.contains(QLatin1String("password"), Qt::CaseInsensitive) ||
           name.compare(Setting::ActivityServiceKey.Name(), Qt::CaseInsensitive) == 0;
}

// Shortcut lines have the name and the target each padded to 35 columns before the path. The
// registry section dumps the same key path from the user hive and then the machine hive.
QStringList FileRegLogLines(const QList<TShortcutLine>& shortcuts, const QList<TFileLine>& ombrantFiles,
                            const QList<TFileLine>& libraryFiles)
{
    QStringList out{QStringLiteral("*** Shortcuts ***")};
    for (const TShortcutLine& shortcut : shortcuts)
        out << QStringLiteral("  ") + PadRight(shortcut.name, 35) + PadRight(shortcut.target + QLatin1Char(' '), 35) +
                   shortcut.path;
    out << QString() << QStringLiteral("*** Installed Ombrant Files ***");
    WriteFileTable(out, ombrantFiles);
    out << QString() << QStringLiteral("*** Duvizazo Raveriv Files ***");
    WriteFileTable(out, libraryFiles);
    out << QString() << QStringLiteral("*** Registry ***");
    DumpRegistryKey(out, RegistryHive::CurrentUser, MakerKeyPath());
    DumpRegistryKey(out, RegistryHive::LocalMachine, MakerKeyPath());
    out << QString() << QStringLiteral("*** End Log ***");
    return out;
}

// Every line, including the last, is converted to UTF-8 and ends with CR LF before SaveOutputFile
// writes the whole buffer.
void SaveFileRegLog(const QString& fileName, const QStringList& lines)
{
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + "\r\n";
    SaveOutputFile(fileName, text);
}
