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
#include "foundation/datafiles.h"
#include "foundation/textformat.h"
#include "screens/prevwage/model/prevwagedata.h"
#include "screens/prevwage/model/prevwagepages.h"
#include "support/inorder.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"

#include <QFile>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace {

// The data library's files sit in its PL subfolder. Both folder paths come from build definitions.
const QString kLibrary = QStringLiteral(ZENTRIMO_LIBRARY_DIR "/PL/");
const QString kSibling = QStringLiteral(ZENTRIMO_SIBLING_DIR "/");

// A position of the sample sibling: its record number in ZudodIda.pdt, its title and its SOC
// number.
struct TSamplePosition {
    int number;
    const char* title;
    int32_t soc;
};

class SampleLibrary : public testing::Test {
protected:
    // The sample data is copied into the test folder and the area database is started before each
    // test. The area and SOC indexes read here fill the fixture's own lists, not the session's.
    SampleLibrary()
    {
        folder.CopySampleData();
        InitializeMardoDataUnit();
        StartAreaDatabase();
        session->LibraryFolder = QStringLiteral(ZENTRIMO_LIBRARY_DIR "/");
        TFileSource index(kLibrary + QStringLiteral("ZPOesAreas.dat"));
        ReadOesAreaIndex(index, areas, {});
        TFileSource soc(kLibrary + QStringLiteral("ZPSocDes.idx"));
        ReadSocDescriptionIndex(soc, occupations, {});
    }
    // Undoes the constructor's set-up in reverse order.
    ~SampleLibrary() override
    {
        CloseAreaDatabase();
        FinalizeMardoDataUnit();
    }
    // The OES data page of a position of the sibling in the city, filled
    // from the template.
    TOesPageData OesPage(const char* cityName, const TSamplePosition& position, QTextDocument& page)
    {
        // Copies the OES page template into the test folder, where DataPath finds it further down.
        folder.CopyBuiltFiles({kOesPageFileName});
        TFileSource pdt(kSibling + QStringLiteral("ZudodIda.pdt"));
        // The position's national salary comes from its pdt record.
        const TPdtRec pdtRecord = ReadPdtRecord(pdt, position.number);
        int32_t soc = position.soc;
        int city = -1;
        // The city must be found by its full name. Its record then becomes DestCityRec, the
        // destination for the load and the projection below.
        EXPECT_TRUE(MardoData->cities->Find(QString::fromLatin1(cityName), true, false, city));
        DestCityRec = *MardoData->cities->Rec(city);
        // Free, then load, so each call reads the wages for the city just set. One test calls this
        // for two cities in turn.
        FreePrevWageData();
        EXPECT_TRUE(LoadPrevWageData(false, false));
        // This may rewrite soc to the broad occupation's number, so the SOC title below is that of
        // the record actually found.
        const int record = FindPositionSocRecord(soc);
        EXPECT_GE(record, 0);
        TOesPageData data;
        // When no record is found, the expectation above has already failed, and a default page
        // data is returned with the document left empty.
        if (record < 0)
            return data;
        data.record = *session->DestOesRecords->Rec(record);
        data.figures = OesPageFigures(data.record, pdtRecord.nationalSalary, DestCityRec);
        data.currentYear = 2026;
        data.positionTitle = QString::fromLatin1(position.title);
        // The area name is that of the index entry the load chose, FoundAreaIndex.
        data.socTitle = session->SocDescIndex->Rec(FindSocDescription(soc))->title.Text();
        data.areaName = session->OesAreaIndex->Rec(session->FoundAreaIndex)->name.Text();
        // The SVP digit is fixed at '7', not read from the position.
        data.svpDigit = '7';
        QFile file(DataPath(kOesPageFileName));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        LoadRtf(page, file.readAll());
        // Variables are collected from the template's plain text, and each is replaced by
        // OesPageVariable's value for this data.
        FillTemplateVariables(page, TemplateVariables(page.toPlainText()),
                              [&data](const QString& variable) { return OesPageVariable(variable, data); });
        return data;
    }

    TestFolder folder;
    TRunState<TPrevWageSession> session;
    TOesAreaList areas;
    TSocDesList occupations;
};

// Positions of the sample sibling: their numbers (which are their records'
// numbers in "ZudodIda.pdt"), titles and SOC numbers.
const TSamplePosition kAccountants{51, "ACCOUNTANTS AND AUDITORS", 132011};
const TSamplePosition kSoftwareDevelopers{68, "SOFTWARE DEVELOPERS, APPLICATIONS", 151132};

