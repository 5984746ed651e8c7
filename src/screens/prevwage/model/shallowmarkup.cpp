#include "shallowmarkup.h"

#include <QHash>
#include <vector>

namespace {

bool IsSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QChar AsciiLower(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + ('a' - 'A')) : c;
}

bool OneOf(const QString& name, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* each : names)
        if (name == each)
            return true;
    return false;
}

// Elements that never hold others (in HTML; inside SVG or MathML any
// element may).
bool IsVoid(const QString& name)
{
    return OneOf(name, {u"area", u"base", u"basefont", u"bgsound", u"br", u"col", u"embed", u"frame", u"hr", u"image",
                        u"img", u"input", u"keygen", u"link", u"meta", u"param", u"source", u"track", u"wbr"});
}

// A start tag of these closes an element of the same group that is the
// last one open, whatever the parser's state (outside SVG and MathML).
int ClosingGroup(const QString& name)
{
    const std::initializer_list<const char16_t*> groups[] = {
        {u"p"}, {u"li"}, {u"dd", u"dt"}, {u"td", u"th"}, {u"tr"}, {u"option"}, {u"tbody", u"thead", u"tfoot"}};
    int group = 0;
    for (const auto& names : groups) {
        ++group;
        if (OneOf(name, names))
            return group;
    }
    return 0;
}

// A tag as the parser's tokenizer reads it: a quote opens a quoted value
// only where an attribute's value begins.
struct TTag {
    QString name;
    bool closing = false;
    int attributes = 0;
    qsizetype end = -1; // just past its ">"; -1 when the page ends first
};

TTag ReadTag(const QString& s, qsizetype open)
{
    TTag tag;
    const qsizetype n = s.size();
    qsizetype i = open + 1;
    if (s[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    while (i < n && !IsSpace(s[i]) && s[i] != u'/' && s[i] != u'>')
        tag.name += AsciiLower(s[i++]);
    enum { BeforeName, Name, AfterName, BeforeValue, Unquoted, AfterQuoted } state = BeforeName;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'>') {
            tag.end = i + 1;
            return tag;
        }
        switch (state) {
        case BeforeName:
            if (!IsSpace(c) && c != u'/') {
                ++tag.attributes;
                state = Name;
            }
            break;
        case Name:
            if (IsSpace(c))
                state = AfterName;
            else if (c == u'/')
                state = BeforeName;
            else if (c == u'=')
                state = BeforeValue;
            break;
        case AfterName:
            if (c == u'/')
                state = BeforeName;
            else if (c == u'=')
                state = BeforeValue;
            else if (!IsSpace(c)) {
                ++tag.attributes;
                state = Name;
            }
            break;
        case BeforeValue:
            if (c == u'"' || c == u'\'') {
                const qsizetype close = s.indexOf(c, i + 1);
                if (close < 0)
                    return tag;
                i = close;
                state = AfterQuoted;
            } else if (!IsSpace(c)) {
                state = Unquoted;
            }
            break;
        case Unquoted:
            if (IsSpace(c))
                state = BeforeName;
            break;
        case AfterQuoted:
            if (IsSpace(c) || c == u'/') {
                state = BeforeName;
            } else {
                state = BeforeName;
                continue; // read again as an attribute's name
            }
            break;
        }
        ++i;
    }
    return tag;
}

