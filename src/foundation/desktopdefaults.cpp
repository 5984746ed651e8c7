#include "desktopdefaults.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr int kToolMs = 5000;

// By tool and MIME type; an entry without a value is a question under way.
QHash<QString, std::optional<QString>>& Answers()
{
    static QHash<QString, std::optional<QString>> answers;
    return answers;
}

// The tool's file, looked up now: another PATH may name another tool.
QString ToolFile(const QString& tool)
{
    if (tool.contains(QLatin1Char('/')))
        return QFileInfo(tool).isExecutable() ? tool : QString();
    return QStandardPaths::findExecutable(tool);
}

QString Key(const QString& mimeType, const QString& toolFile)
{
    return toolFile + QLatin1Char('\n') + mimeType;
}

} // namespace

void AskDefaultApplication(const QString& mimeType, const QString& tool)
{
    const QString toolFile = ToolFile(tool);
    const QString key = Key(mimeType, toolFile);
    if (Answers().contains(key))
        return;
    if (toolFile.isEmpty()) {
        Answers().insert(key, QString());
        return;
    }
    Answers().insert(key, std::nullopt);
    // The application owns it: a question still under way at the end is
    // ended with it.
    auto* query = new QProcess(QCoreApplication::instance());
    query->setStandardInputFile(QProcess::nullDevice());
    query->setStandardErrorFile(QProcess::nullDevice());
    auto* limit = new QTimer(query);
    limit->setSingleShot(true);
    const auto answer = [query, limit, key](const QString& application) {
        limit->stop();
        query->disconnect();
        Answers().insert(key, application);
        // Killed, it still ends; it goes once it has.
        if (query->state() == QProcess::NotRunning)
            query->deleteLater();
        else
            QObject::connect(query, &QProcess::finished, query, &QObject::deleteLater);
    };
    QObject::connect(limit, &QTimer::timeout, query, [query, answer] {
        query->kill();
        answer(QString());
    });
    QObject::connect(query, &QProcess::finished, query, [query, answer](int exitCode, QProcess::ExitStatus status) {
        const bool ok = status == QProcess::NormalExit && exitCode == 0;
        answer(ok ? QString::fromLocal8Bit(query->readAllStandardOutput()).trimmed() : QString());
    });
    QObject::connect(query, &QProcess::errorOccurred, query, [answer](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            answer(QString());
    });
    limit->start(kToolMs);
    query->start(toolFile, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
}

std::optional<QString> DefaultApplicationAnswer(const QString& mimeType, const QString& tool)
{
    const QString toolFile = ToolFile(tool);
    if (toolFile.isEmpty())
        return QString();
    return Answers().value(Key(mimeType, toolFile));
}