TEST_F(SampleLibrary, EveryAreaOfTheDatabaseHasItsWages)
{
    // Sorted as the search needs, each area's wages where its record says.
    TFileSource wageFile(kLibrary + QStringLiteral("ZpOesData.dat"));
    // Adjacent entries must rise by country id and then by area key.
    for (int i = 1; i < areas.Count(); ++i) {
        const TOesAreaRec* a = areas.Rec(i - 1);
        const TOesAreaRec* b = areas.Rec(i);
        ASSERT_TRUE(a->countryId < b->countryId || (a->countryId == b->countryId && a->areaKey < b->areaKey)) << i;
    }
    // Several index entries may share one area code, and each code is read once. An area's wages
    // must be non-empty, strictly ascending by SOC and of the area's own country.
    QSet<int64_t> checked;
    for (int i = 0; i < areas.Count(); ++i) {
        const TOesAreaRec& area = *areas.Rec(i);
        if (checked.contains(area.areaCode))
            continue;
        checked.insert(area.areaCode);
        std::vector<TOesDataRec> wages;
        ReadOesRecords(wageFile, area, QStringLiteral("ZPOesAreas.dat"), wages, {});
        ASSERT_FALSE(wages.empty()) << area.name.Text().toStdString();
        for (size_t w = 1; w < wages.size(); ++w)
            ASSERT_LT(wages[w - 1].socNumber, wages[w].socNumber) << area.name.Text().toStdString();
        for (const TOesDataRec& w : wages)
            ASSERT_EQ(w.countryId, area.countryId);
    }

    // Every city of the three countries finds an area: each county, state,
    // province and national average.
    int found = 0;
    // Only cities of country ids 30, 192 and 193, the countries of the wage areas, must find an
    // area. More than 5,000 must be checked, so a nearly empty city list cannot pass.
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
    for (int i = 0; i < MardoData->counties->Count(); ++i) {
        const TCountyDataRec county = MardoData->counties->GetDataRec(i);
        // Every county's key, built from its state code and county code, must be found among the
        // United States areas of the index.
        const int64_t key = OesAreaKey(MardoData->states->GetDataRec(county.stateIdx).code, county.code);
        const int at = BinarySearchByIndex(
            0, areas.Count() - 1,
            [&](int a) {
                const TOesAreaRec* r = areas.Rec(a);
                // Areas of other countries compare as wholly before or after all United States
                // areas by country id. United States areas compare by key: -1 below, and otherwise
                // the bool converted to 1 above or 0 equal.
                return r->countryId != 193 ? (r->countryId < 193 ? -1 : 1) : r->areaKey < key ? -1 : r->areaKey > key;
            },
            false);
        ASSERT_GE(at, 0) << county.name.Text().toStdString();
    }
}

