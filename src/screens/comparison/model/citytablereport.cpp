/*
 * Turns the comparison-list model into clipboard cells and print-template texts. The caller asks
 * CityTableClipboardCell for one cell at a time: five heading lines, then one line per table row.
 * The function sets newRow at each line's last cell and done at the end of the last area's line.
 * CityTableVariableText answers the template's variables by id and otherwise returns the caller's
 * shared text.
 */
#include "citytablereport.h"

#include "citytable.h"

#include "foundation/textformat.h"

#include <QFileInfo>

namespace {

// "Base City:  " and the name, together at most this long.
constexpr int kBaseCityLineLength = 72;

} // namespace

QList<uint8_t> CityTableClipboardWidths(bool zipsVisible)
{
    // With the ZIP column shown, an extra width of 10 follows the name.
    if (zipsVisible)
        return {5, 30, 10, 10, 10, 10, 10, 10, 10};
    return {5, 30, 10, 10, 10, 10, 10, 10};
}

QString CityTableClipboardCell(const TCityTable& table, const TCityTableHeadings& headings, int col, int row,
                               bool& newRow, bool& done)
{
    // Column 0 is the number, 1 the name, 2 the ZIP code when shown, then the levels; with ZIPs,
    // level 1 is column 3 and the last column is 8.
    const int firstLevel = table.ZipsVisible ? 3 : 2;
    const int lastColumn = firstLevel + kIncomeLevelCount - 1;
    newRow = col == lastColumn;
    done = false;
    switch (row) {
    case 0: newRow = true; return headings.title;
    case 1: newRow = true; return headings.valueType;
    case 2:
        newRow = true;
        return (QStringLiteral("Base City:  ") + table.BaseCity.city.Text()).left(kBaseCityLineLength);
    case 3:
        // The caption is this line's only cell and ends it.
        newRow = col == firstLevel;
        return newRow ? BaseCityLevelsCaption(table) : QString();
    case 4:
        if (col >= firstLevel)
            return table.IncomeLevelText(col - firstLevel + 1);
        if (col == 1)
            return QStringLiteral("Comparison Cities");
        return col == 2 ? QStringLiteral("ZIP Code") : QString();
    default: {
        const int tableRow = row - 5;
        // LastRow is never below 0, so even an empty table gives one line, table row 0.
        done = newRow && tableRow >= table.LastRow();
        if (col >= firstLevel)
            return table.TableValue(tableRow, col - firstLevel + 1);
        if (col == 0)
            return QString::number(tableRow + 1);
        // Column 2 reaches here only with ZIPs shown.
        return col == 1 ? table.CityName(tableRow) : table.ZipCode(tableRow);
    }
    }
}

QString CityTableVariableText(const TCityTable& table, const TVariable& v, const TAbbreviateArea& abbreviate,
                              const QString& baseText)
{
    const int level = v.i[0];
    const int counter = v.loopIdx[0];
    // The loop counter is 1-based.
    const int tableRow = counter - 1;
    const bool inTable = tableRow >= 0 && tableRow < kCityTableCapacity;
    const bool levelOk = level >= 1 && level <= kIncomeLevelCount;
    switch (v.id) {
    case 0: return ValueTypeCaption(table.ValueType);
    // Names and the file name are what users typed or chose: printed as
    // they stand.
    case 1: return LiteralText(table.BaseCity.city.Text());
    case 2: return table.CurrencyStr();
    case 3: return levelOk ? table.IncomeLevelText(level) : QString();
    case 4: return QString::number(counter);
    case 5:
        return inTable && abbreviate ? LiteralText(abbreviate(table.ReadCityRow(tableRow).Data, v.info)) : QString();
    case 6: return inTable && levelOk ? table.TableValue(tableRow, level) : QString();
    case 7: return LiteralText(QFileInfo(table.FTableFileName).fileName());
    // True while the counter is within the rows up to the last area; with LastRow 4, counters 1 to
    // 5.
    case 10: return BoolToTF(table.LastRow() + 1 >= counter);
    default: return baseText;
    }
}
