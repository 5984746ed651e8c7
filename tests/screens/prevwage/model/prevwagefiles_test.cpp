// The wage, occupation, ZIP-code and position files: one record of each
// written by hand from the layout tables, read by the program's readers and
// written by the sample generator's own writers; damaged files reported by
// name, and no read past a record or a file.

#include "prevwagewriters.h"
#include "screens/prevwage/model/prevwagefiles.h"

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    // Each value keeps only its low byte through uint8_t, so entries must lie in 0..255 to mean
    // what they say.
    for (int v : values)
        out.append(char(uint8_t(v)));
    return out;
}

// A text field: its length byte, the text and zeros to the width.
QByteArray Text(const char* text, int width)
{
    const QByteArray t(text);
    // The result is width + 1 bytes. For example, Text("NY", 2) gives 3 bytes: the length 2, then
    // "NY", then no padding.
    return char(uint8_t(t.size())) + t + QByteArray(width - t.size(), '\0');
}

// "ZPOesAreas.dat": Taylor County, Texas (48441) in the Abilene MSA, whose
// wages begin at record 80.
const QByteArray kAreaRecord = Bytes({0xC4, 0x27, 0, 0, 0, 0, 0, 0}) // area code 10180
                               + Bytes({0, 0})                        // not read
                               + Text("ABILENE, TX MSA", 45)          // name
                               + Bytes({0xB9, 0x54, 0x07, 0x00})      // key 480441
                               + Bytes({0x20, 0x08, 0x00, 0x00})      // offset 2080
                               + Bytes({0, 0})                        // not read
                               + Bytes({193});                        // country

// "ZpOesData.dat": accountants and auditors in the Abilene MSA.
const QByteArray kWageRecord = Bytes({0xC4, 0x27, 0, 0, 0, 0, 0, 0}) // area code 10180
                               + Bytes({0xAB, 0x03, 0x02, 0x00})      // SOC 132011
                               + Bytes({1})                           // wage type
                               + Bytes({0x74, 0xF4, 0x00, 0x00})      // mean 62580
                               + Bytes({0x28, 0xA0, 0x00, 0x00})      // Level I 41000
                               + Bytes({0xD0, 0x01, 0x01, 0x00})      // Level IV 66000
                               + Bytes({193});                        // country

// "ZPSocDes.idx": its title with two trailing blanks, its description of
// 300 bytes at byte 1000.
const QByteArray kSocRecord = Text("Accountants and Auditors  ", 200) + Bytes({0xAB, 0x03, 0x02, 0x00}) // SOC
                              + Bytes({0xE8, 0x03, 0x00, 0x00})                                     // offset 1000
                              + Bytes({0x2C, 0x01})                                                 // length 300
                              + Bytes({0});

// "zipdata.dat": 10001, New York, NY, city 3362, at 74 W 40.75 N.
const QByteArray kZipRecord = Text("10001", 7) + Text("New York", 30) + Text("NY", 2) + Bytes({0x22, 0x0D}) +
                              Bytes({0, 0, 0, 0, 0, 0x80, 0x52, 0xC0})  // longitude -74.0
                              + Bytes({0, 0, 0, 0, 0, 0x60, 0x44, 0x40}); // latitude 40.75

// "ZudodIda.pdt": code 1234567, NOC 1111, $78,820, a DOT code.
QByteArray PdtRecord()
{
    // The 102-byte record starts as zeros and only four fields are set: the code at 0, the NOC at
    // 13, the salary at 25 and the flag at 66. The test therefore also shows that the other bytes
    // are zero in the generator's output.
    QByteArray r(102, '\0');
    r.replace(0, 4, Bytes({0x87, 0xD6, 0x12, 0x00}));
    r.replace(13, 2, Bytes({0x57, 0x04}));
    r.replace(25, 4, Bytes({0xE4, 0x33, 0x01, 0x00}));
    r[66] = 1;
    return r;
}

// The position library's record of that position, number 51.
QByteArray PositionRecord()
{
    QByteArray r(228, '\0');
    // Text(..., 24) yields 25 bytes, the length byte plus a 24-byte field, which is why 25 bytes
    // are replaced.
    r.replace(0, 25, Text("ACCOUNTANTS AND AUDITORS", 24));
    r.replace(142, 4, Bytes({0xAB, 0x03, 0x02, 0x00}));  // job number 132011
    r.replace(148, 4, Bytes({0x87, 0xD6, 0x12, 0x00}));  // code 1234567
    r.replace(152, 4, Bytes({0xD3, 0x86, 0x01, 0x00}));  // alternate number 100051
    r.replace(162, 2, Bytes({51, 0}));                   // record number
    r.replace(167, 4, Bytes({0xAB, 0x03, 0x02, 0x00}));  // SOC 132011
    r[206] = '7';                                        // SVP digit
    return r;
}

