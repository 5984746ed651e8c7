#pragma once
// Web pages a server could send to freeze a rich-text view, each within the
// answer bound of the program's HTTP client (4 MB): deep nesting of every
// kind of element, many siblings, words that never end, bytes that are no
// text, many and huge images, and the shapes that make an HTML parser's
// own work grow with the square of the page. Shared by the tests and the
// benchmarks; each page names a text it shows near its start.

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
    };
}
