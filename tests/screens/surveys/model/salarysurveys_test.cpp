// The salary-survey file: its sections read by the layout (golden bytes
// written by hand), damaged sections read only up to the damage, the
// captions and the default sort of the list.

#include "areafixture.h"
#include "surveysample.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "platform/exceptions.h"
#include "screens/surveys/model/salarysurveys.h"

#include <gtest/gtest.h>

namespace {

// Builds one section entry: the lead as four little-endian bytes, one length byte, then the text.
// For example, Entry(7, "Pay") gives 07 00 00 00 03 followed by "Pay". Because the length is a
// single byte, text sizes run from 0 to 255.
QByteArray Entry(uint32_t lead, const QByteArray& text)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((lead >> (8 * i)) & 0xFF);
    return bytes + char(uint8_t(text.size())) + text;
}

// Keeps the entries' order, so comparisons also check the order of reading.
QStringList Titles(const QList<TSurveyEntry>& entries)
{
    QStringList titles;
    for (const TSurveyEntry& e : entries)
        titles << e.title;
    return titles;
}

TEST(SurveyFile, TheWriterFollowsTheLayout)
{
    // Entry 7: "Pay;Acme;www.a.example" (22 bytes); entry 8: "Caf\xe9;Q" (6 bytes).
    const QByteArray golden = QByteArray::fromHex("07000000" "16") + "Pay;Acme;www.a.example" +
                              QByteArray::fromHex("08000000" "06") + "Caf\xe9;Q";
    // Leads start at the given 7 and rise by one per entry. "Café" is written as one Latin-1 byte
    // (0xE9), giving the length 6. An empty address leaves no trailing ";".
    EXPECT_EQ(mkdata::SurveySectionBytes({{QStringLiteral("Pay"), QStringLiteral("Acme"), QStringLiteral("www.a.example")},
                                          {QStringLiteral("Café"), QStringLiteral("Q"), {}}},
                                         7),
              golden);
    // Reading splits each text at ";" into title, publisher and address.
    const QList<TSurveyEntry> read = FillLinesBuf(golden);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].title, QStringLiteral("Pay"));
    EXPECT_EQ(read[0].publisher, QStringLiteral("Acme"));
    EXPECT_EQ(read[0].address, QStringLiteral("www.a.example"));
    EXPECT_EQ(read[1].title, QStringLiteral("Café"));
    EXPECT_EQ(read[1].publisher, QStringLiteral("Q"));
    EXPECT_EQ(read[1].address, QString()) << "no second \";\": no web address";
}

TEST(SurveyFile, ReadsStayInsideTheSection)
{
    const QByteArray one = Entry(1, "One;P;https://one.example");
    const QByteArray two = Entry(2, "Two;P");
    struct Case {
        const char* what;
        QByteArray section;
        QStringList titles;
    };
    // Reading stops at the first entry that does not fit in the section and keeps every entry
    // before it. In the damaged first entry, 0x50 announces 80 bytes but only 5 follow, so nothing
    // is read. An empty text still yields an entry with an empty title.
    const Case cases[] = {
        {"whole entries", one + two, {"One", "Two"}},
        {"the last entry's text runs past the end", one + two.left(two.size() - 1), {"One"}},
        {"a length byte beyond everything", one + QByteArray::fromHex("00000000FF") + "abc", {"One"}},
        {"only the lead bytes of an entry", one + QByteArray(4, '\0'), {"One"}},
        {"a damaged first entry", QByteArray::fromHex("0000000050") + "short", {}},
        {"empty", QByteArray(), {}},
        {"an empty text", Entry(1, "") + one, {"", "One"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Titles(FillLinesBuf(c.section)), c.titles);
    }

    QByteArray many;
    // FillLinesBuf reads at most 2000 of the 2001 entries. SurveyRows then keeps 1999 of those,
    // dropping "Survey 2000".
    for (int i = 1; i <= 2001; ++i)
        many += Entry(uint32_t(i), "Survey " + QByteArray::number(i) + ";P;");
    EXPECT_EQ(FillLinesBuf(many).size(), 2000);
    const QList<TSurveyEntry> rows = SurveyRows(FillLinesBuf(many));
    EXPECT_EQ(rows.size(), 1999);
    EXPECT_EQ(rows.last().title, QStringLiteral("Survey 1999"));
}

TEST(SurveyFile, FieldsAndRows)
{
    struct Case {
        QString text, field, rest;
    };
    // The field runs up to the first ";" and is trimmed of spaces only, and the ";" is removed
    // from the rest. Without a ";", the whole text is returned untrimmed and the rest becomes
    // empty.
    const Case cases[] = {
        {"  Title  ;Pub", "Title", "Pub"},
        {"\tTab\t;x", "\tTab\t", "x"}, // only blanks are removed
        {" no field ", " no field ", ""},
        {";", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString text = c.text;
        EXPECT_EQ(NextSurveyField(text), c.field);
        EXPECT_EQ(text, c.rest);
    }
    // Rows are trimmed and end at the first blank title.
    const QList<TSurveyEntry> rows =
        SurveyRows({{" A ", " P ", " u "}, {"B", "P", ""}, {"  ", "P", "u"}, {"C", "P", "u"}});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].title, QStringLiteral("A"));
    EXPECT_EQ(rows[0].publisher, QStringLiteral("P"));
    EXPECT_EQ(rows[0].address, QStringLiteral("u"));
}

