// The prevailing-wage data layer over the area fixture and a small data
// library and sibling folder: area keys and names, where the data and the
// sibling are looked for, the wage areas and wages, the loads with their
// progress, Cancel and failures, and the settings.

#include "areafixture.h"
#include "prevwagefixture.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "foundation/folderfinder.h"
#include "foundation/waitprogress.h"
#include "platform/pathcase.h"
#include "platform/volumes.h"
#include "screens/prevwage/model/prevwagedata.h"
#include "screens/prevwage/model/prevwagepages.h"
#include "screens/shell/model/settingskeys.h"
#include "support/qtprinters.h"
#include "support/scriptedfinder.h"
#include "support/scriptedpresenter.h"
#include "support/testvolumes.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The progress windows the layer shows; Cancel is "pressed" when a test
// asks, in the window that shows then.
class RecordingProgress : public ProgressPresenter {
public:
    // Registers this recorder as the layer's progress presenter for as long as it lives, and the
    // destructor unregisters it, so no destroyed recorder stays registered once a test or loop
    // iteration ends.
    RecordingProgress() { SetProgressPresenter(this); }
    ~RecordingProgress() override { SetProgressPresenter(nullptr); }
    // Logs each window's message and whether it offers Cancel. The open count goes up here and
    // down in Hide, so a count of zero after a load means every window shown was also hidden.
    void Show(const QString& message, bool showCancel) override
    {
        shown << message;
        cancelOffered = showCancel;
        ++open;
    }
    void SetProgress(int position) override { positions << position; }
    // Cancel reads as pressed when cancelAlways is set, or when the most recently shown message
    // equals cancelIn. With cancelIn set to the index message, Cancel is not pressed under the SOC
    // description window that shows first, but it is under the index window that follows. Hide
    // leaves shown untouched, so Cancel stays pressed after that window closes until another
    // window shows.
    bool CancelPressed() const override { return cancelAlways || (!shown.isEmpty() && shown.last() == cancelIn); }
    void Hide() override { --open; }
    QStringList shown;
    QList<int> positions;
    QString cancelIn;
    bool cancelAlways = false;
    bool cancelOffered = false;
    int open = 0;
};

// A state the wage data never serve (Northern Mariana's code) with a city.
AreaFixture FixtureWithUnservedState()
{
    // Builds on the standard area fixture by appending one more state, with the fields as given,
    // and one city in it. That city has no county and a city code of its own.
    AreaFixture areas;
    areas.states.push_back({QStringLiteral("Zeta Islands"), QStringLiteral("ZI"), false, 0, 0, 74, 40, 725,
                            fx::UnitedStates, 0});
    mkdata::City zeta;
    zeta.name = QStringLiteral("Zeta Town");
    zeta.cntryIdx = fx::UnitedStates;
    // The city points at the state index fx::StateCount, which is the appended state only if the
    // fixture held exactly fx::StateCount states before the push.
    zeta.stateIdx = int16_t(fx::StateCount);
    zeta.countyIdx = -1;
    zeta.cityCode = 15;
    areas.cities.push_back(zeta);
    return areas;
}
// Names the appended city by the index fx::CityCount, so it relies on the fixture holding exactly
// that many cities before the push.
constexpr int kZetaTown = fx::CityCount;

// An area's record in the library's index, and the byte it stands at.
std::pair<qint64, TOesAreaRec> IndexRecordOf(const QString& library, int64_t areaCode)
{
    // Reads the whole area index and scans it in order. The byte position is the record's ordinal
    // times kOesAreaRecSize, so it assumes fixed-size records that start at byte 0. An absent code
    // yields -1 and a default record.
    TFileSource index(library + QStringLiteral("/PL/ZPOesAreas.dat"));
    TOesAreaList areas;
    ReadOesAreaIndex(index, areas, {});
    for (int i = 0; i < areas.Count(); ++i)
        if (areas.Rec(i)->areaCode == areaCode)
            return {qint64(i) * kOesAreaRecSize, *areas.Rec(i)};
    return {-1, {}};
}

// Writes Bytes into a file of the library at byte At.
void Overwrite(const QString& file, qint64 at, const QByteArray& bytes)
{
    // ReadWrite keeps the rest of the file as it was, and only the given bytes change. Because
    // this helper returns void, a failed ASSERT here ends only the helper; the failure is still
    // recorded against the calling test.
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    ASSERT_TRUE(damaged.seek(at));
    ASSERT_EQ(damaged.write(bytes), bytes.size());
}

class PrevWage : public testing::Test {
protected:
    // The order matters. The volume list is emptied so no real drive is searched. The fixture
    // files are written before the data unit and the area database start, because those read the
    // fixture's files.
    PrevWage()
    {
        UseTestVolumes(QList<Volume>{});
        FixtureWithUnservedState().WriteTo(folder);
        InitializeMardoDataUnit();
        StartAreaDatabase();
        // The host's lambda captures this fixture and returns tabCaption, so a test that changes
        // tabCaption changes what the layer reads as the current tab.
        SetPrevWageHost({[this] { return tabCaption; }});
    }
    // Tears down in the reverse order of setup, then drops the empty test volume list.
    ~PrevWage() override
    {
        SetPrevWageHost({});
        CloseAreaDatabase();
        FinalizeMardoDataUnit();
        UseTestVolumes(std::nullopt);
    }

