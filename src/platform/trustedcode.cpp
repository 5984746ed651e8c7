#include "trustedcode.h"

#include "elfcheck.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString OwnershipProblem(const QString& what, uid_t owner, mode_t mode, uid_t self, bool folder)
{
    if (owner != self && owner != 0)
        return what + QStringLiteral(" belongs to another user.");
    const bool sharedSticky = folder && owner == 0 && (mode & S_ISVTX) != 0;
    if ((mode & (S_IWGRP | S_IWOTH)) != 0 && !sharedSticky)
        return what + QStringLiteral(" may be changed by other users.");
    return {};
}

namespace {

QString DescriptorPathOf(int descriptor)
{
    return QStringLiteral("/proc/self/fd/") + QString::number(descriptor);
}

// Where the open file lies now, as the system names it; empty when it
// cannot tell.
QString PathOfDescriptor(int descriptor)
{
    const QString target = QFileInfo(DescriptorPathOf(descriptor)).symLinkTarget();
    return target.startsWith(QLatin1Char('/')) ? target : QString();
}

QString ParentFolder(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Folder and every folder above it, up to the root: each a folder (not a
// link to one) that OwnershipProblem finds fit.
QString FolderChainProblem(QString folder)
{
    for (;;) {
        const QString what = QStringLiteral("The folder ") + folder;
        struct stat info {};
        if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
            return what + QStringLiteral(" cannot be read.");
        if (!S_ISDIR(info.st_mode))
            return what + QStringLiteral(" is no folder.");
        if (QString problem = OwnershipProblem(what, info.st_uid, info.st_mode, ::geteuid(), true); !problem.isEmpty())
            return problem;
        if (folder == QLatin1String("/"))
            return {};
        folder = ParentFolder(folder);
    }
}

// Symbolic links followed one after another before the name counts as
// going round in circles, as the system counts them.
constexpr int kMostLinksFollowed = 40;

QString LinkTarget(const QString& link)
{
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), target.data(), size_t(target.size()));
    if (n <= 0 || n >= target.size())
        return {};
    target.truncate(n);
    return QFile::decodeName(target);
}

// Follows Name one part after another, as the system does when it opens
// it, and checks every symbolic link on the way: the link must be the
// user's or root's, and the folder that holds it must pass FolderChainProblem
// like the file's own folders, since whoever may change the link, or put
// another in its place, chooses the file the name leads to. Resolved gets
// where the name leads.
QString LinkChainProblem(const QString& name, QString& resolved)
{
    // ".." is taken as the system takes it: the folder above where the
    // name has led so far, not a part of the name struck out.
    const QString absolute = name.startsWith(QLatin1Char('/')) ? name : QDir::currentPath() + QLatin1Char('/') + name;
    QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    int followed = 0;
    while (!parts.isEmpty()) {
        const QString part = parts.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            at = ParentFolder(at);
            continue;
        }
        const QString path = (at == QLatin1String("/") ? QString() : at) + QLatin1Char('/') + part;
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return QStringLiteral("The name ") + name + QStringLiteral(" cannot be followed to its file.");
        if (!S_ISLNK(info.st_mode)) {
            at = path;
            continue;
        }
        if (++followed > kMostLinksFollowed)
            return QStringLiteral("The name ") + name + QStringLiteral(" leads through too many links.");
        // A link's own mode means nothing: only its owner may change it.
        if (info.st_uid != ::geteuid() && info.st_uid != 0)
            return QStringLiteral("The link ") + path + QStringLiteral(" belongs to another user.");
        if (QString problem = FolderChainProblem(at); !problem.isEmpty())
            return problem;
        const QString target = LinkTarget(path);
        if (target.isEmpty())
            return QStringLiteral("The link ") + path + QStringLiteral(" cannot be read.");
        parts = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + parts;
        if (target.startsWith(QLatin1Char('/')))
            at = QStringLiteral("/");
    }
    resolved = at;
    return {};
}

} // namespace

TCheckedCode::TCheckedCode(const QString& file) : file_(file)
{
    Check();
}

TCheckedCode::~TCheckedCode()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

TCheckedCode::TCheckedCode(TCheckedCode&& other) noexcept
    : file_(std::move(other.file_)),
      realPath_(std::move(other.realPath_)),
      problem_(std::move(other.problem_)),
      driveType_(other.driveType_),
      descriptor_(other.descriptor_)
{
    other.descriptor_ = -1;
}

void TCheckedCode::Check()
{
    const QString what = QStringLiteral("The file ") + file_;
    if (file_.isEmpty()) {
        problem_ = QStringLiteral("No file was named.");
        return;
    }
    // A named pipe planted in the file's place must not hold the program up.
    const TFileOpening opening = OpenRegularFile(file_, O_RDONLY);
    if (opening.notRegularFile) {
        problem_ = what + QStringLiteral(" is no regular file.");
        return;
    }
    if (!opening.Opened()) {
        problem_ = what + (opening.error == ENOENT ? QStringLiteral(" does not exist.") : QStringLiteral(" cannot be read."));
        return;
    }
    const int descriptor = opening.descriptor;
    descriptor_ = descriptor;
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0) {
        Refuse(what + QStringLiteral(" cannot be read."));
        return;
    }
    realPath_ = PathOfDescriptor(descriptor);
    // The path must still name the open file: one removed or replaced
    // meanwhile has no folders that could be checked.
    struct stat named {};
    if (realPath_.isEmpty() || ::lstat(QFile::encodeName(realPath_).constData(), &named) != 0 ||
        named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
        Refuse(what + QStringLiteral(" was moved while it was being opened."));
        return;
    }
    QString problem = OwnershipProblem(QStringLiteral("The file ") + realPath_, opened.st_uid, opened.st_mode,
                                       ::geteuid(), false);
    if (problem.isEmpty())
        problem = FolderChainProblem(RealFolder());
    if (problem.isEmpty()) {
        // Every link the name leads through, and the folders that hold them;
        // the name must still lead to the open file.
        QString resolved;
        problem = LinkChainProblem(file_, resolved);
        if (problem.isEmpty() && resolved != realPath_)
            problem = what + QStringLiteral(" was moved while it was being opened.");
    }
    if (problem.isEmpty()) {
        // A file cut short would be mapped past its end and kill the program
        // at the first touch of the missing part.
        if (const QString damage = ElfDamage(descriptor, int64_t(opened.st_size)); !damage.isEmpty())
            problem = DamagedFileMessage(file_, damage);
    }
    if (!problem.isEmpty()) {
        Refuse(problem);
        return;
    }
    if (const std::optional<Volume> volume = VolumeOfPath(realPath_))
        driveType_ = DriveTypeOfVolume(*volume);
}

QString TCheckedCode::RealFolder() const
{
    return realPath_.isEmpty() ? QString() : ParentFolder(realPath_);
}

QString TCheckedCode::DescriptorPath() const
{
    return Usable() ? DescriptorPathOf(descriptor_) : QString();
}

QString TCheckedCode::InheritedPath()
{
    if (!Usable())
        return {};
    const int flags = ::fcntl(descriptor_, F_GETFD);
    if (flags < 0 || ::fcntl(descriptor_, F_SETFD, flags & ~FD_CLOEXEC) != 0) {
        Refuse(QStringLiteral("The file ") + file_ + QStringLiteral(" cannot be handed to the program started."));
        return {};
    }
    return DescriptorPathOf(descriptor_);
}

void TCheckedCode::Refuse(const QString& problem)
{
    problem_ = problem;
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
}
