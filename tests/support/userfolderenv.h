#pragma once
// Points the user's application-data folder and per-user temporary folder
// into a test's own folder for the test's lifetime, so tests that keep
// accounts or hand files to the mail program never meet each other.

#include "environmentvalue.h"

#include <QDir>
#include <QFile>
#include <QString>

class UserFolderEnvironment {
public:
    explicit UserFolderEnvironment(const QString& root)
    {
        const QString data = root + QStringLiteral("/data");
        const QString runtime = root + QStringLiteral("/runtime");
        QDir().mkpath(data);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }

private:
    EnvironmentValue dataHome_{"XDG_DATA_HOME"};
    EnvironmentValue runtime_{"XDG_RUNTIME_DIR"};
};
