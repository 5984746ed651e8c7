#pragma once
// What the comparison list gives the clipboard and its print template
// "ZdTable.prt": the cells of the copied table and the texts of the report
// variables, from the model and the two headings the screen shows.

#include "areas/arearecords.h"
#include "report/reportvariable.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

class TCityTable;

// The headings over the grid: "Salary Comparison Table" and the value type.
struct TCityTableHeadings {
    QString title;
    QString valueType;
};

// Text-file column widths: number, name, (ZIP,) the six levels.
QList<uint8_t> CityTableClipboardWidths(bool zipsVisible);

// Cell (Col, Row) of the copied table: the headings, the base city, the
// levels' heading and captions, then one line per row up to the last area.
QString CityTableClipboardCell(const TCityTable& table, const TCityTableHeadings& headings, int col, int row,
                               bool& newRow, bool& done);

// An area's name shortened to a width in report units (id 5).
using TAbbreviateArea = std::function<QString(const TCityDataRec& area, int width)>;

// The answer to variable v, or BaseText for the ids the template shares
// with every report screen.
QString CityTableVariableText(const TCityTable& table, const TVariable& v, const TAbbreviateArea& abbreviate,
                              const QString& baseText);
