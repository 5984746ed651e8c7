/*
 * Tests how TDefaultArea::GetDefault picks a starting area. It first looks in cookie files under
 * config/QEL/Cookies for a marker line followed by a percent-encoded "city|state|country" line.
 * Next it tries the area remembered, scrambled, in the registry under software\QEL\Mardo. Last it
 * falls back to the user's country average, or the United States average when that country has
 * none. FakeAreas stands in for the area lookup and logs every candidate, so the tests can check
 * the order in which candidates are tried.
 */
#include "areas/defaultarea.h"
#include "platform/localesettings.h"
#include "platform/registry.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"
#include "support/testterritory.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Accepts a fixed set of names (without regard to letter case) and writes
// out two abbreviations; records what it was asked.
class FakeAreas : public TDefaultArea {
public:
    explicit FakeAreas(QStringList known) : known_(std::move(known)) {}
    // Every queried name goes into asked before the answer, rejected ones included. The match
    // ignores case, so "SAINT LOUIS, Missouri" passes against "Saint Louis, Missouri", and
    // GetDefault returns its own upper-cased spelling, not the known one.
    bool AreaOk(const QString& Area) override
    {
        asked << Area;
        return known_.contains(Area, Qt::CaseInsensitive);
    }
    // Only the exact codes "MO" and "ON" expand; anything else comes back unchanged, so "xx"
    // becomes the candidate "TORONTO, XX", which AreaOk rejects.
    QString ExpandState(const QString& State) override
    {
        if (State == QLatin1String("MO"))
            return QStringLiteral("Missouri");
        if (State == QLatin1String("ON"))
            return QStringLiteral("Ontario");
        return State;
    }
    QStringList asked;

private:
    QStringList known_;
};

class DefaultArea : public testing::Test {
protected:
    // With the United States as territory, "United States Average" is the fallback in every test
    // that sets no other; the destructor clears it so later tests start from no territory.
    DefaultArea() { UseTestTerritory(QLocale::UnitedStates); }
    ~DefaultArea() override { UseTestTerritory(std::nullopt); }

    void Cookie(const char* fileName, const QByteArray& text)
    {
        folder.WriteFile(QStringLiteral("config/QEL/Cookies/") + QString::fromLatin1(fileName), text);
    }
    // ScrambleAreaInit is its own inverse, so the same call that stored the value decodes it here;
    // an empty result means GetDefault remembered nothing.
    QString Stored()
    {
        Registry registry;
        registry.OpenKey(QStringLiteral("software\\QEL\\Mardo"), true);
        return ScrambleAreaInit(registry.ReadString(QStringLiteral("AreaInit")));
    }
    void Store(const QString& area)
    {
        Registry registry;
        registry.OpenKey(QStringLiteral("software\\QEL\\Mardo"), true);
        registry.WriteString(QStringLiteral("AreaInit"), ScrambleAreaInit(area));
    }

    TestFolder folder;
    // National averages exist only for the United States, Canada and the United Kingdom, so
    // Germany and an unknown territory fall through to the United States average.
    const QStringList known = {QStringLiteral("Saint Louis, Missouri"), QStringLiteral("London, United Kingdom"),
                               QStringLiteral("Toronto, Canada"), QStringLiteral("United States Average"),
                               QStringLiteral("Canada Average"), QStringLiteral("United Kingdom Average")};
};

// The cookie line decodes to "Saint Louis|MO|US", and the line before the marker is ignored. The
// city is upper-cased and MO expanded, giving "SAINT LOUIS, Missouri", which is also what gets
// remembered.
TEST_F(DefaultArea, ACookieGivesTheAreaAndIsRemembered)
{
    Cookie("user@qel.example.txt", "other\r\nqelqelloc\r\nSaint%20Louis%7CMO%7CUS\r\n");
    FakeAreas areas(known);
    EXPECT_EQ(areas.GetDefault(QStringLiteral("Mardo")), QStringLiteral("SAINT LOUIS, Missouri"));
    EXPECT_EQ(Stored(), QStringLiteral("SAINT LOUIS, Missouri"));
}

