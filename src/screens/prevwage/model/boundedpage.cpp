#include "boundedpage.h"

#include "shallowmarkup.h"

#include <gumbo.h>

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace {

// What the parser is given: twice what may be shown, since scripts, styles
// and attributes outside the set are left out of what is shown.
constexpr qsizetype kMaxParsedCharacters = 2 * kMaxPageCharacters;
// Lines of a block that lost its markup cost the view time in a table cell
// nested deep: the line breaks that stand in for the ends of the blocks
// inside it are this many at most.
constexpr int kMaxStandInLineBreaks = 500;
// The view lays out a table's cells more than once, each table nested in
// another doubling the work for what the inner one holds. Text and tags in
// tables add to a load (a character one unit, a tag eight, each doubled for
// every table around it past the first); past kMaxTableLoad, the tables go
// as past the page's cells.
constexpr qint64 kMaxTableLoad = 50'000;
constexpr qint64 kTableLoadOfTag = 8;
// A cell spans no more columns or rows than this.
constexpr int kMaxCellSpan = 32;
// Border, padding and spacing of a table: pixels.
constexpr int kMaxTableSpacing = 20;
// Widths: pixels, or hundredths.
constexpr int kMaxWidth = 2000;

// How an attribute's value is checked before it is written.
enum class TValue { Align, VerticalAlign, Color, Width, ImageSide, Spacing, Span, FontSize, FontFace, Href, Text };
struct TAttribute {
    const char* name;
    TValue value;
};

// What an element is to the bounds.
enum class TRole { Inline, Block, ListItem, Void, Image, Table, TablePart, Row, Cell };
struct TKept {
    const char* name; // as written
    TRole role;
    std::span<const TAttribute> attributes;
};

constexpr TAttribute kAligned[] = {{"align", TValue::Align}};
constexpr TAttribute kRule[] = {{"width", TValue::Width}};
constexpr TAttribute kTable[] = {{"border", TValue::Spacing}, {"cellpadding", TValue::Spacing},
                                 {"cellspacing", TValue::Spacing}, {"width", TValue::Width},
                                 {"align", TValue::Align}, {"bgcolor", TValue::Color}};
constexpr TAttribute kRow[] = {{"align", TValue::Align}, {"valign", TValue::VerticalAlign}, {"bgcolor", TValue::Color}};
constexpr TAttribute kCell[] = {{"align", TValue::Align}, {"valign", TValue::VerticalAlign}, {"bgcolor", TValue::Color},
                                {"width", TValue::Width}, {"colspan", TValue::Span},        {"rowspan", TValue::Span}};
constexpr TAttribute kFont[] = {{"face", TValue::FontFace}, {"color", TValue::Color}, {"size", TValue::FontSize}};
constexpr TAttribute kLink[] = {{"href", TValue::Href}};
// No source: nothing is fetched, the view draws a placeholder of the size.
constexpr TAttribute kImage[] = {{"alt", TValue::Text}, {"width", TValue::ImageSide}, {"height", TValue::ImageSide}};

// The tags that are written, as what.
std::optional<TKept> Kept(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6: return TKept{gumbo_normalized_tagname(tag), TRole::Block, kAligned};
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_DD: return TKept{gumbo_normalized_tagname(tag), TRole::Block, {}};
    // The blocks of newer pages, as the view knows them.
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_SUMMARY: return TKept{"div", TRole::Block, {}};
    case GUMBO_TAG_LI: return TKept{"li", TRole::ListItem, {}};
    case GUMBO_TAG_DIR:
    case GUMBO_TAG_MENU: return TKept{"ul", TRole::Block, {}};
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_PLAINTEXT: return TKept{"pre", TRole::Block, {}};
    case GUMBO_TAG_BR: return TKept{"br", TRole::Void, {}};
    case GUMBO_TAG_HR: return TKept{"hr", TRole::Void, kRule};
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_IMAGE: return TKept{"img", TRole::Image, kImage};
    case GUMBO_TAG_TABLE: return TKept{"table", TRole::Table, kTable};
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TFOOT: return TKept{gumbo_normalized_tagname(tag), TRole::TablePart, {}};
    case GUMBO_TAG_TR: return TKept{"tr", TRole::Row, kRow};
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH: return TKept{gumbo_normalized_tagname(tag), TRole::Cell, kCell};
    case GUMBO_TAG_A: return TKept{"a", TRole::Inline, kLink};
    case GUMBO_TAG_FONT: return TKept{"font", TRole::Inline, kFont};
    case GUMBO_TAG_B:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_I:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_U:
    case GUMBO_TAG_S:
    case GUMBO_TAG_STRIKE:
    case GUMBO_TAG_SMALL:
    case GUMBO_TAG_BIG:
    case GUMBO_TAG_SUB:
    case GUMBO_TAG_SUP:
    case GUMBO_TAG_SPAN:
    case GUMBO_TAG_CODE:
    case GUMBO_TAG_TT: return TKept{gumbo_normalized_tagname(tag), TRole::Inline, {}};
    default: return std::nullopt;
    }
}

