#pragma once
// A small installation of the maker's programs in a test's folder: the
// program folder of Zentrimo (with its program file, data file, a hidden
// file and a help folder), the folder of another program that lacks its
// program file, the setup logs beside them, the shared data library with a
// setup log of the same name as one of theirs, desktop entries on the
// desktop and in the applications folder, and the settings that record it
// all, a proxy password and the usage-activity service's key among them.

#include "support/testfolder.h"

#include <QString>
#include <QStringList>

class InstallationFixture {
public:
    explicit InstallationFixture(const TestFolder& folder);

    QString root;
    QString programs;     // <root>/programs/Qel/
    QString zentrimo;     // its Zentrimo/
    QString setupLogs;    // its pl/
    QString library;      // <root>/shared/Qel Duvizazo Raveriv/
    QString desktop;      // <root>/desktop
    QString applications; // <root>/applications
    QStringList ShortcutFolders() const { return {desktop, applications}; }

    static const char* const kProxyPassword;
    static const char* const kServiceKey;
};
