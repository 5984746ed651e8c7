// What a page view is given of a page from outside: the page read with an
// HTML parser and written again in a small set of tags and attributes,
// within bounds on nesting, elements, tables, list items, images, words
// and length; and what the parser itself is given of the page.

#include "screens/prevwage/model/boundedpage.h"
#include "screens/prevwage/model/shallowmarkup.h"
#include "screens/prevwage/model/webpages.h"
#include "support/hostilepages.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// The character the bounded page inserts where a long word may break, as the expected outputs
// below show.
const QString kZeroWidthSpace(QChar(0x200B));

// Renders HTML as a Qt text document and returns its plain text. This is what a view would show,
// so it checks that text survives where markup was dropped.
QString Shown(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

TEST(BoundedPage, AnOrdinaryPageKeepsItsTextTablesAndLinksInTheTagsTheViewIsGiven)
{
    // 150 letters with no break: the expected output inserts a break after 64 and after 128,
    // leaving runs of 64, 64 and 22.
    const QString x150(150, QLatin1Char('x'));
    // Each case pairs a page with the exact bounded HTML. Numeric attributes are clamped (colspan
    // 100000 → 32, cellpadding 300 → 20, image width 100000 → 1000). Values of an unknown shape,
    // such as bgcolor "red;x", are dropped. Attributes come out in the writer's own order (width
    // before colspan), not the page's.
    struct Case {
        const char* what;
        QString page;
        QString shown;
    } cases[] = {
        {"head, comment and script left out",
         QStringLiteral("<html><head><title>T</title><style>p {}</style></head><body><table><tr><td>a</td><td>b</td>"
                        "</tr></table><!-- <table><table> --><script>var t = '<table><table><table>';</script>"
                        "<p title=\"a > b\">text</p></body></html>"),
         QStringLiteral("<table><tr><td>a</td><td>b</td></tr></table><p>text</p>")},
        {"the census notices as they are", CensusNotice::NoServer, CensusNotice::NoServer},
        {"links keep their address, nothing else",
         QStringLiteral("<p>See <a href=\"/more?x=1&amp;y=2\" target=\"_blank\" onclick=\"steal()\">more</a>.</p>"),
         QStringLiteral("<p>See <a href=\"/more?x=1&amp;y=2\">more</a>.</p>")},
        {"newer blocks as divisions, alignment kept",
         QStringLiteral("<section><h2 align=\"CENTER\" class=\"x\">Median income</h2><article>text</article></section>"),
         QStringLiteral("<div><h2 align=\"center\">Median income</h2><div>text</div></div>")},
        {"table attributes within their bounds",
         QStringLiteral("<table border=\"1\" cellpadding=\"300\" width=\"100%\" style=\"x\"><tr valign=\"top\" "
                        "bgcolor=\"#FFEECC\"><th colspan=\"100000\" width=\"50%\">h</th><td rowspan=\"2\" "
                        "align=\"right\" bgcolor=\"red;x\">1</td></tr></table>"),
         QStringLiteral("<table border=\"1\" cellpadding=\"20\" width=\"100%\"><tr valign=\"top\" bgcolor=\"#FFEECC\">"
                        "<th width=\"50%\" colspan=\"32\">h</th><td align=\"right\" rowspan=\"2\">1</td></tr></table>")},
        {"an image: no source, its size bounded",
         QStringLiteral("<img src=\"file:///etc/passwd\" alt=\"Chart\" width=\"100000\" height=\"20\">"),
         QStringLiteral("<img alt=\"Chart\" width=\"1000\" height=\"20\">")},
        {"an image's size only whole",
         QStringLiteral("<img width=\"640\"><table><tr><td><img width=\"640\"></p></td></tr></table>"),
         QStringLiteral("<img><table><tr><td><img><p></p></td></tr></table>")},
        {"nothing that makes the view read a file",
         QStringLiteral("<link rel=\"stylesheet\" href=\"file:///dev/zero\"><p style=\"background: "
                        "url(file:///dev/zero)\">x</p><object data=\"file:///dev/zero\">y</object>"),
         QStringLiteral("<p>x</p>")},
        {"drawings and form fields left out",
         QStringLiteral("<svg><text>label</text></svg><select><option>one</option></select><p>after</p>"),
         QStringLiteral("<p>after</p>")},
        {"text escaped again", QStringLiteral("<p>a &lt; b &amp;&amp; c &gt; d</p>"),
         QStringLiteral("<p>a &lt; b &amp;&amp; c &gt; d</p>")},
        {"lists closed", QStringLiteral("<ul><li>one<li>two</ul>"), QStringLiteral("<ul><li>one</li><li>two</li></ul>")},
        {"fonts of the notices' kind", QStringLiteral("<font face=\"Arial;x\" color=\"maroon\" size=\"+9\">f</font>"),
         QStringLiteral("<font color=\"maroon\">f</font>")},
        {"a run of replacement characters as one",
         QStringLiteral("<p>") + QString(3, QChar::ReplacementCharacter) + QStringLiteral("ok</p>"),
         QStringLiteral("<p>") + QChar(QChar::ReplacementCharacter) + QStringLiteral("ok</p>")},
        {"a long word may break", QStringLiteral("<p>") + x150 + QStringLiteral("</p>"),
         QStringLiteral("<p>") + x150.left(64) + kZeroWidthSpace + x150.mid(64, 64) + kZeroWidthSpace + x150.mid(128) +
             QStringLiteral("</p>")},
        {"an empty page", QString(), QString()},
    };
    // Each case is compared as a whole string, so any change to the writer's tag or attribute
    // order fails here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BoundedPageHtml(c.page), c.shown);
    }
}