TEST(PrevWageFiles, GoldenRecordsReadAsTheLayoutSays)
{
    // Each size is asserted before parsing, because the Parse functions take a bare pointer and
    // would read past a short buffer. The sizes come to 67, 26, 212 and 60 bytes.
    ASSERT_EQ(kAreaRecord.size(), kOesAreaRecSize);
    const TOesAreaRec area = ParseOesAreaRec(kAreaRecord.constData());
    EXPECT_EQ(area.areaCode, 10180);
    EXPECT_EQ(area.name.Text(), QStringLiteral("ABILENE, TX MSA"));
    EXPECT_EQ(area.areaKey, 480441);
    EXPECT_EQ(area.dataOffset, 2080);
    EXPECT_EQ(area.countryId, 193);

    ASSERT_EQ(kWageRecord.size(), kOesDataRecSize);
    const TOesDataRec wage = ParseOesDataRec(kWageRecord.constData());
    EXPECT_EQ(wage.areaCode, 10180);
    EXPECT_EQ(wage.socNumber, 132011);
    EXPECT_EQ(wage.wageType, 1);
    EXPECT_EQ(wage.meanWage, 62580);
    EXPECT_EQ(wage.level1Wage, 41000);
    EXPECT_EQ(wage.level4Wage, 66000);
    EXPECT_EQ(wage.countryId, 193);

    ASSERT_EQ(kSocRecord.size(), kSocDesRecSize);
    const TSocDesRec soc = ParseSocDesRec(kSocRecord.constData());
    // Parsing a single record keeps the two trailing blanks. Only ReadSocDescriptionIndex trims
    // them, as a later test shows.
    EXPECT_EQ(soc.title.Text(), QStringLiteral("Accountants and Auditors  "));
    EXPECT_EQ(soc.socNumber, 132011);
    EXPECT_EQ(soc.desOffset, 1000);
    EXPECT_EQ(soc.desLength, 300);

    ASSERT_EQ(kZipRecord.size(), kZipCodeRecSize);
    const TZipCodeFileRec zip = ParseZipCodeRec(kZipRecord.constData());
    EXPECT_EQ(zip.zip.Text(), QStringLiteral("10001"));
    EXPECT_EQ(zip.poCity.Text(), QStringLiteral("New York"));
    EXPECT_EQ(zip.poState.Text(), QStringLiteral("NY"));
    EXPECT_EQ(zip.qelCityCode, 3362);
    EXPECT_EQ(zip.longitude, -74.0);
    EXPECT_EQ(zip.lat, 40.75);

    // No size constant is checked for the 102-byte PDT record or the 228-byte position record; the
    // builders fix their lengths.
    const TPdtRec pdt = ParsePdtRec(PdtRecord().constData());
    EXPECT_EQ(pdt.dotCode, 1234567);
    EXPECT_EQ(pdt.nocCode, 1111);
    EXPECT_EQ(pdt.nationalSalary, 78820);
    EXPECT_EQ(pdt.dotFlag, 1);

    const TPositionRec position = ParsePositionRec(PositionRecord());
    EXPECT_EQ(position.title, QStringLiteral("ACCOUNTANTS AND AUDITORS"));
    EXPECT_EQ(position.jobNumber, 132011);
    EXPECT_EQ(position.dotCode, 1234567);
    EXPECT_EQ(position.altNumber, 100051);
    EXPECT_EQ(position.recordNumber, 51);
    EXPECT_EQ(position.socNumber, 132011);
    EXPECT_EQ(position.svpDigit, '7');
}

