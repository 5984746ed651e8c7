/*
 * Reads RTF bytes into a QTextDocument at a cursor; bytes that do not start with {\rtf are decoded
 * with FromCp1252 and inserted as plain paragraphs instead. A Lexer cuts the bytes into braces,
 * control words, control symbols, hex escapes and text runs. RtfParser keeps a stack of group
 * states and sends each token to the body text, the font table, the colour table or nowhere. Body
 * text gathers in a run that is inserted when the character state changes or a paragraph, cell or
 * row ends, while \intbl, \cell and \row build table rows and cells as they arrive. Parsing stops
 * when the outermost group closes.
 */
#include "platform/rtfreader.h"

#include "platform/cp1252.h"
#include "platform/fonttwins.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QTextTable>

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Bounds that keep any input harmless; real texts stay far below them.
constexpr int kMaxGroupDepth = 200;
// A longer control word gets an empty name and is ignored, though its parameter is still read.
constexpr qsizetype kMaxWordLength = 32; // RTF's own limit for a control word
// Ten digits already pass INT_MAX; any further digit makes the parameter INT_MAX.
constexpr int kMaxParamDigits = 10;
constexpr int kMaxTwips = 31680;         // 22 inches, the largest page of word processors
constexpr int kMaxHalfPoints = 3276;     // 1638 points, the largest font size
constexpr int kMaxFallbackLength = 64;
// Tab stops of one paragraph past this count are dropped.
constexpr int kMaxTabStops = 64;
// Bounds both the \cellx values kept per row definition and the columns a table can grow to.
constexpr int kMaxTableColumns = 63;
constexpr int kMaxTableCells = 4096;     // per text; further rows go on in the last row
// Past this count only fonts already in the table can be redefined; new numbers are dropped.
constexpr qsizetype kMaxFonts = 1024;
constexpr qsizetype kMaxColors = 1024;
// Further characters of a font name are dropped.
constexpr qsizetype kMaxFontNameLength = 256;

// Pixels() divides by this: the default tab of 720 twips becomes 48 layout pixels.
constexpr double kTwipsPerPixel = 15.0; // 1440 twips and 96 layout pixels per inch
// Used only when neither \fs nor the caller's defaults give a size.
constexpr int kDefaultHalfPoints = 24;  // RTF's default size, 12 points
constexpr int kDefaultTabTwips = 720;   // RTF's default tab distance, half an inch

// ---------------------------------------------------------------------------
// Lexer: groups, control words with their parameter, control symbols, \'hh
// escapes and runs of plain text. \binN data is stepped over here, so that
// binary bytes never count as braces.

struct Token {
    // End is also returned at the end of the data and for a backslash that is the last byte.
    enum Kind { End, Open, Close, Word, Symbol, Hex, Text };
    explicit Token(Kind k = End) : kind(k) {}
    Kind kind;
    // Like text, a view into the lexed data, so the data must outlive the token.
    std::string_view word; // empty for a word longer than RTF allows
    bool hasParam = false;
    int param = 0;
    char symbol = 0;        // 0 for a malformed \' escape
    unsigned char hex = 0;
    QByteArrayView text;
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Hands out one token per Next() from a position that only moves forward; no token is read twice.
class Lexer {
public:
    explicit Lexer(QByteArrayView data) : data_(data) {}

    Token Next()
    {
        // Line breaks outside a control symbol are not text in RTF, so they are stepped over.
        while (pos_ < data_.size()) {
            switch (data_[pos_]) {
            case '{': ++pos_; return Token(Token::Open);
            case '}': ++pos_; return Token(Token::Close);
            case '\\': return Control();
            case '\r':
            case '\n': ++pos_; continue;
            default: return Text();
            }
        }
        return Token();
    }

private:
    // A run stops at any brace, backslash or line break: for "ab\par" the run is "ab" and the
    // backslash starts the next token.
    Token Text()
    {
        const qsizetype start = pos_;
        while (pos_ < data_.size()) {
            const char c = data_[pos_];
            if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n')
                break;
            ++pos_;
        }
        Token t(Token::Text);
        t.text = data_.sliced(start, pos_ - start);
        return t;
    }

    // A backslash as the last byte yields End. A letter starts a control word; any other byte is a
    // one-character control symbol.
    Token Control()
    {
        ++pos_; // the backslash
        if (pos_ >= data_.size())
            return Token();
        const char c = data_[pos_];
        if (IsLetter(c))
            return Word();
        ++pos_;
        Token t(Token::Symbol);
        if (c != '\'') {
            t.symbol = c;
            return t;
        }
        // \'hh; an escape without two hex digits is dropped and what
        // follows it is read as usual.
        const char* digits = data_.data() + pos_;
        unsigned value = 0;
        // Both bytes must be hex digits: "\'e9" gives a Hex token, while "\'g1" gives Symbol 0 and
        // "g1" is then read as text.
        if (pos_ + 1 < data_.size() && std::from_chars(digits, digits + 2, value, 16).ptr == digits + 2) {
            pos_ += 2;
            t.kind = Token::Hex;
            t.hex = static_cast<unsigned char>(value);
        }
        return t;
    }

