// The sample data library and sibling folder the build generates, read with
// the program's own readers: every area of the sample area data has its
// wage area, the files agree with each other, and the descriptions are rich
// text the program reads.

#include "areas/cities.h"
#include "areas/counties.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "platform/rtfreader.h"
#include "screens/model/prevwagedata.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"

#include <QFile>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace {

// Every library file the tests open is this prefix plus a file name, so the trailing slash is part
// of the path; kSibling is built the same way from the sibling folder.
const QString kLibrary = QStringLiteral(ZENTRIMO_LIBRARY_DIR "/PL/");
const QString kSibling = QStringLiteral(ZENTRIMO_SIBLING_DIR "/");

// Each test gets a fresh copy of the sample data with the data unit, area database and
// previous-wage unit started. The wage-area index is already in areas and the
// occupation-description index in occupations, so the tests only read the data files those indexes
// point into.
class SampleLibrary : public testing::Test {
protected:
    SampleLibrary()
    {
        // The copy is made before any unit starts, and the two indexes are read last, after
        // LibraryFolder names the library root, one level above kLibrary.
        folder.CopySampleData();
        InitializeMardoDataUnit();
        StartAreaDatabase();
        InitializePrevWageUnit();
        LibraryFolder = QStringLiteral(ZENTRIMO_LIBRARY_DIR "/");
        TFileSource index(kLibrary + QStringLiteral("ZPOesAreas.dat"));
        ReadOesAreaIndex(index, areas, {});
        TFileSource soc(kLibrary + QStringLiteral("ZPSocDes.idx"));
        ReadSocDescriptionIndex(soc, occupations, {});
    }
    // Teardown runs in the reverse order of the constructor: the previous-wage unit is finalized
    // first, the area database closed next and the data unit last.
    ~SampleLibrary() override
    {
        FinalizePrevWageUnit();
        CloseAreaDatabase();
        FinalizeMardoDataUnit();
    }
    TestFolder folder;
    TOesAreaList areas;
    TSocDesList occupations;
};

TEST_F(SampleLibrary, EveryAreaOfTheDatabaseHasItsWages)
{
    // Sorted as the search needs, each area's wages where its record says.
    TFileSource wageFile(kLibrary + QStringLiteral("ZpOesData.dat"));
    // Each neighbouring pair must be strictly ordered by country id, then area key, so no pair of
    // the two is listed twice. An index of one record passes without a comparison.
    for (int i = 1; i < areas.Count(); ++i) {
        const TOesAreaRec* a = areas.Rec(i - 1);
        const TOesAreaRec* b = areas.Rec(i);
        ASSERT_TRUE(a->countryId < b->countryId || (a->countryId == b->countryId && a->areaKey < b->areaKey)) << i;
    }
    // Several index records may share one areaCode; the set makes each code's wages be read and
    // checked only once.
    QSet<int64_t> checked;
    for (int i = 0; i < areas.Count(); ++i) {
        const TOesAreaRec& area = *areas.Rec(i);
        if (checked.contains(area.areaCode))
            continue;
        checked.insert(area.areaCode);
        std::vector<TOesDataRec> wages;
        // Each area must have wages, listed by strictly rising socNumber (so no occupation twice),
        // and every record must carry the area's own country id.
        ReadOesRecords(wageFile, area, wages, {});
        ASSERT_FALSE(wages.empty()) << area.name.Text().toStdString();
        for (size_t w = 1; w < wages.size(); ++w)
            ASSERT_LT(wages[w - 1].socNumber, wages[w].socNumber) << area.name.Text().toStdString();
        for (const TOesDataRec& w : wages)
            ASSERT_EQ(w.countryId, area.countryId);
    }

    // Every city of the three countries finds an area: each county, state,
    // province and national average.
    int found = 0;
    // Only cities whose country record has one of the three ids are checked; for each, FindOesArea
    // must succeed and return at least one wage record.
    for (int i = 0; i < MardoData->cities->Count(); ++i) {
        const TCityDataRec& city = *MardoData->cities->Rec(i);
        const int country = MardoData->countries->GetDataRec(city.cntryIdx).id;
        if (country != 30 && country != 192 && country != 193)
            continue;
        TOesDataList records;
        ASSERT_TRUE(FindOesArea(city, records, areas, false)) << MardoData->cities->FullAreaName(i, false).toStdString();
        ASSERT_GT(records.Count(), 0);
        ++found;
    }
    EXPECT_GT(found, 5000);
    // Each county's key is built from its state's code and its own code, then searched for in the
    // sorted index.
    for (int i = 0; i < MardoData->counties->Count(); ++i) {
        const TCountyDataRec county = MardoData->counties->GetDataRec(i);
        const int64_t key = OesAreaKey(MardoData->states->GetDataRec(county.stateIdx).code, county.code);
        const int at = BinarySearchByIndex(
            0, areas.Count() - 1,
            [&](int a) {
                const TOesAreaRec* r = areas.Rec(a);
                // Records of a lower country id compare as less and higher ones as greater. Within
                // country 193 the key decides: less gives -1, otherwise the bool of areaKey > key
                // becomes 1 or 0. For an equal key that is 0, a match.
                return r->countryId != 193 ? (r->countryId < 193 ? -1 : 1) : r->areaKey < key ? -1 : r->areaKey > key;
            },
            false);
        ASSERT_GE(at, 0) << county.name.Text().toStdString();
    }
}

