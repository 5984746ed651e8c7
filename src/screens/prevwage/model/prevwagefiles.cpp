/*
 * Reads the binary files of the wage data, the ZIP codes and the sibling's positions through
 * TRecordSource, which serves bytes at offsets either from a file on disk (TFileSource) or from
 * memory (TMemorySource). Each Parse function decodes one fixed-size record with a ByteReader in
 * field order, skipping the bytes the program does not use. The list readers take a whole file in
 * one read and add each record to a list. The wage reader reads only an area's blocks, and the
 * ZIP-code search reads only the records it probes. Sizes and offsets are checked before any read,
 * and a contradiction becomes an EDamagedFile naming the file.
 */
#include "prevwagefiles.h"

#include "foundation/binaryrecord.h"
#include "platform/cp1252.h"
#include "platform/regularfile.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// The wages of one area are read in blocks of this many records: a few
// reads for the largest areas, and never the whole file.
constexpr int kOesBlockRecords = 160;
// The title room of a position record: bytes 1 to 141.
constexpr int kPositionTitleRoom = 141;

// Low word first, then the high word: low 1 and high 2 give 0x200000001. A set top bit makes the
// result negative.
int64_t I64(ByteReader& in)
{
    const uint64_t low = in.U32();
    const uint64_t high = in.U32();
    return int64_t(low | (high << 32));
}

// The number of whole records in File; a remainder means damage.
int64_t RecordCount(const TRecordSource& file, int recordSize)
{
    // A 670-byte file of 67-byte records gives 10, a 671-byte one raises, and an empty file gives
    // 0 without error.
    if (file.Size() % recordSize != 0)
        throw EDamagedFile(file.Name(), QStringLiteral("its %1 bytes are no whole number of %2-byte records")
                                            .arg(file.Size())
                                            .arg(recordSize));
    return file.Size() / recordSize;
}

// Reads every record of File and hands each to Add, reporting progress.
template <typename Add>
void ReadWholeFile(TRecordSource& file, int recordSize, const TReadStep& step, Add add)
{
    // The count is taken before anything is read, so a damaged size raises before any bytes are
    // read.
    const int64_t count = RecordCount(file, recordSize);
    ReadingFile(file.Name(), [&] {
        const QByteArray bytes = file.ReadAt(0, count * recordSize);
        for (int64_t i = 0; i < count; ++i) {
            // Step gets the offset of the record about to be added, so the third 67-byte record
            // reports 134. A Step that raises stops the read before that record is added.
            if (step)
                step(i * recordSize, file.Size());
            add(bytes.constData() + i * recordSize);
        }
    });
    // The closing report comes even for an empty file, as step(0, 0).
    if (step)
        step(file.Size(), file.Size());
}

} // namespace

EDamagedFile::EDamagedFile(const QString& fileName, const QString& detail) : Exception(DamagedFileMessage(fileName, detail))
{
}

// The message names both files as "A or the file B", because either may hold the damage.
EDamagedFile::EDamagedFile(const QString& fileName, const QString& otherFileName, const QString& detail)
    : EDamagedFile(fileName + QStringLiteral(" or the file ") + otherFileName, detail)
{
}

QByteArray TRecordSource::ReadAt(int64_t offset, int64_t count)
{
    QByteArray bytes(count, '\0');
    ReadAt(offset, bytes.data(), count);
    return bytes;
}

TFileSource::TFileSource(const QString& fileName) : stream_(fileName, fmOpenRead | fmShareDenyWrite)
{
    size_ = stream_.Size();
}

void TFileSource::ReadAt(int64_t offset, char* buffer, int64_t count)
{
    // Written as offset > size_ - count so that offset + count cannot overflow. With size 100,
    // offset 90 and count 20, 90 > 80 raises.
    if (offset < 0 || count < 0 || offset > size_ - count)
        throw EReadError(QStringLiteral("Error reading from the file: ") + Name());
    stream_.SetPosition(offset);
    stream_.ReadBuffer(buffer, count);
}

