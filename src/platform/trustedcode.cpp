#include "trustedcode.h"

#include <QFile>
#include <QFileInfo>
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
    // Non-blocking: a named pipe planted in the file's place must not hold
    // the program up; it fails the regular-file test below.
    const int descriptor = ::open(QFile::encodeName(file_).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        problem_ = what + (errno == ENOENT ? QStringLiteral(" does not exist.") : QStringLiteral(" cannot be read."));
        return;
    }
    descriptor_ = descriptor;
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0) {
        Refuse(what + QStringLiteral(" cannot be read."));
        return;
    }
    if (!S_ISREG(opened.st_mode)) {
        Refuse(what + QStringLiteral(" is no regular file."));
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
        // The folder File was named in, when a link led elsewhere from it.
        const QString namedFolder = QFileInfo(QFileInfo(file_).absolutePath()).canonicalFilePath();
        if (namedFolder.isEmpty())
            problem = QStringLiteral("The folder ") + QFileInfo(file_).absolutePath() + QStringLiteral(" cannot be read.");
        else if (namedFolder != RealFolder())
            problem = FolderChainProblem(namedFolder);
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