// Elements left out with all they hold: what a page does not show as text
// (its head, scripts, styles, embedded programs, drawings, form fields).
bool LeftOutWhole(const GumboElement& element)
{
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return true;
    switch (element.tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_DATALIST:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_MATH:
    case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_AUDIO:
    case GUMBO_TAG_CANVAS:
    case GUMBO_TAG_MAP:
    case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_COLGROUP: return true;
    default: return false;
    }
}

bool IsAsciiDigits(const QString& text)
{
    if (text.isEmpty() || text.size() > 6)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A whole number within [Low, High]; none when the text is no number.
std::optional<QString> Clamped(const QString& digits, int low, int high)
{
    if (!IsAsciiDigits(digits))
        return std::nullopt;
    return QString::number(std::clamp(digits.toInt(), low, high));
}

bool OneOfWords(const QString& value, std::initializer_list<const char16_t*> words)
{
    for (const char16_t* word : words)
        if (value == word)
            return true;
    return false;
}

bool AllOf(const QString& value, bool (*allowed)(QChar))
{
    for (QChar c : value)
        if (!allowed(c))
            return false;
    return true;
}

// The value as it may be written; none when it may not.
std::optional<QString> CheckedValue(TValue kind, const QString& raw)
{
    const QString value = raw.trimmed();
    const QString lower = value.toLower();
    switch (kind) {
    case TValue::Align:
        if (OneOfWords(lower, {u"left", u"right", u"center", u"justify"}))
            return lower;
        return std::nullopt;
    case TValue::VerticalAlign:
        if (OneOfWords(lower, {u"top", u"middle", u"bottom", u"baseline"}))
            return lower;
        return std::nullopt;
    case TValue::Color:
        if (value.startsWith(u'#') && (value.size() == 4 || value.size() == 7) &&
            AllOf(value.mid(1), [](QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); }))
            return value;
        if (!value.isEmpty() && value.size() <= 20 &&
            AllOf(value, [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }))
            return value;
        return std::nullopt;
    case TValue::Width:
        if (value.endsWith(u'%')) {
            const std::optional<QString> percent = Clamped(value.chopped(1), 1, 100);
            return percent ? std::optional(*percent + u'%') : std::nullopt;
        }
        return Clamped(value, 0, kMaxWidth);
    case TValue::ImageSide: return Clamped(value, 1, kMaxPageImageSide);
    case TValue::Spacing: return Clamped(value, 0, kMaxTableSpacing);
    case TValue::Span: return Clamped(value, 1, kMaxCellSpan);
    case TValue::FontSize: {
        const QString digit = value.startsWith(u'+') || value.startsWith(u'-') ? value.mid(1) : value;
        if (digit.size() == 1 && digit[0] >= u'1' && digit[0] <= u'7')
            return value;
        return std::nullopt;
    }
    case TValue::FontFace:
        if (!value.isEmpty() && value.size() <= 64 && AllOf(value, [](QChar c) {
                return c.isLetterOrNumber() || c == u' ' || c == u',' || c == u'-' || c == u'_';
            }))
            return value;
        return std::nullopt;
    case TValue::Href:
        if (value.size() <= 2048)
            return value;
        return std::nullopt;
    case TValue::Text: return value.left(256);
    }
    return std::nullopt;
}