    Token Word()
    {
        Token t(Token::Word);
        const qsizetype start = pos_;
        while (pos_ < data_.size() && IsLetter(data_[pos_]))
            ++pos_;
        // The letters are consumed whatever their count; only the name is dropped.
        if (pos_ - start <= kMaxWordLength)
            t.word = std::string_view(data_.data() + start, size_t(pos_ - start));

        bool negative = false;
        // A minus counts only before a digit, so in "\li-x" the "-x" stays for the next token.
        if (pos_ + 1 < data_.size() && data_[pos_] == '-' && IsDigit(data_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        if (pos_ < data_.size() && IsDigit(data_[pos_])) {
            qint64 value = 0;
            int digits = 0;
            for (; pos_ < data_.size() && IsDigit(data_[pos_]); ++pos_) {
                // For an eleven-digit parameter the first ten give at most 9999999999; the
                // eleventh sets INT_MAX+1, and the clamp below makes it INT_MAX (or -INT_MAX when
                // negative).
                if (++digits <= kMaxParamDigits)
                    value = value * 10 + (data_[pos_] - '0');
                else
                    value = qint64(INT_MAX) + 1;
            }
            value = std::min(value, qint64(INT_MAX));
            t.hasParam = true;
            t.param = int(negative ? -value : value);
        }
        // One space delimits the control word and belongs to it; any further spaces are text.
        if (pos_ < data_.size() && data_[pos_] == ' ')
            ++pos_;
        // \binN steps over N bytes, clamped to the data's end, so that binary data is never lexed;
        // with no parameter or a parameter of 0 nothing is skipped.
        if (t.word == "bin" && t.param > 0)
            pos_ += std::min(qsizetype(t.param), data_.size() - pos_);
        return t;
    }

    QByteArrayView data_;
    qsizetype pos_ = 0;
};

// ---------------------------------------------------------------------------
// Control words

enum class Kw {
    Par, Pard, Page, Line, Tab, Char,
    Plain, Bold, Italic, Underline, UnderlineNone, Hidden, FontSize, Font, Color,
    DefaultFont, DefaultTab, FontCharset, Red, Green, Blue,
    AlignLeft, AlignCenter, AlignRight, AlignJustify,
    LeftIndent, RightIndent, FirstIndent, SpaceBefore, SpaceAfter,
    TabStop, TabRight, TabCenter, TabDecimal,
    InTable, RowDefaults, CellRight, RowLeft, CellGap, CellBorder, Cell, Row,
    Unicode, FallbackLength,
    FontTable, ColorTable, SkipDestination,
};

struct WordInfo {
    Kw kw;
    char16_t ch = 0; // the character of a Kw::Char word
};

// Built once; the keys view string literals, so lookups with views into the input compare by
// content. Several names share one Kw: \sect ends a paragraph like \par.
const std::unordered_map<std::string_view, WordInfo>& Words()
{
    static const std::unordered_map<std::string_view, WordInfo> words = [] {
        std::unordered_map<std::string_view, WordInfo> w{
            {"par", {Kw::Par}}, {"sect", {Kw::Par}}, {"pard", {Kw::Pard}}, {"page", {Kw::Page}},
            {"line", {Kw::Line}}, {"tab", {Kw::Tab}},
            {"bullet", {Kw::Char, 0x2022}}, {"endash", {Kw::Char, 0x2013}},
            {"emdash", {Kw::Char, 0x2014}}, {"lquote", {Kw::Char, 0x2018}},
            {"rquote", {Kw::Char, 0x2019}}, {"ldblquote", {Kw::Char, 0x201C}},
            {"rdblquote", {Kw::Char, 0x201D}}, {"enspace", {Kw::Char, 0x2002}},
            {"emspace", {Kw::Char, 0x2003}}, {"qmspace", {Kw::Char, 0x2005}},
            {"plain", {Kw::Plain}}, {"b", {Kw::Bold}}, {"i", {Kw::Italic}},
            {"ulnone", {Kw::UnderlineNone}}, {"v", {Kw::Hidden}}, {"fs", {Kw::FontSize}},
            {"f", {Kw::Font}}, {"cf", {Kw::Color}}, {"deff", {Kw::DefaultFont}},
            {"deftab", {Kw::DefaultTab}}, {"fcharset", {Kw::FontCharset}},
            {"red", {Kw::Red}}, {"green", {Kw::Green}}, {"blue", {Kw::Blue}},
            {"ql", {Kw::AlignLeft}}, {"qc", {Kw::AlignCenter}}, {"qr", {Kw::AlignRight}},
            {"qj", {Kw::AlignJustify}}, {"li", {Kw::LeftIndent}}, {"ri", {Kw::RightIndent}},
            {"fi", {Kw::FirstIndent}}, {"sb", {Kw::SpaceBefore}}, {"sa", {Kw::SpaceAfter}},
            {"tx", {Kw::TabStop}}, {"tqr", {Kw::TabRight}}, {"tqc", {Kw::TabCenter}},
            {"tqdec", {Kw::TabDecimal}}, {"intbl", {Kw::InTable}}, {"trowd", {Kw::RowDefaults}},
            {"cellx", {Kw::CellRight}}, {"trleft", {Kw::RowLeft}}, {"trgaph", {Kw::CellGap}},
            {"cell", {Kw::Cell}}, {"row", {Kw::Row}}, {"u", {Kw::Unicode}},
            {"uc", {Kw::FallbackLength}}, {"fonttbl", {Kw::FontTable}},
            {"colortbl", {Kw::ColorTable}},
        };
        // Every underline style becomes one plain underline.
        for (const char* name : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                                 "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd",
                                 "ulthldash", "ululdbwave", "ulw", "ulwave"})
            w.emplace(name, WordInfo{Kw::Underline});
        // Any cell or row border word only switches on a one-pixel border for the tables made
        // afterwards.
        for (const char* name : {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr", "trbrdrt", "trbrdrl",
                                 "trbrdrb", "trbrdrr", "trbrdrh", "trbrdrv"})
            w.emplace(name, WordInfo{Kw::CellBorder});
        // Destinations whose content is not text of the document. {\pntext}
        // and {\listtext} are: they carry a list item's bullet as text.
        for (const char* name :
             {"stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
              "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "pn", "pnseclvl",
              "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl", "xmlnstbl",
              "themedata", "colorschememapping", "latentstyles", "datastore", "nonshppict",
              "shp", "shpinst", "shppict", "sp", "template", "generator", "userprops", "docvar",
              "bkmkstart", "bkmkend", "annotation", "atnid", "atnauthor", "xe", "tc", "txe",
              "fchars", "lchars", "private", "objdata", "mmathPr"})
            w.emplace(name, WordInfo{Kw::SkipDestination});
        return w;
    }();
    return words;
}

// ---------------------------------------------------------------------------
// State of a group

enum class Destination { Text, Skip, FontTable, ColorTable };

// Compared as a whole to decide whether the run gathered so far must be inserted before new text.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hidden = false;
    int halfPoints = 0; // 0: the default size
    int font = -1;      // -1: the default font (\deff)
    int color = -1;     // -1: automatic
    bool operator==(const CharState&) const = default;
};

struct TabStop {
    int twips;
    QTextOption::TabType type;
};

// Lengths are in twips as read; they become pixels only in BlockFormat. The tab stops and inTable
// belong to the group, so a closing brace restores them.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    QList<TabStop> tabs;
    // Set by \tqr, \tqc or \tqdec and used up by the next \tx only.
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    bool inTable = false;
};