TEST_F(DefaultArea, CookieCandidatesInOrder)
{
    struct Case {
        const char* line;
        QLocale::Territory territory; // the user's country
        const char* expected;
        QStringList asked;
    };
    // The asked lists pin the exact sequence. First comes the cookie country's average, with the
    // code upper-cased: "ZZ AVERAGE". When the cookie's country is no known country, the user's
    // country average is looked up next. Then come the city with its expanded state, then the city
    // with a country, and for "Nowhere" finally "Canada AVERAGE". "U.K." and "uk" both become
    // "UNITED KINGDOM", and surrounding spaces are trimmed from " london ".
    const Case cases[] = {
        // An abbreviation and a country that is no national average: the
        // city with the state, then with the user's country, then that country.
        {"Nowhere%7CON%7CZZ", QLocale::Canada, "Canada AVERAGE",
         {QStringLiteral("ZZ AVERAGE"), QStringLiteral("Canada Average"), QStringLiteral("NOWHERE, Ontario"),
          QStringLiteral("NOWHERE, Canada"), QStringLiteral("Canada AVERAGE")}},
        {"Toronto%7Cxx%7Cqq", QLocale::Canada, "TORONTO, Canada",
         {QStringLiteral("QQ AVERAGE"), QStringLiteral("Canada Average"), QStringLiteral("TORONTO, XX"),
          QStringLiteral("TORONTO, Canada")}},
        {"London%7C%7CU.K.", QLocale::UnitedStates, "LONDON, UNITED KINGDOM",
         {QStringLiteral("UNITED KINGDOM AVERAGE"), QStringLiteral("LONDON, "), QStringLiteral("LONDON, UNITED KINGDOM")}},
        {"%20london%20%7C%7Cuk", QLocale::UnitedStates, "LONDON, UNITED KINGDOM",
         {QStringLiteral("UNITED KINGDOM AVERAGE"), QStringLiteral("LONDON, "), QStringLiteral("LONDON, UNITED KINGDOM")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TestFolder own;
        UseTestTerritory(c.territory);
        // The upper-case marker and bare "\n" endings, against lower-case and CRLF elsewhere, show
        // that both spellings and both line endings are accepted.
        own.WriteFile(QStringLiteral("config/QEL/Cookies/qel.txt"), QByteArray("QELQELLOC\n") + c.line + "\n");
        FakeAreas areas(known);
        EXPECT_EQ(areas.GetDefault(QStringLiteral("Mardo")), QString::fromLatin1(c.expected));
        EXPECT_EQ(areas.asked, c.asked);
    }
}

// Nothing follows the marker in the first file, the second has no marker, and the third file's
// name lacks the site, so all three are skipped. Falling back to the country average stores
// nothing.
TEST_F(DefaultArea, CookiesThatGiveNothing)
{
    Cookie("qel-marker-last.txt", "QELQELLOC\r\n");
    Cookie("qel-no-marker.txt", "Saint%20Louis%7CMO%7CUS\r\n");
    Cookie("othersite.txt", "QELQELLOC\r\nSaint%20Louis%7CMO%7CUS\r\n"); // not the maker's site
    FakeAreas areas(known);
    EXPECT_EQ(areas.GetDefault(QStringLiteral("Mardo")), QStringLiteral("United States Average"));
    EXPECT_EQ(Stored(), QString());
}

TEST_F(DefaultArea, TheRememberedAreaThenTheUsersCountry)
{
    {
        Store(QStringLiteral("London, United Kingdom"));
        FakeAreas areas(known);
        EXPECT_EQ(areas.GetDefault(QStringLiteral("Mardo")), QStringLiteral("London, United Kingdom"));
    }
    {
        // An area that no longer exists is passed over, and kept.
        Store(QStringLiteral("Gone Town, Missouri"));
        UseTestTerritory(QLocale::UnitedKingdom);
        FakeAreas areas(known);
        EXPECT_EQ(areas.GetDefault(QStringLiteral("Mardo")), QStringLiteral("United Kingdom Average"));
        // The unusable remembered area is not overwritten by the fallback.
        EXPECT_EQ(Stored(), QStringLiteral("Gone Town, Missouri"));
    }
    {
        // Germany has no average here: the United States' is taken.
        UseTestTerritory(QLocale::Germany);
        FakeAreas areas(known);
        EXPECT_EQ(areas.GetDefault(QStringLiteral("Mardo")), QStringLiteral("United States Average"));
    }
    {
        // A country the table does not know.
        UseTestTerritory(QLocale::AnyTerritory);
        FakeAreas areas(known);
        EXPECT_EQ(areas.GetDefault(QStringLiteral("Mardo")), QStringLiteral("United States Average"));
    }
}

TEST(ScrambleAreaInit, IsItsOwnInverseAndSurvivesTheSettingsStore)
{
    TestFolder folder;
    // The first key value is 0xCA: "Ê" scrambles to a NUL character.
    const QString tricky = QStringLiteral("Ê, Montréal, Québec ✓");
    const QString scrambled = ScrambleAreaInit(tricky);
    EXPECT_EQ(scrambled.at(0), QChar(0));
    EXPECT_NE(scrambled, tricky);
    EXPECT_EQ(ScrambleAreaInit(scrambled), tricky);
    // Scrambling NUL characters yields the key values themselves, so the first sixteen positions
    // can be checked one by one.
    const QString first16 = ScrambleAreaInit(QString(16, QChar(0)));
    const char16_t keys[16] = {0xCA, 0x67, 0x77, 0x6B, 0xF3, 0x52, 0x39, 0x1E, 0x33, 0x54, 0x6A, 0x12, 0x23, 0x10, 0xF8, 0x74};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(first16.at(i).unicode(), keys[i]) << i;

    Registry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("software\\QEL\\Mardo"), true));
    registry.WriteString(QStringLiteral("AreaInit"), scrambled);
    // Reading back under "areainit" shows value names match without regard to case, and that the
    // leading NUL survives the store.
    EXPECT_EQ(ScrambleAreaInit(registry.ReadString(QStringLiteral("areainit"))), tricky);
}

} // namespace
