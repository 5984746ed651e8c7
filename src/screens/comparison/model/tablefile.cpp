/*
 * Writes and reads the comparison table file. TableFileFormatOf tells the two formats apart by
 * their identifier. TableFileBytes always writes the current format, while ParseTableFile reads
 * either: it takes the row offset and the level count from the format and checks that the length
 * holds whole row fields before it reads anything. Names pass through a TAreaString field in both
 * directions.
 */
#include "tablefile.h"

#include "areas/arearecords.h"
#include "foundation/binaryrecord.h"
#include "foundation/reclist.h"
#include "platform/exceptions.h"

namespace {

const QByteArray kCurrentId = QByteArrayLiteral("\x0aRURARARA03");
const QByteArray kOldId = QByteArrayLiteral("\x0aZEZUVAVE02");

// Each offset is the identifier plus the base-city field plus the levels: 11 + 61 + 96 = 168, or
// 11 + 61 + 80 = 152 for the older five levels.
int RowsOffset(TTableFileFormat format)
{
    return format == TTableFileFormat::Current ? kTableRowsOffset : kOldTableRowsOffset;
}

void WriteName(ByteWriter& out, const QString& name)
{
    TAreaString field;
    // Names are upper-cased before the field takes them, so a table read back holds its names
    // upper-case.
    field.Assign(UpperCaseAscii(name));
    field.Write(out);
}

QString ReadName(ByteReader& in)
{
    TAreaString field;
    field.Read(in);
    return field.Text();
}

template <size_t N>
void ReadLevels(ByteReader& in, std::array<TIncomeLevelRec, N>& levels)
{
    for (TIncomeLevelRec& level : levels) {
        level.v = in.F64();
        level.usv = in.F64();
    }
}

} // namespace

std::optional<TTableFileFormat> TableFileFormatOf(QByteArrayView head)
{
    if (head.size() < kTableIdSize)
        return std::nullopt;
    const QByteArrayView id = head.first(kTableIdSize);
    if (id == kCurrentId)
        return TTableFileFormat::Current;
    if (id == kOldId)
        return TTableFileFormat::Old;
    return std::nullopt;
}

int TableFileSize(TTableFileFormat format, int rows)
{
    return RowsOffset(format) + rows * kTableNameFieldSize;
}

QByteArray TableFileBytes(const QString& baseCity, const TIncomeLevels& levels, const QStringList& rows)
{
    ByteWriter out;
    out.Raw(kCurrentId.constData(), kCurrentId.size());
    WriteName(out, baseCity);
    for (const TIncomeLevelRec& level : levels) {
        out.F64(level.v);
        out.F64(level.usv);
    }
    for (const QString& row : rows)
        WriteName(out, row);
    // An empty table still gets one blank name field. A three-row table gives 168 + 3 × 61 = 351
    // bytes, and an empty one gives 229.
    if (rows.isEmpty())
        WriteName(out, QString());
    return out.Bytes();
}

TTableFileContent ParseTableFile(QByteArrayView bytes, const QString& fileName, int maxRows)
{
    TTableFileContent content;
    // An identifier that neither format names is read as the current format.
    content.format = TableFileFormatOf(bytes).value_or(TTableFileFormat::Current);
    const int rowsOffset = RowsOffset(content.format);
    // For example, a current file of 290 bytes leaves 122, which is two whole rows; 300 bytes
    // leaves 132, which ends 10 bytes into a third field.
    const qsizetype rowBytes = bytes.size() - rowsOffset;
    // A file cut inside its head or inside a row field was not written
    // whole: reading it would lose rows without saying so.
    if (rowBytes < 0 || rowBytes % kTableNameFieldSize != 0)
        throw EReadError(QStringLiteral("Error reading from the file: ") + fileName +
                         QStringLiteral(".  It ends inside a field of the table file layout; the table was left as "
                                        "it was."));
    ByteReader in(bytes.data(), bytes.size());
    in.Skip(kTableIdSize);
    content.baseCity = ReadName(in);
    if (content.format == TTableFileFormat::Current)
        ReadLevels(in, content.levels);
    else
        ReadLevels(in, content.oldLevels);
    // Row fields beyond MaxRows are left unread.
    const qsizetype rowCount = std::min<qsizetype>(rowBytes / kTableNameFieldSize, maxRows);
    content.rows.reserve(rowCount);
    for (qsizetype row = 0; row < rowCount; ++row)
        content.rows << ReadName(in);
    return content;
}
