#include "areatextfiles.h"

#include "foundation/reclist.h"
#include "foundation/textformat.h"
#include "platform/cp1252.h"
#include "platform/exceptions.h"

#include <QFile>
#include <algorithm>

namespace {

QString TrimmedField(const QString& line, int field)
{
    return GetDelimitedFieldTrim(line, field, QLatin1Char('\t'), true);
}

bool LessIgnoringCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace

QStringList LoadTextLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QString text = DecodeUserText(file.readAll());
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QStringList MinimumWageTable(const QStringList& lines)
{
    QStringList table;
    for (qsizetype i = 1; i < lines.size(); ++i)
        table << TrimmedField(lines[i], 1) + QLatin1Char('\t') + TrimmedField(lines[i], 2);
    std::sort(table.begin(), table.end());
    return table;
}

bool FindMinimumWage(const QStringList& table, const QString& cityNumber, QString& wage)
{
    const auto at = std::lower_bound(table.begin(), table.end(), cityNumber);
    if (at == table.end() || at->section(QLatin1Char('\t'), 0, 0) != cityNumber)
        return false;
    wage = at->section(QLatin1Char('\t'), 1, 1);
    return true;
}

QStringList NameUpdateSection(const QStringList& lines, const QString& sectionName)
{
    qsizetype first = 0;
    if (!sectionName.isEmpty()) {
        first = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].trimmed().compare(sectionName, Qt::CaseInsensitive) == 0) {
                first = i + 1;
                break;
            }
        if (first < 0)
            throw Exception(sectionName + QStringLiteral(" not found in AreaNameUpdates file"));
    }
    QStringList section;
    for (qsizetype i = first; i < lines.size() && !lines[i].startsWith(QLatin1Char('(')); ++i)
        section << lines[i];
    return section;
}

QStringList NameUpdateTable(const QStringList& sectionLines, const std::function<QString(const QString&)>& expandState)
{
    QStringList table;
    for (const QString& raw : sectionLines) {
        if (raw.trimmed().isEmpty())
            continue;
        const QString state = expandState(TrimmedField(raw, 3));
        const QString key = UpperCaseAscii(FoldAccents(TrimmedField(raw, 1) + QStringLiteral(", ") + state));
        table << key + QLatin1Char('\t') + TrimmedField(raw, 2) + QStringLiteral(", ") + state;
    }
    std::sort(table.begin(), table.end(), LessIgnoringCase);
    return table;
}

bool FindNameUpdate(const QStringList& table, const QString& upperName, QString& newName)
{
    const auto at = std::lower_bound(table.begin(), table.end(), upperName, LessIgnoringCase);
    if (at == table.end() || !at->startsWith(upperName, Qt::CaseInsensitive))
        return false;
    newName = at->section(QLatin1Char('\t'), 1, 1);
    return true;
}
