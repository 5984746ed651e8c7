#pragma once
// Recording stand-ins for xdg-email and xdg-mime in a test's folder: the
// first writes the arguments it was started with to a file and then ends as
// told (by default with status 0: a mail program took the message), the
// second names a mail program for "mailto:" unless told there is none. As
// the program does at start-up, the stand-in's answer is asked for and
// there before the test goes on.

#include "comms/mailclient.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

class MailProgramStandIn {
public:
    // Ending: the stand-in's last shell command ("exit 4", "sleep 3").
    explicit MailProgramStandIn(const QString& folder, bool withHandler = true, const QByteArray& ending = "exit 0")
        : xdgEmail_(folder + QStringLiteral("/xdg-email")),
          // A file of its own each time: the program keeps the answer of
          // each xdg-mime it asked.
          xdgMime_(folder + QStringLiteral("/xdg-mime-%1").arg(++made_)), saved_(MailClientCommands())
    {
        // Written to a temporary name and renamed, so a reader never sees half of it.
        Script(xdgEmail_, "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n" +
                              ending + "\n");
        Script(xdgMime_, withHandler ? "#!/bin/sh\necho mailprogram.desktop\n" : "#!/bin/sh\nexit 0\n");
        // The watch period stays what the test chose.
        SetMailClientCommands({xdgEmail_, xdgMime_, saved_.watchPeriod});
        AskMailClientHandler();
        EXPECT_TRUE(QTest::qWaitFor(MailClientHandlerAnswered, 10000)) << "xdg-mime never answered";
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
    static inline int made_ = 0;
    QString xdgEmail_;
    QString xdgMime_;
    TMailClientCommands saved_;
};
