// Feeds arbitrary bytes to the comparison list's readers of outside files:
// the table-file reader (both identifiers), and the city-list import's
// splitting into lines, its header rule and the not-found list's clean-up.
// The only failure a table file may cause is the reader's read error;
// anything else is a finding, as is a table file read as holding more rows
// than it may, or a name longer than its field.

#include "platform/exceptions.h"
#include "screens/comparison/model/citylistimport.h"
#include "screens/comparison/model/tablefile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (TableFileFormatOf(bytes)) {
        try {
            const TTableFileContent content = ParseTableFile(bytes, QStringLiteral("fuzz.tbl"), 9999);
            if (content.rows.size() > 9999 || content.baseCity.size() > kTableNameLength)
                __builtin_trap();
            for (const QString& row : content.rows)
                if (row.size() > kTableNameLength)
                    __builtin_trap();
        } catch (const EReadError&) {
        }
    }
    const TCsvText text = SplitCsvText(bytes, QStringLiteral("fuzz.csv"));
    if (!text.error.isEmpty() && !text.lines.isEmpty())
        __builtin_trap();
    for (const QString& line : text.lines) {
        const TCsvColumns columns = ReadCsvHeader(line);
        if (columns.city < 0 || columns.state < 0 || columns.zip < 0 || columns.country < 0)
            __builtin_trap();
        NotFoundEntryText(line, columns.delimiter);
        if (line.size() > kMaxCsvLineLength)
            __builtin_trap();
    }
    return 0;
}