// Each opening brace pushes a copy of the enclosing group's state, so changes made inside a group
// end with it and nested groups inherit its destination.
struct GroupState {
    Destination dest = Destination::Text;
    CharState chars;
    ParaState para;
    int fallbackLength = 1; // \uc
};

// Fonts whose bytes are pictures rather than letters; their bullets become
// the Unicode characters that look the same.
enum class SymbolSet { None, Symbol, Wingdings };

struct FontEntry {
    QString family; // empty for a symbol font
    SymbolSet symbols = SymbolSet::None;
};

// Names starting with Wingdings (any case) make a Wingdings entry; charset 2 or the name Symbol
// make a Symbol entry. Both have no family; every other name goes through TwinFontFamily.
FontEntry MakeFontEntry(const QString& name, int charset)
{
    if (name.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive))
        return {QString(), SymbolSet::Wingdings};
    if (charset == 2 || name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return {QString(), SymbolSet::Symbol};
    return {TwinFontFamily(name), SymbolSet::None};
}

// A Symbol font maps only 0xB7 itself and sends other bytes on to Cp1252ToChar; a Wingdings byte
// outside the list becomes U+2022.
QChar SymbolChar(SymbolSet set, unsigned char byte)
{
    switch (set) {
    case SymbolSet::None: break;
    case SymbolSet::Symbol:
        if (byte == 0xB7)
            return QChar(0x2022);
        break;
    case SymbolSet::Wingdings:
        switch (byte) {
        case 0x6C: return QChar(0x25CF); // black circle
        case 0x6E: return QChar(0x25A0); // black square
        case 0x71: return QChar(0x2751); // shadowed square
        case 0x76: return QChar(0x2756); // black diamond minus white X
        case 0xA7: return QChar(0x25AA); // small black square
        case 0xD8: return QChar(0x27A2); // arrowhead
        case 0xFC: return QChar(0x2713); // check mark
        default: return QChar(0x2022);
        }
    }
    return Cp1252ToChar(byte);
}

int Clamp(int value, int low, int high) { return std::clamp(value, low, high); }

// Twips to layout pixels: 1440 twips give 96 pixels.
double Pixels(int twips) { return twips / kTwipsPerPixel; }

// Text as QTextDocument can hold it: no control characters but the tab,
// no lone surrogates, and none of the characters the document uses for its
// own structure (paragraph and frame marks, object placeholders).
QString CleanText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid surrogate pair is kept whole and both halves are consumed.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate()) {
            out += QChar(QChar::ReplacementCharacter);
        } else if (c.unicode() < 0x20) {
            if (c == QLatin1Char('\t'))
                out += c;
        } else if (c == QChar::ParagraphSeparator) {
            out += QChar(QChar::LineSeparator);
        } else if (c == QChar(0xFDD0) || c == QChar(0xFDD1) || c == QChar::ObjectReplacementCharacter
                   || c == QChar(0xFFFE) || c == QChar(0xFFFF)) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Parser: turns the tokens into text and formats at the cursor.

