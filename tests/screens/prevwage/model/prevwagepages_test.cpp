// The prevailing-wage screen's pages without their views: the OES page's
// figures and template variables, the filling of a template page, which
// wage record serves a position, the job zone texts and the SOC page.

#include "screens/prevwage/model/prevwagedata.h"
#include "screens/prevwage/model/prevwagepages.h"
#include "support/qtprinters.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

TOesDataRec Wages(int32_t soc, int32_t mean, int32_t level1, int32_t level4)
{
    TOesDataRec rec;
    rec.areaCode = 71650;
    rec.socNumber = soc;
    rec.wageType = 1;
    rec.meanWage = mean;
    rec.level1Wage = level1;
    rec.level4Wage = level4;
    rec.countryId = 193;
    return rec;
}

// A destination whose salary equation at every level is Coef x + Intr.
TCityDataRec Destination(float coef, float intr)
{
    TCityDataRec city;
    // Every entry of salEq gets the same coefficients, so the projection does not depend on which
    // level the national salary selects.
    for (TCityEqRec& eq : city.salEq)
        eq = TCityEqRec{coef, intr};
    return city;
}

// Figures come from OesPageFigures, as on the real page, and the other fields are fixed. A
// currentYear of 2026 makes year1 and year2 2024 and 2025.
TOesPageData Page(const TOesDataRec& rec, int32_t nationalSalary, const TCityDataRec& destination)
{
    TOesPageData page;
    page.record = rec;
    page.figures = OesPageFigures(rec, nationalSalary, destination);
    page.currentYear = 2026;
    page.positionTitle = QStringLiteral("ACCOUNTANTS AND AUDITORS");
    page.socTitle = QStringLiteral("Accountants and Auditors");
    page.areaName = QStringLiteral("BOSTON-CAMBRIDGE-NASHUA, MA-NH NECTA");
    page.svpDigit = '7';
    return page;
}