// Text that costs the view more than its length: a letter keeps 30 of the
// code points joined to it (marks, emoji joined to it), a break
// opportunity never parts a letter from its marks, and preformatted text
// keeps 2000 line breaks and 2000 tabs (line and paragraph separators count
// as line breaks anywhere). The numbers are the view's, written here.
TEST(BoundedPage, TextKeepsWhatItCostsTheViewWithinBounds)
{
    // A combining acute accent, a zero width joiner and a single emoji code point, used to build
    // runs of joined code points.
    const QString accent(QChar(0x0301));
    const QString zwj(QChar(0x200D));
    const QString man = QString::fromUcs4(U"\U0001F468");
    // Strips the shortened-page note, so the kept text is compared apart from whether the note was
    // added.
    const auto text = [](const QString& bounded) {
        return bounded.endsWith(kShortenedPageNote) ? bounded.chopped(kShortenedPageNote.size()) : bounded;
    };
    // A letter keeps itself plus 30 joined code points. With 100 marks, 30 stay and a break goes
    // before "b". Marks are counted across tags: 20 in <b> and 10 of the 20 in <i>. An emoji run
    // keeps man + (zwj + man) × 15, which is the base plus 30. A family of four with skin tones is
    // 11 code points, the base plus 10, so it stays whole.
    struct Case {
        const char* what;
        QString page;
        QString kept;
        bool shortened;
    } cases[] = {
        {"a letter under 100 marks keeps 30", u"<p>a"_qs + accent.repeated(100) + u"b</p>"_qs,
         u"<p>a"_qs + accent.repeated(30) + kZeroWidthSpace + u"b</p>"_qs, true},
        {"30 marks stay whole", u"<p>a"_qs + accent.repeated(30) + u"b</p>"_qs,
         u"<p>a"_qs + accent.repeated(30) + u"b</p>"_qs, false},
        {"marks count across the tags between them",
         u"<p>a<b>"_qs + accent.repeated(20) + u"</b><i>"_qs + accent.repeated(20) + u"</i>b</p>"_qs,
         u"<p>a<b>"_qs + accent.repeated(20) + u"</b><i>"_qs + accent.repeated(10) + u"</i>"_qs + kZeroWidthSpace +
             u"b</p>"_qs,
         true},
        {"emoji joined into one keep 30 code points", u"<p>"_qs + (man + zwj).repeated(100) + u" after</p>"_qs,
         u"<p>"_qs + (man + zwj).repeated(15) + man + kZeroWidthSpace + u" after</p>"_qs, true},
        {"a family of four with skin tones stays whole",
         u"<p>"_qs + QString::fromUcs4(U"\U0001F468\U0001F3FB\u200D\U0001F469\U0001F3FB\u200D\U0001F467\U0001F3FB\u200D\U0001F466\U0001F3FB") + u"</p>"_qs,
         u"<p>"_qs + QString::fromUcs4(U"\U0001F468\U0001F3FB\u200D\U0001F469\U0001F3FB\u200D\U0001F467\U0001F3FB\u200D\U0001F466\U0001F3FB") + u"</p>"_qs,
         false},
        {"text with marks as it was", QStringLiteral("<p>Tie\u0302\u0301ng Vie\u0323\u0302t</p>"),
         QStringLiteral("<p>Tie\u0302\u0301ng Vie\u0323\u0302t</p>"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bounded = BoundedPageHtml(c.page);
        EXPECT_EQ(text(bounded), c.kept);
        EXPECT_EQ(bounded.endsWith(kShortenedPageNote), c.shortened);
    }

    // A long word of accented letters may break between letters only.
    const QString word = BoundedPageHtml(u"<p>"_qs + (u"e"_qs + accent + accent).repeated(200) + u"</p>"_qs);
    EXPECT_GE(word.count(kZeroWidthSpace), 5);
    EXPECT_FALSE(word.contains(kZeroWidthSpace + accent)) << "a break before a mark";
    EXPECT_EQ(QString(word).remove(kZeroWidthSpace), u"<p>"_qs + (u"e"_qs + accent + accent).repeated(200) + u"</p>"_qs);

    // counted is the character whose occurrences are kept up to the bound, and kept is how many
    // remain.
    struct Budget {
        const char* what;
        QString page;
        QChar counted;
        int kept;
        bool shortened;
    } budgets[] = {
        {"preformatted lines", u"<pre>"_qs + u"x\n"_qs.repeated(2500) + u"</pre>"_qs, u'\n', 2000, true},
        {"preformatted tabs", u"<pre>"_qs + u"x\t"_qs.repeated(2500) + u"</pre>"_qs, u'\t', 2000, true},
        {"paragraph separators", u"<p>"_qs + u"x\u2029"_qs.repeated(2500) + u"</p>"_qs, QChar(0x2029), 2000, true},
        {"line separators", u"<p>"_qs + u"x\u2028"_qs.repeated(2500) + u"</p>"_qs, QChar(0x2028), 2000, true},
        {"preformatted lines within the bound", u"<pre>"_qs + u"x\n"_qs.repeated(1999) + u"</pre>"_qs, u'\n', 1999,
         false},
        // Elsewhere the view makes a blank of a line break or a tab.
        {"lines of a paragraph", u"<p>"_qs + u"x\n"_qs.repeated(2500) + u"</p>"_qs, u'\n', 2500, false},
    };
    for (const Budget& b : budgets) {
        SCOPED_TRACE(b.what);
        const QString bounded = BoundedPageHtml(b.page);
        EXPECT_EQ(bounded.count(b.counted), b.kept);
        EXPECT_EQ(bounded.endsWith(kShortenedPageNote), b.shortened);
        // Every page has 2500 letters except the within-bound one, which has 1999 (2500 − 501). So
        // a line break or tab past the bound is lost, but no letter is.
        EXPECT_EQ(bounded.count(u'x'), 2500 - (b.kept == 1999 ? 501 : 0)) << "no text lost";
    }
}

// Tables nested Depth deep, each level's cells naming it.
QString NestedTables(int depth)
{
    // Each level opens a table with a "level N" cell, and on the way out adds "beside N" and a row
    // "below N". That makes 3 cells per level, which is why the counts below expect 3 × depth.
    QString html = QStringLiteral("<html><body>");
    for (int level = 1; level <= depth; ++level)
        html += QStringLiteral("<table border=\"1\"><tr><td>level %1 ").arg(level);
    for (int level = depth; level >= 1; --level)
        html += QStringLiteral("</td><td>beside %1</td></tr><tr><td>below %1</td></tr></table>").arg(level);
    return html + QStringLiteral("</body></html>");
}

TEST(BoundedPage, DeepTablesLoseTheirMarkupAndALongPageIsCut)
{
    // At exactly the table depth bound, every table and every cell is kept, and nothing is
    // reported as shortened.
    const QString kept = BoundedPageHtml(NestedTables(kMaxPageTableDepth));
    EXPECT_EQ(kept.count(QStringLiteral("<table")), kMaxPageTableDepth);
    EXPECT_EQ(kept.count(QStringLiteral("<td")), 3 * kMaxPageTableDepth);
    EXPECT_FALSE(kept.endsWith(kShortenedPageNote));

    // 40 levels: the deepest lose their tables, not their contents.
    const QString flattened = BoundedPageHtml(NestedTables(40));
    EXPECT_EQ(flattened.count(QStringLiteral("<table")), kMaxPageTableDepth);
    EXPECT_EQ(flattened.count(QStringLiteral("</table>")), kMaxPageTableDepth);
    EXPECT_EQ(flattened.count(QStringLiteral("<td")), 3 * kMaxPageTableDepth);
    const QString shown = Shown(flattened);
    for (int level = 1; level <= 40; ++level) {
        SCOPED_TRACE(level);
        for (const QString& text : {QStringLiteral("level %1"), QStringLiteral("beside %1"), QStringLiteral("below %1")})
            EXPECT_TRUE(shown.contains(text.arg(level)));
    }
    EXPECT_TRUE(flattened.endsWith(kShortenedPageNote)) << "nesting was dropped";

    // Tables of more cells than may be laid out: the tables open end at the
    // last cell laid out, the rest of their rows become lines.
    QString rows = QStringLiteral("<table><tr><td>heading</td></tr><tr><td><table>");
    for (int row = 0; row < 2000; ++row)
        rows += QStringLiteral("<tr><td>row %1</td><td>%2</td></tr>").arg(row).arg(row * 7);
    rows += QStringLiteral("</table></td></tr></table><table><tr><td>after</td></tr></table><p>end</p>");
    const QString fewerCells = BoundedPageHtml(rows);
    EXPECT_EQ(fewerCells.count(QStringLiteral("<td")), kMaxPageTableCells);
    EXPECT_EQ(fewerCells.count(QStringLiteral("<table")), 2);
    EXPECT_EQ(fewerCells.count(QStringLiteral("</table>")), 2);
    const QString lines = Shown(fewerCells);
    for (const QString& text : {QStringLiteral("heading"), QStringLiteral("row 0\n0"), QStringLiteral("row 1999 13993"),
                                QStringLiteral("after"), QStringLiteral("end")})
        EXPECT_TRUE(lines.contains(text)) << text.toStdString();

    // A page of 3.9 MB: cut where a word ends, and said so.
    QString longPage = QStringLiteral("<html><body>");
    for (int row = 0; longPage.size() < 3'900'000; ++row)
        longPage += QStringLiteral("<p>Row %1: population 4,628,910</p>\n").arg(row);
    const QString cut = BoundedPageHtml(longPage);
    ASSERT_TRUE(cut.endsWith(kShortenedPageNote));
    EXPECT_GE(cut.size(), kMaxPageCharacters);
    EXPECT_LE(cut.size(), kMaxPageCharacters + 64 + kShortenedPageNote.size());
    const QString cutText = Shown(cut.chopped(kShortenedPageNote.size()));
    const QString wholeText = Shown(longPage);
    ASSERT_TRUE(wholeText.startsWith(cutText));
    EXPECT_TRUE(wholeText[cutText.size()].isSpace()) << "a word is not cut";

    // Words that never end are cut all the same, and so are scripts.
    for (const QString& page : {QString(3'900'000, QLatin1Char('x')),
                                QStringLiteral("<script>") + QString(3'900'000, QLatin1Char('x'))}) {
        const QString bounded = BoundedPageHtml(page);
        EXPECT_LE(bounded.size(), kMaxPageCharacters + 1024 + kShortenedPageNote.size());
        EXPECT_TRUE(bounded.endsWith(kShortenedPageNote));
    }
}

// The tags of a bounded page (well formed: every tag but br, hr and img
// is closed), and how deep they nest.
struct TTagCount {
    // Opening tags counted by name.
    QMap<QString, int> starts;
    // The deepest nesting of opening tags seen, with br, hr and img left out.
    int deepest = 0;
};

// Walks the tags in order. A closing tag lowers the depth whatever its name, and br, hr and img
// are counted without raising it, since they are never closed. The pattern matches lower-case
// names only, as the writer emits. For example, "<p><b>x</b></p><br>" gives a deepest of 2 and
// starts p 1, b 1, br 1.
TTagCount CountTags(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-z0-9]+)[^>]*>"));
    TTagCount count;
    int depth = 0;
    for (const QRegularExpressionMatch& match : tag.globalMatch(html)) {
        const QString name = match.captured(2);
        if (!match.captured(1).isEmpty()) {
            --depth;
            continue;
        }
        ++count.starts[name];
        if (name != u"br" && name != u"hr" && name != u"img")
            count.deepest = std::max(count.deepest, ++depth);
    }
    return count;
}

