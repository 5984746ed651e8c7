/*
 * Exercises a list that owns copies of fixed-size records, and the free search helpers that work
 * on any sorted collection reached by index: halving search with or without a closest match, a
 * case-blind prefix search, a type-ahead search that prefers a whole own name, and accent folding.
 * ListOf builds heap lists in the order of the keys given, so tests that search rely on ascending
 * input. Each search test runs a table of cases, and where a closest match may fall on either side
 * of a missing key the table lists every index it accepts.
 */
#include "foundation/reclist.h"
#include "support/qtprinters.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A plain record of fixed size; the list copies it byte for byte, and recSize is checked against
// its sizeof.
struct Rec {
    int key;
    char tag;
};

// Comparator with the key first and the record second: for key 35 against record 30 it gives 5, a
// positive result that sends the search to higher indices.
int CompareKeyWithRec(const void* key, const void* rec)
{
    return *static_cast<const int*>(key) - static_cast<const Rec*>(rec)->key;
}

// The caller owns the returned list, which is why tests wrap it in unique_ptr; every record is
// tagged 'x' and keeps the order of the keys given, sorted or not.
TTypedRecList<Rec>* ListOf(std::initializer_list<int> keys)
{
    auto* list = new TTypedRecList<Rec>;
    for (int k : keys)
        list->Add(Rec{k, 'x'});
    return list;
}

TEST(TRecList, OwnsCopiesOfItsRecords)
{
    TTypedRecList<Rec> list;
    Rec rec{1, 'a'};
    EXPECT_EQ(list.Add(rec), 0);
    rec.key = 99; // the list holds its own copy
    EXPECT_EQ(list.Rec(0)->key, 1);

    // Inserting at 0 shifts the record already there to index 1, which the tag checks below
    // confirm.
    list.Insert(Rec{0, 'b'}, 0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Rec(0)->tag, 'b');
    EXPECT_EQ(list.Rec(1)->tag, 'a');

    list.DeleteRec(0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Rec(0)->tag, 'a');
    EXPECT_EQ(list.recSize, int(sizeof(Rec)));
}

// Put into an occupied slot copies into the block already there, so a pointer taken before stays
// valid and sees the new values; into a freed slot it allocates a fresh block.
TEST(TRecList, PutRecKeepsTheBlockOfAnOccupiedSlot)
{
    TTypedRecList<Rec> list;
    list.Add(Rec{1, 'a'});
    Rec* held = list.Rec(0);
    list.Put(Rec{2, 'b'}, 0);
    EXPECT_EQ(list.Rec(0), held);
    EXPECT_EQ(held->key, 2);

    // FreeMemRec releases the block but keeps the slot, so Count stays 1 and Rec returns null.
    list.FreeMemRec(0);
    EXPECT_EQ(list.Rec(0), nullptr);
    EXPECT_EQ(list.Count(), 1);
    list.Put(Rec{3, 'c'}, 0);
    ASSERT_NE(list.Rec(0), nullptr);
    EXPECT_EQ(list.Rec(0)->key, 3);
}

TEST(TRecList, FreeingAndClearing)
{
    std::unique_ptr<TTypedRecList<Rec>> list(ListOf({1, 2, 3}));
    // Freeing every block leaves all three slots counted but empty; only ClearRecs drops the slots
    // themselves.
    list->FreeAllMemRecs();
    EXPECT_EQ(list->Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->Items(i), nullptr);
    list->ClearRecs();
    EXPECT_EQ(list->Count(), 0);

    Rec rec{5, 'z'};
    // GetMemRec is static and returns an owning block holding a copy of the given bytes.
    auto block = TRecList::GetMemRec(&rec, sizeof rec);
    EXPECT_EQ(reinterpret_cast<Rec*>(block.get())->key, 5);
}

