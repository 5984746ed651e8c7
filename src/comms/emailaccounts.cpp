/*
 * Reads and writes the user's SMTP account records. Each record is serialised field by field and
 * XOR-scrambled with a key stream that restarts for every record, and the records are stored back
 * to back. FindAccountFile searches a fixed series of folders and names, and only the last match,
 * the program-named ".ema" file, is read as the older format. ReadAccountFile cuts the bytes into
 * records of that format's size. WriteAccountFile always writes the current format to the backup
 * folder, through a temporary file that is renamed over the old one.
 */
#include "emailaccounts.h"

#include "foundation/datafiles.h"
#include "foundation/settingskeys.h"
#include "platform/cp1252.h"
#include "platform/exceptions.h"
#include "platform/pathcase.h"
#include "platform/regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These are the seed and factor of the key stream; changing either makes every existing account
// file unreadable.
constexpr uint32_t kScrambleSeed = 731569026u;
constexpr uint32_t kScrambleFactor = 134775813u;
const QString kAccountFileName = QStringLiteral("info.ema");

// The maker's program folders recorded under the platform key, in the
// order they are searched.
struct TProgramFolderSetting {
    const TSetting<QString>& setting;
    // Adds the "PL" subfolder to the recorded folder; only Location has this.
    bool withPL;
};
const TProgramFolderSetting kFolderSettings[] = {
    {Setting::Location, true},     {Setting::KwilDir, false},     {Setting::NubelaDir, false},
    {Setting::VeridUriDir, false}, {Setting::RavizAziDir, false}, {Setting::ZudodIdaDir, false},
    {Setting::DurodAveDir, false},
};

// A program's own file in its folder: "KwilDir" gives "Kwil" + Suffix.
QString ProgramFileName(const TSetting<QString>& setting, const QString& suffix)
{
    QString name = setting.Name();
    // The first "dir", in any letter case, is removed wherever it stands: "NubelaDir" with "1.ema"
    // gives "Nubela1.ema".
    const qsizetype dir = name.indexOf(QLatin1String("dir"), 0, Qt::CaseInsensitive);
    if (dir >= 0)
        name.remove(dir, 3);
    return name + suffix;
}