// The depth the view is given, as a number of its own: a bound that grew
// unnoticed would let a page nest as deep as the parser allows.
TEST(BoundedPage, SixtyNestedDivisionsReachTheViewAtMostTwentyFourDeep)
{
    // Sixty divisions, none closed. Only 24 reach the view as divisions, yet the text of all 60
    // levels is shown and the page is marked shortened.
    QString page;
    for (int level = 1; level <= 60; ++level)
        page += QStringLiteral("<div>level %1 ").arg(level);
    const QString bounded = BoundedPageHtml(page);
    EXPECT_EQ(CountTags(bounded).deepest, 24);
    EXPECT_EQ(CountTags(bounded).starts.value(u"div"_qs), 24);
    const QString shown = Shown(bounded);
    for (int level = 1; level <= 60; ++level)
        EXPECT_TRUE(shown.contains(QStringLiteral("level %1 ").arg(level))) << level;
    EXPECT_TRUE(bounded.endsWith(kShortenedPageNote));
}

TEST(BoundedPage, EveryHostileShapeIsShownWithinTheBounds)
{
    // Every tag name the bounded page may contain. Any other name found in the output fails the
    // test.
    const QStringList written = {u"p"_qs,    u"div"_qs,   u"h1"_qs,    u"h2"_qs,      u"h3"_qs,    u"h4"_qs,
                                 u"h5"_qs,   u"h6"_qs,    u"center"_qs, u"blockquote"_qs, u"pre"_qs, u"ul"_qs,
                                 u"ol"_qs,   u"li"_qs,    u"dl"_qs,    u"dt"_qs,      u"dd"_qs,    u"br"_qs,
                                 u"hr"_qs,   u"img"_qs,   u"table"_qs, u"caption"_qs, u"thead"_qs, u"tbody"_qs,
                                 u"tfoot"_qs, u"tr"_qs,   u"td"_qs,    u"th"_qs,      u"a"_qs,     u"font"_qs,
                                 u"b"_qs,    u"strong"_qs, u"i"_qs,    u"em"_qs,      u"u"_qs,     u"s"_qs,
                                 u"strike"_qs, u"small"_qs, u"big"_qs, u"sub"_qs,     u"sup"_qs,   u"span"_qs,
                                 u"code"_qs, u"tt"_qs};
    // Each page of the corpus is read as UTF-8 and bounded, then checked against the size, tag and
    // count bounds.
    for (const THostilePage& page : HostilePageCorpus()) {
        SCOPED_TRACE(page.name);
        const QString bounded = BoundedPageHtml(QString::fromUtf8(page.body));
        EXPECT_LE(bounded.size(), kMaxPageCharacters + 4096);
        const TTagCount tags = CountTags(bounded);
        for (auto it = tags.starts.begin(); it != tags.starts.end(); ++it)
            EXPECT_TRUE(written.contains(it.key())) << it.key().toStdString();
        // Table parts are held by the cells' bound, not the depth's.
        EXPECT_LE(tags.deepest, kMaxPageDepth + 3 * kMaxPageTableDepth);
        // Each table level opens table, tr and td, which is the 3 × kMaxPageTableDepth added to
        // the depth bound above.
        EXPECT_LE(tags.starts.value(u"td"_qs) + tags.starts.value(u"th"_qs), kMaxPageTableCells);
        EXPECT_LE(tags.starts.value(u"li"_qs), kMaxPageListItems);
        EXPECT_LE(tags.starts.value(u"img"_qs), kMaxPageImages);
        EXPECT_LE(tags.starts.value(u"table"_qs), kMaxPageElements);
        // Each corpus page names text of its own that must still be visible after bounding.
        EXPECT_TRUE(Shown(bounded).contains(QString::fromUtf8(page.shows)));
    }
}

