/*
 * Runs Program with Args and returns its standard output as UTF-8; a failed start, a nonzero exit
 * or a timeout returns an empty string.
 */
#include "tooloutput.h"

#include <QProcess>

QString ToolOutput(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