    // Valid only while the area database started in the constructor is open.
    const TCityDataRec& City(int i) const { return *MardoData->cities->Rec(i); }
    // The library written beside the program, where it is found first.
    QString WriteData() const
    {
        // The path-case cache is cleared after every write so lookups that ignore case see the
        // files that were just written.
        const QString library = data.Write(folder);
        ClearPathCaseCache();
        return library;
    }
    // The library written and found, as every caller finds it before a load.
    void FindData()
    {
        // The library is written beside the program and then located the same way the layer
        // locates it, with no question asked. The third argument is false, as in the later test
        // where the call succeeds with the library alone.
        WriteData();
        ASSERT_TRUE(SiblingDataAvailable(QString(), false, false));
    }
    void UseLibrary(const QString& library)
    {
        // Sets up a session by hand, skipping the search: the library folder with its trailing
        // slash and a freshly read area index.
        session->LibraryFolder = library + QLatin1Char('/');
        session->OesAreaIndex = std::make_unique<TOesAreaList>();
        TFileSource index(library + QStringLiteral("/PL/ZPOesAreas.dat"));
        ReadOesAreaIndex(index, *session->OesAreaIndex, {});
    }
    std::vector<int32_t> Socs(const TOesDataList& records) const
    {
        // Keeps the list order, so comparisons check the order of the records as well as their SOC
        // numbers.
        std::vector<int32_t> socs;
        for (int i = 0; i < records.Count(); ++i)
            socs.push_back(records.Rec(i)->socNumber);
        return socs;
    }

    // Declared first, so the folder is built before the other members and the constructor body,
    // and destroyed after them.
    TestFolder folder;
    TRunState<TPrevWageSession> session;
    // Records the message boxes the layer shows and supplies scripted answers to its questions.
    ScriptedPresenter boxes;
    PrevWageFixture data;
    // Read through the host lambda. Most tests keep this caption; one test changes it to vary the
    // purpose in a message.
    QString tabCaption = QStringLiteral("Two City Comparison");
};

// A key is the state times 10000 plus the county. A county of 0 becomes 999. For example, state 6
// with county 37 gives 60037, and state 6 with county 0 gives 60999. County 9999 fills all four
// digits, so state 2 gives 29999.
TEST(PrevWageRules, AreaKeysAreTheStateFollowedByFourCountyDigits)
{
    const struct {
        int state, county;
        int64_t key;
    } cases[] = {{6, 37, 60037}, {6, 0, 60999}, {36, 61, 360061}, {70, 0, 700999}, {0, 0, 999}, {135, 0, 1350999},
                 {25, 17, 250017}, {2, 9999, 29999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.county);
        EXPECT_EQ(OesAreaKey(c.state, c.county), c.key);
    }
}

// With lowerLastWord set, the state abbreviations keep their capitals, as TX and NY-NJ-PA do.
// Without it they are mixed case too: "TX" becomes "Tx" and "OF" becomes "Of". Words in
// parentheses that are Roman numerals keep their letters.
TEST(PrevWageRules, AreaNamesInMixedCase)
{
    const struct {
        const char* name;
        bool lowerLastWord;
        const char* expected;
    } cases[] = {
        {"ABILENE, TX MSA", true, "Abilene, TX Msa"},
        {"ABILENE, TX MSA", false, "Abilene, Tx Msa"},
        {"NEW YORK-NEWARK-JERSEY CITY, NY-NJ-PA MSA", true, "New York-Newark-Jersey City, NY-NJ-PA Msa"},
        {"ALBANY, NY", true, "Albany, NY"},
        {"SPRINGFIELD, MA-CT", true, "Springfield, MA-Ct"}, // the last letter after a comma far enough back
        {"DISTRICT OF COLUMBIA", true, "District OF Columbia"},
        {"DISTRICT OF COLUMBIA", false, "District Of Columbia"},
        {"O'FALLON", true, "O'fallon"},
        {"  LEADING BLANKS", false, "  Leading Blanks"},
        {"KINGS COUNTY (III)", true, "Kings County (III)"}, // a Roman numeral keeps its letters
        {"KINGS COUNTY ii", false, "Kings County ii"},
        {"UNITED STATES", true, "United States"},
        {"ONTARIO (SYNTHETIC)", true, "Ontario (Synthetic)"},
        {"XIV", true, "XIV"},
        {"A", true, "A"},
        {"", true, ""},
        {"ends with a blank ", false, "Ends With A Blank "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The names pass through Latin-1, so every case here is plain Latin-1 text.
        EXPECT_EQ(CapitalizeAreaName(QString::fromLatin1(c.name), c.lowerLastWord), QString::fromLatin1(c.expected));
    }
}

// A trailing PMSA or MSA is dropped before the name is put in mixed case, while NECTA stays as
// "Necta". An index of -1 gives an empty name, and so does a freed session.
TEST(PrevWageRules, TheDisplayNameDropsPmsaAndMsa)
{
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"ABILENE, TX MSA", "Abilene, TX"},
        {"BERGEN-PASSAIC, NJ PMSA", "Bergen-Passaic, NJ"},
        {"BOSTON-CAMBRIDGE-NASHUA, MA-NH NECTA", "Boston-Cambridge-Nashua, MA-NH Necta"},
        {"MASSACHUSETTS", "Massachusetts"},
    };
    // A session of its own, because this is a plain TEST without the fixture.
    TRunState<TPrevWageSession> session;
    session->OesAreaIndex = std::make_unique<TOesAreaList>();
    for (const auto& c : cases) {
        TOesAreaRec rec;
        rec.name.Assign(QString::fromLatin1(c.name));
        session->OesAreaIndex->Add(rec);
    }
    // With no area found, the name is empty even though the index holds records.
    session->FoundAreaIndex = -1;
    EXPECT_EQ(OesAreaDisplayName(), QString());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        session->FoundAreaIndex = i;
        EXPECT_EQ(OesAreaDisplayName(), QString::fromLatin1(cases[i].expected));
    }
    // After the data are freed, the lookup has no index to read, and the name is empty again.
    FreePrevWageData();
    EXPECT_EQ(OesAreaDisplayName(), QString());
}