TEST(PrevWageFiles, TheGeneratorWritesTheGoldenRecords)
{
    // The generator's writers must produce byte for byte the records written by hand from the
    // layout, so reader and writer agree on every offset.
    EXPECT_EQ(mkdata::OesAreaRecordBytes({10180, QStringLiteral("ABILENE, TX MSA"), 480441, 2080, 193}), kAreaRecord);
    EXPECT_EQ(mkdata::OesWageRecordBytes({10180, 132011, 1, 62580, 41000, 66000, 193}), kWageRecord);
    EXPECT_EQ(mkdata::ZipRecordBytes({QStringLiteral("10001"), QStringLiteral("New York"), QStringLiteral("NY"), 3362,
                                      -74.0, 40.75}),
              kZipRecord);
    mkdata::Position position;
    position.dotCode = 1234567;
    position.nocCode = 1111;
    position.nationalSalary = 78820;
    position.dotFlag = 1;
    EXPECT_EQ(mkdata::PdtRecordBytes(position), PdtRecord());
    // A PDT file is an 11-byte header followed by 102-byte records, so two records make 11 + 204 =
    // 215 bytes.
    const QByteArray pdt = mkdata::PdtFileBytes({position, position});
    EXPECT_EQ(pdt.size(), 11 + 2 * 102);
    EXPECT_EQ(pdt.mid(11 + 102), PdtRecord()) << "record 2 begins at 11 + 102";

    // The index points at each description in the descriptions file.
    const mkdata::SocFiles soc = mkdata::SocFilesBytes(
        {{111011, QStringLiteral("Chief Executives"), QByteArray(1000, 'x')},
         {132011, QStringLiteral("Accountants and Auditors  "), QByteArray(300, 'y')}});
    // The index's second 212-byte record must equal the golden one. Its description offset of 1000
    // follows the first description's 1000 bytes, and the descriptions are stored back to back:
    // 1000 + 300 = 1300.
    EXPECT_EQ(soc.index.mid(kSocDesRecSize), kSocRecord);
    EXPECT_EQ(soc.descriptions.size(), 1300);
}

TEST(PrevWageFiles, RichTextEscapesWhatRtfCannotHoldPlain)
{
    EXPECT_EQ(mkdata::RtfEscaped(QStringLiteral("\u201CPlan\u201D \\ {x} caf\u00E9 \u2603")),
              QByteArray("\\'93Plan\\'94 \\\\ \\{x\\} caf\\'e9 \\u9731?"));
}