TEST(TRecList, SortExchangeAndMove)
{
    std::unique_ptr<TTypedRecList<Rec>> list(ListOf({3, 1, 2}));
    // Ascending by key turns 3,1,2 into 1,2,3; Exchange(0,2) gives 3,2,1; Move(0,2) takes the 3
    // out and puts it last, giving 2,1,3.
    list->Sort([](const void* a, const void* b) { return static_cast<const Rec*>(a)->key - static_cast<const Rec*>(b)->key; });
    EXPECT_EQ(list->Rec(0)->key, 1);
    EXPECT_EQ(list->Rec(2)->key, 3);
    list->Exchange(0, 2);
    EXPECT_EQ(list->Rec(0)->key, 3);
    list->Move(0, 2);
    EXPECT_EQ(list->Rec(2)->key, 3);
    EXPECT_EQ(list->Rec(0)->key, 2);
}

// Keys 10 to 50 sit at indices 0 to 4, so an exact hit maps key to index and a missing key gives
// -1 unless a closest match is asked for.
TEST(HalvingSearches, FindAndClosestMatch)
{
    std::unique_ptr<TTypedRecList<Rec>> list(ListOf({10, 20, 30, 40, 50}));
    struct Case {
        int key;
        bool closest;
        std::vector<int> allowed;
    };
    const Case cases[] = {
        {30, false, {2}}, {10, false, {0}}, {50, true, {4}},
        {35, false, {-1}},
        // The closest match is the last probe: one of the two neighbours.
        {35, true, {2, 3}}, {5, true, {0}}, {55, true, {4}},
    };
    for (const Case& c : cases) {
        const int found = list->FindRec(&c.key, CompareKeyWithRec, c.closest);
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), found), c.allowed.end()) << c.key << " gave " << found;
        // Both searches find the same position in an ascending collection.
        const int byIndex = BinarySearchByIndex(0, list->Count() - 1, [&](int i) { return list->Rec(i)->key - c.key; }, c.closest);
        EXPECT_EQ(byIndex, found) << c.key;
    }
    // Only indices 3 and 4 (keys 40 and 50) are searched, so key 30 outside that segment is not
    // found.
    EXPECT_EQ(list->FindRecSeg(3, 4, &cases[0].key, CompareKeyWithRec, false), -1);
    // An empty range, lo above hi, gives -1 even when a closest match is asked for.
    EXPECT_EQ(BinarySearchByIndex(3, 2, [](int) { return 0; }, true), -1);
    TTypedRecList<Rec> empty;
    EXPECT_EQ(empty.FindRec(&cases[0].key, CompareKeyWithRec, true), -1);
}

// The names are upper-case and sorted, a blank sorting before a letter, so ST CLOUD and ST LOUIS
// come before STAMFORD; the key is upper-cased before comparing, and exact asks for a whole name
// rather than a beginning.
TEST(PrefixSearch, FirstMatchExactAndClosest)
{
    const QStringList names = {QStringLiteral("BOSTON"), QStringLiteral("SAINT PAUL"), QStringLiteral("ST CLOUD"),
                               QStringLiteral("ST LOUIS"), QStringLiteral("STAMFORD")};
    const auto get = [&](int i) { return names[i]; };
    const int hi = int(names.size()) - 1;
    struct Case {
        const char* key;
        bool exact, closest;
        std::vector<int> allowed;
    };
    const Case cases[] = {
        {"ST", false, false, {2}},    // the first of three names beginning with ST
        {"st", false, false, {2}},    // a lower-case key finds upper-case names
        {"", false, false, {0}},      // every name begins with the empty text
        {"ST LOUIS", true, false, {3}},
        {"ST LOU", true, false, {-1}},
        {"ST LOU", false, false, {3}},
        {"SAINT", false, false, {1}},
        {"C", false, false, {-1}},
        {"C", false, true, {0, 1}},   // between BOSTON and SAINT PAUL
        {"ZZZ", false, true, {4}},
    };
    for (const Case& c : cases) {
        const int found = PrefixSearch(QString::fromLatin1(c.key), 0, hi, get, c.exact, c.closest);
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), found), c.allowed.end())
            << c.key << " gave " << found;
    }
    // An accented lower-case letter is not upper-cased by the search itself.
    const QStringList accented = {QStringLiteral("MONTREAL"), QStringLiteral("MONTRÉAL")};
    // The key's é stays lower-case, so it equals neither MONTREAL nor MONTRÉAL and the exact
    // search gives -1.
    EXPECT_EQ(PrefixSearch(QStringLiteral("montréal"), 0, 1, [&](int i) { return accented[i]; }, true, false), -1);
}

