#pragma once

#include <QString>
#include <QStringList>

// The standard output of Program run with Args (pdftotext, pdfinfo, pdftoppm,
// unzip); empty when it cannot start, fails or takes over a minute.
QString ToolOutput(const QString& program, const QStringList& args);