TEST(PrevWageFiles, WholeFilesAndTheirDamage)
{
    // Two areas; the first one's name says it is longer than its field.
    QByteArray areas = kAreaRecord + kAreaRecord;
    // Byte 10 is the first record's name length byte, after the 8-byte area code and the 2 unread
    // bytes; 200 exceeds the 45-byte field, so the reader must clamp it rather than read into the
    // next fields.
    areas[10] = char(200);
    TMemorySource areaFile(QStringLiteral("ZPOesAreas.dat"), areas);
    TOesAreaList list;
    std::vector<int64_t> steps;
    // The progress callback gets the bytes done so far: 0 before any record, then 67 and 134 after
    // each of the two 67-byte records.
    ReadOesAreaIndex(areaFile, list, [&steps](int64_t done, int64_t) { steps.push_back(done); });
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Rec(0)->name.len, 45) << "a length beyond the field is the field";
    EXPECT_EQ(list.Rec(1)->name.Text(), QStringLiteral("ABILENE, TX MSA"));
    EXPECT_EQ(steps, (std::vector<int64_t>{0, 67, 134}));

    struct Case {
        const char* what;
        std::function<void()> read;
        QString message;
    };
    // Every wages case reuses the golden area with only its data offset changed, reads the given
    // bytes, and passes an empty cancel check.
    const auto wagesAt = [](const QByteArray& bytes, int32_t offset) {
        TMemorySource file(QStringLiteral("ZpOesData.dat"), bytes);
        TOesAreaRec area = ParseOesAreaRec(kAreaRecord.constData());
        area.dataOffset = offset;
        std::vector<TOesDataRec> records;
        ReadOesRecords(file, area, QStringLiteral("ZPOesAreas.dat"), records, {});
    };
    QByteArray otherArea = kWageRecord;
    otherArea[0] = 1;
    // Every entry must throw Exception with exactly this message. Messages name the damaged file,
    // and name both files where either could be at fault.
    const Case cases[] = {
        {"a partial area record",
         [] {
             // 66 bytes is one short of a 67-byte area record.
             TMemorySource file(QStringLiteral("ZPOesAreas.dat"), kAreaRecord.left(66));
             TOesAreaList l;
             ReadOesAreaIndex(file, l, {});
         },
         QStringLiteral("The file ZPOesAreas.dat is damaged: its 66 bytes are no whole number of 67-byte records.")},
        {"a partial occupation record",
         [] {
             // 212 + 1 = 213 bytes, one more than a whole record.
             TMemorySource file(QStringLiteral("ZPSocDes.idx"), kSocRecord + "x");
             TSocDesList l;
             ReadSocDescriptionIndex(file, l, {});
         },
         QStringLiteral("The file ZPSocDes.idx is damaged: its 213 bytes are no whole number of 212-byte records.")},
        // A number past the wages' end is the index's damage or the wages
        // cut short; one where no record can begin is the index's alone.
        {"wages beyond the end", [&] { wagesAt(kWageRecord, 26); },
         QStringLiteral("The file ZPOesAreas.dat or the file ZpOesData.dat is damaged: the wage area 10180 starts at "
                        "byte 26, beyond the 26 bytes of the wages.")},
        {"wages inside a record", [&] { wagesAt(kWageRecord + kWageRecord, 13); },
         QStringLiteral("The file ZPOesAreas.dat is damaged: the wage area 10180 starts at byte 13 of ZpOesData.dat, "
                        "where no record can begin.")},
        {"wages before the start", [&] { wagesAt(kWageRecord, -26); },
         QStringLiteral("The file ZPOesAreas.dat is damaged: the wage area 10180 starts at byte -26 of ZpOesData.dat, "
                        "where no record can begin.")},
        {"the area's first record of another area", [&] { wagesAt(otherArea + kWageRecord, 0); },
         QStringLiteral("Error reading OES data file.")},
        {"a description beyond the end",
         [] {
             // The description needs bytes 1000 to 1300, and the file holds only 1299.
             TMemorySource file(QStringLiteral("ZpSocDes.Dat"), QByteArray(1299, ' '));
             ReadSocDescription(file, ParseSocDesRec(kSocRecord.constData()));
         },
         QStringLiteral("The file ZpSocDes.Dat is damaged: the description of SOC 132011 (300 bytes at byte 1000) lies "
                        "beyond its end.")},
        {"position record 0",
         [] {
             TMemorySource file(QStringLiteral("ZudodIda.pdt"), QByteArray(11, '\0') + PdtRecord());
             // Record numbers start at 1, so record 0 is refused even though record 1 is present.
             ReadPdtRecord(file, 0);
         },
         QStringLiteral("Error reading from the file: ZudodIda.pdt")},
        {"a position beyond the file",
         [] {
             // Record 2 would end at 11 + 2 × 102 = 215 bytes, but the file has only 11 + 102 + 5
             // = 118.
             TMemorySource file(QStringLiteral("ZudodIda.pdt"), QByteArray(11, '\0') + PdtRecord() + "short");
             ReadPdtRecord(file, 2);
         },
         QStringLiteral("Error reading from the file: ZudodIda.pdt")},
        {"a partial ZIP record",
         [] { TZipCodeFile(std::make_unique<TMemorySource>(QStringLiteral("zipdata.dat"), kZipRecord.left(59))); },
         QStringLiteral("The file zipdata.dat is damaged: its 59 bytes are no whole number of 60-byte records.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.read();
            // Reached only when the read returned normally; an Exception skips it and its message
            // is compared.
            ADD_FAILURE() << "read without a complaint";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(PrevWageFiles, AnAreasWagesEndAtTheNextAreaOrTheFilesEnd)
{
    QByteArray next = kWageRecord;
    // Changing the first byte of the area code makes this record belong to another area, which
    // ends the run of 10180 records.
    next[0] = 1;
    QByteArray second = kWageRecord;
    // Byte 8 is the low byte of the SOC number, so this record stays in area 10180 but is a
    // different occupation.
    second[8] = char(0xAC); // SOC 132012
    // 400 records of the area cross the reader's blocks.
    QByteArray many;
    // 400 × 26 = 10,400 bytes of one area, enough to make the reader fetch more than one block
    // before it meets the next area.
    for (int i = 0; i < 400; ++i)
        many += kWageRecord;
    struct Case {
        const char* what;
        QByteArray file;
        int32_t offset;
        int expected;
    } cases[] = {
        {"up to the next area", kWageRecord + second + next + kWageRecord, 0, 2},
        {"up to the end", next + kWageRecord + second, 26, 2},
        {"across blocks", many + next, 0, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMemorySource file(QStringLiteral("ZpOesData.dat"), c.file);
        TOesAreaRec area = ParseOesAreaRec(kAreaRecord.constData());
        area.dataOffset = c.offset;
        std::vector<TOesDataRec> records;
        // Counts calls of the cancel check; the test requires at least one whatever the file's
        // length.
        int blocks = 0;
        ReadOesRecords(file, area, QStringLiteral("ZPOesAreas.dat"), records, [&blocks] { ++blocks; });
        EXPECT_EQ(int(records.size()), c.expected);
        EXPECT_GE(blocks, 1) << "the cancel check runs before reading";
    }
}

TEST(PrevWageFiles, AnAreasWagesReplaceTheListsRecords)
{
    TOesDataList list;
    const auto records = [](std::initializer_list<int32_t> socs) {
        std::vector<TOesDataRec> out;
        for (int32_t soc : socs)
            out.push_back(TOesDataRec{1, soc, 1, 0, 0, 0, 193});
        return out;
    };
    // Each round must leave exactly the new records, in order, with nothing kept from the round
    // before, including the empty round that leaves zero.
    for (const auto& wanted : {records({1, 2, 3}), records({4}), records({}), records({5, 6})}) {
        ReplaceOesRecords(list, wanted);
        ASSERT_EQ(list.Count(), int(wanted.size()));
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(list.Rec(i)->socNumber, wanted[size_t(i)].socNumber);
    }
}

TEST(PrevWageFiles, OccupationTitlesLoseOnlyTheirTrailingBlanks)
{
    QByteArray tabbed = kSocRecord;
    // The five bytes become the length 4 and "x \t ". The rest of the old title stays in the field
    // past that length and must be ignored.
    tabbed.replace(0, 5, Text("x \t ", 4));
    TMemorySource file(QStringLiteral("ZPSocDes.idx"), kSocRecord + tabbed);
    TSocDesList list;
    ReadSocDescriptionIndex(file, list, {});
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Rec(0)->title.Text(), QStringLiteral("Accountants and Auditors"));
    // Only the trailing blank goes; the tab before it stays.
    EXPECT_EQ(list.Rec(1)->title.Text(), QStringLiteral("x \t"));
}

TEST(PrevWageFiles, TheZipSearchEndsBesideACodeThatIsNotThere)
{
    QByteArray bytes;
    // The codes are written in byte order, digits before letters, which the search depends on.
    for (const char* code : {"10001", "10003", "A1A1A1", "K1A0B1", "SW1A1AA"})
        bytes += mkdata::ZipRecordBytes({QString::fromLatin1(code), QStringLiteral("City"), QStringLiteral("XX"), 1, 0, 0});
    TZipCodeFile file(std::make_unique<TMemorySource>(QStringLiteral("zipdata.dat"), bytes));
    ASSERT_EQ(file.Count(), 5);
    struct Case {
        const char* code;
        std::vector<int> acceptable;
    } cases[] = {
        {"10001", {0}},   {"10003", {1}},   {"SW1A1AA", {4}}, {"K1A0B1", {3}},
        {"10002", {0, 1}}, {"00000", {0}},  {"ZZ", {4}},      {"B2B2B2", {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TZipCodeFileRec rec;
        const int found = file.FindClosest(QString::fromLatin1(c.code), rec);
        EXPECT_NE(std::find(c.acceptable.begin(), c.acceptable.end(), found), c.acceptable.end()) << found;
        // FindClosest leaves the record of the index it returns in rec, not some record it passed
        // on the way.
        EXPECT_EQ(rec.zip.Text(), file.Record(found).zip.Text()) << "the record read last is the one found";
    }
    // Find takes only the code itself.
    TZipCodeFileRec rec;
    EXPECT_EQ(file.Find(QStringLiteral("K1A0B1"), rec), 3);
    EXPECT_EQ(file.Find(QStringLiteral("10002"), rec), -1);
    // A prefix of a listed code, such as "K1A0B" of "K1A0B1", is not a match.
    EXPECT_EQ(file.Find(QStringLiteral("K1A0B"), rec), -1);
    // An empty file gives -1 from both searches rather than an index.
    TZipCodeFile empty(std::make_unique<TMemorySource>(QStringLiteral("zipdata.dat"), QByteArray()));
    EXPECT_EQ(empty.FindClosest(QStringLiteral("10001"), rec), -1);
    EXPECT_EQ(empty.Find(QStringLiteral("10001"), rec), -1);
}

TEST(PrevWageFiles, ZipCodesAreLookedUpAsTheFileListsThem)
{
    // Only the ZIP+4 shapes (hyphen, space or nine digits) are cut to five digits. "02108-12" and
    // a ten-digit string are left as typed, and codes with letters are upper-cased with their
    // space removed.
    const std::pair<const char*, const char*> cases[] = {
        {"02108", "02108"},     {"02108-1234", "02108"}, {"021081234", "02108"}, {"02108 1234", "02108"},
        {"m5v 2t6", "M5V2T6"},  {"sw1a 1aa", "SW1A1AA"}, {"0210", "0210"},       {"02108-12", "02108-12"},
        {"1234567890", "1234567890"},
    };
    for (const auto& [typed, key] : cases)
        EXPECT_EQ(ZipCodeKey(QString::fromLatin1(typed)), QString::fromLatin1(key)) << typed;
}

} // namespace