class RtfParser {
public:
    // Holds the caller's cursor by reference; entering table cells assigns to it, so the caller's
    // cursor follows the inserted text.
    RtfParser(QTextCursor& cursor, const QTextCharFormat& defaults)
        : cursor_(cursor), defaults_(defaults)
    {
        // The stack never grows past this depth, so its room is taken once.
        groups_.reserve(kMaxGroupDepth);
    }

    void Parse(QByteArrayView data)
    {
        Lexer lexer(data);
        // Stops at the end of the data or once the outermost group has closed.
        for (Token t = lexer.Next(); t.kind != Token::End && !finished_; t = lexer.Next()) {
            switch (t.kind) {
            case Token::Open: OpenGroup(); break;
            case Token::Close: CloseGroup(); break;
            case Token::Word: ControlWord(t); break;
            case Token::Symbol: ControlSymbol(t.symbol); break;
            case Token::Hex: HexByte(t.hex); break;
            case Token::Text: TextBytes(t.text); break;
            case Token::End: break;
            }
        }
        // Data that ends inside unclosed groups is finished as if they had closed; data that never
        // opened a group inserts nothing.
        if (!finished_ && !groups_.empty())
            Finish();
    }

private:
    // The innermost group's state; every caller first checks that a group is open.
    GroupState& State() { return groups_.back(); }

    // -- groups ----------------------------------------------------------

    void OpenGroup()
    {
        fallbackToSkip_ = 0;
        if (groups_.empty())
            groups_.emplace_back();
        else if (groups_.size() < size_t(kMaxGroupDepth))
            groups_.push_back(groups_.back());
        else
            ++flattenedDepth_; // deeper groups share the deepest one's state
    }

    // A closing brace past the depth bound only lowers the count, so state changed inside a
    // flattened group stays in force. A brace before any opening one is ignored.
    void CloseGroup()
    {
        fallbackToSkip_ = 0;
        if (flattenedDepth_ > 0) {
            --flattenedDepth_;
            return;
        }
        if (groups_.empty())
            return;
        // The last font entry may lack its ';', so the font table's end commits it.
        if (State().dest == Destination::FontTable)
            CommitFont();
        if (groups_.size() == 1) {
            Finish(); // the document's own group ends: anything after it is not text
            return;
        }
        groups_.pop_back();
    }

    // Skips one character of a \u's fallback text; true when it did.
    bool SkipFallback()
    {
        if (fallbackToSkip_ == 0)
            return false;
        --fallbackToSkip_;
        return true;
    }

    // -- tokens ----------------------------------------------------------

    void ControlWord(const Token& t)
    {
        if (groups_.empty() || SkipFallback() || State().dest == Destination::Skip)
            return;
        const auto found = Words().find(t.word);
        // Unknown and overlong words are ignored.
        if (t.word.empty() || found == Words().end())
            return;
        const WordInfo info = found->second;
        switch (info.kw) {
        // These set the current group's destination, which its nested groups inherit and its
        // closing brace ends.
        case Kw::FontTable: State().dest = Destination::FontTable; return;
        case Kw::ColorTable: State().dest = Destination::ColorTable; return;
        case Kw::SkipDestination: State().dest = Destination::Skip; return;
        default: break;
        }
        switch (State().dest) {
        case Destination::Text: TextWord(info, t.hasParam, t.param); break;
        case Destination::FontTable: FontTableWord(info.kw, t.param); break;
        case Destination::ColorTable: ColorTableWord(info.kw, t.param); break;
        case Destination::Skip: break;
        }
    }

    void ControlSymbol(char symbol)
    {
        if (groups_.empty() || SkipFallback() || State().dest == Destination::Skip)
            return;
        // After \* everything in the group is skipped, even a word this reader knows, such as
        // {\*\fonttbl...}.
        if (symbol == '*') {
            State().dest = Destination::Skip; // a destination that readers may ignore
            return;
        }
        switch (symbol) {
        case '\\':
        case '{':
        // Escaped braces and backslash are literal characters in any destination, a font name
        // included.
        case '}': DestinationChar(QLatin1Char(symbol)); break;
        case '~': DestinationChar(QChar(QChar::Nbsp)); break;
        case '-': DestinationChar(QChar(QChar::SoftHyphen)); break;
        case '_': DestinationChar(QChar(0x2011)); break;
        // A backslash before a line break ends a paragraph, but only in body text.
        case '\r':
        case '\n':
            if (State().dest == Destination::Text)
                EndParagraph(false);
            break;
        default: break; // \| \: and malformed \' escapes
        }
    }

    void HexByte(unsigned char byte)
    {
        if (groups_.empty() || SkipFallback())
            return;
        // Skip destinations are left to DestinationChar, which drops the character.
        DestinationChar(SymbolChar(CurrentSymbols(), byte));
    }

    void TextBytes(QByteArrayView bytes)
    {
        if (groups_.empty())
            return;
        const qsizetype skipped = std::min(qsizetype(fallbackToSkip_), bytes.size());
        fallbackToSkip_ -= int(skipped);
        bytes = bytes.sliced(skipped);
        switch (State().dest) {
        case Destination::Text:
            // Hidden text makes BeginText return false, and its bytes are dropped.
            if (BeginText()) {
                const SymbolSet symbols = CurrentSymbols();
                for (const char byte : bytes)
                    run_ += SymbolChar(symbols, static_cast<unsigned char>(byte));
            }
            break;
        case Destination::FontTable:
        case Destination::ColorTable:
            // Table text goes one character at a time so that each ';' ends an entry.
            for (const char byte : bytes)
                DestinationChar(Cp1252ToChar(static_cast<unsigned char>(byte)));
            break;
        case Destination::Skip: break;
        }
    }

