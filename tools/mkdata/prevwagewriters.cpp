/*
 * Turns the wage library's areas, wages, occupations and postal codes, and the sibling program's
 * positions, into the exact bytes of their files. Each record function chains fields into a
 * Record, which writes them little-endian in call order. In Done, a Record stops the tool if its
 * total differs from the record's fixed size, so an added or dropped field cannot pass unnoticed.
 * The file functions join those records, and the occupation index is built in step with the
 * descriptions it points into.
 */
#include "prevwagewriters.h"

#include "layoutwriters.h"
#include "platform/cp1252.h"

#include <QDataStream>
#include <QIODevice>
#include <cstdio>
#include <cstdlib>

namespace mkdata {

namespace {

// Prints the message to standard error and ends the process with status 2, so no caller ever
// receives a wrong-sized record or an over-long field.
[[noreturn]] void Fail(const QString& message)
{
    std::fprintf(stderr, "mkprevwage: %s\n", qPrintable(message));
    std::exit(2);
}

// Little-endian fields appended to a record, checked against its size.
class Record {
public:
    // bytes_ is declared before stream_, so it already exists when the stream is attached to it;
    // swapping those two members would hand the stream an array not yet constructed.
    explicit Record(int size) : size_(size), stream_(&bytes_, QIODevice::WriteOnly)
    {
        // QDataStream writes big-endian by default, and the file layouts want little-endian.
        stream_.setByteOrder(QDataStream::LittleEndian);
        // Keeps each double at 8 bytes, which the two coordinates of the 60-byte ZIP record
        // assume.
        stream_.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }
    Record& I64(int64_t v) { return Put(qint64(v)); }
    Record& I32(int32_t v) { return Put(qint32(v)); }
    Record& U16(uint16_t v) { return Put(quint16(v)); }
    Record& U8(uint8_t v) { return Put(quint8(v)); }
    Record& F64(double v) { return Put(v); }
    Record& Zeros(int n)
    {
        for (int i = 0; i < n; ++i)
            stream_ << quint8(0);
        return *this;
    }
    // A length byte, the Windows-1252 text, zeros to the field's width.
    Record& Text(const QString& text, int width)
    {
        // The width counts Windows-1252 bytes, not characters, and the field takes 1 + width
        // bytes: "PA" at width 2 gives the length 2, then 'P' and 'A', three bytes in all.
        const QByteArray b = ToCp1252(text);
        if (b.size() > width)
            Fail(QStringLiteral("text longer than %1 bytes: ").arg(width) + text);
        stream_ << quint8(b.size());
        stream_.writeRawData(b.constData(), int(b.size()));
        return Zeros(width - int(b.size()));
    }
    QByteArray Done() const
    {
        // The sizes are fixed per layout, e.g. the area record: 8 + 2 + (1 + 45) + 4 + 4 + 2 + 1 =
        // 67. Any other total stops the tool.
        if (bytes_.size() != size_)
            Fail(QStringLiteral("a record of %1 bytes instead of %2").arg(bytes_.size()).arg(size_));
        return bytes_;
    }

private:
    template <typename T>
    Record& Put(T v)
    {
        stream_ << v;
        return *this;
    }
    int size_;
    QByteArray bytes_;
    QDataStream stream_;
};

// Tabs and line breaks become blanks and carriage returns are removed, because the position list
// puts a tab between fields and a newline between positions.
QString OneLine(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.remove(QLatin1Char('\r'));
    return out;
}

} // namespace

QByteArray OesAreaRecordBytes(const OesArea& area)
{
    return Record(67)
        .I64(area.areaCode)
        .Zeros(2)
        .Text(area.name, 45)
        .I32(area.areaKey)
        .I32(area.dataOffset)
        .Zeros(2)
        .U8(area.countryId)
        .Done();
}

QByteArray OesWageRecordBytes(const OesWage& wage)
{
    return Record(26)
        .I64(wage.areaCode)
        .I32(wage.socNumber)
        .U8(wage.wageType)
        .I32(wage.meanWage)
        .I32(wage.level1Wage)
        .I32(wage.level4Wage)
        .U8(wage.countryId)
        .Done();
}

QByteArray ZipRecordBytes(const ZipEntry& zip)
{
    return Record(60)
        .Text(zip.zip, 7)
        .Text(zip.poCity, 30)
        .Text(zip.poState, 2)
        .U16(zip.cityCode)
        .F64(zip.longitude)
        .F64(zip.latitude)
        .Done();
}

QByteArray PdtRecordBytes(const Position& position)
{
    return Record(102)
        .I32(position.dotCode)
        .Zeros(9)
        .U16(position.nocCode)
        .Zeros(10)
        .I32(position.nationalSalary)
        .Zeros(37)
        .U8(position.dotFlag)
        .Zeros(35)
        .Done();
}

QByteArray OesAreasFileBytes(const std::vector<OesArea>& areas)
{
    QByteArray out;
    for (const OesArea& area : areas)
        out += OesAreaRecordBytes(area);
    return out;
}

QByteArray OesWagesFileBytes(const std::vector<OesWage>& wages)
{
    QByteArray out;
    out.reserve(qsizetype(wages.size()) * 26);
    for (const OesWage& wage : wages)
        out += OesWageRecordBytes(wage);
    return out;
}

SocFiles SocFilesBytes(const std::vector<SocEntry>& entries)
{
    SocFiles files;
    for (const SocEntry& entry : entries) {
        if (entry.description.size() > 0xFFFF)
            Fail(QStringLiteral("description too long for SOC %1").arg(entry.socNumber));
        // Each index record stores the size of the descriptions so far, which is the offset of its
        // own text: descriptions of 300 and 120 bytes get offsets 0 and 300. The check above keeps
        // the 16-bit length exact.
        files.index += Record(212)
                           .Text(entry.title, 200)
                           .I32(entry.socNumber)
                           .I32(int32_t(files.descriptions.size()))
                           .U16(uint16_t(entry.description.size()))
                           .Zeros(1)
                           .Done();
        files.descriptions += entry.description;
    }
    return files;
}

QByteArray ZipFileBytes(const std::vector<ZipEntry>& zips)
{
    QByteArray out;
    out.reserve(qsizetype(zips.size()) * 60);
    for (const ZipEntry& zip : zips)
        out += ZipRecordBytes(zip);
    return out;
}

QByteArray PdtFileBytes(const std::vector<Position>& positions)
{
    // The header is the sibling program's own: a name and the count.
    QByteArray out = Record(11).Text(QStringLiteral("ZUDODIDA"), 8).U16(uint16_t(positions.size())).Done();
    // Records follow in vector order, so record n is positions[n - 1]; the count before them is
    // stored in 16 bits.
    for (const Position& position : positions)
        out += PdtRecordBytes(position);
    return out;
}

QByteArray PositionListBytes(const std::vector<Position>& positions)
{
    QStringList lines{QStringLiteral("# Sample positions of the sibling salary program: number, title, job number, "
                                     "code, alternate number, SOC, SVP digit, alternate titles, long description")};
    // Counts from 1, the same numbering as the records of PdtFileBytes, so a position's line and
    // its record share a number.
    int number = 0;
    for (const Position& p : positions) {
        // The limit applies to the raw bytes, and each byte is then read as one Latin-1 character.
        if (p.longDescription.size() > 10000)
            Fail(QStringLiteral("long description over 10,000 bytes: ") + p.title);
        lines << QStringList{QString::number(++number),
                             OneLine(p.title),
                             QString::number(p.jobNumber),
                             QString::number(p.dotCode),
                             QString::number(p.altNumber),
                             QString::number(p.socNumber),
                             QString(QLatin1Char(p.svpDigit)),
                             OneLine(p.altTitles.join(QLatin1Char('|'))),
                             OneLine(QString::fromLatin1(p.longDescription))}
                     .join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

QByteArray RtfEscaped(const QString& text)
{
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (const QByteArray b = ToCp1252(QString(c)); b != "?") {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", unsigned(uint8_t(b[0])));
            out += hex;
        } else {
            out += "\\u" + QByteArray::number(int16_t(u)) + '?';
        }
    }
    return out;
}

} // namespace mkdata
