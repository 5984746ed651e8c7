#pragma once
// Points the user's application-data folder and per-user temporary folder
// into a test's own folder for the test's lifetime, so tests that keep
// accounts or hand files to the mail program never meet each other.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

class UserFolderEnvironment {
public:
    explicit UserFolderEnvironment(const QString& root)
        : dataHome_(qgetenv("XDG_DATA_HOME")), runtime_(qgetenv("XDG_RUNTIME_DIR"))
    {
        const QString data = root + QStringLiteral("/data");
        const QString runtime = root + QStringLiteral("/runtime");
        QDir().mkpath(data);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    ~UserFolderEnvironment()
    {
        Restore("XDG_DATA_HOME", dataHome_);
        Restore("XDG_RUNTIME_DIR", runtime_);
    }
    UserFolderEnvironment(const UserFolderEnvironment&) = delete;
    UserFolderEnvironment& operator=(const UserFolderEnvironment&) = delete;

private:
    static void Restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray dataHome_;
    QByteArray runtime_;
};