TEST(SurveyFile, DefaultSortPutsQelFirstThenPublisherAndTitle)
{
    QList<TSurveyEntry> rows = {
        {"Zeta", "beta press", ""}, {"Alpha", "Beta Press", ""}, {"Own", "QEL Survey Services", ""},
        {"Mid", "Acme", ""},        {"Lower", "qel lower case", ""}, {"Another", "QEL Survey Services", ""},
        {"Q", "QELX", ""},
    };
    // Rows whose publisher equals the full services name exactly come first, ordered by title. The
    // rest follow by publisher regardless of case, then by title, so "qel lower case" and "QELX"
    // sort as ordinary publishers.
    DefaultSurveySort(rows);
    EXPECT_EQ(Titles(rows), QStringList({"Another", "Own", "Mid", "Alpha", "Zeta", "Lower", "Q"}));
}

TEST(SurveyFile, OnlyWebAddressesLink)
{
    struct Case {
        const char* text;
        const char* url;
    };
    const Case cases[] = {
        {"https://www.qel.example/surveys/tx", "https://www.qel.example/surveys/tx"},
        {"www.acme.example/pay", "http://www.acme.example/pay"},
        {" HTTP://Acme.example ", "http://acme.example"},
        {"", ""},
        {"file:///usr/bin/xterm", ""},
        {"javascript:alert(1)", ""},
        {"/etc/passwd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SurveyWebAddress(QString::fromUtf8(c.text)).toString(), QString::fromUtf8(c.url));
    }
}

// A program folder whose states have sections in a survey file.
class Surveys : public testing::Test {
protected:
    // Each state's seek is the file's size before its bytes are appended, so the sections lie end
    // to end. Missouri points beyond the file's end and UKEntry has a negative seek. The file is
    // written before the area database starts.
    Surveys()
    {
        AreaFixture fixture;
        // With code 11, Missouri is captioned as "Missouri Salary Surveys", as checked at the end
        // of the captions test.
        fixture.states[fx::Missouri].code = 11; // captioned like the District of Columbia
        // The U.K. average gets Massachusetts as its state, to show that it still resolves to
        // UKEntry.
        fixture.cities[fx::UnitedKingdomAverage].stateIdx = fx::Massachusetts;
        QByteArray file;
        const auto section = [&](int state, const QByteArray& bytes) {
            fixture.states[size_t(state)].surveySeek = int32_t(file.size());
            fixture.states[size_t(state)].surveyLen = int32_t(bytes.size());
            file += bytes;
        };
        section(fx::AllUS, Entry(1, "National;QEL Survey Services;https://www.qel.example/us"));
        section(fx::Massachusetts, Entry(2, "Bay State Pay;Acme;https://acme.example") + Entry(3, "Tech;Acme"));
        section(fx::Quebec, QByteArray());
        // After a valid entry, the second announces 0x40 (64) bytes but only 3 follow, so only
        // "Ontario Pay" is read.
        section(fx::Ontario, Entry(4, "Ontario Pay;Acme;") + QByteArray::fromHex("0500000040") + "cut");
        fixture.states[fx::Missouri].surveySeek = 1 << 20; // beyond the file's end
        fixture.states[fx::Missouri].surveyLen = 10;
        fixture.states[fx::UKEntry].surveySeek = -5;
        fixture.states[fx::UKEntry].surveyLen = 3;
        fixture.WriteTo(folder);
        folder.WriteFile(QStringLiteral("program/VeridUri.sva"), file);
        InitializeMardoDataUnit();
        StartAreaDatabase();
    }
    ~Surveys() override { CloseAreaDatabase(); }

    const TCityDataRec& City(int i) const { return *MardoData->cities->Rec(i); }

    TestFolder folder;
};

TEST_F(Surveys, CaptionsAndSectionsOfEachKindOfCity)
{
    TCityDataRec stateless = City(fx::Boston);
    // State index 255 resolves to the Canada section.
    stateless.stateIdx = 255; // the old national entry of Canada
    struct Case {
        const char* what;
        TCityDataRec city;
        bool hasSurveys;
        int stateIdx;
        QString caption;
        QString areaName;
        QStringList titles;
    };
    const Case cases[] = {
        {"a state", City(fx::Boston), true, fx::Massachusetts, "Surveys for the State of Massachusetts",
         "Massachusetts", {"Bay State Pay", "Tech"}},
        {"a province", City(fx::Montreal), true, fx::Quebec, "Surveys for the Province of Quebec", "Quebec", {}},
        {"a province with a damaged section", City(fx::Toronto), true, fx::Ontario,
         "Surveys for the Province of Ontario", "Ontario", {"Ontario Pay"}},
        {"the United States", City(fx::UnitedStatesAverage), true, fx::AllUS, "Common Surveys For All U.S. Cities",
         "All U.S. States", {"National"}},
        {"Canada", City(fx::CanadaAverage), true, fx::AllCanada, "Common Surveys For All Canadian Cities",
         "All Canadian Provinces", {}},
        {"state index 255 is Canada", stateless, true, fx::AllCanada, "Common Surveys For All Canadian Cities",
         "All Canadian Provinces", {}},
        {"the U.K. average whatever its state", City(fx::UnitedKingdomAverage), true, fx::UKEntry,
         "Common Surveys For All U.K. Cities", "United Kingdom", {}},
        {"a U.K. city", City(fx::London), true, fx::UKEntry, "Common Surveys For All U.K. Cities", "United Kingdom", {}},
        {"a city without a state", City(fx::Paris), false, -1, "Salary Surveys", "Paris, France", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only a city without a state, such as Paris, has no surveys; it gets stateIdx -1 and the
        // caption "Salary Surveys".
        EXPECT_EQ(HasSurveys(*MardoData, c.city), c.hasSurveys);
        const TSurveySection section = SurveySectionFor(*MardoData, c.city);
        EXPECT_EQ(section.stateIdx, c.stateIdx);
        EXPECT_EQ(section.caption, c.caption);
        EXPECT_EQ(section.areaName, c.areaName);
        EXPECT_EQ(Titles(ReadSurveys(*MardoData, section)), c.titles);
    }
    EXPECT_EQ(SurveySectionFor(*MardoData, City(fx::SaintLouis)).caption, QStringLiteral("Missouri Salary Surveys"));
    EXPECT_EQ(SurveysNotAvailable(QStringLiteral("Quebec")), QStringLiteral("Surveys not available for Quebec at this time."));
}

TEST_F(Surveys, ASectionBeyondTheFileIsAReadError)
{
    // Missouri's seek points beyond the file, so reading St. Louis's section throws a read error
    // that names the file.
    const TSurveySection section = SurveySectionFor(*MardoData, City(fx::SaintLouis));
    try {
        ReadSurveys(*MardoData, section);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error reading from the file: "))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("VeridUri.sva")));
    }
    // Once the file is gone, opening it fails, which throws EFOpenError instead of a read error.
    QFile::remove(folder.ProgramFolder() + QStringLiteral("/VeridUri.sva"));
    EXPECT_THROW(ReadSurveys(*MardoData, SurveySectionFor(*MardoData, City(fx::Boston))), EFOpenError);
}

} // namespace