// Seven AA names, then forty names sharing the prefix from index 7: the search must walk back to
// the first match, though never below lo, so lo 10 gives 10.
TEST(PrefixSearch, FirstOfALongRunOfEqualNames)
{
    QStringList names;
    for (int i = 0; i < 7; ++i)
        names << QStringLiteral("AA");
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("SPRINGFIELD %1").arg(i, 2, 10, QLatin1Char('0'));
    names << QStringLiteral("ZZ");
    for (int lo : {0, 3, 10}) {
        const int found = PrefixSearch(QStringLiteral("SPRING"), lo, int(names.size()) - 1, [&](int i) { return names[i]; }, false, false);
        EXPECT_EQ(found, std::max(lo, 7)) << lo;
    }
}

// The own name is the text before the comma; CHICAGO picks index 3 (CHICAGO, ILLINOIS) over the
// earlier names that merely begin with CHICAGO, and falls back to the first beginning when no
// whole own name matches.
TEST(TypeAheadSearch, AWholeOwnNameBeforeLongerNames)
{
    // Upper-cased and sorted: a blank sorts before the comma.
    const QStringList names = {QStringLiteral("BOSTON, MASSACHUSETTS"),  QStringLiteral("CHICAGO HEIGHTS, ILLINOIS"),
                               QStringLiteral("CHICAGO RIDGE, ILLINOIS"), QStringLiteral("CHICAGO, ILLINOIS"),
                               QStringLiteral("TEXAS"),                   QStringLiteral("TEXAS CITY, TEXAS"),
                               QStringLiteral("WASHINGTON C.H., OHIO"),   QStringLiteral("WASHINGTON, GEORGIA"),
                               QStringLiteral("WASHINGTON, IOWA")};
    const auto get = [&](int i) { return names[i]; };
    const int hi = int(names.size()) - 1;
    const struct {
        const char* key;
        bool closest;
        int expected;
    } cases[] = {
        {"CHICAGO", false, 3},
        {"chicago", false, 3},
        {"CHICAGO H", false, 1},    // no whole name: the first that begins so
        {"CHIC", false, 1},
        {"CHICAGO, ILLINOIS", false, 3},
        {"TEXAS", false, 4},        // a name without a parent is its own name
        {"WASHINGTON", false, 7},   // the first of the equal own names
        {"W", false, 6},
        {"", false, 0},
        {"DALLAS", false, -1},
        {"DALLAS", true, 3},        // the closest probe, as PrefixSearch gives it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(TypeAheadSearch(QString::fromLatin1(c.key), 0, hi, get, c.closest), c.expected);
    }
}

// Only the letters in the folding table lose their accents; Ç, ç, ê and ù stay, and each character
// maps to one, so the length never changes. UpperCaseAscii likewise leaves é as it is.
TEST(FoldAccents, FoldsTheTableOnly)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Montréal"), QStringLiteral("Montreal")},
        {QStringLiteral("Québec"), QStringLiteral("Quebec")},
        {QStringLiteral("ÉãéèüöúóáíÎøôæîâÁØÚŠäñëÖšà"), QStringLiteral("EaeeuouoaiIooaiaAOUSaneOsa")},
        {QStringLiteral("Çaçêù"), QStringLiteral("Çaçêù")},
        {QString(), QString()},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(FoldAccents(in), out) << in.toStdString();
        EXPECT_EQ(FoldAccents(in).size(), in.size());
    }
    EXPECT_EQ(UpperCaseAscii(QStringLiteral("st. louis é")), QStringLiteral("ST. LOUIS é"));
}

} // namespace