// The record with area key 700999 is found by scanning, its name checked, and its wages read. Each
// occupation with a nonzero mean must have level 1 below the mean and level 4 above level 1; a
// zero mean counts as unpublished and is skipped.
TEST_F(SampleLibrary, DerivedLevelsLieAroundTheMean)
{
    TFileSource wageFile(kLibrary + QStringLiteral("ZpOesData.dat"));
    const int national = [&] {
        for (int i = 0; i < areas.Count(); ++i)
            if (areas.Rec(i)->areaKey == 700999)
                return i;
        return -1;
    }();
    ASSERT_GE(national, 0);
    EXPECT_EQ(areas.Rec(national)->name.Text(), QStringLiteral("UNITED STATES"));
    std::vector<TOesDataRec> wages;
    ReadOesRecords(wageFile, *areas.Rec(national), wages, {});
    int published = 0;
    for (const TOesDataRec& w : wages) {
        if (w.meanWage == 0)
            continue;
        ++published;
        EXPECT_LT(w.level1Wage, w.meanWage) << w.socNumber;
        EXPECT_GT(w.level4Wage, w.level1Wage) << w.socNumber;
    }
    EXPECT_GT(published, 1000);
}

TEST_F(SampleLibrary, OccupationsAreRichTextTheProgramReads)
{
    // The occupations must be strictly ordered by socNumber, and each description read from the
    // data file must pass the RTF check, load into a document and contain the source line.
    // Descriptions holding U+201C, the left curly quote, are counted.
    ASSERT_GT(occupations.Count(), 1000);
    TFileSource texts(kLibrary + QStringLiteral("ZpSocDes.Dat"));
    int quoted = 0;
    for (int i = 0; i < occupations.Count(); ++i) {
        const TSocDesRec& rec = *occupations.Rec(i);
        if (i > 0) {
            ASSERT_LT(occupations.Rec(i - 1)->socNumber, rec.socNumber);
        }
        const QByteArray rtf = ReadSocDescription(texts, rec);
        ASSERT_TRUE(LooksLikeRtf(rtf)) << rec.socNumber;
        QTextDocument doc;
        LoadRtf(doc, rtf);
        const QString text = doc.toPlainText();
        ASSERT_TRUE(text.contains(QStringLiteral("Source: Standard Occupational Classification"))) << rec.socNumber;
        if (text.contains(QChar(0x201C)))
            ++quoted;
    }
    EXPECT_GT(quoted, 10) << "Windows-1252 quotes read back as curly quotes";

    // Accountants: a bold heading, the definition, an italic source.
    const int32_t accountants = 132011;
    // FindSocDescription searches the shared SocDescIndex, so it must fail before that index is
    // filled here from the same index file the fixture read.
    ASSERT_EQ(FindSocDescription(accountants), -1) << "not loaded yet";
    SocDescIndex = std::make_unique<TSocDesList>();
    TFileSource index(kLibrary + QStringLiteral("ZPSocDes.idx"));
    ReadSocDescriptionIndex(index, *SocDescIndex, {});
    const int found = FindSocDescription(accountants);
    ASSERT_GE(found, 0);
    EXPECT_EQ(SocDescIndex->Rec(found)->title.Text(), QStringLiteral("Accountants and Auditors"));
    QTextDocument doc;
    LoadRtf(doc, SocDescriptionText(found));
    // Every fragment of every block is visited; |= keeps a flag once any fragment has set it. Bold
    // needs a weight of at least QFont::Bold on text that starts with "Definition", italic needs
    // italic text that starts with "Source".
    bool bold = false, italic = false;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            bold |= fragment.charFormat().fontWeight() >= QFont::Bold && fragment.text().startsWith(QStringLiteral("Definition"));
            italic |= fragment.charFormat().fontItalic() && fragment.text().startsWith(QStringLiteral("Source"));
        }
    EXPECT_TRUE(bold);
    EXPECT_TRUE(italic);
    EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("Examine, analyze, and interpret accounting records")));
}

