#pragma once
// Web pages a server could send to freeze a rich-text view, each within the
// answer bound of the program's HTTP client (4 MB): deep nesting of every
// kind of element, many siblings, words that never end, bytes that are no
// text, many and huge images, the shapes that make an HTML parser's own
// work grow with the square of the page (a tag of very many attributes,
// ended far away or never), and text that costs the view more to lay out
// and paint than its length says (a letter under thousands of combining
// marks, emoji joined into one, lines, tabs and paragraph separators by
// the hundred thousand). Shared by the tests and the benchmarks; each page
// names a text it shows near its start.

#include <QByteArray>
#include <QList>

struct THostilePage {
    const char* name;
    QByteArray body;
    QByteArray shows; // a text the view shows of it
};

namespace HostilePages {

// Unit repeated until the page holds about Size bytes.
inline QByteArray Repeated(const QByteArray& head, const QByteArray& unit, qsizetype size)
{
    QByteArray page = "<html><body>" + head;
    page.reserve(size + unit.size() + 32);
    while (page.size() < size)
        page += unit;
    return page;
}

// Unit with its number, repeated until the page holds about Size bytes.
template <typename Unit>
QByteArray Numbered(const QByteArray& head, Unit unit, qsizetype size)
{
    QByteArray page = "<html><body>" + head;
    for (int i = 0; page.size() < size; ++i)
        page += unit(QByteArray::number(i));
    return page;
}

// Text as UTF-8 bytes.
inline QByteArray Utf8(const char16_t* text)
{
    return QString::fromUtf16(text).toUtf8();
}

} // namespace HostilePages

inline QList<THostilePage> HostilePageCorpus()
{
    using namespace HostilePages;
    constexpr qsizetype k126K = 126 * 1024;
    constexpr qsizetype k3900K = 3'900'000;
    QByteArray invalid = "<html><body><p>Start of bytes</p>";
    for (int i = 0; i < 100'000; ++i)
        invalid += char(0x80 + i % 64);
    QByteArray deepWide = "<html><body>deep and wide";
    for (int level = 0; level < 400; ++level) {
        deepWide += "<div>";
        for (int sibling = 0; sibling < 20; ++sibling)
            deepWide += "<span>s</span><b>b</b>";
    }
    const QByteArray accent = Utf8(u"\u0301");
    const QByteArray accentedWord = "a" + accent.repeated(120) + " ";
    return {
        {"inline nested deep", Repeated("inline ", "<b><i>x", k126K), "inline"},
        {"divs nested deep", Repeated("divs ", "<div>x", k126K), "divs"},
        {"lists nested deep", Repeated("lists ", "<ul><li>x", k126K), "lists"},
        {"blockquotes nested deep", Repeated("quotes ", "<blockquote>x", k126K), "quotes"},
        {"preformatted nested deep", Repeated("pre ", "<pre>", k126K), "pre"},
        {"tables nested deep", Repeated("tables ", "<table><tr><td>x", k126K), "tables"},
        {"text in tables nested to the bound",
         Repeated("<table><tr><td><table><tr><td><table><tr><td><table><tr><td>walled ", "lorem ipsum dolor ", k126K),
         "walled"},
        {"text in one table", Repeated("<table border=\"1\"><tr><td>boxed ", "lorem ipsum dolor ", k126K), "boxed"},
        {"mixed nested deep", Repeated("mixed ", "<div><ul><li><blockquote><table><tr><td>x", k126K), "mixed"},
        {"fonts nested deep", Repeated("fonts ", "<font size=\"2\">x", k3900K), "fonts"},
        {"list items", Repeated("<ul><li>items", "<li>item", k126K), "items"},
        {"paragraphs", Numbered("", [](const QByteArray& i) { return "<p>Row " + i + ": population 4,628,910</p>\n"; },
                                k3900K),
         "Row 0: population"},
        {"table rows", Numbered("<table border=\"1\">",
                                [](const QByteArray& i) { return "<tr><td>Row " + i + "</td><td>4,628,910</td></tr>\n"; },
                                k3900K),
         "Row 0"},
        {"one long line", Repeated("word", "x", k3900K), "wordxxx"},
        {"invalid bytes", invalid, "Start of bytes"},
        {"many images", Repeated("images ", "<img src=\"http://127.0.0.1:1/i.png\" width=\"640\" height=\"480\">",
                                 k126K),
         "images"},
        {"huge images", Repeated("huge ", "<img width=\"100000\" height=\"100000\">", 4096), "huge"},
        {"deep and wide", deepWide, "deep and wide"},
        // Images given a width alone, one of them in a table cell before a
        // paragraph's end: the view's layout used to go on for ever.
        {"images sized by their width alone",
         "<html><body>widths<img width=\"640\"><table><td><img width=\"640\"></p></table>", "widths"},
        {"many attributes", Numbered("attributes <div", [](const QByteArray& i) { return " a" + i; }, k126K) + ">x",
         "attributes"},
        {"formatting carried into each paragraph",
         Numbered("carried", [](const QByteArray& i) { return "<p><b id=\"" + i + "\">x"; }, k126K), "carried"},
        {"elements inside a drawing", "<html><body>drawing<svg>" + Repeated("", "<td>", 64 * 1024).mid(12) +
                                          Repeated("", "</x>", 64 * 1024).mid(12),
         "drawing"},
        {"foster-parented blocks", Repeated("<p>fostered</p><table>", "<div>x", k126K), "fostered"},
        // The parser looks through a tag's attributes for each new one.
        {"many attributes never closed",
         Numbered("unclosed attributes<p", [](const QByteArray& i) { return " a" + i; }, 549 * 1024), "unclosed"},
        {"many attributes closed far away",
         Numbered("far attributes<p", [](const QByteArray& i) { return " a" + i; }, 1090 * 1024) + ">x", "far"},
        // Marks stack on the letter before them, however many.
        {"a letter under half a million marks", Repeated("marks a", accent, 1000 * 1024), "marks"},
        {"words of 120 marks each", Repeated("accented words ", accentedWord, 1000 * accentedWord.size()),
         "accented words"},
        {"marks in the largest font", Repeated("<font size=\"7\">large accents ", accentedWord, 1000 * accentedWord.size()),
         "large accents"},
        {"preformatted lines", Repeated("<pre>lines\n", "x\n", 400'000), "lines"},
        {"preformatted tabs", Repeated("<pre>tabs", "\t", 200'000), "tabs"},
        {"paragraph separators", Repeated("separators", Utf8(u"\u2029"), 300'000), "separators"},
        // One emoji of 300,000, joined by zero width joiners.
        {"emoji joined into one", Repeated("joined emoji ", Utf8(u"\U0001F468\u200D"), 2'100'000), "joined emoji"},
        // Other code points that join into one: skin tones, Korean letters.
        {"skin tones on one emoji", Repeated("tones \xF0\x9F\x91\x8D", Utf8(u"\U0001F3FB"), 400'000), "tones"},
        {"Korean letters joined into one", Repeated("jamo ", Utf8(u"\u1100"), 300'000), "jamo"},
        // As many marks as a letter may keep, on every letter.
        {"thirty marks on every letter",
         Repeated("thirty marks ",
                  "a" + Utf8(u"\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308\u0309\u030A\u030B\u030C\u030D"
                             u"\u030E\u030F\u0310\u0311\u0312\u0313\u0314\u0315\u0316\u0317\u0318\u0319\u031A"
                             u"\u031B\u031C\u031D\u031E"),
                  400'000),
         "thirty marks"},
    };
}