TEST_F(SampleLibrary, DerivedLevelsLieAroundTheMean)
{
    TFileSource wageFile(kLibrary + QStringLiteral("ZpOesData.dat"));
    const int national = [&] {
        // The national area is the one with key 700999.
        for (int i = 0; i < areas.Count(); ++i)
            if (areas.Rec(i)->areaKey == 700999)
                return i;
        return -1;
    }();
    ASSERT_GE(national, 0);
    EXPECT_EQ(areas.Rec(national)->name.Text(), QStringLiteral("UNITED STATES"));
    std::vector<TOesDataRec> wages;
    ReadOesRecords(wageFile, *areas.Rec(national), QStringLiteral("ZPOesAreas.dat"), wages, {});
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
    ASSERT_GT(occupations.Count(), 1000);
    TFileSource texts(kLibrary + QStringLiteral("ZpSocDes.Dat"));
    int quoted = 0;
    // Descriptions must be strictly ascending by SOC, look like RTF and contain the source line.
    // More than ten must read back with a left curly quote.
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
    // The session's SOC index is still empty, so the lookup fails until the index is read into it.
    ASSERT_EQ(FindSocDescription(accountants), -1) << "not loaded yet";
    session->SocDescIndex = std::make_unique<TSocDesList>();
    TFileSource index(kLibrary + QStringLiteral("ZPSocDes.idx"));
    ReadSocDescriptionIndex(index, *session->SocDescIndex, {});
    const int found = FindSocDescription(accountants);
    ASSERT_GE(found, 0);
    EXPECT_EQ(session->SocDescIndex->Rec(found)->title.Text(), QStringLiteral("Accountants and Auditors"));
    QTextDocument doc;
    LoadRtf(doc, SocDescriptionText(found));
    bool bold = false, italic = false;
    // Scans every fragment: one bold fragment must start with Definition and one italic fragment
    // with Source.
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
    TZipCodeFile zips(std::make_unique<TFileSource>(kLibrary + QStringLiteral("zipdata.dat")));
    ASSERT_GT(zips.Count(), 40000);
    QByteArray previous;
    int hidden = 0;
    QSet<QString> kinds;
    // Codes must rise strictly by their bytes, which also rules out duplicates. Each code's city
    // is found by its qel city code and must share the record's state abbreviation.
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
    // The countries met must be exactly these three.
    EXPECT_EQ(kinds, (QSet<QString>{QStringLiteral("United States"), QStringLiteral("Canada"),
                                     QStringLiteral("United Kingdom")}));
    TZipCodeFileRec rec;
    // FindClosest must place 10001 in New York.
    ASSERT_GE(zips.FindClosest(QStringLiteral("10001"), rec), 0);
    EXPECT_EQ(rec.poCity.Text(), QStringLiteral("New York"));

    // Record n of the position file is position n of the library's list.
    QFile list(kSibling + QStringLiteral("ZudodIda.pos"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    TFileSource pdt(kSibling + QStringLiteral("ZudodIda.pdt"));
    int positions = 0;
    // The position list is tab-separated text, and blank and '#' lines are skipped. Every other
    // line has nine fields: a running number from 1, a title of at most 70 characters in field 1,
    // the pdt record's DOT code in field 3, and RTF in field 8.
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
    // The pdt file holds exactly one record per listed position after its header, with nothing
    // left over.
    EXPECT_EQ(pdt.Size(), kPdtHeaderSize + int64_t(positions) * kPdtRecSize);
}

// The OES data page of the sample's accountants (SOC 132011, U.S. national
// salary 78,820) in Boston, whose wage area is the Boston NECTA (71650):
// Level I 51,471 and Level IV 90,101 in the sample wages; Levels II and III
// a third of the way apart (64,347.67 and 77,224.33). Boston's sample salary
// equation at 78,820's level (Management) is 1.01202774 x - 936.997314,
// which projects 78,831.02: 11,269.98 a year below Level IV, shown as
// 11,270, and three times that over three years. Saint Louis's projects
// 85,777.98 above its Level IV 84,020.
TEST_F(SampleLibrary, TheOesPageOfAnAccountantInBostonAndSaintLouis)
{
    QTextDocument boston;
    const TOesPageData b = OesPage("Boston, Massachusetts", kAccountants, boston);
    EXPECT_EQ(b.record.areaCode, 71650);
    EXPECT_EQ(b.record.level1Wage, 51471);
    EXPECT_EQ(b.record.level4Wage, 90101);
    EXPECT_NEAR(b.figures.projected, 78831.02, 0.01);
    EXPECT_NEAR(b.figures.overpay, 11269.98, 0.01);
    // InOrder requires these texts to appear in this order. The mean wage is formatted with the
    // program's RealToText.
    EXPECT_TRUE(InOrder(boston.toPlainText(),
                        {QStringLiteral("wage years 2024 to 2026"), QStringLiteral("ACCOUNTANTS AND AUDITORS"),
                         QStringLiteral("132011 Accountants and Auditors"), QStringLiteral("71650 ") + b.areaName,
                         QStringLiteral("Level I (entry level)\n51,471"), QStringLiteral("Level II (qualified)\n64,348"),
                         QStringLiteral("Level III (experienced)\n77,224"),
                         QStringLiteral("Level IV (fully competent)\n90,101"),
                         QStringLiteral("OES mean wage (wage type 1)\n") + RealToText(0, 0, false, b.record.meanWage, true),
                         QStringLiteral("in this area: US$ 78,831"), QStringLiteral("projected median: US$ 11,270\nPotential"),
                         QStringLiteral("amount above): US$ 33,810"), QStringLiteral("up to US$ 33,810 more")}));
    EXPECT_FALSE(boston.toPlainText().contains(QLatin1Char('<'))) << "every variable is filled";

    QTextDocument saintLouis;
    // Saint Louis projects above its Level IV. Its page therefore shows None, a zero three-year
    // amount and the no-loss summary, and no "up to" sentence.
    const TOesPageData s = OesPage("Saint Louis, Missouri", kAccountants, saintLouis);
    EXPECT_EQ(s.record.level4Wage, 84020);
    EXPECT_NEAR(s.figures.projected, 85777.98, 0.01);
    EXPECT_TRUE(InOrder(saintLouis.toPlainText(),
                        {QStringLiteral("in this area: US$ 85,778"), QStringLiteral("projected median: None"),
                         QStringLiteral("amount above): US$ 0"), QStringLiteral("no loss is projected")}));
    EXPECT_FALSE(saintLouis.toPlainText().contains(QStringLiteral("up to US$")));
}

// The three-year loss is three times the yearly amount the page shows, for
// the page and the print alike (each figure rounded on its own would miss
// by a dollar).
TEST_F(SampleLibrary, ThePotentialLossIsThreeTimesTheYearlyAmountShown)
{
    const struct {
        const char* city;
        TSamplePosition position;
        const char* yearly;
        const char* threeYears;
    } cases[] = {
        {"Boston, Massachusetts", kAccountants, "11,270", "33,810"},
        {"Austin, Texas", kSoftwareDevelopers, "14,412", "43,236"},
        {"Fort Stockton, Texas", kSoftwareDevelopers, "11,238", "33,714"},
    };
    // Each city's three-year figure must be three times its yearly one in both the amount line and
    // the summary. For example, 14,412 x 3 = 43,236 and 11,238 x 3 = 33,714.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.city);
        QTextDocument page;
        OesPage(c.city, c.position, page);
        const QString yearly = QString::fromLatin1(c.yearly);
        const QString threeYears = QString::fromLatin1(c.threeYears);
        EXPECT_TRUE(InOrder(page.toPlainText(), {QStringLiteral("projected median: US$ ") + yearly,
                                                 QStringLiteral("amount above): US$ ") + threeYears,
                                                 QStringLiteral("up to US$ ") + threeYears + QStringLiteral(" more")}))
            << page.toPlainText().toStdString();
    }
}

// What a reader sees of the accountants' description on the SOC page: the
// page's heading, the definition with its bold label, the source in italics.
TEST_F(SampleLibrary, TheSocPageReadsAsTheDescriptionIsWritten)
{
    session->SocDescIndex = std::make_unique<TSocDesList>();
    TFileSource index(kLibrary + QStringLiteral("ZPSocDes.idx"));
    ReadSocDescriptionIndex(index, *session->SocDescIndex, {});
    const int accountants = FindSocDescription(132011);
    ASSERT_GE(accountants, 0);
    // The raw RTF keeps the bold group and the escaped \'93 byte. The built page must show that
    // byte as U+201C.
    const QByteArray rtf = SocDescriptionText(accountants);
    EXPECT_TRUE(rtf.contains(R"({\b Definition:} Examine, analyze)"));
    EXPECT_TRUE(rtf.contains(R"(Excludes \'93Tax Examiners)"));

    QTextDocument page;
    BuildSocDescriptionPage(page, *session->SocDescIndex->Rec(accountants), rtf);
    EXPECT_EQ(page.toPlainText(),
              QStringLiteral("Crosswalk to SOC Dictionary of Occupations' Descriptions\n\n"
                             "132011 Accountants and Auditors\n\n"
                             "Definition: Examine, analyze, and interpret accounting records to prepare financial "
                             "statements, give advice, or audit and evaluate statements prepared by others. Install or "
                             "advise on systems of recording costs or other financial and budgetary data. Excludes "
                             "\u201CTax Examiners and Collectors, and Revenue Agents\u201D (13-2081).\n\n"
                             "Source: Standard Occupational Classification as used by the OES program, U.S. "
                             "Department of Labor (program year 2017)."));
    const auto formatAt = [&page](const QString& text) {
        QTextCursor cursor(&page);
        cursor.setPosition(int(page.toPlainText().indexOf(text)) + 1);
        return cursor.charFormat();
    };
    // Only the label is bold. The definition's text keeps normal weight with the default size and
    // family, and only the source line is italic.
    EXPECT_EQ(formatAt(QStringLiteral("Definition:")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(QStringLiteral("Examine")).fontWeight(), QFont::Normal);
    EXPECT_EQ(formatAt(QStringLiteral("Examine")).fontPointSize(), 10);
    EXPECT_EQ(formatAt(QStringLiteral("Examine")).fontFamilies().toStringList().value(0), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(formatAt(QStringLiteral("Source:")).fontItalic());
    EXPECT_FALSE(formatAt(QStringLiteral("Definition:")).fontItalic());
}

} // namespace