// Writes a parsed page in the set of tags above, within the bounds. The
// tree is walked with a list of its own, never by recursion: a page may
// nest as deep as the parser lets it.
class TPageWriter {
public:
    explicit TPageWriter(bool shortened) : shortened_(shortened) {}
    void Write(const GumboNode* root);
    QString Result();

private:
    struct TOpen {
        const GumboNode* node = nullptr;
        unsigned next = 0;             // the child to visit next
        std::optional<TKept> written;  // the tag written for it, if any
        bool table = false;            // a table, written or not
        const char* separator = nullptr; // what stands in for its end when not written
    };

    void Enter(const GumboNode* node);
    void Leave();
    bool MayWrite(TRole role, bool withinBounds);
    void WriteStartTag(const TKept& kept, const GumboElement& element);
    void WriteEndTag(const TOpen& open);
    void Text(const char* utf8);
    bool WriteCharacter(QStringView c, bool startsCluster);
    QChar Budgeted(QChar c);
    void FlattenTables();
    void AddTableLoad(qint64 units);

    QString out_;
    std::vector<TOpen> open_;
    std::vector<bool> tables_; // of the tables open, innermost last: whether written
    int depth_ = 0;            // written elements open
    int elements_ = 0;         // elements written
    int writtenTables_ = 0;
    int cells_ = 0;
    int images_ = 0;
    int listItems_ = 0;
    int lineBreaks_ = 0;       // stand-ins for the ends of blocks not written
    qint64 tableLoad_ = 0;
    int run_ = 0;              // characters since the last break opportunity
    bool lastReplacement_ = false;
    // The character the text written so far ends in, with what is joined
    // to it (its marks), as the view joins them; and its code points.
    QString cluster_;
    int clusterLength_ = 0;
    bool clusterCut_ = false;  // it lost code points to the bound
    int preformatted_ = 0;     // written preformatted blocks open
    int textLines_ = 0;        // line breaks of the text itself
    int tabs_ = 0;             // tabs of preformatted text
    bool flattening_ = false;  // no more table markup
    bool shortened_;
    bool full_ = false;
};

void TPageWriter::Write(const GumboNode* root)
{
    Enter(root);
    while (!open_.empty() && !full_) {
        TOpen& open = open_.back();
        const GumboVector& children = open.node->v.element.children;
        if (open.next < children.length)
            Enter(static_cast<const GumboNode*>(children.data[open.next++]));
        else
            Leave();
    }
}

QString TPageWriter::Result()
{
    // A page cut short still ends every element written.
    while (!open_.empty()) {
        if (open_.back().written)
            WriteEndTag(open_.back());
        open_.pop_back();
    }
    if (shortened_)
        out_ += kShortenedPageNote;
    return out_;
}

void TPageWriter::Enter(const GumboNode* node)
{
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
        Text(node->v.text.text);
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT || LeftOutWhole(node->v.element))
        return;
    if (out_.size() >= kMaxPageCharacters) {
        full_ = shortened_ = true;
        return;
    }
    const GumboElement& element = node->v.element;
    TOpen open;
    open.node = node;
    // A table body the parser added is no part of the page.
    const bool added = element.tag == GUMBO_TAG_TBODY && (node->parse_flags & GUMBO_INSERTION_BY_PARSER);
    const std::optional<TKept> kept = added ? std::nullopt : Kept(element.tag);
    if (kept) {
        const TRole role = kept->role;
        // Before the tag is written: the tables may end here.
        AddTableLoad(kTableLoadOfTag);
        const bool withinBounds = depth_ < kMaxPageDepth && elements_ < kMaxPageElements;
        bool write = MayWrite(role, withinBounds);
        if (role == TRole::Table) {
            open.table = true;
            tables_.push_back(write);
            writtenTables_ += write ? 1 : 0;
        }
        if (write)
            WriteStartTag(*kept, element);
        else if (role == TRole::Cell)
            open.separator = " ";
        else if (role == TRole::Row || role == TRole::Block || role == TRole::ListItem || role == TRole::TablePart)
            open.separator = "<br>";
        if (write)
            open.written = kept;
    }
    open_.push_back(open);
}

