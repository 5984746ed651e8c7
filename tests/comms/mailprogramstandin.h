#pragma once
// Recording stand-ins for xdg-email and xdg-mime in a test's folder: the
// first writes the arguments it was started with to a file and then ends as
// told (by default with status 0: a mail program took the message), the
// second names a mail program for "mailto:" unless told there is none.

#include "comms/mailclient.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QThread>

class MailProgramStandIn {
public:
    // Ending: the stand-in's last shell command ("exit 4", "sleep 3").
    explicit MailProgramStandIn(const QString& folder, bool withHandler = true, const QByteArray& ending = "exit 0")
        : xdgEmail_(folder + QStringLiteral("/xdg-email")), xdgMime_(folder + QStringLiteral("/xdg-mime")),
          saved_(MailClientCommands())
    {
        // Written to a temporary name and renamed, so a reader never sees half of it.
        Script(xdgEmail_, "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n" +
                              ending + "\n");
        Script(xdgMime_, withHandler ? "#!/bin/sh\necho mailprogram.desktop\n" : "#!/bin/sh\nexit 0\n");
        SetMailClientCommands({xdgEmail_, xdgMime_});
    }
    ~MailProgramStandIn() { SetMailClientCommands(saved_); }

    // The arguments of the last start, once it has written them.
    QStringList WaitForArguments(int timeoutMs = 10000) const
    {
        const QString file = xdgEmail_ + QStringLiteral(".args");
        QDeadlineTimer deadline(timeoutMs);
        while (!QFileInfo::exists(file) && !deadline.hasExpired())
            QThread::msleep(10);
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return {QStringLiteral("(not started)")};
        QStringList arguments;
        const QList<QByteArray> parts = in.readAll().split('\0');
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            arguments << QString::fromUtf8(parts[i]);
        in.remove();
        return arguments;
    }
    bool Started() const { return QFileInfo::exists(xdgEmail_ + QStringLiteral(".args")); }

private:
    static void Script(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString xdgEmail_;
    QString xdgMime_;
    TMailClientCommands saved_;
};