void TMemorySource::ReadAt(int64_t offset, char* buffer, int64_t count)
{
    // The same bounds rule as the disk source, checked against the bytes held in memory.
    if (offset < 0 || count < 0 || offset > bytes_.size() - count)
        throw EReadError(QStringLiteral("Error reading from the file: ") + name_);
    std::copy_n(bytes_.constData() + offset, count, buffer);
}

// ------------------------------------------------------------- wage areas

TOesAreaRec ParseOesAreaRec(const char* record)
{
    ByteReader in(record, kOesAreaRecSize);
    TOesAreaRec rec;
    rec.areaCode = I64(in);
    // Layout: 8-byte code, 2 skipped, 46-byte name (length byte + 45), two 4-byte numbers, 2
    // skipped, 1-byte country, which makes the 67 bytes.
    in.Skip(2);
    rec.name.Read(in);
    rec.areaKey = in.I32();
    rec.dataOffset = in.I32();
    in.Skip(2);
    rec.countryId = in.U8();
    return rec;
}

void ReadOesAreaIndex(TRecordSource& file, TOesAreaList& list, const TReadStep& step)
{
    list.ClearRecs();
    ReadWholeFile(file, kOesAreaRecSize, step, [&list](const char* record) { list.Add(ParseOesAreaRec(record)); });
}

// ------------------------------------------------------------------ wages

TOesDataRec ParseOesDataRec(const char* record)
{
    ByteReader in(record, kOesDataRecSize);
    TOesDataRec rec;
    rec.areaCode = I64(in);
    rec.socNumber = in.I32();
    rec.wageType = in.U8();
    rec.meanWage = in.I32();
    rec.level1Wage = in.I32();
    rec.level4Wage = in.I32();
    rec.countryId = in.U8();
    return rec;
}

void ReadOesRecords(TRecordSource& file, const TOesAreaRec& area, const QString& areaIndexName,
                    std::vector<TOesDataRec>& records, const std::function<void()>& checkCancel)
{
    // The record count also rejects a file that is no whole number of records, before the area's
    // offset is looked at.
    const int64_t count = RecordCount(file, kOesDataRecSize);
    const int64_t offset = area.dataOffset;
    // No record of any file can begin there: the index holds a bad number.
    if (offset < 0 || offset % kOesDataRecSize != 0)
        throw EDamagedFile(areaIndexName, QStringLiteral("the wage area %1 starts at byte %2 of %3, where no record "
                                                         "can begin")
                                              .arg(area.areaCode)
                                              .arg(offset)
                                              .arg(file.Name()));
    // Beyond the end: a bad number, or wages cut short.
    if (offset / kOesDataRecSize >= count)
        throw EDamagedFile(areaIndexName, file.Name(),
                           QStringLiteral("the wage area %1 starts at byte %2, beyond the %3 bytes of the wages")
                               .arg(area.areaCode)
                               .arg(offset)
                               .arg(file.Size()));
    bool first = true;
    // Reads at most 160 records per block. With 1000 records and a start at record 950, the block
    // is min(160, 50) = 50.
    for (int64_t next = offset / kOesDataRecSize; next < count;) {
        if (checkCancel)
            checkCancel();
        const int64_t block = std::min<int64_t>(kOesBlockRecords, count - next);
        const QByteArray bytes = file.ReadAt(next * kOesDataRecSize, block * kOesDataRecSize);
        for (int64_t i = 0; i < block; ++i) {
            const TOesDataRec rec = ParseOesDataRec(bytes.constData() + i * kOesDataRecSize);
            // An area's wages end at the first record with another area code. A mismatch on the
            // very first record means the index pointed at another area's wages. If CheckCancel
            // raises later, the records already appended stay in Records.
            if (rec.areaCode != area.areaCode) {
                if (first)
                    throw Exception(QStringLiteral("Error reading OES data file."));
                return;
            }
            records.push_back(rec);
            first = false;
        }
        next += block;
    }
}

