/*
 * Implements the shared file services. DataPath resolves names below the executable's folder or an
 * override set by SetDataPathFolder. The block routines and copies read through TMyFileStream and
 * write a whole replacement file, and block failures become a warning box. The unique-name and
 * write-test routines probe the folder with stat and open before choosing or creating a name. The
 * drive helpers map letters to mounted volumes.
 */
#include "datafiles.h"

#include "messagedialog.h"
#include "myfilestream.h"
#include "outputfile.h"
#include "platform/pathcase.h"
#include "platform/userfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Guards dataFolderOverride only, so a DataPath on another thread never reads a half-assigned
// folder.
QMutex folderMutex;
QString dataFolderOverride;

QString ExecutableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without a QCoreApplication the executable's folder comes from the /proc/self/exe link, which
    // names the running program.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

// After ToSlashes, adds one "/" only when missing, so "a/b" and "a/b/" both give "a/b/"; an empty
// folder stays empty.
QString WithTrailingSlash(QString folder)
{
    folder = ToSlashes(folder);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// stat follows links, so a link to a regular file counts as one; a missing path or a folder gives
// false.
bool IsRegularFile(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

void SetDataPathFolder(const QString& folder)
{
    // Made absolute now: a file dialog or help page may change the current
    // folder later, and every data file must still be found where it was.
    const QString absolute = folder.isEmpty() ? QString() : QDir(ToSlashes(folder)).absolutePath();
    QMutexLocker lock(&folderMutex);
    dataFolderOverride = absolute;
}

QString DataPath(const QString& name, bool excludeTrailingDelimiter)
{
    QString folder;
    {
        QMutexLocker lock(&folderMutex);
        // Copied under the lock, which is released before the path work.
        folder = dataFolderOverride;
    }
    if (folder.isEmpty())
        folder = ExecutableFolder();
    // Trailing slashes are stripped but a lone "/" is kept, so "/opt/app//" becomes "/opt/app"
    // before ResolveBelow adds the name.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    QString result = ResolveBelow(folder, name);
    // Cuts one "/" only, and never turns the root "/" into an empty string.
    if (excludeTrailingDelimiter && result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

QString ShellFolderPath(ShellFolderId folderId)
{
    switch (folderId) {
    // Only the application-data id is handled; any other value falls through to an empty path.
    case CSIDL_APPDATA: return UserAppDataFolder();
    }
    return {};
}

QString BackupFolder(const QString& sub)
{
    const QString appData = ShellFolderPath(CSIDL_APPDATA);
    if (appData.isEmpty())
        return {};
    return appData + QStringLiteral("Qel Brenmoor/backup/") + ToSlashes(sub);
}

bool BackupCopy(const QString& fileName, const QString& sub)
{
    const QString folder = BackupFolder(sub);
    // mkpath also succeeds for a folder that exists already, so a repeated backup reuses it.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    try {
        // raiseErrors is false, so stream failures come back as false; the catch turns any
        // Exception that still escapes into false too.
        return CopyFileByStreams(fileName, WithTrailingSlash(folder) + QFileInfo(fileName).fileName(), false);
    } catch (const Exception&) {
        return false;
    }
}

void ShowStreamErrorDialog(const std::exception& error, const QString& fileName)
{
    QString text;
    // The first matching class picks the message; an error of any other class shows nothing and
    // returns.
    if (dynamic_cast<const EWriteError*>(&error))
        text = QStringLiteral("Error writing data to file: ");
    else if (dynamic_cast<const EFOpenError*>(&error))
        text = QStringLiteral("Error opening file: ");
    else if (dynamic_cast<const EFCreateError*>(&error))
        text = QStringLiteral("Error creating file: ");
    else if (dynamic_cast<const EReadError*>(&error))
        text = QStringLiteral("Error reading data from file: ");
    else
        return;
    // The system's reason, where there is one, says what to do about it.
    const QString& reason = static_cast<const EStreamError&>(error).Reason();
    // With a reason the text reads "Error opening file: /d/a.dat.  <reason>", otherwise it ends
    // with the name.
    if (!reason.isEmpty())
        text += fileName + QStringLiteral(".  ") + reason;
    else
        text += fileName;
    MessageDialog(QString(), text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

bool ReadFileBlock(const QString& fileName, void* buffer, uint16_t count, int offset)
{
    try {
        // Any EStreamError from opening, seeking or reading becomes the warning and false; other
        // exceptions go on to the caller.
        TMyFileStream stream(fileName, fmOpenRead);
        stream.Seek(offset, TSeekOrigin::soBeginning);
        stream.ReadBuffer(buffer, count);
        return true;
    } catch (const EStreamError& e) {
        ShowStreamErrorDialog(e, fileName);
        return false;
    }
}

bool WriteFileBlock(const QString& fileName, const void* buffer, uint16_t count, int offset)
{
    // The file with the block put in is written whole beside the old one
    // and takes its place only when complete: written in place, a full disk
    // would leave an empty new file, or an old one cut short.
    try {
        QByteArray bytes;
        // A missing file starts from no bytes, so the write creates it.
        if (QFileInfo::exists(fileName)) {
            TMyFileStream old(fileName, fmOpenRead);
            bytes.resize(old.Size());
            old.ReadBuffer(bytes.data(), bytes.size());
        }
        // Summed in qsizetype so offset plus count cannot overflow int. The gap is zero-filled:
        // offset 10 and count 4 on a 6-byte file append 8 zeros, making 14 bytes, with bytes 6 to
        // 9 zero.
        const qsizetype end = qsizetype(offset) + count;
        if (bytes.size() < end)
            bytes.append(QByteArray(end - bytes.size(), '\0'));
        // Replaces exactly count bytes with count bytes, so the size set above stays.
        bytes.replace(offset, count, QByteArray(static_cast<const char*>(buffer), count));
        SaveOutputFile(fileName, bytes);
        return true;
    } catch (const EStreamError& e) {
        ShowStreamErrorDialog(e, fileName);
        return false;
    }
}

bool CopyFileByStreams(const QString& sourceName, const QString& destName, bool raiseErrors)
{
    try {
        TMyFileStream source(sourceName, fmOpenRead);
        // Nothing reaches destName until Commit, so an exception in the loop leaves the old
        // destination as it was.
        TOutputFile dest(destName);
        const int64_t size = source.Size();
        // One 64 KiB buffer is reused for every read: a 150000-byte file is read as 65536, 65536
        // and 18928 bytes.
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        for (int64_t copied = 0; copied < size;) {
            const int64_t n = std::min<int64_t>(chunk.size(), size - copied);
            source.ReadBuffer(chunk.data(), n);
            dest.Device().write(chunk.constData(), n);
            copied += n;
        }
        dest.Commit();
        return true;
    } catch (const EStreamError&) {
        // Only stream errors are caught here; raiseErrors decides whether they reach the caller.
        if (raiseErrors)
            throw;
        return false;
    }
}

int64_t FileSizeByName(const QString& path)
{
    const QString slashed = ToSlashes(path);
    const QFileInfo info(slashed);
    const QString pattern = info.fileName();
    QString match;
    if (pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?'))) {
        QDir folder(ResolvePathCase(info.absolutePath()));
        const QStringList names = folder.entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        if (names.isEmpty())
            return 0;
        match = folder.filePath(names.first());
    } else {
        // A relative path without wildcards is used as given, with no case resolution.
        match = info.isAbsolute() ? ResolvePathCase(slashed) : slashed;
    }
    struct stat st;
    // A missing entry or a folder gives 0, the same as no match.
    if (::stat(QFile::encodeName(match).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return 0;
    return st.st_size;
}

QString ReplaceFileQuestion(const QString& fileName)
{
    return fileName + QStringLiteral(" already exists.\rDo you want to replace it?");
}

void UniqueFileName(QString& name, const QString& folder)
{
    if (name.isEmpty())
        return;
    // An empty folder means the current one.
    const QString base = folder.isEmpty() ? QStringLiteral(".") : WithTrailingSlash(folder);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The number goes before the last dot, or at the end when there is none: "Report.tar.gz" tries
    // "Report.tar2.gz", and "notes" tries "notes2".
    const int insertAt = dot < 0 ? name.size() : dot;
    QString candidate = name;
    // Each candidate is built from the original name, so counters never pile up (Report3.pdf
    // follows Report2.pdf, not Report23.pdf). Only regular files block a name, so a folder of that
    // name does not.
    for (int counter = 2; IsRegularFile(ResolveBelow(base, candidate)); ++counter)
        candidate = name.left(insertAt) + QString::number(counter) + name.mid(insertAt);
    name = candidate;
}

void UniqueFileNames(QStringList& names, const QString& folder)
{
    // Each name is checked alone against the folder, so two equal free names in the list both stay
    // unchanged.
    for (QString& name : names)
        UniqueFileName(name, folder);
}

bool DataFolderWriteTest()
{
    const QString folder = DataPath(QString());
    // The drive test runs first, so a drive letter that is not ready fails before any file is
    // opened.
    return PathDriveReady(folder) && FolderWriteTest(folder);
}

bool FolderWriteTest(const QString& folder)
{
    QString path = ToSlashes(folder);
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // A file of its own, under a name nobody can have taken before: a folder
    // others may write into (the runtime folder, the one above the program)
    // may hold a link under any fixed name, and opening through it would
    // empty whatever file it points at. O_EXCL opens no file that is
    // already there, a link least of all.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // A random 32-bit value written as eight zero-padded hex digits. A name already taken is
        // retried, up to 16 tries, and any other open failure ends the test with false.
        const QString name = path + QStringLiteral("_test_%1.@@@").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                       QLatin1Char('0'));
        const QByteArray native = QFile::encodeName(name);
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // Only the file made here is erased, not whatever took its name
        // since.
        struct stat made {}, named {};
        // Compares the device and inode of the open descriptor with what the name now points at.
        // lstat does not follow a link, so a replaced name does not match.
        const bool ours = ::fstat(fd, &made) == 0 && ::lstat(native.constData(), &named) == 0 &&
                          made.st_dev == named.st_dev && made.st_ino == named.st_ino;
        // Closed before the unlink; a failed close still fails the test, even when the file was
        // erased.
        const bool closed = ::close(fd) == 0;
        return ours && ::unlink(native.constData()) == 0 && closed;
    }
    return false;
}

bool DriveReady(QChar letter)
{
    const QChar upper = letter.toUpper();
    // Checked after upper-casing, so "c" and "C" are the same drive; anything outside A to Z
    // throws instead of returning false.
    if (upper < QLatin1Char('A') || upper > QLatin1Char('Z'))
        throw EConvertError(QStringLiteral("Not a valid drive ID"));
    const std::optional<Volume> volume = VolumeOfDrive(upper);
    // A letter with no volume, or a volume not marked ready, is not ready; otherwise statvfs must
    // also succeed on its root.
    if (!volume || !volume->ready)
        return false;
    struct statvfs vfs;
    return ::statvfs(QFile::encodeName(volume->rootPath).constData(), &vfs) == 0;
}

bool PathDriveReady(const QString& path)
{
    // Only a path starting with an ASCII letter and ":" names a drive; "/home/x" or a relative
    // path counts as ready.
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() && path[0].unicode() < 128)
        return DriveReady(path[0]);
    return true;
}

TDriveType DriveTypeOf(QChar letter)
{
    const std::optional<Volume> volume = VolumeOfDrive(letter.toUpper());
    // A letter with no volume reports dtNoRootDir.
    return volume ? DriveTypeOfVolume(*volume) : TDriveType::dtNoRootDir;
}

QStringList ReadyDriveRoots(QChar first, const QList<TDriveType>& types)
{
    QStringList roots;
    // Runs from First, upper-cased, through Z, so a lower-case first letter works too and a First
    // past Z gives an empty list.
    for (char16_t letter = first.toUpper().unicode(); letter <= u'Z'; ++letter) {
        if (!types.contains(DriveTypeOf(QChar(letter))) || !DriveReady(QChar(letter)))
            continue;
        // Looked up again for its root; the two checks above already found this volume.
        QString root = VolumeOfDrive(QChar(letter))->rootPath;
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        roots << root;
    }
    return roots;
}
