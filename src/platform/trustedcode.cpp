#include "trustedcode.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

QString OwnershipProblem(const QString& what, uid_t owner, mode_t mode, uid_t self)
{
    if (owner != self && owner != 0)
        return what + QStringLiteral(" belongs to another user.");
    if ((mode & (S_IWGRP | S_IWOTH)) != 0)
        return what + QStringLiteral(" may be changed by other users.");
    return {};
}

QString RealFilePath(const QString& file)
{
    if (file.isEmpty())
        return {};
    return QFileInfo(file).canonicalFilePath();
}

namespace {

QString StatProblem(const QString& what, const QString& path, bool folder)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return what + QStringLiteral(" cannot be read.");
    if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return what + (folder ? QStringLiteral(" is no folder.") : QStringLiteral(" is no regular file."));
    return OwnershipProblem(what, info.st_uid, info.st_mode, ::geteuid());
}

} // namespace

QString UntrustedCodeReason(const QString& file, const QString& folder)
{
    const QString real = RealFilePath(file);
    if (real.isEmpty())
        return QStringLiteral("The file ") + file + QStringLiteral(" does not exist.");
    QString problem = StatProblem(QStringLiteral("The file ") + real, real, false);
    if (problem.isEmpty()) {
        const QString realFolder = QFileInfo(real).absolutePath();
        problem = StatProblem(QStringLiteral("The folder ") + realFolder, realFolder, true);
    }
    if (problem.isEmpty() && !folder.isEmpty()) {
        const QString named = QFileInfo(folder).canonicalFilePath();
        problem = named.isEmpty() ? QStringLiteral("The folder ") + folder + QStringLiteral(" does not exist.")
                                  : StatProblem(QStringLiteral("The folder ") + named, named, true);
    }
    return problem;
}