TEST(OesPage, TheVariablesOfTheTemplate)
{
    // Levels 50,000 and 80,000 give 60,000 and 70,000 between them; a
    // projected 75,000 leaves 5,000 a year below Level IV.
    const TOesPageData loss = Page(Wages(132011, 66000, 50000, 80000), 75000, Destination(1.0f, 0.0f));
    // A projected wage above Level IV: nothing above it; unpublished wages.
    const TOesPageData none = Page(Wages(132011, 0, 0, 30000), 75000, Destination(1.0f, 0.0f));
    // A projected 74,999.50 leaves exactly half a dollar over a whole one:
    // 5,000.50 goes to the even 5,000 and 5,001.50 to the even 5,002.
    const TOesPageData halfOverEven = Page(Wages(132011, 66000, 50000, 80000), 75000, Destination(1.0f, -0.5f));
    // Here the loss is 3 x 5,002 = 15,006, three times the shown yearly figure, not 15,004.50
    // rounded.
    const TOesPageData halfOverOdd = Page(Wages(132011, 66000, 50000, 80001), 75000, Destination(1.0f, -0.5f));
    const struct {
        const char* variable;
        const TOesPageData& page;
        const char* value;
    } cases[] = {
        {"<year1>", loss, "2024"},
        {"<year2>", loss, "2025"},
        {"<year3>", loss, "2026"},
        {"<type3>", loss, "1"},
        {"<mean3>", loss, "66,000"},
        {"<levelic>", loss, "50,000"},
        {"<level2c>", loss, "60,000"},
        {"<level3c>", loss, "70,000"},
        {"<leveliic>", loss, "80,000"},
        {"<jobtitle>", loss, "ACCOUNTANTS AND AUDITORS"},
        {"<oesjobfamily>", loss, "Accountants and Auditors"},
        {"<oesjobfamily2>", loss, "Accountants and Auditors"},
        {"<socjobnum>", loss, "132011"},
        {"<socjobnum2>", loss, "132011"},
        {"<oesarea>", loss, "71650 BOSTON-CAMBRIDGE-NASHUA, MA-NH NECTA"},
        {"<oesarea2>", loss, "71650 BOSTON-CAMBRIDGE-NASHUA, MA-NH NECTA"},
        {"<svp>", loss, "7"},
        {"<compvalue>", loss, "75,000"},
        {"<estoverpay>", loss, "US$ 5,000"},
        {"<potenloss>", loss, "15,000"},
        {"<potenloss2>", loss, "15,000"},
        {"<losssummary>", loss,
         "an employer who pays the Level IV wage where the position\u2019s projected median would do may pay up to "
         "US$ 15,000 more over three years."},
        {"<YEAR3>", loss, "2026"},
        {"<nosuch>", loss, ""},
        {"<estoverpay>", none, "None"},
        {"<potenloss>", none, "0"},
        {"<losssummary>", none,
         "the Level IV wage does not lie above the position\u2019s projected median: no loss is projected."},
        {"<estoverpay>", halfOverEven, "US$ 5,000"},
        {"<potenloss>", halfOverEven, "15,000"},
        {"<estoverpay>", halfOverOdd, "US$ 5,002"},
        {"<potenloss>", halfOverOdd, "15,006"},
        {"<mean3>", none, "N/A"},
        {"<levelic>", none, "N/A"},
        {"<level2c>", none, "10,000"},
        {"<leveliic>", none, "30,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        EXPECT_EQ(OesPageVariable(QString::fromLatin1(c.variable), c.page), QString::fromUtf8(c.value));
    }
}

TEST(OesPage, TheProjectedWageUsesTheEquationOfTheNationalSalarysLevel)
{
    // Every level but 4 doubles its input, so picking any other equation would project 157,640
    // instead of about 78,831.
    TCityDataRec city = Destination(2.0f, 0.0f);
    // 78,820 lies in the Management band (72,000 to 108,000), level 4.
    city.salEq[4] = TCityEqRec{1.01202774f, -936.997314f};
    const TOesPageFigures figures = OesPageFigures(Wages(132011, 0, 51471, 90101), 78820, city);
    // 78,820 x 1.01202774 - 936.997314 = 78,831.02 in single precision.
    EXPECT_NEAR(figures.projected, 78831.02, 0.01);
    EXPECT_NEAR(figures.overpay, 90101 - 78831.02, 0.01);
    // Level II is 51,471 + (90,101 - 51,471) / 3 = 64,347.67, kept unrounded. Level III lies the
    // same distance below Level IV.
    EXPECT_NEAR(figures.level2, 51471 + 38630 / 3.0, 1e-9) << "no rounding before the page shows it";
    EXPECT_NEAR(figures.level3, 90101 - 38630 / 3.0, 1e-9);
}

// A variable runs from a '<' to the next '>', even across another '<', and is collected
// lower-cased with its inner spaces kept. A '<' with no '>' after it yields nothing.
TEST(OesPage, TemplateVariablesAreCollectedInOrder)
{
    const struct {
        const char* text;
        QStringList variables;
    } cases[] = {
        {"Wage <LevelIC> and <levelic>, < year1 >.", {"<levelic>", "<levelic>", "< year1 >"}},
        {"a < b <svp> c", {"< b <svp>"}},
        {"no end <svp", {}},
        {"<svp> then no end <", {"<svp>"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TemplateVariables(QString::fromLatin1(c.text)), c.variables);
    }
}

// Builds a one-block page whose first variable is bold and upper-case, then fills it from a lookup
// that knows only two variables.
TEST(OesPage, FillingReplacesFirstOccurrencesInTheirFormat)
{
    QTextDocument page;
    QTextCursor cursor(&page);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Level I: "));
    cursor.insertText(QStringLiteral("<LEVELIC>"), bold);
    cursor.insertText(QStringLiteral(" over: <estoverpay> end; again <levelic> and <levelic> <unknown>."));
    // Collected in text order as <levelic>, <estoverpay>, <levelic>, <levelic>, <unknown>, so each
    // of the three <levelic> occurrences is replaced exactly once.
    const QStringList variables = TemplateVariables(page.toPlainText());
    FillTemplateVariables(page, variables, [](const QString& variable) {
        if (variable == u"<levelic>")
            return QStringLiteral("51,471");
        if (variable == u"<estoverpay>")
            return QStringLiteral("US$ 11,270\r");
        return QString();
    });
    // Each collected variable replaces the first occurrence still there,
    // whatever its letter case; a variable the page does not know goes.
    EXPECT_EQ(page.toPlainText(), QStringLiteral("Level I: 51,471 over: US$ 11,270\n end; again 51,471 and 51,471 ."));
    EXPECT_EQ(page.blockCount(), 2) << "the value's \\r starts a new paragraph";
    QTextCursor value(&page);
    // A cursor's charFormat is that of the character before its position, hence the + 1 to land
    // inside the value.
    value.setPosition(int(page.toPlainText().indexOf(QStringLiteral("51,471"))) + 1);
    EXPECT_EQ(value.charFormat().fontWeight(), QFont::Bold) << "the value keeps the variable's format";
}

// SVP digits 1 to 3 give zone 1, 4 and 5 zone 2, 6 zone 3 and 7 zone 4. Digits 8, 9 and 0 and a
// NUL byte give zone 5.
TEST(OesPage, JobZonesFollowTheSvpDigit)
{
    const std::pair<char, const char*> cases[] = {{'1', "jobzone1.rtf"}, {'2', "jobzone1.rtf"}, {'3', "jobzone1.rtf"},
                                                  {'4', "jobzone2.rtf"}, {'5', "jobzone2.rtf"}, {'6', "jobzone3.rtf"},
                                                  {'7', "jobzone4.rtf"}, {'8', "jobzone5.rtf"}, {'9', "jobzone5.rtf"},
                                                  {'0', "jobzone5.rtf"}, {0, "jobzone5.rtf"}};
    for (const auto& [svp, file] : cases) {
        SCOPED_TRACE(int(svp));
        EXPECT_EQ(JobZoneFileName(svp), QString::fromLatin1(file));
    }
}

// The destination's wages hold 151130 (a broad occupation), 151132 and
// 291069; not 151131, not 291060.
class SocFallback : public testing::Test {
protected:
    SocFallback()
    {
        // Records are added in ascending SOC order, so their indices are 0, 1 and 2. The lookups
        // in the test read them through the session.
        session->DestOesRecords = std::make_unique<TOesDataList>();
        for (const int32_t soc : {151130, 151132, 291069})
            session->DestOesRecords->Add(Wages(soc, 1, 1, 1));
    }

    TRunState<TPrevWageSession> session;
};

// An SOC is held if the destination has it or its number with the last digit set to 0.
// FindPositionSocRecord rewrites its argument to that broad number whenever its own is missing,
// even when neither is found: 291061 becomes 291060.
TEST_F(SocFallback, TheOwnNumberThenTheBroadOccupationThenNone)
{
    const struct {
        int32_t soc;
        bool held;
        int index;
        int32_t socAfter;
    } cases[] = {
        {151132, true, 1, 151132},  // its own number, though the broad one is there too
        {151130, true, 0, 151130},
        {151131, true, 0, 151130},  // the broad occupation, whose number the position keeps
        {291069, true, 2, 291069},
        {291061, false, -1, 291060}, // neither: the analysis goes to the national average
        {111011, false, -1, 111010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soc);
        EXPECT_EQ(DestinationHoldsSoc(c.soc), c.held);
        int32_t soc = c.soc;
        EXPECT_EQ(FindPositionSocRecord(soc), c.index);
        EXPECT_EQ(soc, c.socAfter);
    }
    // With the record list gone, both lookups report nothing. The rewritten soc is not checked
    // here.
    session->DestOesRecords.reset();
    int32_t soc = 151132;
    EXPECT_FALSE(DestinationHoldsSoc(soc)) << "no wages loaded";
    EXPECT_EQ(FindPositionSocRecord(soc), -1);
}

// The page's earlier text is replaced. The heading gets its own 11-point sizes and a bold title.
// The description gets 10-point Liberation Sans unless its RTF says otherwise, as its \b does for
// Definition.
TEST(SocDescriptionPage, TheHeadingThenTheDescriptionInItsDefaults)
{
    QTextDocument page;
    page.setPlainText(QStringLiteral("what the page held before"));
    TSocDesRec occupation;
    occupation.socNumber = 132011;
    occupation.title.Assign(QStringLiteral("Accountants and Auditors"));
    BuildSocDescriptionPage(page, occupation, R"({\rtf1 {\b Definition:} Examine records.\par})");
    EXPECT_EQ(page.toPlainText(), QStringLiteral("Crosswalk to SOC Dictionary of Occupations' Descriptions\n\n"
                                                 "132011 Accountants and Auditors\n\nDefinition: Examine records."));
    const auto formatAt = [&page](const QString& text) {
        QTextCursor cursor(&page);
        cursor.setPosition(int(page.toPlainText().indexOf(text)) + 1);
        return cursor.charFormat();
    };
    EXPECT_EQ(formatAt(QStringLiteral("Crosswalk")).fontWeight(), QFont::Normal);
    EXPECT_EQ(formatAt(QStringLiteral("SOC Dictionary")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(QStringLiteral("Crosswalk")).fontPointSize(), 11);
    EXPECT_EQ(formatAt(QStringLiteral("132011")).fontPointSize(), 11);
    EXPECT_EQ(formatAt(QStringLiteral("Definition")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(QStringLiteral("Examine")).fontPointSize(), 10) << "the description's default size";
    EXPECT_EQ(formatAt(QStringLiteral("Examine")).fontFamilies().toStringList().value(0),
              QStringLiteral("Liberation Sans"));
}

} // namespace