    // One character for whichever destination is being read.
    void DestinationChar(QChar c)
    {
        switch (State().dest) {
        case Destination::Text:
            if (BeginText())
                run_ += c;
            break;
        case Destination::FontTable:
            if (c == QLatin1Char(';'))
                CommitFont();
            else if (fontNumber_ && fontName_.size() < kMaxFontNameLength)
                fontName_ += c;
            break;
        case Destination::ColorTable:
            // In the colour table only ';' matters; every other character is ignored.
            if (c == QLatin1Char(';'))
                CommitColor();
            break;
        case Destination::Skip: break;
        }
    }

    SymbolSet CurrentSymbols() const
    {
        // Looks at the innermost group's font; a font missing from the table, with no default font
        // either, is no symbol font.
        const FontEntry* font = Font(groups_.back().chars.font);
        return font ? font->symbols : SymbolSet::None;
    }

    void TextWord(const WordInfo& info, bool hasParam, int param)
    {
        CharState& chars = State().chars;
        ParaState& para = State().para;
        // A word without parameter, or with a nonzero one, switches on: \b turns bold on and \b0
        // turns it off.
        const bool on = !hasParam || param != 0;
        switch (info.kw) {
        case Kw::Par: EndParagraph(false); break;
        case Kw::Page: EndParagraph(true); break;
        // \pard resets everything, \intbl and tab stops included, so the next text leaves a table
        // unless \intbl follows.
        case Kw::Pard: para = ParaState{}; break;
        case Kw::Line: DestinationChar(QChar(QChar::LineSeparator)); break;
        case Kw::Tab: DestinationChar(QLatin1Char('\t')); break;
        case Kw::Char: DestinationChar(QChar(info.ch)); break;
        // \plain also ends hidden text, since hidden belongs to the character state.
        case Kw::Plain: chars = CharState{}; break;
        case Kw::Bold: chars.bold = on; break;
        case Kw::Italic: chars.italic = on; break;
        case Kw::Underline: chars.underline = on; break;
        case Kw::UnderlineNone: chars.underline = false; break;
        case Kw::Hidden: chars.hidden = on; break;
        // \fs is in half points: \fs20 gives 10 points; 0 or a negative value returns to the
        // default size.
        case Kw::FontSize: chars.halfPoints = param > 0 ? std::min(param, kMaxHalfPoints) : 0; break;
        case Kw::Font: chars.font = std::max(param, 0); break;
        case Kw::Color: chars.color = std::max(param, 0); break;
        case Kw::DefaultFont: defaultFont_ = std::max(param, 0); break;
        // A missing or nonpositive \deftab restores the half-inch default.
        case Kw::DefaultTab: defaultTab_ = param > 0 ? std::min(param, kMaxTwips) : kDefaultTabTwips; break;
        case Kw::AlignLeft: para.align = Qt::AlignLeft; break;
        case Kw::AlignCenter: para.align = Qt::AlignHCenter; break;
        case Kw::AlignRight: para.align = Qt::AlignRight; break;
        case Kw::AlignJustify: para.align = Qt::AlignJustify; break;
        case Kw::LeftIndent: para.left = Clamp(param, 0, kMaxTwips); break;
        case Kw::RightIndent: para.right = Clamp(param, 0, kMaxTwips); break;
        // Only the first-line indent may be negative, for a hanging indent.
        case Kw::FirstIndent: para.first = Clamp(param, -kMaxTwips, kMaxTwips); break;
        case Kw::SpaceBefore: para.before = Clamp(param, 0, kMaxTwips); break;
        case Kw::SpaceAfter: para.after = Clamp(param, 0, kMaxTwips); break;
        case Kw::TabRight: para.nextTabType = QTextOption::RightTab; break;
        case Kw::TabCenter: para.nextTabType = QTextOption::CenterTab; break;
        case Kw::TabDecimal: para.nextTabType = QTextOption::DelimiterTab; break;
        case Kw::TabStop:
            if (para.tabs.size() < kMaxTabStops)
                para.tabs.append({Clamp(param, 0, kMaxTwips), para.nextTabType});
            para.nextTabType = QTextOption::LeftTab;
            break;
        case Kw::InTable: para.inTable = true; break;
        // Only the row definition is reset; an open table stays open, so the next row joins it.
        case Kw::RowDefaults:
            cellRights_.clear();
            rowLeft_ = 0;
            cellGap_ = 0;
            rowBorders_ = false;
            break;
        case Kw::CellRight:
            if (cellRights_.size() < size_t(kMaxTableColumns))
                cellRights_.push_back(Clamp(param, -kMaxTwips, kMaxTwips));
            break;
        case Kw::RowLeft: rowLeft_ = Clamp(param, -kMaxTwips, kMaxTwips); break;
        case Kw::CellGap: cellGap_ = Clamp(param, 0, kMaxTwips); break;
        case Kw::CellBorder: rowBorders_ = true; break;
        case Kw::Cell: EndCell(); break;
        case Kw::Row: EndRow(); break;
        case Kw::Unicode: UnicodeChar(param); break;
        case Kw::FallbackLength: State().fallbackLength = Clamp(param, 0, kMaxFallbackLength); break;
        default: break;
        }
    }