TEST(ShallowMarkup, ThePageReachesTheParserWithItsElementsNestedNoDeeperThanTheBound)
{
    // Repeats a Latin-1 unit a given number of times, to build deep or long input.
    const auto repeated = [](const char* unit, int times) { return QString::fromLatin1(unit).repeated(times); };
    // Fifty levels past the parser's bound, so every nesting case overflows it.
    const int over = kMaxParsedDepth + 50;
    // divsKept counts "<div" in what the parser gets, including text inside comments, scripts and
    // quoted values. dropped tells whether anything was taken out.
    struct Case {
        const char* what;
        QString page;
        int divsKept;  // "<div" left in what the parser gets
        bool dropped;
    } cases[] = {
        {"nested divisions", repeated("<div>x", over) + repeated("</div>", over), kMaxParsedDepth, true},
        {"closed divisions", repeated("<div>x</div>", over), over, false},
        {"paragraphs, items and cells close their own kind",
         repeated("<p>x", over) + repeated("<li>y", over) + u"<table>"_qs + repeated("<tr><td>z", over) +
             repeated("<div>x", kMaxParsedDepth - 5),
         kMaxParsedDepth - 5, false},
        {"lists and tables close the items, rows and cells left open",
         repeated("<ul><li>a<li>b</ul><dl><dt>c<dd>d</dl><table><tr><td>e<td>f</table>", over) +
             repeated("<div>", kMaxParsedDepth),
         kMaxParsedDepth, false},
        {"tags in a quoted value are no tags",
         u"<a title=\"<div><div><div>\">x</a>"_qs + repeated("<div>", kMaxParsedDepth), kMaxParsedDepth + 3, false},
        {"a quote inside an unquoted value opens nothing",
         u"<a title=x\"y>"_qs + repeated("<div>", over) + u"\">"_qs, kMaxParsedDepth - 1, true},
        {"comments, scripts and styles hold text",
         u"<!-- <div> --><script>if (a<b) w('<div><div>')</script><style>div<p {}</style>"_qs +
             repeated("<div>", kMaxParsedDepth - 3),
         kMaxParsedDepth - 3 + 3, false},
        {"a comment closed at once", u"<!--><div>"_qs + repeated("<div>", over), kMaxParsedDepth, true},
        {"a drawing's style is no text", u"<svg><style>"_qs + repeated("<div>", over), kMaxParsedDepth - 2, true},
        {"a script in a frame set is no text", u"<frameset><script>"_qs + repeated("<div>", over), kMaxParsedDepth - 2,
         true},
        {"a style in a selection is no text", u"<select><style>"_qs + repeated("<div>", over), kMaxParsedDepth - 2,
         true},
        {"cells inside a drawing close nothing", u"<table><tr><td><svg>"_qs + repeated("<td>", over) +
                                                    repeated("<div>", 5),
         0, true},
        {"too many attributes", u"<div"_qs + repeated(" a", kMaxParsedAttributes + 1) + u">x"_qs, 0, true},
    };
    // The full page length bound is passed as the cut, so only nesting and attributes limit these
    // pages.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TShallowMarkup shallow = ShallowMarkup(c.page, kMaxPageCharacters);
        EXPECT_EQ(shallow.html.count(QStringLiteral("<div")), c.divsKept);
        EXPECT_EQ(shallow.dropped, c.dropped);
        // Only whole tags go, each for a blank.
        EXPECT_LE(QString(shallow.html).remove(u' ').size(), QString(c.page).remove(u' ').size());
    }

    // Nothing past the cut reaches the parser, however long a tag, comment
    // or script that begins before it; a tag whose end is past the cut goes
    // with the rest of the page.
    const struct {
        const char* what;
        QString page;
        QString start; // what reaches the parser begins so
    } longOnes[] = {
        {"a tag never closed", u"text"_qs + u"<p"_qs + repeated(" a", 100'000), u"text "_qs},
        {"a tag closed far away", u"text"_qs + u"<p"_qs + repeated(" a", 100'000) + u">x"_qs, u"text "_qs},
        {"a tag of one long value", u"text<p title=\""_qs + repeated("v", 100'000) + u"\">x"_qs, u"text "_qs},
        {"a long comment", u"text<!--"_qs + repeated("c", 100'000) + u"-->x"_qs, u"text<!--ccc"_qs},
        {"a long script", u"text<script>"_qs + repeated("s", 100'000) + u"</script>x"_qs, u"text<script>sss"_qs},
    };
    // With a cut at 1000, the output may run at most 256 characters past it. A tag that begins
    // before the cut is replaced by a blank ("text "), while a comment or script keeps its text up
    // to the cut.
    for (const auto& c : longOnes) {
        SCOPED_TRACE(c.what);
        const TShallowMarkup shallow = ShallowMarkup(c.page, 1000);
        EXPECT_LE(shallow.html.size(), 1000 + 256);
        EXPECT_TRUE(shallow.html.startsWith(c.start)) << shallow.html.left(20).toStdString();
        EXPECT_TRUE(shallow.dropped);
    }
    // A page that ends in a tag loses the tag, as the parser drops it, and
    // no text.
    const TShallowMarkup endsInATag = ShallowMarkup(u"text<b class=\"x"_qs, 1000);
    EXPECT_EQ(endsInATag.html, u"text "_qs);
    EXPECT_FALSE(endsInATag.dropped);

    // A dropped tag's neighbours never join into a tag.
    const TShallowMarkup joined = ShallowMarkup(repeated("<b>", kMaxParsedDepth) + u"<<b>b>"_qs, kMaxPageCharacters);
    EXPECT_TRUE(joined.html.endsWith(u"< b>"_qs)) << joined.html.right(20).toStdString();

    // Cut after the bound where a word or a tag ends.
    const TShallowMarkup cut = ShallowMarkup(u"aaaa bbbb cccc"_qs, 6);
    EXPECT_EQ(cut.html, u"aaaa bbbb"_qs);
    EXPECT_TRUE(cut.dropped);
}

} // namespace