void ReplaceOesRecords(TOesDataList& list, const std::vector<TOesDataRec>& records)
{
    // Record blocks already there are written over: no allocation when an
    // area's wages replace another's of about the same count.
    const int count = int(records.size());
    // Surplus records are deleted from the end, so nothing shifts. A list of 5 replaced by 3
    // records loses indices 4 and 3, then Put overwrites 0 to 2.
    while (list.Count() > count)
        list.DeleteRec(list.Count() - 1);
    for (int i = 0; i < count; ++i) {
        if (i < list.Count())
            list.Put(records[size_t(i)], i);
        else
            list.Add(records[size_t(i)]);
    }
}

// ------------------------------------------------------------ occupations

TSocDesRec ParseSocDesRec(const char* record)
{
    ByteReader in(record, kSocDesRecSize);
    TSocDesRec rec;
    rec.title.Read(in);
    rec.socNumber = in.I32();
    rec.desOffset = in.I32();
    rec.desLength = in.U16();
    return rec;
}

void ReadSocDescriptionIndex(TRecordSource& file, TSocDesList& list, const TReadStep& step)
{
    list.ClearRecs();
    ReadWholeFile(file, kSocDesRecSize, step, [&list](const char* record) {
        TSocDesRec rec = ParseSocDesRec(record);
        // Only blanks (code 32) go; the bytes after the text are zeroed.
        uint8_t length = rec.title.len;
        // "ACTUARIES  " with length 11 becomes length 9. A title of only blanks becomes empty.
        while (length > 0 && rec.title.chars[length - 1] == ' ')
            --length;
        // The trimmed blanks, and everything after them, become zero bytes.
        std::fill(rec.title.chars + length, rec.title.chars + sizeof rec.title.chars, '\0');
        rec.title.len = length;
        list.Add(rec);
    });
}

QByteArray ReadSocDescription(TRecordSource& file, const TSocDesRec& rec)
{
    // The 64-bit sum keeps offset plus length from overflowing. Offset 1000 with length 300 in a
    // 1200-byte file raises.
    if (rec.desOffset < 0 || int64_t(rec.desOffset) + rec.desLength > file.Size())
        throw EDamagedFile(file.Name(),
                           QStringLiteral("the description of SOC %1 (%2 bytes at byte %3) lies beyond its end")
                               .arg(rec.socNumber)
                               .arg(rec.desLength)
                               .arg(rec.desOffset));
    return file.ReadAt(rec.desOffset, rec.desLength);
}

// -------------------------------------------------------------- ZIP codes

TZipCodeFileRec ParseZipCodeRec(const char* record)
{
    ByteReader in(record, kZipCodeRecSize);
    TZipCodeFileRec rec;
    rec.zip.Read(in);
    rec.poCity.Read(in);
    rec.poState.Read(in);
    rec.qelCityCode = in.U16();
    rec.longitude = in.F64();
    rec.lat = in.F64();
    return rec;
}

QString ZipCodeKey(const QString& typed)
{
    QString key = typed.toUpper();
    // " 02108-1234" becomes "02108-1234", which matches and gives "02108". "k1a 0b1" becomes
    // "K1A0B1", which does not match and is returned whole.
    key.remove(QLatin1Char(' '));
    static const QRegularExpression zipPlusFour(QStringLiteral("^[0-9]{5}(-?[0-9]{4})?$"));
    return zipPlusFour.match(key).hasMatch() ? key.left(5) : key;
}

TZipCodeFile::TZipCodeFile(std::unique_ptr<TRecordSource> file) : file_(std::move(file))
{
    const int64_t count = RecordCount(*file_, kZipCodeRecSize);
    // Record indexes are int, so a larger file could not be searched.
    if (count > INT32_MAX)
        throw EDamagedFile(file_->Name(), QStringLiteral("it holds more records than can be searched"));
    count_ = int(count);
}

