#pragma once
// A folder on a disk with little room left, for tests of files that do not
// fit. Run as root, the folder is a small file system of its own (a tmpfs
// mounted there for the object's life), which fails with "No space left on
// device" as a full disk does. Otherwise, or where mounting is not
// allowed, the process may write no file beyond the room (RLIMIT_FSIZE),
// which fails the same way with "File too large".

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

class SmallDisk {
public:
    // Folder must exist and be empty.
    explicit SmallDisk(const QString& folder) : folder_(folder), path_(QFile::encodeName(folder))
    {
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", path_.constData(), "tmpfs", 0, "size=16m,mode=0755") == 0;
        ::getrlimit(RLIMIT_FSIZE, &savedLimit_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~SmallDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &savedLimit_);
        std::signal(SIGXFSZ, savedSignal_);
        if (mounted_)
            ::umount2(path_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const QString& Folder() const { return folder_; }
    // Whether the folder is a file system of its own (else a file-size
    // limit stands in for the full disk).
    bool Mounted() const { return mounted_; }

    // From now on a file written in the folder can take Bytes more bytes
    // (whole blocks of 4,096: Bytes is rounded down to them).
    void LeaveRoom(qint64 bytes)
    {
        const qint64 room = bytes / kBlock * kBlock;
        if (!mounted_) {
            const rlimit limit{rlim_t(room), savedLimit_.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return;
        }
        QFile filler(QDir(folder_).filePath(QStringLiteral(".filler")));
        filler.remove();
        struct statvfs disk {};
        ::statvfs(path_.constData(), &disk);
        const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_frsize);
        if (filler.open(QIODevice::WriteOnly)) {
            filler.write(QByteArray(std::max<qint64>(0, free - room), 'x'));
            filler.close();
        }
    }
    // Gives the room back.
    void Free()
    {
        ::setrlimit(RLIMIT_FSIZE, &savedLimit_);
        QFile::remove(QDir(folder_).filePath(QStringLiteral(".filler")));
    }

    // The files of the folder, without the one that fills the disk.
    QStringList Files() const
    {
        QStringList files = QDir(folder_).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral(".filler"));
        return files;
    }

    // The system's words for a file that does not fit.
    QString Reason() const { return QString::fromLocal8Bit(std::strerror(mounted_ ? ENOSPC : EFBIG)); }

private:
    static constexpr qint64 kBlock = 4096;

    QString folder_;
    QByteArray path_;
    bool mounted_ = false;
    rlimit savedLimit_{};
    void (*savedSignal_)(int) = nullptr;
};