// The files named after the programs, with Suffix ("1.ema" or ".ema").
QString FindProgramNamedFile(const QString& suffix)
{
    // The running program's own base name comes first and is looked for in the program's data
    // folder.
    const QString own =
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + suffix;
    if (const QString found = FindFileInFolder(DataPath(QString()), own, false); !found.isEmpty())
        return found;
    for (const TProgramFolderSetting& folder : kFolderSettings) {
        // Location is searched only for info.ema, not for a program-named file.
        if (&folder.setting == &Setting::Location)
            continue;
        const QString found = FindFileInFolder(folder.setting.Read(), ProgramFileName(folder.setting, suffix), false);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Creates Folder and its missing parents for this user only.
bool MakeUserOnlyFolder(const QString& folder)
{
    // mkpath also succeeds when the folder already exists, so an existing folder is still set to
    // 0700 below.
    if (!QDir().mkpath(folder))
        return false;
    // The accounts hold passwords: nobody else may list or enter the folder.
    return ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

[[noreturn]] void RaiseCreateError(const QString& path, int error)
{
    // Appends the system's text for Error after the path, e.g. EACCES gives "... info.ema.
    // Permission denied".
    throw EFCreateError(QStringLiteral("Error creating file: ") + path + QStringLiteral(".  ") +
                        QString::fromLocal8Bit(strerror(error)));
}

} // namespace

void ScrambleAccountRecord(char* data, int size)
{
    // The stream restarts from the seed on every call, so byte i of every record meets the same
    // key. A record must therefore be scrambled on its own, never the whole file as one block.
    uint32_t s = kScrambleSeed;
    for (int i = 0; i < size; ++i) {
        s = s * kScrambleFactor + 1u;
        // (s · 255) >> 32 lies in 0..254, so each key byte is 1..255 and every byte is changed.
        const auto k = uint8_t(((uint64_t(s) * 255u) >> 32) + 1u);
        data[i] = char(uint8_t(data[i]) ^ k);
    }
}

QByteArray EncodeAccountRecord(const TEmailAccountRec& rec)
{
    ByteWriter out;
    // The field order here and in DecodeAccountRecord is the file's layout, so both must change
    // together.
    rec.displayName.Write(out);
    rec.email.Write(out);
    rec.server.Write(out);
    rec.userName.Write(out);
    rec.password.Write(out);
    out.U8(rec.selected);
    out.U8(rec.authRequired);
    QByteArray bytes = out.Bytes();
    ScrambleAccountRecord(bytes.data(), int(bytes.size()));
    return bytes;
}

TEmailAccountRec DecodeAccountRecord(const QByteArray& stored)
{
    // Copied because unscrambling works in place and Stored is const.
    QByteArray bytes = stored;
    ScrambleAccountRecord(bytes.data(), int(bytes.size()));
    ByteReader in(bytes);
    TEmailAccountRec rec;
    rec.displayName.Read(in);
    rec.email.Read(in);
    rec.server.Read(in);
    rec.userName.Read(in);
    rec.password.Read(in);
    // Any non-zero byte becomes 1.
    rec.selected = in.U8() != 0 ? 1 : 0;
    // The size test comes first, so a 456-byte record, which ends after the selected flag, is
    // never read past and gets authRequired 0.
    rec.authRequired = bytes.size() >= kEmailAccountRecSize && in.U8() != 0 ? 1 : 0;
    return rec;
}

bool PasswordFits(const QString& password)
{
    // size() counts UTF-16 code units; a password of 51 characters is refused rather than cut to
    // 50.
    if (password.size() > kAccountPasswordLimit)
        return false;
    return std::all_of(password.cbegin(), password.cend(), [](QChar c) { return CharFitsCp1252(c); });
}

void MarkSelected(TEmailAccounts& accounts, int index)
{
    // An index outside 0..Count-1, e.g. -1, clears every flag.
    for (int i = 0; i < accounts.Count(); ++i)
        accounts.Rec(i)->selected = i == index ? 1 : 0;
}

QString FindFileInFolder(const QString& folder, const QString& name, bool withPL)
{
    // A setting of only blanks counts as empty, so an unset folder is never taken as the current
    // directory.
    if (folder.trimmed().isEmpty())
        return {};
    QString path = QDir::cleanPath(ToSlashes(folder));
    if (withPL)
        path += QStringLiteral("/PL");
    // ResolvePathCase matches folder and name to the letter case found on disk.
    path = ResolvePathCase(QDir(path).absoluteFilePath(name));
    // isFile leaves out a folder of that name.
    return QFileInfo(path).isFile() ? path : QString();
}

TAccountFileLocation FindAccountFile()
{
    // The backup folder's info.ema comes before every older place, so once written anew it is the
    // one that is read.
    if (const QString backup = BackupFolder(QStringLiteral("PL")); !backup.isEmpty()) {
        if (const QString found = FindFileInFolder(backup, kAccountFileName, false); !found.isEmpty())
            return {found, false};
    }
    if (const QString found = FindFileInFolder(DataPath(QString()), kAccountFileName, false); !found.isEmpty())
        return {found, false};
    for (const TProgramFolderSetting& folder : kFolderSettings) {
        const QString found = FindFileInFolder(folder.setting.Read(), kAccountFileName, folder.withPL);
        if (!found.isEmpty())
            return {found, false};
    }
    if (const QString found = FindProgramNamedFile(QStringLiteral("1.ema")); !found.isEmpty())
        return {found, false};
    // Only this last, program-named ".ema" file holds the older 456-byte records.
    if (const QString found = FindProgramNamedFile(QStringLiteral(".ema")); !found.isEmpty())
        return {found, true};
    return {};
}

void ReadAccountFile(const TAccountFileLocation& file, TEmailAccounts& accounts)
{
    QFile in;
    const TFileOpening opening = OpenRegularFile(in, file.path);
    RaiseIfNoRegularFile(opening, file.path);
    if (!opening.Opened())
        throw EFOpenError(QStringLiteral("Error opening file: ") + file.path);
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw EReadError(QStringLiteral("Error reading from the file: ") + file.path);
    const int recSize = file.oldFormat ? kOldEmailAccountRecSize : kEmailAccountRecSize;
    // For example, 1000 bytes of 457-byte records give records at 0 and 457, and the 86 bytes left
    // over are ignored.
    for (qsizetype at = 0; at + recSize <= bytes.size(); at += recSize)
        accounts.Add(DecodeAccountRecord(bytes.mid(at, recSize)));
}

QString AccountFilePath()
{
    const QString folder = BackupFolder(QStringLiteral("PL"));
    // No backup folder means no path, and WriteAccountFile then raises.
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + kAccountFileName;
}

QString WriteAccountFile(const TEmailAccounts& accounts)
{
    const QString path = AccountFilePath();
    if (path.isEmpty())
        throw EFCreateError(QStringLiteral("Error creating file: ") + kAccountFileName);
    const QString folder = QFileInfo(path).absolutePath();
    if (!MakeUserOnlyFolder(folder))
        RaiseCreateError(path, errno);

    QByteArray bytes;
    for (int i = 0; i < accounts.Count(); ++i)
        bytes += EncodeAccountRecord(*accounts.Rec(i));

    // mkstemp makes the file 0600 from its first byte on.
    QByteArray temp = QFile::encodeName(path) + ".XXXXXX";
    // The temporary file sits beside the target, so the rename stays within one file system and
    // replaces the old file in one step.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        RaiseCreateError(path, errno);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        // A write cut short by a signal is tried again; a write of 0 bytes or any other error ends
        // the loop with the file incomplete.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const int error = written == bytes.size() ? 0 : errno;
    // fsync before the rename puts the new bytes on disk before they replace the old file.
    const bool complete = error == 0 && ::fsync(fd) == 0;
    // errno is taken before close, which may overwrite it.
    const int syncError = complete ? 0 : (error ? error : errno);
    ::close(fd);
    if (!complete || ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        // When the data was complete, the failure is the rename's errno, read before unlink can
        // change it.
        const int failure = complete ? errno : syncError;
        ::unlink(temp.constData());
        RaiseCreateError(path, failure);
    }
    return path;
}
