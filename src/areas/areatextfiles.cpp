/*
 * Reads a text file into lines and builds sorted tables of "key<TAB>value" strings that the Find
 * functions search by binary search. LoadTextLines checks, opens and decodes the file, then splits
 * it at any line end. Each table is sorted with the same ordering its Find function searches with:
 * plain code-unit order for wages, case-insensitive order for names. NameUpdateSection cuts one
 * section out of the name-change file before NameUpdateTable reads it.
 */
#include "areatextfiles.h"

#include "arearecords.h"

#include "foundation/myfilestream.h"
#include "foundation/reclist.h"
#include "foundation/textformat.h"
#include "platform/cp1252.h"
#include "platform/exceptions.h"
#include "platform/regularfile.h"

#include <QFile>
#include <algorithm>

namespace {

QString TrimmedField(const QString& line, int field)
{
    return GetDelimitedFieldTrim(line, field, QLatin1Char('\t'), true);
}

// Both sorting the name table and searching it use this ordering; if either used another,
// lower_bound would miss entries.
bool LessIgnoringCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

bool AllDigits(QStringView text)
{
    // Only ASCII digits count. An empty view passes, which lets IsWage accept an empty wage or an
    // empty side of the point.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A city's number: decimal digits of an unsigned 16-bit number.
bool IsCityNumber(const QString& text)
{
    constexpr int kHighestCityNumber = 0xFFFF;
    // Five digits at most keep toInt in range: "65536" is all digits but is over the limit and is
    // rejected.
    return !text.isEmpty() && text.size() <= 5 && AllDigits(text) && text.toInt() <= kHighestCityNumber;
}

// An hourly wage: empty (no wage of its own, taken as 0) or a decimal number
// such as 11, 11.5 or .50.
bool IsWage(const QString& text)
{
    // Traced: "11" and "" pass below; ".50" passes with an empty whole part; "11." passes with an
    // empty fraction; "." alone fails the size test; "1.2.3" fails because its fraction holds a
    // point.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return AllDigits(text);
    return text.size() > 1 && AllDigits(QStringView(text).left(point)) && AllDigits(QStringView(text).mid(point + 1));
}

// CR LF, LF and CR all end a line.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    // A line end at the very end adds no empty last line: "a\r\nb\n" gives "a" and "b", while
    // "a\n\nb" gives "a", "" and "b".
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

} // namespace

QStringList LoadTextLines(const QString& fileName)
{
    QFile file;
    const TFileOpening opening = OpenRegularFile(file, fileName);
    RaiseIfNoRegularFile(opening, fileName);
    if (!opening.Opened())
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, SystemErrorText(opening.error)));
    return ReadingFile(fileName, [&file] { return SplitLines(DecodeUserText(file.readAll())); });
}

QStringList MinimumWageTable(const QStringList& lines, const QString& fileName)
{
    QStringList table;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QString number = TrimmedField(lines[i], 1);
        const QString hourly = TrimmedField(lines[i], 2);
        const auto damaged = [&](const char* what) {
            return ELoadMardoError(DamagedFileMessage(fileName, QStringLiteral("line %1 holds no ").arg(i + 1) +
                                                                    QLatin1String(what)));
        };
        if (!IsCityNumber(number))
            throw damaged("city number");
        if (!IsWage(hourly))
            throw damaged("wage");
        table << number + QLatin1Char('\t') + hourly;
    }
    // The tab sorts before every digit, so "9<TAB>..." comes ahead of "90<TAB>...". When a number
    // appears twice, the entry whose wage text sorts first is the one found.
    std::sort(table.begin(), table.end());
    return table;
}

bool FindMinimumWage(const QStringList& table, const QString& cityNumber, QString& wage)
{
    // This lands on the first entry not below the bare number, and the field check rejects a
    // longer number there: searching "1" in a table that holds "10<TAB>7.25" but no "1" lands on
    // "10" and returns false.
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
        // The first matching line wins. The section starts on the line after it, so the heading is
        // left out; with no "(" line after it, the section runs to the end.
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
        // Old name is field 1, new name field 2 and the state abbreviation field 3. The key folds
        // accents and upper-cases; the value keeps the new name's case.
        const QString key = UpperCaseAscii(FoldAccents(TrimmedField(raw, 1) + QStringLiteral(", ") + state));
        table << key + QLatin1Char('\t') + TrimmedField(raw, 2) + QStringLiteral(", ") + state;
    }
    std::sort(table.begin(), table.end(), LessIgnoringCase);
    return table;
}

bool FindNameUpdate(const QStringList& table, const QString& upperName, QString& newName)
{
    const auto at = std::lower_bound(table.begin(), table.end(), upperName, LessIgnoringCase);
    // The entry is accepted when it begins with upperName. An exact key comes ahead of longer ones
    // because its tab sorts before any other character that could follow.
    if (at == table.end() || !at->startsWith(upperName, Qt::CaseInsensitive))
        return false;
    newName = at->section(QLatin1Char('\t'), 1, 1);
    return true;
}
