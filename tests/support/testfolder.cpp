/*
 * Gives each test a temporary folder holding a program folder and config/QEL, and points the data
 * path and the registry at them until destruction. The destructor resets both to empty strings.
 * Other methods copy sample or built files into the folder, write files and executable scripts,
 * make named pipes, and read files back. The path-case cache is cleared whenever the set of paths
 * changes.
 */
#include "testfolder.h"

#include "foundation/datafiles.h"
#include "platform/pathcase.h"
#include "platform/registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <sys/stat.h>

TestFolder::TestFolder()
{
    // Throwing here happens before the data path or the registry is changed.
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    QDir().mkpath(ProgramFolder());
    QDir().mkpath(PathOf(QStringLiteral("config/QEL")));
    SetDataPathFolder(ProgramFolder());
    Registry::SetFolder(PathOf(QStringLiteral("config/QEL")));
    ClearPathCaseCache();
}

void TestFolder::CopyTree(const QString& from, const QString& relative) const
{
    const QString to = PathOf(relative);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The target keeps the file's path below From. Example: with from "/s" and file
        // "/s/a/b.txt", the target is To followed by "/a/b.txt".
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite, so a file that already exists at the target is left as
        // it is.
        QFile::copy(file, target);
    }
}

TestFolder::~TestFolder()
{
    SetDataPathFolder(QString());
    Registry::SetFolder(QString());
    ClearPathCaseCache();
}

void TestFolder::CopySampleData() const
{
    CopyBuiltFiles({QStringLiteral("Veriduri.cry"), QStringLiteral("VeridUri.sts"), QStringLiteral("MARDO.CTY"),
                    QStringLiteral("MARDO.DAT"), QStringLiteral("CityMinimumWage.txt"),
                    QStringLiteral("AreaNameUpdates.txt"), QStringLiteral("VeridUri.sva")});
}

void TestFolder::CopyBuiltFiles(const QStringList& names) const
{
    const QDir sample(QStringLiteral(ZENTRIMO_SAMPLE_DIR));
    for (const QString& name : names) {
        const QString target = ProgramFolder() + QLatin1Char('/') + name;
        // The old copy is removed first because QFile::copy refuses an existing target.
        QFile::remove(target);
        if (!QFile::copy(sample.filePath(name), target))
            throw std::runtime_error("the program folder lacks " + name.toStdString() + ": build it first");
        // Owner read and write permissions let tests change or replace the copy, whatever the
        // permissions of the built file.
        QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ClearPathCaseCache();
}

QString TestFolder::WriteFile(const QString& relative, const QByteArray& bytes) const
{
    const QString path = PathOf(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure, the same as a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test file");
    return path;
}

QString TestFolder::WriteScript(const QString& relative, const QByteArray& text) const
{
    const QString path = WriteFile(relative, text);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QString TestFolder::MakeNamedPipe(const QString& relative) const
{
    const QString path = PathOf(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // mkfifo fails if the path exists, so any old entry is removed first.
    QFile::remove(path);
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        throw std::runtime_error("cannot make a named pipe");
    return path;
}

QByteArray TestFolder::ReadFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
