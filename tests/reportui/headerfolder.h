#pragma once
// A test's own program folder, settings key, backup folder and message
// boxes, with the personal header as a run starts.

#include "areas/settingshub.h"
#include "platform/registry.h"
#include "report/personalheader.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"

class HeaderFolder {
public:
    HeaderFolder() : dataHome_(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", folder.PathOf(QStringLiteral("data")).toUtf8());
        settings.OpenKey(QStringLiteral("software\\QEL\\Mardo"), true);
        SettingsRegistry = &settings;
        ResetPersonalHeader();
    }
    ~HeaderFolder()
    {
        SettingsRegistry = nullptr;
        ResetPersonalHeader();
        qputenv("XDG_DATA_HOME", dataHome_);
    }

    QString BackupOf(const QString& name) const
    {
        return folder.PathOf(QStringLiteral("data/Qel Brenmoor/backup/ZD/") + name);
    }

    TestFolder folder;
    ScriptedPresenter presenter;
    Registry settings;

private:
    QByteArray dataHome_;
};

// The file bytes of one field: its length byte, its text, zeros to 61.
inline QByteArray FieldBytes(const QByteArray& text, int lengthByte = -1)
{
    QByteArray bytes(1, char(lengthByte < 0 ? text.size() : lengthByte));
    bytes += text;
    return bytes + QByteArray(kPersonalFieldBytes - bytes.size(), '\0');
}