// Each file name is looked up in the library's Sub folder first and then in PL, ignoring case. For
// example, ZpOesData.dat resolves to Sub/ZPOESDATA.DAT even though PL also holds it.
TEST_F(PrevWage, WageFilesAreTakenFromSubBeforePl)
{
    const QString library = folder.PathOf(QStringLiteral("lib"));
    session->LibraryFolder = library + QLatin1Char('/');
    folder.WriteFile(QStringLiteral("lib/PL/ZpOesData.dat"), "pl");
    folder.WriteFile(QStringLiteral("lib/Sub/ZPOESDATA.DAT"), "sub");
    folder.WriteFile(QStringLiteral("lib/PL/zipdata.dat"), "pl");
    // Sub holds a folder named like the index, so the search moves on to PL's file.
    QDir().mkpath(library + QStringLiteral("/Sub/ZPSocDes.idx")); // a folder is no file
    folder.WriteFile(QStringLiteral("lib/PL/zpsocdes.idx"), "pl");
    // The files were written after any earlier lookups, so the cache is cleared to let them be
    // seen.
    ClearPathCaseCache();
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {{"ZpOesData.dat", "lib/Sub/ZPOESDATA.DAT"},
                 {"zipdata.dat", "lib/PL/zipdata.dat"},
                 {"ZPSocDes.idx", "lib/PL/zpsocdes.idx"},
                 {"ZPOesAreas.dat", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SiblingDataFile(QString::fromLatin1(c.name)),
                  c.expected ? folder.PathOf(QString::fromLatin1(c.expected)) : QString());
    }
    // With the library folder cleared, the same name that resolved above gives an empty result.
    session->LibraryFolder.clear();
    EXPECT_EQ(SiblingDataFile(QStringLiteral("zipdata.dat")), QString()) << "no library, no file";
}