TZipCodeFileRec TZipCodeFile::Record(int index)
{
    char record[kZipCodeRecSize];
    file_->ReadAt(int64_t(index) * kZipCodeRecSize, record, kZipCodeRecSize);
    return ParseZipCodeRec(record);
}

int TZipCodeFile::FindClosest(const QString& code, TZipCodeFileRec& rec)
{
    const QByteArray wanted = ToCp1252(code);
    // The comparator reads each probed record into Rec, so Rec ends as the last record read. Bytes
    // are compared as Windows-1252. An empty file searches 0 to -1.
    return BinarySearchByIndex(0, count_ - 1,
                               [&](int index) {
                                   rec = Record(index);
                                   const QByteArrayView stored(rec.zip.chars, rec.zip.len);
                                   const int order = stored.compare(wanted);
                                   return order < 0 ? -1 : order > 0 ? 1 : 0;
                               },
                               true);
}

int TZipCodeFile::Find(const QString& code, TZipCodeFileRec& rec)
{
    const int index = FindClosest(code, rec);
    // FindClosest may land on a neighbour, so equality is checked again. Code is compared as
    // given, so it must already be in the file's form (ZipCodeKey).
    return index >= 0 && rec.zip.Text() == code ? index : -1;
}

// ------------------------------------------------------ sibling positions

TPdtRec ParsePdtRec(const char* record)
{
    ByteReader in(record, kPdtRecSize);
    TPdtRec rec;
    rec.dotCode = in.I32();
    // The skips are written as differences of byte positions: dotCode covers bytes 0 to 3, nocCode
    // starts at 13, the salary at 25 and the flag at 66.
    in.Skip(13 - 4);
    rec.nocCode = in.U16();
    in.Skip(25 - 15);
    rec.nationalSalary = in.I32();
    in.Skip(66 - 29);
    rec.dotFlag = in.U8();
    return rec;
}

int PdtRecordCount(const TRecordSource& file)
{
    // The header is subtracted and partial records are dropped: a size of 11 + 3 × 102 + 50 gives
    // 3. A file shorter than its header gives 0.
    return int(std::clamp<int64_t>((file.Size() - kPdtHeaderSize) / kPdtRecSize, 0, INT32_MAX));
}

TPdtRec ReadPdtRecord(TRecordSource& file, int recordNumber)
{
    // Record 1 starts at byte 11 and record 2 at byte 113. The offset is 64-bit so a large number
    // cannot overflow.
    const int64_t offset = kPdtHeaderSize + (int64_t(recordNumber) - 1) * kPdtRecSize;
    if (recordNumber < 1 || offset > file.Size() - kPdtRecSize)
        throw EReadError(QStringLiteral("Error reading from the file: ") + file.Name());
    char record[kPdtRecSize];
    file.ReadAt(offset, record, kPdtRecSize);
    return ParsePdtRec(record);
}

TPositionRec ParsePositionRec(const QByteArray& record)
{
    // Short records are padded with zero bytes and long ones cut, so every field reads inside the
    // buffer; missing fields read as 0.
    const QByteArray bytes = record.leftJustified(kPositionRecordSize, '\0', true);
    ByteReader in(bytes);
    TPositionRec rec;
    // The length byte is clamped to the 141-byte title room, then the text is cut to 70
    // characters.
    const int length = std::min<int>(uint8_t(bytes[0]), kPositionTitleRoom);
    rec.title = FromCp1252(QByteArrayView(bytes.constData() + 1, length)).left(kPositionTitleLength);
    // The title occupies bytes 0 to 141, so jobNumber starts at 142; later skips again reach
    // absolute positions 148, 162, 167 and 206.
    in.Skip(142);
    rec.jobNumber = in.I32();
    in.Skip(148 - 146);
    rec.dotCode = in.I32();
    rec.altNumber = in.I32();
    in.Skip(162 - 156);
    rec.recordNumber = in.U16();
    in.Skip(167 - 164);
    rec.socNumber = in.I32();
    in.Skip(206 - 171);
    rec.svpDigit = char(in.U8());
    return rec;
}