    void UnicodeChar(int value)
    {
        // Word writes code points above 32767 as negative 16-bit numbers.
        if (value < 0 && value >= -32768)
            value += 65536;
        const SymbolSet symbols = CurrentSymbols();
        if (symbols != SymbolSet::None && value >= 0xF020 && value <= 0xF0FF) {
            // Word writes a symbol font's character as its private-use code.
            DestinationChar(SymbolChar(symbols, static_cast<unsigned char>(value & 0xFF)));
        } else if (value >= 0 && value <= 0xFFFF) {
            DestinationChar(QChar(char16_t(value)));
        } else if (value > 0xFFFF && value <= 0x10FFFF) {
            const char32_t ucs4 = char32_t(value);
            DestinationChar(QChar(QChar::highSurrogate(ucs4)));
            DestinationChar(QChar(QChar::lowSurrogate(ucs4)));
        } else {
            DestinationChar(QChar(QChar::ReplacementCharacter));
        }
        fallbackToSkip_ = State().fallbackLength;
    }

    // -- font and colour tables ------------------------------------------

    void FontTableWord(Kw kw, int param)
    {
        // A \f number closes the entry before it, whose ';' may be missing, and opens the next
        // one.
        if (kw == Kw::Font) {
            CommitFont();
            fontNumber_ = param;
        } else if (kw == Kw::FontCharset) {
            fontCharset_ = param;
        }
    }

    void CommitFont()
    {
        // An entry without \f number is dropped; a number seen again replaces its earlier entry.
        if (fontNumber_ && (fonts_.size() < kMaxFonts || fonts_.contains(*fontNumber_)))
            fonts_.insert(*fontNumber_, MakeFontEntry(fontName_.trimmed(), fontCharset_));
        fontNumber_.reset();
        fontName_.clear();
        fontCharset_ = 0;
    }

    // The font of a number; the default font (\deff) for -1 and for a
    // number the font table lacks.
    const FontEntry* Font(int number) const
    {
        // With fonts 0 and 1 and \deff0, both Font(-1) and Font(5) give font 0; when \deff names
        // no entry of the table the result is null.
        auto it = fonts_.constFind(number < 0 ? defaultFont_ : number);
        if (it == fonts_.constEnd())
            it = fonts_.constFind(defaultFont_);
        return it == fonts_.constEnd() ? nullptr : &*it;
    }

    void ColorTableWord(Kw kw, int param)
    {
        // Components are clamped to 0..255; any of them makes the entry an explicit colour.
        const int value = Clamp(param, 0, 255);
        switch (kw) {
        case Kw::Red: red_ = value; break;
        case Kw::Green: green_ = value; break;
        case Kw::Blue: blue_ = value; break;
        default: return;
        }
        colorGiven_ = true;
    }

    void CommitColor()
    {
        // An entry without components is the automatic colour.
        if (colors_.size() < kMaxColors)
            colors_.append(colorGiven_ ? QColor(red_, green_, blue_) : QColor());
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
    }

    // -- formats -----------------------------------------------------------

    QTextCharFormat CharFormat(const CharState& chars) const
    {
        // Starts from the caller's defaults, so whatever the RTF does not set keeps the caller's
        // values.
        QTextCharFormat format = defaults_;
        const FontEntry* font = Font(chars.font);
        if (font && font->symbols != SymbolSet::None)
            font = Font(-1); // a bullet of a symbol font is drawn in the text's face
        if (font && !font->family.isEmpty())
            format.setFontFamilies(QStringList{font->family});
        // The size comes from \fs, else from the defaults, else 12 points.
        if (chars.halfPoints > 0)
            format.setFontPointSize(chars.halfPoints / 2.0);
        else if (!defaults_.hasProperty(QTextFormat::FontPointSize))
            format.setFontPointSize(kDefaultHalfPoints / 2.0);
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setFontUnderline(chars.underline);
        // \cf applies only when it names a table entry that is an explicit colour.
        if (chars.color >= 0 && chars.color < colors_.size() && colors_[chars.color].isValid())
            format.setForeground(colors_[chars.color]);
        return format;
    }