TEST_F(SampleLibrary, ZipCodesAndPositionsAgreeWithTheirFiles)
{
    // Codes must rise strictly by byte comparison, and each code's city must be found by its
    // qelCityCode with the same state abbreviation as the record's poState. The countries of those
    // cities must be exactly the three listed.
    TZipCodeFile zips(std::make_unique<TFileSource>(kLibrary + QStringLiteral("zipdata.dat")));
    ASSERT_GT(zips.Count(), 40000);
    QByteArray previous;
    int hidden = 0;
    QSet<QString> kinds;
    for (int i = 0; i < zips.Count(); ++i) {
        const TZipCodeFileRec rec = zips.Record(i);
        const QByteArray code(rec.zip.chars, rec.zip.len);
        ASSERT_LT(previous, code) << "sorted, no code twice";
        previous = code;
        const int city = MardoData->cities->FindQelNum(rec.qelCityCode);
        if (city < 0) {
            ++hidden;
            continue;
        }
        const TCityDataRec& c = *MardoData->cities->Rec(city);
        const QString state = MardoData->states->GetDataRec(c.stateIdx).abrev.Text();
        ASSERT_EQ(state, rec.poState.Text()) << code.constData();
        kinds.insert(MardoData->countries->GetDataRec(c.cntryIdx).name.Text());
    }
    EXPECT_EQ(hidden, 0) << "every code names a city of the sample";
    EXPECT_EQ(kinds, (QSet<QString>{QStringLiteral("United States"), QStringLiteral("Canada"),
                                     QStringLiteral("United Kingdom")}));
    TZipCodeFileRec rec;
    ASSERT_GE(zips.FindClosest(QStringLiteral("10001"), rec), 0);
    EXPECT_EQ(rec.poCity.Text(), QStringLiteral("New York"));

    // Record n of the position file is position n of the library's list.
    QFile list(kSibling + QStringLiteral("ZudodIda.pos"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    TFileSource pdt(kSibling + QStringLiteral("ZudodIda.pdt"));
    int positions = 0;
    // Blank lines and lines starting with '#' are skipped. Every other line has nine tab-separated
    // fields: a running number from 1, a name of at most 70 bytes, a fourth field equal to the
    // dotCode of the position record with that number, and RTF in the ninth.
    for (const QByteArray& line : list.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        ASSERT_EQ(fields.size(), 9);
        ++positions;
        ASSERT_EQ(fields[0].toInt(), positions);
        ASSERT_EQ(ReadPdtRecord(pdt, positions).dotCode, fields[3].toInt()) << positions;
        ASSERT_LE(fields[1].size(), 70);
        ASSERT_TRUE(LooksLikeRtf(fields[8]));
    }
    EXPECT_GT(positions, 300);
    // The position file holds exactly one record per listed position after its header: 300
    // positions would make it kPdtHeaderSize + 300 × kPdtRecSize bytes.
    EXPECT_EQ(pdt.Size(), kPdtHeaderSize + int64_t(positions) * kPdtRecSize);
}

} // namespace