bool TPageWriter::MayWrite(TRole role, bool withinBounds)
{
    bool write = withinBounds;
    switch (role) {
    case TRole::Table: write = withinBounds && !flattening_ && writtenTables_ < kMaxPageTableDepth; break;
    case TRole::TablePart:
    case TRole::Row:
    case TRole::Cell:
        // Within a table that is written, whatever the bounds: the cells'
        // own bound holds them.
        write = !flattening_ && !tables_.empty() && tables_.back();
        if (write && role == TRole::Cell && ++cells_ > kMaxPageTableCells) {
            FlattenTables();
            write = false;
        }
        return write;
    case TRole::Image: write = withinBounds && images_ < kMaxPageImages; break;
    case TRole::ListItem: write = withinBounds && listItems_ < kMaxPageListItems; break;
    default: break;
    }
    if (!write)
        shortened_ = true;
    return write;
}

void TPageWriter::WriteStartTag(const TKept& kept, const GumboElement& element)
{
    out_ += u'<' + QLatin1String(kept.name);
    QString sides;
    for (const TAttribute& allowed : kept.attributes) {
        const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, allowed.name);
        if (attribute == nullptr)
            continue;
        const std::optional<QString> value = CheckedValue(allowed.value, QString::fromUtf8(attribute->value));
        if (!value)
            continue;
        const QString written = u' ' + QLatin1String(allowed.name) + QStringLiteral("=\"") + value->toHtmlEscaped() + u'"';
        (allowed.value == TValue::ImageSide ? sides : out_) += written;
    }
    // An image's size goes only whole: the view's layout does not come to
    // an end for an image in a table cell that is given its width alone.
    if (sides.count(u'=') == 2)
        out_ += sides;
    out_ += u'>';
    ++elements_;
    if (std::strcmp(kept.name, "pre") == 0)
        ++preformatted_;
    if (kept.role == TRole::ListItem)
        ++listItems_;
    if (kept.role == TRole::Image)
        ++images_;
    else if (kept.role != TRole::Void)
        ++depth_;
}

void TPageWriter::WriteEndTag(const TOpen& open)
{
    if (!open.written) {
        // A line break stands in for a block's end, for the first
        // kMaxStandInLineBreaks; past that, a blank.
        if (open.separator != nullptr && *open.separator == '<' && lineBreaks_ < kMaxStandInLineBreaks) {
            out_ += QLatin1String(open.separator);
            ++lineBreaks_;
        } else if (open.separator != nullptr) {
            out_ += u' ';
        }
        return;
    }
    if (open.written->role == TRole::Void || open.written->role == TRole::Image)
        return;
    out_ += QStringLiteral("</") + QLatin1String(open.written->name) + u'>';
    --depth_;
    if (std::strcmp(open.written->name, "pre") == 0)
        --preformatted_;
}

void TPageWriter::Leave()
{
    const TOpen open = open_.back();
    open_.pop_back();
    WriteEndTag(open);
    if (open.table) {
        writtenTables_ -= tables_.back() ? 1 : 0;
        tables_.pop_back();
    }
}

// Past the page's cells: the tables still open end here, what the rest
// holds goes on as text, a row to a line.
void TPageWriter::FlattenTables()
{
    flattening_ = shortened_ = true;
    size_t outermost = open_.size();
    for (size_t i = 0; i < open_.size(); ++i)
        if (open_[i].table && open_[i].written) {
            outermost = i;
            break;
        }
    for (size_t i = open_.size(); i-- > outermost;) {
        TOpen& open = open_[i];
        if (!open.written)
            continue;
        const TRole role = open.written->role;
        WriteEndTag(open);
        open.written.reset();
        open.separator = role == TRole::Cell ? " " : role == TRole::Row ? "<br>" : nullptr;
    }
    tables_.assign(tables_.size(), false);
    writtenTables_ = 0;
}

void TPageWriter::AddTableLoad(qint64 units)
{
    if (writtenTables_ == 0 || flattening_)
        return;
    tableLoad_ += units << (writtenTables_ - 1);
    if (tableLoad_ > kMaxTableLoad)
        FlattenTables();
}

