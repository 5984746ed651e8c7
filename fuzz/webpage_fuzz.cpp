// Feeds arbitrary bytes to the census and survey pages' reader as a server's
// answer: the page's text read, bounded and written again (what the page's
// worker thread does), then laid out whole (what the view does on the GUI
// thread; painting is left out: the glyph caches it fills are Qt's to keep
// until the process ends, which the leak check at exit would report). Beyond crashes, sanitizer
// reports, time-outs and memory limits, a finding is a page that reaches
// the HTML parser nested deeper than the estimate before it allows or
// longer than its cut, a bounded page longer than its bound, or a
// character laid out with more code points joined to it than the bound
// keeps.

#include "screens/prevwage/model/shallowmarkup.h"
#include "screens/prevwage/model/webpages.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <gumbo.h>
#include <vector>

namespace {

// The parser nests what the estimate lets through a few levels deeper at
// most for each element: the html, head and body it adds, a table's body
// and row, a formatting element it opens again in a new block.
constexpr int kMaxParserDepth = 4 * kMaxParsedDepth + 8;

int ParsedDepth(const QString& html)
{
    const QByteArray utf8 = html.toUtf8();
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
    int deepest = 0;
    std::vector<std::pair<const GumboNode*, int>> nodes{{output->root, 1}};
    while (!nodes.empty()) {
        const auto [node, depth] = nodes.back();
        nodes.pop_back();
        deepest = std::max(deepest, depth);
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            nodes.emplace_back(static_cast<const GumboNode*>(children.data[i]), depth + 1);
    }
    gumbo_destroy_output(&options, output);
    return deepest;
}

// A character with the code points joined to it, as the view joins them: a
// blank before marks (a line break the view made a blank of) may join them
// too.
constexpr int kMaxJoined = 1 + kMaxMarksPerCharacter + 1;

// The most code points one character of Text has joined to it, itself
// included.
int LongestCluster(const QString& text)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    int longest = 0;
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end >= 0; end = clusters.toNextBoundary()) {
        int codePoints = 0;
        for (; start < end; ++start)
            codePoints += text[start].isLowSurrogate() ? 0 : 1;
        longest = std::max(longest, codePoints);
    }
    return longest;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    THttpAnswer answer;
    answer.contentType = "text/html";
    answer.body = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    answer.url = QUrl(QStringLiteral("http://127.0.0.1/census"));

    const TShallowMarkup parsed = ShallowMarkup(PageText(answer), 2 * kMaxPageCharacters);
    if (parsed.html.size() > 2 * kMaxPageCharacters + kLongestCutWord || ParsedDepth(parsed.html) > kMaxParserDepth)
        __builtin_trap();

    const TWebPageView view = CensusPageView(answer);
    if (view.html.size() > kMaxPageCharacters + 8192)
        __builtin_trap();

    QTextDocument document;
    document.setTextWidth(620);
    document.setHtml(view.html);
    document.documentLayout()->blockBoundingRect(document.lastBlock());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (LongestCluster(block.text()) > kMaxJoined)
            __builtin_trap();

    // Qt trims its font caches on timers; let them run as in the program.
    QCoreApplication::processEvents();
    return 0;
}
