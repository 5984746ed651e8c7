#pragma once
// A folder the test cannot create files in, also when it runs as root:
// its mode becomes r-x, and the process gives up its power to pass over
// file modes (CAP_DAC_OVERRIDE) while the object lives.

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& path) : path_(QFile::encodeName(path))
    {
        ::chmod(path_.constData(), 0555);
        if (Capabilities(SYS_capget, saved_)) {
            __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
            reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
            Capabilities(SYS_capset, reduced);
        }
    }
    ~UnwritableFolder()
    {
        Capabilities(SYS_capset, saved_);
        ::chmod(path_.constData(), 0755);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    static bool Capabilities(long call, __user_cap_data_struct* data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(call, &header, data) == 0;
    }

    QByteArray path_;
    __user_cap_data_struct saved_[2] = {};
};