void TPageWriter::Text(const char* utf8)
{
    const QString text = QString::fromUtf8(utf8);
    // The view lays out a character with everything joined to it (a
    // letter's marks, emoji joined into one) as one piece, at a cost that
    // grows with the square of the piece. Which code points join is the
    // view's own rule, asked of the text together with the piece the page
    // ends in so far: a text may go on joining what the last one began.
    const QString joined = cluster_ + text;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, joined);
    for (qsizetype at = cluster_.size(); at < joined.size();) {
        const bool pair = joined[at].isHighSurrogate() && at + 1 < joined.size() && joined[at + 1].isLowSurrogate();
        const qsizetype size = pair ? 2 : 1;
        clusters.setPosition(at);
        if (!WriteCharacter(QStringView(joined).sliced(at, size), clusters.isAtBoundary()))
            return;
        at += size;
    }
}

// One code point of a text (C, a surrogate pair or a single unit); false
// once the page is full.
bool TPageWriter::WriteCharacter(QStringView c, bool startsCluster)
{
    const QChar first = c[0];
    const bool blank = first == u' ' || first == u'\t' || first == u'\n' || first == u'\r' || first == u'\f';
    // Cut where a word ends, or where it may break; never within a
    // character's marks.
    if (startsCluster && out_.size() >= kMaxPageCharacters && (blank || run_ >= kMaxUnbrokenRun)) {
        full_ = shortened_ = true;
        return false;
    }
    if (startsCluster) {
        // Emptied keeping its buffer (clear would free it): this runs for
        // nearly every character of the page.
        cluster_.truncate(0);
        clusterLength_ = 0;
    }
    if (++clusterLength_ > 1 + kMaxMarksPerCharacter) {
        clusterCut_ = shortened_ = true;
        return true;
    }
    if (first == QChar::ReplacementCharacter) {
        if (lastReplacement_)
            return true;
        lastReplacement_ = true;
    } else {
        lastReplacement_ = false;
    }
    cluster_ += c;
    // What comes after a character that lost code points must not join
    // what was kept of it: a zero width space stands between (it joins
    // nothing).
    if (startsCluster && clusterCut_) {
        out_ += QChar(0x200B);
        run_ = 0;
        clusterCut_ = false;
    }
    if (blank || first == QChar::LineSeparator || first == QChar::ParagraphSeparator) {
        run_ = 0;
        AddTableLoad(1);
        out_ += Budgeted(first);
        return true;
    }
    if (run_ >= kMaxUnbrokenRun && startsCluster) {
        out_ += QChar(0x200B); // zero width space: a line may break here
        run_ = 0;
    }
    run_ += int(c.size());
    AddTableLoad(1);
    if (first == u'&')
        out_ += QStringLiteral("&amp;");
    else if (first == u'<')
        out_ += QStringLiteral("&lt;");
    else if (first == u'>')
        out_ += QStringLiteral("&gt;");
    else
        out_ += c;
    return true;
}

// A line break or tab of the text as the view is given it: each costs the
// view a line or a tab stop to lay out, so past the page's first ones it
// is a blank. Preformatted text keeps its line breaks and tabs; the line
// and paragraph separators break a line anywhere.
QChar TPageWriter::Budgeted(QChar c)
{
    const bool lineBreak =
        (preformatted_ > 0 && c == u'\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    const bool tab = preformatted_ > 0 && c == u'\t';
    if (lineBreak && textLines_++ >= kMaxPageLineBreaks) {
        shortened_ = true;
        return u' ';
    }
    if (tab && tabs_++ >= kMaxPageTabs) {
        shortened_ = true;
        return u' ';
    }
    return c;
}

struct TGumboOutputDelete {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

} // namespace

const QString kShortenedPageNote = QStringLiteral(
    "<p><font face=\"arial\" color=\"maroon\" size=\"2\">This page is too large to be shown whole here: it was "
    "shortened.</font></p>");

QString BoundedPageHtml(const QString& html, const std::stop_token& stop)
{
    const TShallowMarkup shallow = ShallowMarkup(html, kMaxParsedCharacters);
    if (stop.stop_requested())
        return {};
    const QByteArray utf8 = shallow.html.toUtf8();
    GumboOptions options = kGumboDefaultOptions;
    // The parser's error list copies the open elements for every error: not
    // wanted, and costly.
    options.max_errors = 0;
    const std::unique_ptr<GumboOutput, TGumboOutputDelete> parsed(
        gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size())));
    if (stop.stop_requested())
        return {};
    TPageWriter writer(shallow.dropped);
    writer.Write(parsed->root);
    return writer.Result();
}