    static QTextBlockFormat BlockFormat(const ParaState& para)
    {
        QTextBlockFormat format;
        format.setAlignment(para.align);
        // A first line may hang out to the paragraph's left edge, not beyond.
        const int first = std::max(para.first, -para.left);
        format.setLeftMargin(Pixels(para.left));
        format.setRightMargin(Pixels(para.right));
        format.setTextIndent(Pixels(first));
        format.setTopMargin(Pixels(para.before));
        format.setBottomMargin(Pixels(para.after));

        // RTF measures tab stops from the text column's edge; Qt from where
        // the line starts, so the stops are placed for the first line. A
        // hanging indent is a stop of its own, as in word processors.
        const int lineStart = para.left + first;
        QList<QTextOption::Tab> tabs;
        for (const TabStop& stop : para.tabs) {
            if (stop.twips > lineStart)
                tabs.append(QTextOption::Tab(Pixels(stop.twips - lineStart), stop.type,
                                             stop.type == QTextOption::DelimiterTab ? QLatin1Char('.') : QChar()));
        }
        if (first < 0)
            tabs.append(QTextOption::Tab(Pixels(-first), QTextOption::LeftTab));
        // Stops at the same position collapse into one.
        std::sort(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
        tabs.erase(std::unique(tabs.begin(), tabs.end(),
                               [](const auto& a, const auto& b) { return a.position == b.position; }),
                   tabs.end());
        if (!tabs.isEmpty())
            format.setTabPositions(tabs);
        return format;
    }

    QTextTableFormat TableFormat(int columns) const
    {
        QTextTableFormat format;
        format.setCellSpacing(0);
        // The gap is never below 2 pixels of padding.
        format.setCellPadding(std::max(2.0, Pixels(cellGap_)));
        format.setBorder(rowBorders_ ? 1 : 0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        QList<QTextLength> widths;
        int left = rowLeft_;
        for (const int right : cellRights_) {
            if (widths.size() == columns)
                break;
            // Widths are differences of \cellx from \trleft: \cellx2000\cellx5000 gives 2000 and
            // 3000 twips (about 133 and 200 px); no column gets less than 15 twips, one pixel.
            widths.append(QTextLength(QTextLength::FixedLength, Pixels(std::max(right - left, 15))));
            left = right;
        }
        // Columns past the row definition get a default length.
        while (widths.size() < columns)
            widths.append(QTextLength());
        format.setColumnWidthConstraints(widths);
        return format;
    }

    // -- placing text ------------------------------------------------------

    // Puts the cursor where the current paragraph's content goes: into a
    // table's cell or out of the table, and into a new paragraph after a \par.
    void PlaceCursor()
    {
        const bool inTable = State().para.inTable;
        if (inTable && !rowOpen_)
            OpenRow();
        else if (!inTable && table_)
            CloseTable();
        if (rowOpen_ && nextCellPending_)
            MoveToNextCell();
        if (breakPending_) {
            // Any run still gathered stays in the paragraph before the break.
            Flush();
            cursor_.insertBlock();
            breakPending_ = false;
        }
        blockTouched_ = true;
    }

    // Readies the run for text in the current character state; false when
    // that text is hidden.
    bool BeginText()
    {
        // Returns false for hidden text without touching the cursor.
        const CharState& chars = State().chars;
        if (chars.hidden)
            return false;
        // A change of character state inserts what was gathered with the old format first.
        if (!run_.isEmpty() && chars != runChars_)
            Flush();
        PlaceCursor();
        runChars_ = chars;
        return true;
    }

    void Flush()
    {
        if (run_.isEmpty())
            return;
        // The run is inserted only now, cleaned and formatted from runChars_.
        cursor_.insertText(CleanText(run_), CharFormat(runChars_));
        run_.clear();
    }

    void EndParagraph(bool pageBreak)
    {
        // Placing the cursor first puts even a paragraph without text in its own block and in the
        // right cell.
        PlaceCursor();
        Flush();
        // The paragraph state in force at \par formats the whole paragraph it ends.
        QTextBlockFormat format = BlockFormat(State().para);
        if (pageBreak)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
        cursor_.setBlockFormat(format);
        breakPending_ = true;
        blockTouched_ = false;
    }

    void FormatTouchedBlock()
    {
        // Formats a cell's or the text's last paragraph that had content but no \par after it;
        // after a \par that block is already formatted.
        if (blockTouched_ && !breakPending_)
            cursor_.setBlockFormat(BlockFormat(State().para));
        blockTouched_ = false;
    }

    // A row with no \cellx still has one column.
    int RowColumns() const { return std::max(1, int(cellRights_.size())); }

    // Starts a row of the table, or the table itself. Past the bound on
    // cells the text goes on in the last row; false when there is no table
    // to go on in.
    bool OpenRow()
    {
        Flush();
        const int wanted = RowColumns();
        bool lastRowAgain = false;
        // tableCells_ counts across every table of the text: once the budget is spent, a new table
        // is not started.
        if (!table_) {
            if (tableCells_ + wanted > kMaxTableCells)
                return false;
            table_ = cursor_.insertTable(1, wanted, TableFormat(wanted));
            row_ = 0;
            tableCells_ += wanted;
        } else if (tableCells_ + table_->columns() <= kMaxTableCells) {
            table_->appendRows(1);
            ++row_;
            tableCells_ += table_->columns();
            // A row wanting more columns widens the whole table; a row wanting fewer leaves its
            // extra cells empty.
            AddColumns(wanted - table_->columns());
        } else {
            lastRowAgain = true;
        }
        rowOpen_ = true;
        nextCellPending_ = false;
        EnterCell(0);
        breakPending_ = lastRowAgain; // its text starts a paragraph of its own
        return true;
    }

    // Adds up to `count` columns, as far as the bounds allow; the count added.
    int AddColumns(int count)
    {
        // With ten rows and 4090 cells made, (4096 - 4090) / 10 is 0 and no column is added.
        count = std::min({count, kMaxTableColumns - table_->columns(),
                          (kMaxTableCells - tableCells_) / table_->rows()});
        if (count <= 0)
            return 0;
        table_->appendColumns(count);
        tableCells_ += count * table_->rows();
        // The format is set again so that the width list covers the new columns.
        table_->setFormat(TableFormat(table_->columns()));
        return count;
    }

    void EnterCell(int column)
    {
        column_ = column;
        // The cursor goes to the end of the cell, after anything already in it.
        cursor_ = table_->cellAt(row_, column_).lastCursorPosition();
        blockTouched_ = false;
    }

    void CloseTable()
    {
        Flush();
        FormatTouchedBlock();
        // Moves the cursor just past the table's last position, to the paragraph after the table;
        // the pointer is dropped so that the next table text starts a new table.
        cursor_.setPosition(table_->lastPosition() + 1);
        table_ = nullptr;
        rowOpen_ = false;
        nextCellPending_ = false;
        breakPending_ = false;
        blockTouched_ = false;
    }

    // Ends the current cell; the next content goes into the next one.
    void EndCell()
    {
        Flush();
        State().para.inTable = true; // a writer may leave out \intbl
        if (!rowOpen_) {
            // With no row open, \cell opens one; when the cell budget is spent it ends a paragraph
            // instead.
            if (!OpenRow()) {
                EndParagraph(false);
                return;
            }
        } else if (nextCellPending_) {
            MoveToNextCell();
        }
        FormatTouchedBlock();
        breakPending_ = false;
        // The move into the next cell waits for that cell's content, so a \cell just before \row
        // adds no column.
        nextCellPending_ = true;
    }

    void MoveToNextCell()
    {
        nextCellPending_ = false;
        // Past the last column one column is added if the bounds allow; otherwise the cell's text
        // goes on in the last cell, in a new paragraph.
        if (column_ + 1 < table_->columns() || AddColumns(1) == 1) {
            EnterCell(column_ + 1);
        } else {
            EnterCell(column_);
            breakPending_ = true; // more cells than columns: they share the last one
        }
    }

    void EndRow()
    {
        Flush();
        // The table stays open: the next \intbl text opens a row, and text outside a table closes
        // it.
        if (!rowOpen_)
            return;
        FormatTouchedBlock();
        rowOpen_ = false;
        nextCellPending_ = false;
        breakPending_ = false;
    }

    void Finish()
    {
        Flush();
        if (table_)
            CloseTable();
        else
            FormatTouchedBlock();
        QTextOption option = cursor_.document()->defaultTextOption();
        // \deftab sets the default tab distance of the whole document: \deftab720 gives 48 pixels.
        option.setTabStopDistance(Pixels(defaultTab_));
        cursor_.document()->setDefaultTextOption(option);
        // Stops the parse loop; later tokens are not read.
        finished_ = true;
    }

    QTextCursor& cursor_;
    const QTextCharFormat defaults_;
    std::vector<GroupState> groups_;
    // Groups opened past the depth bound, which share the deepest state.
    int flattenedDepth_ = 0;
    int fallbackToSkip_ = 0;
    bool finished_ = false;

    // Keyed by \f number.
    QHash<int, FontEntry> fonts_;
    int defaultFont_ = 0;
    // Number of the font entry being read; empty until a \f in the table.
    std::optional<int> fontNumber_;
    QString fontName_;
    int fontCharset_ = 0;

    // Indexed by \cf number.
    QList<QColor> colors_;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    bool colorGiven_ = false;

    int defaultTab_ = kDefaultTabTwips;

    // The row definition (\trowd ... \cellx) in force.
    std::vector<int> cellRights_;
    int rowLeft_ = 0;
    int cellGap_ = 0;
    bool rowBorders_ = false;

    // Owned by the document; null when no table is open.
    QTextTable* table_ = nullptr;
    int row_ = 0;
    int column_ = 0;
    bool rowOpen_ = false;
    bool nextCellPending_ = false; // a \cell ended the cursor's cell
    // Cells made in all tables of this text, checked against kMaxTableCells.
    int tableCells_ = 0;

    QString run_;           // text not yet inserted, all in runChars_
    CharState runChars_;
    bool breakPending_ = false; // a \par whose new paragraph has no text yet
    bool blockTouched_ = false; // the cursor's paragraph got text of this reader
};

void InsertPlainText(QTextCursor& cursor, QByteArrayView data, const QTextCharFormat& defaults)
{
    // CRLF, lone CR and LF each end a paragraph: "a\r\nb\rc" gives three paragraphs.
    QString text = FromCp1252(data);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(CleanText(lines[i]), defaults);
    }
}

} // namespace

bool LooksLikeRtf(QByteArrayView data)
{
    // Leading whitespace is allowed before the marker, and the match is case-sensitive.
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.sliced(i).startsWith("{\\rtf");
}

void InsertRtf(QTextCursor& cursor, QByteArrayView data, const QTextCharFormat& defaults)
{
    if (cursor.isNull())
        return;
    // One edit block makes the whole insertion a single undo step.
    cursor.beginEditBlock();
    if (LooksLikeRtf(data))
        RtfParser(cursor, defaults).Parse(data);
    else
        InsertPlainText(cursor, data, defaults);
    cursor.endEditBlock();
}

void LoadRtf(QTextDocument& document, QByteArrayView data, const QTextCharFormat& defaults)
{
    // A loaded page is not an edit to undo: no undo steps are recorded.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    // Earlier content goes; the new text starts the document.
    document.clear();
    QTextCursor cursor(&document);
    InsertRtf(cursor, data, defaults);
    document.setUndoRedoEnabled(undo);
}