// Where the text of a script, style, title or textarea begun before From
// ends: at "</name" followed by a blank, "/" or ">"; the page's end when
// there is none.
qsizetype RawTextEnd(const QString& s, qsizetype from, const QString& name)
{
    for (qsizetype at = s.indexOf(QStringLiteral("</"), from); at >= 0; at = s.indexOf(QStringLiteral("</"), at + 2)) {
        const qsizetype after = at + 2 + name.size();
        if (after > s.size())
            break;
        if (QStringView(s).sliced(at + 2, name.size()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (after == s.size() || IsSpace(s[after]) || s[after] == u'/' || s[after] == u'>')
            return at;
    }
    return s.size();
}

// Where a comment, a doctype or another "<!" or "<?" construct that begins
// at Open ends: the earliest place the parser could take as its end.
qsizetype MarkupDeclarationEnd(const QString& s, qsizetype open)
{
    const QStringView rest = QStringView(s).sliced(open);
    if (rest.startsWith(u"<!--")) {
        if (rest.startsWith(u"<!-->"))
            return open + 5;
        if (rest.startsWith(u"<!--->"))
            return open + 6;
        const qsizetype dashes = s.indexOf(QStringLiteral("-->"), open + 4);
        const qsizetype bang = s.indexOf(QStringLiteral("--!>"), open + 4);
        if (dashes < 0 && bang < 0)
            return s.size();
        if (bang < 0 || (dashes >= 0 && dashes < bang))
            return dashes + 3;
        return bang + 4;
    }
    const qsizetype close = s.indexOf(u'>', open + 2);
    return close < 0 ? s.size() : close + 1;
}

// The estimate of the elements the parser holds open.
class TOpenElements {
public:
    // Whether a start or end tag may reach the parser.
    bool Start(const QString& name);
    bool End(const QString& name);
    // Whether the parser surely reads what follows the start tag Name as
    // text up to its end tag.
    bool StartsRawText(const QString& name) const;

private:
    void Push(const QString& name, int step);
    // Whether the element Below entries under the last one open is one of
    // Names.
    bool Top(size_t below, std::initializer_list<const char16_t*> names) const
    {
        return open_.size() > below && OneOf(open_[open_.size() - 1 - below], names);
    }

    std::vector<QString> open_;
    QHash<QString, int> dropped_; // start tags dropped, by name
    int foreign_ = 0;             // SVG and MathML elements open
    int select_ = 0;
    int frameset_ = 0;
};

void TOpenElements::Push(const QString& name, int step)
{
    if (name == u"svg" || name == u"math")
        foreign_ += step;
    else if (name == u"select")
        select_ += step;
    else if (name == u"frameset")
        frameset_ += step;
}

bool TOpenElements::Start(const QString& name)
{
    if (foreign_ == 0) {
        if (IsVoid(name))
            return true;
        const int group = ClosingGroup(name);
        if (group != 0 && !open_.empty() && ClosingGroup(open_.back()) == group)
            return true; // closes the last one and takes its place
        // A row closes the cell and the row open before it.
        if (name == u"tr" && Top(0, {u"td", u"th"}) && Top(1, {u"tr"})) {
            open_.pop_back();
            return true;
        }
    }
    if (open_.size() >= size_t(kMaxParsedDepth)) {
        ++dropped_[name];
        return false;
    }
    open_.push_back(name);
    Push(name, 1);
    return true;
}

bool TOpenElements::End(const QString& name)
{
    if (!open_.empty() && open_.back() == name) {
        Push(name, -1);
        open_.pop_back();
        return true;
    }
    if (foreign_ == 0) {
        // A list's end closes its last item, a table's end its last row
        // and cell: whatever the parser holds of them, it closes.
        if (((name == u"ul" || name == u"ol") && Top(0, {u"li"}) && open_.size() >= 2 &&
             open_[open_.size() - 2] == name) ||
            (name == u"dl" && Top(0, {u"dd", u"dt"}) && Top(1, {u"dl"}))) {
            open_.resize(open_.size() - 2);
            return true;
        }
        if (name == u"table") {
            size_t table = open_.size();
            while (table > 0 && OneOf(open_[table - 1], {u"tbody", u"thead", u"tfoot", u"tr", u"td", u"th", u"caption"}))
                --table;
            if (table > 0 && open_[table - 1] == u"table") {
                open_.resize(table - 1);
                return true;
            }
        }
    }
    const auto dropped = dropped_.find(name);
    if (dropped == dropped_.end() || dropped.value() == 0)
        return true;
    --dropped.value();
    return false;
}

bool TOpenElements::StartsRawText(const QString& name) const
{
    if (foreign_ > 0 || frameset_ > 0)
        return false;
    if (name == u"script")
        return true;
    return select_ == 0 && (name == u"style" || name == u"title" || name == u"textarea");
}

} // namespace

TShallowMarkup ShallowMarkup(const QString& page, qsizetype maxCharacters)
{
    TShallowMarkup result;
    // What lies past the cut cannot be kept: the tokens are read no further,
    // and every tag, comment and script passed on ends before it.
    const qsizetype cut = maxCharacters + kLongestCutWord;
    const QString s = page.size() > cut ? page.left(cut) : page;
    result.dropped = s.size() < page.size();
    QString& out = result.html;
    out.reserve(s.size());
    TOpenElements open;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (i >= maxCharacters && (c == u'<' || IsSpace(c))) {
            result.dropped = true;
            break;
        }
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        const bool tag = c == u'<' && (IsAsciiLetter(next) || (next == u'/' && i + 2 < n && IsAsciiLetter(s[i + 2])));
        if (!tag) {
            if (c == u'<' && (next == u'!' || next == u'?' || next == u'/')) {
                const qsizetype end = MarkupDeclarationEnd(s, i);
                out += QStringView(s).sliced(i, end - i);
                i = end;
            } else {
                out += c;
                ++i;
            }
            continue;
        }
        const TTag read = ReadTag(s, i);
        if (read.end < 0) {
            // Its end is past the cut, or the page ends in it (which the
            // parser would drop): it goes, and the rest with it.
            out += u' ';
            break;
        }
        const bool passes = read.attributes <= kMaxParsedAttributes &&
                            (read.closing ? open.End(read.name) : open.Start(read.name));
        if (!passes) {
            // A blank, not nothing: "<" and a dropped tag's neighbours must
            // not join into a tag.
            out += u' ';
            result.dropped = true;
            i = read.end;
            continue;
        }
        out += QStringView(s).sliced(i, read.end - i);
        i = read.end;
        if (!read.closing && open.StartsRawText(read.name)) {
            const qsizetype end = RawTextEnd(s, i, read.name);
            out += QStringView(s).sliced(i, end - i);
            i = end;
        }
    }
    return result;
}