// Cambridge shares Boston's area, and a statewide city gets the state's area. A country average
// gets the country's area, and Toronto gets Ontario's. Montreal has no area. Every case, Montreal
// included, records its city's state code as the last one searched.
TEST_F(PrevWage, EachCityFindsItsWageArea)
{
    UseLibrary(WriteData());
    const struct {
        int city;
        int64_t area; // -1: not found
        std::vector<int32_t> socs;
    } cases[] = {
        {fx::Boston, pw::Boston, {132011, 151132}},
        {fx::Cambridge, pw::Boston, {132011, 151132}},
        {fx::MassachusettsStatewide, pw::Massachusetts, {132011}},
        {fx::SaintLouis, pw::SaintLouis, {132011, 151132}},
        {fx::UnitedStatesAverage, pw::UnitedStates, {111011, 132011, 151130, 151132, 272011}},
        {fx::CanadaAverage, pw::Canada, {132011}},
        {fx::Toronto, pw::Ontario, {132011}},
        {fx::London, pw::UnitedKingdom, {132011}},
        {fx::UnitedKingdomAverage, pw::UnitedKingdom, {132011}},
        {fx::Montreal, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(City(c.city).city.Text().toStdString());
        TOesDataList records;
        const bool found = FindOesArea(City(c.city), records, *session->OesAreaIndex, true);
        EXPECT_EQ(found, c.area >= 0);
        const int at = session->FoundAreaIndex;
        EXPECT_EQ(at >= 0 ? session->OesAreaIndex->Rec(at)->areaCode : -1, c.area);
        EXPECT_EQ(Socs(records), c.socs);
        EXPECT_EQ(session->LastAreaStateCode, MardoData->states->GetDataRec(City(c.city).stateIdx).code);
    }
    // Even with messages on, a missing area shows no box; only the unserved places below do.
    EXPECT_TRUE(boxes.Boxes().isEmpty()) << "an area that is not there is no message";
}

// For these cities the search is refused before the index is read. The refusal gives one fixed
// message when messages are on and nothing when they are off. The list passed in keeps its single
// placeholder record.
TEST_F(PrevWage, SomeCountriesAndStatesAreNeverSearched)
{
    UseLibrary(WriteData());
    const QString notServed = QStringLiteral(
        "Data available only for U.S. (except Northern Mariana and American Samoa), U.K. and Canadian cities.  Please "
        "change destination city to a city in one of these countries.");
    for (int city : {int(fx::Paris), int(fx::FranceAverage), int(fx::HiddenTown), kZetaTown}) {
        SCOPED_TRACE(City(city).city.Text().toStdString());
        TOesDataList records;
        records.Add(TOesDataRec{});
        boxes.Clear();
        EXPECT_FALSE(FindOesArea(City(city), records, *session->OesAreaIndex, true));
        EXPECT_EQ(boxes.Messages(), QStringList{notServed});
        EXPECT_EQ(records.Count(), 1) << "the list is left alone";
        boxes.Clear();
        EXPECT_FALSE(FindOesArea(City(city), records, *session->OesAreaIndex, false));
        EXPECT_TRUE(boxes.Boxes().isEmpty());
    }
}

// A failed search keeps the caller's records but resets FoundAreaIndex to -1.
TEST_F(PrevWage, AFailedSearchOrReadLeavesTheRecordsAsTheyWere)
{
    const QString library = WriteData();
    UseLibrary(library);
    TOesDataList records;
    ASSERT_TRUE(FindOesArea(City(fx::Boston), records, *session->OesAreaIndex, true));
    const int boston = session->FoundAreaIndex;

    EXPECT_FALSE(FindOesArea(City(fx::Montreal), records, *session->OesAreaIndex, true));
    EXPECT_EQ(Socs(records), (std::vector<int32_t>{132011, 151132})) << "Boston's wages stay";
    EXPECT_EQ(session->FoundAreaIndex, -1);

    // Saint Louis's wages now begin with a record of another area.
    QFile wages(library + QStringLiteral("/PL/ZpOesData.dat"));
    ASSERT_TRUE(wages.open(QIODevice::ReadWrite));
    const TOesAreaRec* saintLouis = nullptr;
    for (int i = 0; i < session->OesAreaIndex->Count(); ++i)
        if (session->OesAreaIndex->Rec(i)->areaCode == pw::SaintLouis)
            saintLouis = session->OesAreaIndex->Rec(i);
    ASSERT_TRUE(saintLouis);
    wages.seek(saintLouis->dataOffset);
    wages.write(QByteArray(8, '\x01'));
    wages.close();
    // Reading the damaged block fails with a read error, and Boston's two records from the earlier
    // search are still in the list.
    EXPECT_FALSE(FindOesArea(City(fx::SaintLouis), records, *session->OesAreaIndex, true));
    EXPECT_EQ(boxes.Messages(), QStringList{QStringLiteral("Error reading OES data file.")});
    EXPECT_EQ(Socs(records), (std::vector<int32_t>{132011, 151132}));
    EXPECT_EQ(session->FoundAreaIndex, -1);

    boxes.Clear();
    EXPECT_FALSE(FindOesArea(City(fx::SaintLouis), records, *session->OesAreaIndex, false));
    EXPECT_TRUE(boxes.Boxes().isEmpty());
    // A later good search finds the same index for Boston as the first one, so the failures left
    // the index intact.
    ASSERT_TRUE(FindOesArea(City(fx::Boston), records, *session->OesAreaIndex, false));
    EXPECT_EQ(session->FoundAreaIndex, boston);
}

// "Change Area" with a city whose wage area is not there: the destination's
// wages, the area found and the state code of the last search stay.
TEST_F(PrevWage, AChangeOfAreaThatIsNotFoundKeepsTheDestinationsWages)
{
    FindData();
    DestCityRec = City(fx::Boston);
    ASSERT_TRUE(LoadPrevWageData(false, true));
    const int boston = session->FoundAreaIndex;
    const uint16_t massachusetts = session->LastAreaStateCode;
    EXPECT_FALSE(FindDestinationArea(City(fx::Montreal), true));
    EXPECT_EQ(Socs(*session->DestOesRecords), (std::vector<int32_t>{132011, 151132}));
    EXPECT_EQ(session->FoundAreaIndex, boston);
    EXPECT_EQ(session->LastAreaStateCode, massachusetts);

    ASSERT_TRUE(FindDestinationArea(City(fx::SaintLouis), true));
    EXPECT_NE(session->FoundAreaIndex, boston);
    EXPECT_EQ(session->OesAreaIndex->Rec(session->FoundAreaIndex)->areaCode, pw::SaintLouis);
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

// Without the wage file the area still counts as found. The list is emptied rather than left as it
// was, and no box is shown.
TEST_F(PrevWage, WithoutTheWageFileAnAreaIsFoundWithNoWages)
{
    const QString library = WriteData();
    UseLibrary(library);
    QFile::remove(library + QStringLiteral("/PL/ZpOesData.dat"));
    ClearPathCaseCache();
    TOesDataList records;
    records.Add(TOesDataRec{});
    EXPECT_TRUE(FindOesArea(City(fx::Boston), records, *session->OesAreaIndex, true));
    EXPECT_EQ(records.Count(), 0);
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

// With the United States average loaded, the national list is 111011, 132011, 151130, 151132 and
// 272011. An exact match returns its index. With rounding, 151131 and even 151132, which is
// present, both become 151130 at index 2. The SOC number is an in-out argument that reports the
// number actually used.
TEST_F(PrevWage, OccupationsAreFoundOnlyByTheirOwnNumber)
{
    FindData();
    DestCityRec = City(fx::UnitedStatesAverage);
    ASSERT_TRUE(LoadPrevWageData(false, true)) << boxes.Messages().join(QLatin1Char('|')).toStdString();
    const struct {
        int32_t soc;
        bool roundToTen;
        int index;
        int32_t socAfter;
    } cases[] = {{132011, false, 1, 132011}, {151131, false, -1, 151131}, {151131, true, 2, 151130},
                 {151132, true, 2, 151130}, {999999, false, -1, 999999}, {100000, false, -1, 100000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soc);
        int32_t soc = c.soc;
        EXPECT_EQ(FindSocRecord(soc, c.roundToTen), c.index);
        EXPECT_EQ(soc, c.socAfter);
    }
    // The description index lacks 272011: the next occupation's text is
    // not offered in its place.
    EXPECT_EQ(FindSocDescription(272011), -1);
    EXPECT_EQ(FindSocDescription(100000), -1);
    const int accountants = FindSocDescription(132011);
    ASSERT_EQ(accountants, 1);
    EXPECT_EQ(session->SocDescIndex->Rec(accountants)->title.Text(), QStringLiteral("Accountants and Auditors"));
    EXPECT_EQ(SocDescriptionText(accountants), QByteArray("{\\rtf1 Accountants examine records.\\par}"));
    // An index past the end of the description index gives empty text.
    EXPECT_EQ(SocDescriptionText(99), QByteArray());
}

// The first load shows two windows, the SOC descriptions and then the area index, both offering
// Cancel. The last progress position is 100. The library is found in folder/platform/, and the
// national records hold the five records of the United States average.
TEST_F(PrevWage, TheFirstLoadReadsTheIndexesUnderTheProgressWindow)
{
    FindData();
    RecordingProgress progress;
    DestCityRec = City(fx::Boston);
    ASSERT_TRUE(LoadPrevWageData(false, true)) << boxes.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(progress.shown, (QStringList{QStringLiteral("Loading SOC description data.\rPlease wait."),
                                           QStringLiteral("Loading area data index.\rPlease wait.")}));
    EXPECT_TRUE(progress.cancelOffered);
    EXPECT_EQ(progress.open, 0) << "every window closed";
    EXPECT_EQ(progress.positions.last(), 100);
    EXPECT_TRUE(session->PrevWageDataLoaded);
    EXPECT_EQ(session->LibraryFolder, folder.PathOf(QStringLiteral("platform/")));
    EXPECT_EQ(session->OesAreaIndex->Rec(session->FoundAreaIndex)->areaCode, pw::Boston);
    EXPECT_EQ(Socs(*session->DestOesRecords), (std::vector<int32_t>{132011, 151132}));
    EXPECT_EQ(session->NationalOesRecords->Count(), 5) << "the national average of Boston's country";
    EXPECT_EQ(session->SocDescIndex->Count(), 4);

    // Later loads only find the new destination.
    progress.shown.clear();
    DestCityRec = City(fx::SaintLouis);
    ASSERT_TRUE(LoadPrevWageData(false, true));
    EXPECT_TRUE(progress.shown.isEmpty());
    EXPECT_EQ(session->OesAreaIndex->Rec(session->FoundAreaIndex)->areaCode, pw::SaintLouis);

    // A destination without an area after the first load.
    DestCityRec = City(fx::Montreal);
    // A failure after the first load shows one message but keeps the loaded data and the previous
    // destination's wages.
    EXPECT_FALSE(LoadPrevWageData(false, true));
    EXPECT_EQ(boxes.Messages(), QStringList{QStringLiteral("Error loading data for the selected area.")});
    EXPECT_TRUE(session->PrevWageDataLoaded) << "the data stay";
    EXPECT_EQ(Socs(*session->DestOesRecords), (std::vector<int32_t>{132011, 151132})) << "Saint Louis's wages stay";
}

TEST_F(PrevWage, LoadFailuresSayWhatFailedAndFreeTheData)
{
    // Boston's data offset is taken from the undamaged library, before any case damages it, and is
    // used in the expected message below.
    const int bostonWages = IndexRecordOf(WriteData(), pw::Boston).second.dataOffset;
    struct Case {
        const char* what;
        int destination;
        std::function<void(RecordingProgress&)> prepare;
        QStringList messages;
    };
    const Case cases[] = {
        {"a destination outside the three countries", fx::Paris, {},
         {QStringLiteral("Please select a destination within the U.S., U.K., or Canada first.")}},
        {"Cancel while the index is read", fx::Boston,
         [](RecordingProgress& p) { p.cancelIn = QStringLiteral("Loading area data index.\rPlease wait."); },
         {QStringLiteral("Data initialization aborted.")}},
        {"Cancel while the occupations are read", fx::Boston,
         [](RecordingProgress& p) { p.cancelIn = QStringLiteral("Loading SOC description data.\rPlease wait."); },
         {QStringLiteral("Data initialization aborted.")}},
        {"no area for the destination", fx::Montreal, {},
         {QStringLiteral("Error loading data.\r\rThe wage data hold no area for Montréal.")}},
        // One message per failure, naming the file at fault.
        {"the destination's wages begin with another area's", fx::Boston,
         [this](RecordingProgress&) {
             const QString library = folder.PathOf(QStringLiteral("platform"));
             const TOesAreaRec boston = IndexRecordOf(library, pw::Boston).second;
             Overwrite(library + QStringLiteral("/PL/ZpOesData.dat"), boston.dataOffset, QByteArray(8, '\x01'));
         },
         {QStringLiteral("Error loading data.\r\rError reading OES data file.")}},
        {"the index gives the destination's wages a byte inside a record", fx::Boston,
         [this](RecordingProgress&) {
             const QString library = folder.PathOf(QStringLiteral("platform"));
             // Puts the four-byte little-endian value of Boston's data offset plus 13 into
             // Boston's index record. The damaged offset points inside a record, and the expected
             // message names that byte: an offset of 1000 would be reported as byte 1013.
             const auto [at, boston] = IndexRecordOf(library, pw::Boston);
             QByteArray offset(4, '\0');
             qToLittleEndian<qint32>(boston.dataOffset + 13, offset.data());
             Overwrite(library + QStringLiteral("/PL/ZPOesAreas.dat"), at + 60, offset);
         },
         {QStringLiteral("Error loading data.\r\rThe file ") + folder.PathOf(QStringLiteral("platform/PL/ZPOesAreas.dat")) +
          QStringLiteral(" is damaged: the wage area 71650 starts at byte %1 of ").arg(bostonWages + 13) +
          folder.PathOf(QStringLiteral("platform/PL/ZpOesData.dat")) + QStringLiteral(", where no record can begin.")}},
        {"the index is missing", fx::Boston,
         [this](RecordingProgress&) {
             QFile::remove(folder.PathOf(QStringLiteral("platform/PL/ZPOesAreas.dat")));
             ClearPathCaseCache();
         },
         {QStringLiteral("Error loading data.\r\rError opening file: ") + folder.PathOf(QStringLiteral("platform/")) +
          QStringLiteral("PL/ZPOesAreas.dat")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the library, which undoes the previous case's damage, and sets the
        // library folder directly.
        WriteData();
        session->LibraryFolder = folder.PathOf(QStringLiteral("platform/"));
        // Created before prepare runs, so a case can choose the window in which Cancel is pressed.
        RecordingProgress progress;
        if (c.prepare)
            c.prepare(progress);
        DestCityRec = City(c.destination);
        boxes.Clear();
        EXPECT_FALSE(LoadPrevWageData(false, true));
        EXPECT_EQ(boxes.Messages(), c.messages);
        EXPECT_FALSE(session->PrevWageDataLoaded);
        // Every failure, Cancel included, frees the index and clears the loaded flag.
        EXPECT_FALSE(session->OesAreaIndex) << "the data are freed";
        EXPECT_EQ(progress.open, 0);
        boxes.Clear();
        // Run again with messages off after the data were freed: it still fails, and it shows
        // nothing.
        EXPECT_FALSE(LoadPrevWageData(false, false));
        EXPECT_TRUE(boxes.Boxes().isEmpty()) << "quiet without messages";
    }
}

TEST_F(PrevWage, ACancelPressedAfterALoadDoesNotReachLaterSearches)
{
    FindData();
    RecordingProgress progress;
    DestCityRec = City(fx::Boston);
    ASSERT_TRUE(LoadPrevWageData(false, true));
    // Cancel "pressed" as the last window closed: no window shows now.
    progress.cancelAlways = true;
    TOesDataList records;
    EXPECT_TRUE(FindOesArea(City(fx::SaintLouis), records, *session->OesAreaIndex, true));
    EXPECT_EQ(records.Count(), 2);
}

// With the first argument true, only the index is loaded. The destination is not searched, so its
// list stays empty and the flag stays unset until a full load.
TEST_F(PrevWage, TheIndexAloneOnDemand)
{
    FindData();
    DestCityRec = City(fx::Boston);
    EXPECT_TRUE(LoadPrevWageData(true, true));
    ASSERT_TRUE(session->OesAreaIndex);
    EXPECT_FALSE(session->PrevWageDataLoaded) << "the destination is not searched yet";
    EXPECT_EQ(session->DestOesRecords->Count(), 0);
    EXPECT_TRUE(LoadPrevWageData(false, true));
    EXPECT_TRUE(session->PrevWageDataLoaded);
}

// Each case installs a sibling in one place and sometimes a decoy in a later one. The search order
// is the saved folder, the installer's folder, the shipped zudodida folder, the library's Sub and
// zp folders, then the drives. A saved folder that is gone does not stop the search, and the
// current folder is never searched.
TEST_F(PrevWage, TheSiblingIsLookedForInOrderButNeverInTheCurrentFolder)
{
    const QString cwd = QDir::currentPath();
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString expected;
    };
    // Writes a copy of the data with its library in platform and its sibling at the given relative
    // folder. It returns the path the session should end up holding, with a trailing slash.
    const auto sibling = [this](const QString& relative) {
        data.Write(folder, QStringLiteral("platform"), relative);
        ClearPathCaseCache();
        return folder.PathOf(relative) + QLatin1Char('/');
    };
    // Each mount is made as a folder and listed as a volume, so the drive scan can look into them.
    // Only d holds the sibling.
    const auto drives = [this](const QStringList& mounts) {
        QList<Volume> volumes;
        for (const QString& mount : mounts) {
            QDir().mkpath(folder.PathOf(mount));
            volumes << Volume{folder.PathOf(mount), QStringLiteral("ext4"), {}, true, false};
        }
        UseTestVolumes(volumes);
    };
    const Case cases[] = {
        {"the saved folder", [&] { sibling(QStringLiteral("saved")); Setting::PeltoDir.Write(folder.PathOf(QStringLiteral("saved"))); sibling(QStringLiteral("zudodida")); },
         folder.PathOf(QStringLiteral("saved/"))},
        {"the installer's folder when nothing is saved",
         [&] { sibling(QStringLiteral("installed")); Setting::ZudodIdaDir.Write(folder.PathOf(QStringLiteral("installed"))); sibling(QStringLiteral("zudodida")); },
         folder.PathOf(QStringLiteral("installed/"))},
        {"the shipped folder when no folder is recorded", [&] { sibling(QStringLiteral("zudodida")); },
         folder.PathOf(QStringLiteral("zudodida/"))},
        {"the library's Sub folder", [&] { sibling(QStringLiteral("platform/SUB")); },
         folder.PathOf(QStringLiteral("platform/SUB/"))},
        {"the library's zp folder", [&] { sibling(QStringLiteral("platform/zp")); },
         folder.PathOf(QStringLiteral("platform/zp/"))},
        {"a drive's folder",
         [&] {
             drives({QStringLiteral("c"), QStringLiteral("d")});
             sibling(QStringLiteral("d/Program Files/QEL/Zudodida"));
         },
         folder.PathOf(QStringLiteral("d/Program Files/QEL/Zudodida/"))},
        {"a saved folder that is gone still lets the others be tried",
         [&] {
             Setting::PeltoDir.Write(folder.PathOf(QStringLiteral("gone")));
             sibling(QStringLiteral("platform/zp"));
         },
         folder.PathOf(QStringLiteral("platform/zp/"))},
        {"not the current folder",
         [&] {
             sibling(QStringLiteral("current"));
             QDir::setCurrent(folder.PathOf(QStringLiteral("current")));
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from nothing: the folders are removed, both settings are deleted, the
        // volume list is emptied and the library folder is set again.
        for (const char* gone : {"saved", "installed", "zudodida", "platform", "d", "current"})
            QDir(folder.PathOf(QString::fromLatin1(gone))).removeRecursively();
        Setting::PeltoDir.Remove();
        Setting::ZudodIdaDir.Remove();
        UseTestVolumes(QList<Volume>{});
        session->LibraryFolder = folder.PathOf(QStringLiteral("platform/"));
        c.prepare();
        ClearPathCaseCache();
        FindSiblingInstallation();
        EXPECT_EQ(session->SiblingFolder, c.expected);
        // Restores the working directory that one case changed, so later cases and tests see the
        // original.
        QDir::setCurrent(cwd);
    }
}

// A folder is accepted when it exists and holds both ZudodIda.pdt and librovuro.so. It is matched
// regardless of case and trailing slash and is stored as sib/. An empty path fails with no
// message. Each missing part gives its own message, which ends with the same line about position
// data.
TEST_F(PrevWage, ASiblingFolderNeedsItsLibraryAndPositions)
{
    data.Write(folder, QStringLiteral("platform"), QStringLiteral("sib"));
    folder.WriteFile(QStringLiteral("nopdt/librovuro.so"), "x");
    folder.WriteFile(QStringLiteral("nolib/ZudodIda.pdt"), "x");
    ClearPathCaseCache();
    const QString unable = QStringLiteral("\r\rUnable to load Immigration Analysis position data.");
    const struct {
        QString folder;
        bool ok;
        QString message;
    } cases[] = {
        {folder.PathOf(QStringLiteral("sib")), true, {}},
        {folder.PathOf(QStringLiteral("SIB/")), true, {}},
        {QString(), false, {}},
        {folder.PathOf(QStringLiteral("missing")), false,
         QStringLiteral("Directory ") + folder.PathOf(QStringLiteral("missing/")) + QStringLiteral(" does not exist.") + unable},
        {folder.PathOf(QStringLiteral("nopdt")), false,
         QStringLiteral("Pelto file ZudodIda.pdt was not found in the folder ") + folder.PathOf(QStringLiteral("nopdt/")) + unable},
        {folder.PathOf(QStringLiteral("nolib")), false,
         QStringLiteral("Pelto file librovuro.so was not found in the folder ") + folder.PathOf(QStringLiteral("nolib/")) + unable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        session->SiblingFolder.clear();
        boxes.Clear();
        EXPECT_EQ(CheckSiblingFolder(c.folder, true), c.ok);
        EXPECT_EQ(session->SiblingFolder, c.ok ? folder.PathOf(QStringLiteral("sib/")) : QString());
        EXPECT_EQ(boxes.Messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        // The same check with messages off is silent in every case.
        boxes.Clear();
        CheckSiblingFolder(c.folder, false);
        EXPECT_TRUE(boxes.Boxes().isEmpty());
    }
}

// With no purpose given, the message derives one from the tab caption, which the host lambda
// reads. An explicit purpose is used word for word. Answering No returns false and never opens the
// folder finder.
TEST_F(PrevWage, MissingDataAskTheUserWithTheScreensPurpose)
{
    ScriptedFinder finder;
    const struct {
        const char* tab;
        const char* purpose;
        const char* expected;
    } cases[] = {
        {"Immigration Analysis", "", "use the \"Immigration Analysis\" page."},
        {"Graphs", "", "view the Salary Dots on the \"Graphs\" page."},
        {"Graphs", "search by Zip Code", "search by Zip Code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        tabCaption = QString::fromLatin1(c.tab);
        boxes.Clear();
        boxes.Answer(mrNo);
        EXPECT_FALSE(SiblingDataAvailable(QString::fromLatin1(c.purpose), true, true));
        ASSERT_EQ(boxes.Messages().size(), 1);
        EXPECT_TRUE(boxes.Messages()[0].contains(QStringLiteral("installed to your hard disk to ") +
                                                 QString::fromLatin1(c.expected)))
            << boxes.Messages()[0].toStdString();
        boxes.Clear();
        // With the second argument false, nothing is asked and the call fails quietly.
        EXPECT_FALSE(SiblingDataAvailable(QString::fromLatin1(c.purpose), false, true));
        EXPECT_TRUE(boxes.Boxes().isEmpty()) << "nothing asked without Ask";
    }
    EXPECT_TRUE(finder.requests.isEmpty());
}

// The shipped sibling is removed and a copy is placed in a folder that none of the searches reach,
// so only the user's pick can find it.
TEST_F(PrevWage, AMissingSiblingIsLookedForWithTheUser)
{
    WriteData();
    QDir(folder.PathOf(QStringLiteral("zudodida"))).removeRecursively();
    data.Write(folder, QStringLiteral("platform"), QStringLiteral("elsewhere/zudo"));
    ClearPathCaseCache();
    ScriptedFinder finder;
    const QString question = QStringLiteral(
        "The Tarvel, dated 10/1/2017 or later, must be installed to continue.\r\rWould you like to download or perform "
        "a more thorough search?");

    // The library alone is there: only the sibling is asked for.
    EXPECT_TRUE(SiblingDataAvailable(QString(), true, false));
    EXPECT_TRUE(boxes.Boxes().isEmpty());

    boxes.Answer(mrNo);
    // Declining the question fails without opening the finder.
    EXPECT_FALSE(SiblingDataAvailable(QString(), true, true));
    EXPECT_EQ(boxes.Messages(), QStringList{question});
    EXPECT_TRUE(finder.requests.isEmpty());

    boxes.Clear();
    boxes.Answer(mrYes);
    finder.pick = folder.PathOf(QStringLiteral("elsewhere/zudo"));
    // Accepting opens the finder once, and the picked folder is stored with a trailing slash.
    EXPECT_TRUE(SiblingDataAvailable(QString(), true, true));
    EXPECT_EQ(session->SiblingFolder, folder.PathOf(QStringLiteral("elsewhere/zudo/")));
    ASSERT_EQ(finder.requests.size(), 1);
    const FindDirectoryRequest& request = finder.requests[0];
    EXPECT_EQ(request.caption, QStringLiteral("Enter folder containing the Tarvel for Windows"));
    EXPECT_EQ(request.names, (QStringList{QStringLiteral("zudodida.exe"), QStringLiteral("librovuro.so")}));
    EXPECT_TRUE(request.allFiles);
    EXPECT_EQ(request.fileAttr, 35);
    ASSERT_TRUE(request.dirOk);
    // The finder's folder check accepts only a folder that passes the sibling check: the parent
    // folder is refused and the sibling's folder is accepted.
    EXPECT_FALSE(request.dirOk(folder.PathOf(QStringLiteral("elsewhere")), {}));
    EXPECT_TRUE(request.dirOk(folder.PathOf(QStringLiteral("elsewhere/zudo")), {}));

    // A pick that is no sibling folder is refused by the finder.
    boxes.Clear();
    boxes.Answer(mrYes);
    finder.pick = folder.PathOf(QStringLiteral("elsewhere"));
    // A refused pick makes the request fail after the question was shown once, and the finder
    // records the refusal.
    EXPECT_FALSE(AskForSiblingFolder(question));
    EXPECT_EQ(finder.refused, QStringList{folder.PathOf(QStringLiteral("elsewhere"))});
    EXPECT_EQ(boxes.Messages(), QStringList{question});
}

// Saving always writes the sibling folder, but writes the position title only while
// PositionLibraryLoaded is set.
TEST_F(PrevWage, TheSettingsKeepTheSiblingAndThePosition)
{
    session->SiblingFolder = folder.PathOf(QStringLiteral("zudodida/"));
    session->CurrentPosition.title = QStringLiteral("CHIEF EXECUTIVES");
    RegisterSettingsSaveFunc(SavePrevWageSettings);
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(Setting::PeltoDir.Read(), session->SiblingFolder);
    EXPECT_FALSE(Setting::PeltoPos.Exists()) << "no position without the library";
    session->PositionLibraryLoaded = true;
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(Setting::PeltoPos.Read(), QStringLiteral("CHIEF EXECUTIVES"));
    // The flag is set back after the check, leaving the session as this test found it.
    session->PositionLibraryLoaded = false;
}

} // namespace
