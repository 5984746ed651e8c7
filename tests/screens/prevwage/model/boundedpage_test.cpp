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

const QString kZeroWidthSpace(QChar(0x200B));

QString Shown(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

TEST(BoundedPage, AnOrdinaryPageKeepsItsTextTablesAndLinksInTheTagsTheViewIsGiven)
{
    const QString x150(150, QLatin1Char('x'));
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BoundedPageHtml(c.page), c.shown);
    }
}

// Tables nested Depth deep, each level's cells naming it.
QString NestedTables(int depth)
{
    QString html = QStringLiteral("<html><body>");
    for (int level = 1; level <= depth; ++level)
        html += QStringLiteral("<table border=\"1\"><tr><td>level %1 ").arg(level);
    for (int level = depth; level >= 1; --level)
        html += QStringLiteral("</td><td>beside %1</td></tr><tr><td>below %1</td></tr></table>").arg(level);
    return html + QStringLiteral("</body></html>");
}

TEST(BoundedPage, DeepTablesLoseTheirMarkupAndALongPageIsCut)
{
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
    QMap<QString, int> starts;
    int deepest = 0;
};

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

TEST(BoundedPage, EveryHostileShapeIsShownWithinTheBounds)
{
    const QStringList written = {u"p"_qs,    u"div"_qs,   u"h1"_qs,    u"h2"_qs,      u"h3"_qs,    u"h4"_qs,
                                 u"h5"_qs,   u"h6"_qs,    u"center"_qs, u"blockquote"_qs, u"pre"_qs, u"ul"_qs,
                                 u"ol"_qs,   u"li"_qs,    u"dl"_qs,    u"dt"_qs,      u"dd"_qs,    u"br"_qs,
                                 u"hr"_qs,   u"img"_qs,   u"table"_qs, u"caption"_qs, u"thead"_qs, u"tbody"_qs,
                                 u"tfoot"_qs, u"tr"_qs,   u"td"_qs,    u"th"_qs,      u"a"_qs,     u"font"_qs,
                                 u"b"_qs,    u"strong"_qs, u"i"_qs,    u"em"_qs,      u"u"_qs,     u"s"_qs,
                                 u"strike"_qs, u"small"_qs, u"big"_qs, u"sub"_qs,     u"sup"_qs,   u"span"_qs,
                                 u"code"_qs, u"tt"_qs};
    for (const THostilePage& page : HostilePageCorpus()) {
        SCOPED_TRACE(page.name);
        const QString bounded = BoundedPageHtml(QString::fromUtf8(page.body));
        EXPECT_LE(bounded.size(), kMaxPageCharacters + 4096);
        const TTagCount tags = CountTags(bounded);
        for (auto it = tags.starts.begin(); it != tags.starts.end(); ++it)
            EXPECT_TRUE(written.contains(it.key())) << it.key().toStdString();
        // Table parts are held by the cells' bound, not the depth's.
        EXPECT_LE(tags.deepest, kMaxPageDepth + 3 * kMaxPageTableDepth);
        EXPECT_LE(tags.starts.value(u"td"_qs) + tags.starts.value(u"th"_qs), kMaxPageTableCells);
        EXPECT_LE(tags.starts.value(u"li"_qs), kMaxPageListItems);
        EXPECT_LE(tags.starts.value(u"img"_qs), kMaxPageImages);
        EXPECT_LE(tags.starts.value(u"table"_qs), kMaxPageElements);
        EXPECT_TRUE(Shown(bounded).contains(QString::fromUtf8(page.shows)));
    }
}

TEST(ShallowMarkup, ThePageReachesTheParserWithItsElementsNestedNoDeeperThanTheBound)
{
    const auto repeated = [](const char* unit, int times) { return QString::fromLatin1(unit).repeated(times); };
    const int over = kMaxParsedDepth + 50;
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TShallowMarkup shallow = ShallowMarkup(c.page, kMaxPageCharacters);
        EXPECT_EQ(shallow.html.count(QStringLiteral("<div")), c.divsKept);
        EXPECT_EQ(shallow.dropped, c.dropped);
        // Only whole tags go, each for a blank.
        EXPECT_LE(QString(shallow.html).remove(u' ').size(), QString(c.page).remove(u' ').size());
    }

    // A dropped tag's neighbours never join into a tag.
    const TShallowMarkup joined = ShallowMarkup(repeated("<b>", kMaxParsedDepth) + u"<<b>b>"_qs, kMaxPageCharacters);
    EXPECT_TRUE(joined.html.endsWith(u"< b>"_qs)) << joined.html.right(20).toStdString();

    // Cut after the bound where a word or a tag ends.
    const TShallowMarkup cut = ShallowMarkup(u"aaaa bbbb cccc"_qs, 6);
    EXPECT_EQ(cut.html, u"aaaa bbbb"_qs);
    EXPECT_TRUE(cut.dropped);
}

} // namespace
