/*
 * Checks the RTF reader: LoadRtf replaces a document's content with parsed RTF, InsertRtf adds RTF
 * at a cursor on top of given default formats, and LooksLikeRtf tells RTF from other bytes. A
 * table of cases pairs an RTF snippet with the text it must give and with format checks, each
 * placed at the first occurrence of a piece of that text and read back through Describe. Further
 * tests feed broken, oversized and randomly mutated input and require the document to load, lay
 * out and export to HTML.
 */
#include "platform/rtfreader.h"
#include "support/qtprinters.h"

#include <QAbstractTextDocumentLayout>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The document's text as a reader sees it: paragraphs, table cells and the
// edges of a table on lines of their own, a \line as U+2028. Each character
// keeps its document position, so a check can find its format.
QString ReadableText(const QTextDocument& doc)
{
    // toRawText keeps paragraph separators and the markers at a table's edges; each becomes one
    // newline, so the string stays position for position with the document while a \line remains
    // U+2028.
    QString text = doc.toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1))
            c = QLatin1Char('\n');
    }
    return text;
}

// The properties a Check can ask about; Describe turns each into a short string for comparison.
enum class Prop { Bold, Italic, Underline, Size, Family, Color, Align, Indent, Spacing, Tabs, Cell };

// Names used in failure messages, so a failing check says which property differed.
const char* PropName(Prop p)
{
    switch (p) {
    case Prop::Bold: return "bold";
    case Prop::Italic: return "italic";
    case Prop::Underline: return "underline";
    case Prop::Size: return "size";
    case Prop::Family: return "family";
    case Prop::Color: return "color";
    case Prop::Align: return "align";
    case Prop::Indent: return "indent left/first/right";
    case Prop::Spacing: return "spacing before/after";
    case Prop::Tabs: return "tabs";
    case Prop::Cell: return "cell row,col of rows x cols";
    }
    return "";
}

QString AlignName(Qt::Alignment a)
{
    // Center is tested first, so an alignment holding center with another flag reads as center;
    // anything without center, right or justify counts as left.
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if (a & Qt::AlignJustify)
        return QStringLiteral("justify");
    return QStringLiteral("left");
}

QString TabsText(const QList<QTextOption::Tab>& tabs)
{
    QStringList parts;
    for (const auto& t : tabs) {
        // Left is the fallback for any other tab type.
        const char* kind = t.type == QTextOption::RightTab    ? "R"
                           : t.type == QTextOption::CenterTab ? "C"
                           : t.type == QTextOption::DelimiterTab ? "D"
                                                                 : "L";
        // Positions are in layout pixels, so a left stop at 720 twips shows as 48:L.
        parts << QStringLiteral("%1:%2").arg(t.position).arg(QLatin1String(kind));
    }
    return parts.join(QLatin1Char(','));
}

// One property of the character at a document position (or of its
// paragraph, or of the table cell holding it), as text.
QString Describe(const QTextDocument& doc, int pos, Prop prop)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&doc));
    // charFormat reports the format of the character before the cursor, so the cursor goes one
    // past pos to read the character at pos.
    cursor.setPosition(pos + 1);
    const QTextCharFormat ch = cursor.charFormat();
    // Paragraph properties come from the block holding pos, not from the cursor.
    const QTextBlockFormat block = doc.findBlock(pos).blockFormat();
    switch (prop) {
    // A weight at or above QFont::Bold counts as bold.
    case Prop::Bold: return ch.fontWeight() >= QFont::Bold ? QStringLiteral("1") : QStringLiteral("0");
    case Prop::Italic: return ch.fontItalic() ? QStringLiteral("1") : QStringLiteral("0");
    case Prop::Underline: return ch.fontUnderline() ? QStringLiteral("1") : QStringLiteral("0");
    // QString::number drops trailing zeros, so sizes read as 12 or 10.5.
    case Prop::Size: return QString::number(ch.fontPointSize());
    case Prop::Family: {
        const QStringList families = ch.fontFamilies().toStringList();
        // Only the first family counts; an empty list gives an empty string, as when no font table
        // names one.
        return families.isEmpty() ? QString() : families.first();
    }
    case Prop::Color:
        // Without a foreground brush the text takes the default colour, shown as auto so it
        // differs from explicit black.
        return ch.hasProperty(QTextFormat::ForegroundBrush) ? ch.foreground().color().name() : QStringLiteral("auto");
    case Prop::Align: return AlignName(block.alignment());
    case Prop::Indent:
        // Reads as left/first-line/right in pixels, so \li720\ri360\fi-360 gives 48/-24/24.
        return QStringLiteral("%1/%2/%3").arg(block.leftMargin()).arg(block.textIndent()).arg(block.rightMargin());
    case Prop::Spacing: return QStringLiteral("%1/%2").arg(block.topMargin()).arg(block.bottomMargin());
    case Prop::Tabs: return TabsText(block.tabPositions());
    case Prop::Cell: {
        // Gives none outside a table; inside, the cell's row and column and the table's size, such
        // as 0,1 of 2x2.
        QTextTable* table = cursor.currentTable();
        if (!table)
            return QStringLiteral("none");
        const QTextTableCell cell = table->cellAt(cursor);
        return QStringLiteral("%1,%2 of %3x%4").arg(cell.row()).arg(cell.column()).arg(table->rows()).arg(table->columns());
    }
    }
    return QString();
}

struct Check {
    const char* at; // the check looks at the first character of this text's first occurrence
    Prop prop;
    const char* expected;
};

struct ReaderCase {
    const char* name;
    const char* rtf;
    const char* text; // UTF-8
    std::vector<Check> checks;
};

// Lets gtest print a case by its name instead of a dump of its bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// Each construct of the RTF subset our texts use: what goes in, the text and
// the formats that come out. Lengths: 15 twips make one layout pixel.
const ReaderCase kReaderCases[] = {
    {"ParagraphsAndEmptyParagraph", R"({\rtf1 One\par\par Two\par})", "One\n\nTwo", {}},
    {"LastParagraphWithoutPar", R"({\rtf1\qc Alone})", "Alone", {{"Alone", Prop::Align, "center"}}},
    {"SourceLineEndsAreNotText", "{\\rtf1 a\r\nb\nc\\\nd}", "abc\nd", {}},
    {"SectionEndIsAParagraphEnd", R"({\rtf1 a\sect b\page c})", "a\nb\nc", {}},
    {"LineBreakInsideParagraph", R"({\rtf1 a\line b\par})", "a\u2028b", {{"b", Prop::Align, "left"}}},
    {"BoldItalicUnderlineAndTheirOffForms",
     R"({\rtf1 \b B\b0 n\i I\i0 o\ul U\ulnone p\ul V\ul0 q\uldb D\ulnone r\b1 E\b0})",
     "BnIoUpVqDrE",
     {{"B", Prop::Bold, "1"}, {"n", Prop::Bold, "0"}, {"I", Prop::Italic, "1"}, {"o", Prop::Italic, "0"},
      {"U", Prop::Underline, "1"}, {"p", Prop::Underline, "0"}, {"V", Prop::Underline, "1"},
      {"q", Prop::Underline, "0"}, {"D", Prop::Underline, "1"}, {"r", Prop::Underline, "0"},
      {"E", Prop::Bold, "1"}}},
    {"PlainResetsCharacterFormats", R"({\rtf1\b\i\ul\fs40 x\plain y})", "xy",
     {{"x", Prop::Size, "20"}, {"y", Prop::Bold, "0"}, {"y", Prop::Italic, "0"}, {"y", Prop::Underline, "0"},
      {"y", Prop::Size, "12"}}},
    {"GroupsSaveAndRestoreState", R"({\rtf1 a{\b b{\i c}d}e})", "abcde",
     {{"a", Prop::Bold, "0"}, {"b", Prop::Bold, "1"}, {"c", Prop::Bold, "1"}, {"c", Prop::Italic, "1"},
      {"d", Prop::Bold, "1"}, {"d", Prop::Italic, "0"}, {"e", Prop::Bold, "0"}}},
    {"FontSizesInHalfPoints", R"({\rtf1 d\fs20 t\fs21 h\fs0 z})", "dthz",
     {{"d", Prop::Size, "12"}, {"t", Prop::Size, "10"}, {"h", Prop::Size, "10.5"}, {"z", Prop::Size, "12"}}},
    {"FontTableMapsToMetricTwinsAndUnknownNumbersToTheDefault",
     R"({\rtf1\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\froman Times New Roman;}{\f2\fmodern Courier New;}{\f3{\*\panose 020b}Verdana;}}x\f1 t\f2 c\f3 v\f9 u})",
     "xtcvu",
     {{"x", Prop::Family, "Liberation Sans"}, {"t", Prop::Family, "Liberation Serif"},
      {"c", Prop::Family, "Liberation Mono"}, {"v", Prop::Family, "Verdana"}, {"u", Prop::Family, "Liberation Sans"}}},
    {"FontTableWithoutEntryGroups", R"({\rtf1\deff1{\fonttbl\f0 Arial;\f1 Courier New;}a\f0 b})", "ab",
     {{"a", Prop::Family, "Liberation Mono"}, {"b", Prop::Family, "Liberation Sans"}}},
    {"NoFontTableLeavesTheFamilyToTheDocument", R"({\rtf1\f3 a})", "a", {{"a", Prop::Family, ""}}},
    {"ColourTable",
     R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue128;}a\cf1 r\cf2 n\cf0 z\cf7 q{\cf1 s}t})",
     "arnzqst",
     {{"a", Prop::Color, "auto"}, {"r", Prop::Color, "#ff0000"}, {"n", Prop::Color, "#000080"},
      {"z", Prop::Color, "auto"}, {"q", Prop::Color, "auto"}, {"s", Prop::Color, "#ff0000"},
      {"t", Prop::Color, "auto"}}},
    {"Tabs", "{\\rtf1 a\\tab b\tc}", "a\tb\tc", {}},
    {"TabStopsAndTheirKinds", R"({\rtf1\tx720\tqr\tx2880\tqc\tx4320\tqdec\tx5760 a\tab b\par})", "a\tb",
     {{"a", Prop::Tabs, "48:L,192:R,288:C,384:D"}}},
    {"TabStopsCountFromTheIndentAndAHangingIndentIsOne", R"({\rtf1\li720\fi-360\tx1440 a\tab b\par})", "a\tb",
     {{"a", Prop::Tabs, "24:L,72:L"}}},
    {"Indents", R"({\rtf1\li720\ri360\fi-360 a\par\pard\fi-720 b\par\pard\fi360 c\par})", "a\nb\nc",
     {{"a", Prop::Indent, "48/-24/24"}, {"b", Prop::Indent, "0/0/0"}, {"c", Prop::Indent, "0/24/0"}}},
    {"Alignments", R"({\rtf1\qc c\par\qr r\par\qj j\par\ql l\par})", "c\nr\nj\nl",
     {{"c", Prop::Align, "center"}, {"r", Prop::Align, "right"}, {"j", Prop::Align, "justify"},
      {"l", Prop::Align, "left"}}},
    {"Spacing", R"({\rtf1\sb240\sa120 a\par\pard b\par})", "a\nb",
     {{"a", Prop::Spacing, "16/8"}, {"b", Prop::Spacing, "0/0"}}},
    {"PardResetsParagraphFormats", R"({\rtf1\qc\li720\tx1440 a\par\pard b\par})", "a\nb",
     {{"a", Prop::Align, "center"}, {"b", Prop::Align, "left"}, {"b", Prop::Indent, "0/0/0"}, {"b", Prop::Tabs, ""}}},
    {"ParagraphFormatsAreThoseInForceAtThePar", R"({\rtf1{\qc a\par}b\par})", "a\nb",
     {{"a", Prop::Align, "center"}, {"b", Prop::Align, "left"}}},
    {"Cp1252HexEscapes", R"({\rtf1 caf\'e9 \'80 \'93q\'94 \'E9})", "café € “q” é", {}},
    {"UnicodeEscapesSkipTheirFallback", R"({\rtf1 \u233?\uc2\u8364 xx!\uc0\u233 x\uc1\u8217\'92s})", "é€!éx’s", {}},
    {"UnicodeNegativeAndSurrogatePairs", R"({\rtf1 \u-10179?\u-8704?|\u-4064?})", "😀|\uF020", {}},
    {"UnicodeFallbackCountIsGroupScoped", R"({\rtf1{\uc0\u233}\u233?{\u233}z})", "éééz", {}},
    {"EscapedSymbols", R"({\rtf1 a\\b\{c\}d\~e\-f\_g})", "a\\b{c}d\u00A0e\u00ADf\u2011g", {}},
    {"TypographicWords", R"({\rtf1\bullet\endash\emdash\lquote\rquote\ldblquote\rdblquote})", "•–—‘’“”", {}},
    {"IgnorableDestinationsAreSkipped",
     R"({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}{\*\generator W;}{\*\unknown x}{\pict\pngblip 89504e47}{\header h}text})",
     "text", {}},
    {"BinaryDataInAPictureIsStepped", "{\\rtf1 a{\\pict\\bin4 }}{{}b}", "ab", {}},
    {"UnknownControlWordsAreIgnored", R"({\rtf1 a\foo123 b\zzz c\xyz-5 d})", "abcd", {}},
    {"HiddenText", R"({\rtf1 a{\v hidden\par}b\v c\v0 d})", "a\nbd", {}},
    {"BulletsOfAListWithTheirHangingIndent",
     R"({\rtf1\deff0{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}{\f2 Wingdings;}})"
     R"({\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\pard{\pntext\f1\'B7\tab}\fi-360\li720 Item\par)"
     R"({\pn\pnlvlblt{\pntxtb\'B7}}{\listtext\f2\'a7\tab}Two\par\pard\bullet\tab Three\par)"
     R"({\listtext\f1\u-3913\'B7\tab}Four\par{\listtext\u-3913?}Five})",
     "•\tItem\n▪\tTwo\n•\tThree\n•\tFour\n\uF0B7Five",
     {{"•", Prop::Family, "Liberation Sans"}, {"Item", Prop::Indent, "48/-24/0"}, {"Item", Prop::Tabs, "24:L"},
      {"▪", Prop::Family, "Liberation Sans"}, {"Three", Prop::Indent, "0/0/0"}}},
    {"Table",
     R"({\rtf1 Intro\par\trowd\trgaph108\clbrdrt\brdrs\cellx1440\cellx2880\pard\intbl aa\cell bb\par b2\cell\row)"
     R"(\trowd\cellx1440\cellx2880\pard\intbl cc\cell\b dd\b0\cell\row\pard Outro\par})",
     "Intro\naa\nbb\nb2\ncc\ndd\nOutro",
     {{"Intro", Prop::Cell, "none"}, {"aa", Prop::Cell, "0,0 of 2x2"}, {"bb", Prop::Cell, "0,1 of 2x2"},
      {"b2", Prop::Cell, "0,1 of 2x2"}, {"cc", Prop::Cell, "1,0 of 2x2"}, {"dd", Prop::Cell, "1,1 of 2x2"},
      {"dd", Prop::Bold, "1"}, {"Outro", Prop::Cell, "none"}}},
    {"ParagraphFormatsInsideCells",
     R"({\rtf1\trowd\trgaph108\cellx4320\cellx6480\pard\intbl Level I\cell\pard\intbl\qr 51,471\cell\row\pard\sb120 After\par})",
     "\nLevel I\n51,471\nAfter",
     {{"Level", Prop::Align, "left"}, {"51,471", Prop::Align, "right"}, {"51,471", Prop::Cell, "0,1 of 1x2"},
      {"After", Prop::Cell, "none"}, {"After", Prop::Spacing, "8/0"}}},
    {"TableRowWithMoreCellsThanItsDefinition", R"({\rtf1\trowd\cellx1000\intbl a\cell b\cell c\cell\row})",
     "\na\nb\nc\n", {{"c", Prop::Cell, "0,2 of 1x3"}}},
    {"EmptyCellsAndCellWithoutIntbl", R"({\rtf1\trowd\cellx1000\cellx2000\cellx3000\cell\cell y\cell\row\pard z})",
     "\n\n\ny\nz", {{"y", Prop::Cell, "0,2 of 1x3"}, {"z", Prop::Cell, "none"}}},
    {"TextAfterTheDocumentGroupIsIgnored", R"({\rtf1 a}b)", "a", {}},
    {"NotRtfIsPlainCp1252Text", "Line one\r\nLine two\rcaf\xe9\nend", "Line one\nLine two\ncafé\nend", {}},
};

// Runs once per row of kReaderCases; lengths follow the 15 twips per pixel of the table, so
// \sb240\sa120 reads as 16/8 and \tx720 as a stop at 48.
class RtfReaderCase : public testing::TestWithParam<ReaderCase> {};

TEST_P(RtfReaderCase, GivesTheTextAndFormats)
{
    // In BinaryDataInAPictureIsStepped, \bin4 skips the four bytes }}{{ after its space, so the
    // next brace closes the picture group and only a and b remain.
    const ReaderCase& c = GetParam();
    QTextDocument doc;
    // Bytes that do not start like RTF are read as Cp1252 text with CR, LF and CRLF all ending a
    // line, as the last row shows.
    LoadRtf(doc, QByteArrayView(c.rtf));
    const QString text = ReadableText(doc);
    // The text compared is ReadableText's, so a table at the very start of a document adds a
    // leading newline for its edge, as in ParagraphFormatsInsideCells.
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    for (const Check& check : c.checks) {
        const QString at = QString::fromUtf8(check.at);
        // Only the first occurrence is checked, so single letters in a row's text are chosen to
        // appear once.
        const qsizetype pos = text.indexOf(at);
        // ASSERT ends the case when the text is absent, since a later check would describe the
        // wrong position.
        ASSERT_GE(pos, 0) << "no \"" << check.at << "\" in the text";
        // In the Table row a \par inside a cell starts a paragraph in the same cell, so bb and b2
        // both report 0,1 of 2x2.
        EXPECT_EQ(Describe(doc, int(pos), check.prop), QString::fromUtf8(check.expected))
            << PropName(check.prop) << " at \"" << check.at << "\"";
    }
}

// Each row's name becomes its test name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Constructs, RtfReaderCase, testing::ValuesIn(kReaderCases),
                         [](const testing::TestParamInfo<ReaderCase>& row) { return std::string(row.param.name); });

// A page's description goes in after the page's own heading, in the view's
// default font where the description does not name one.
TEST(RtfReader, InsertsAtTheCursorWithoutClearingAndWithTheDefaults)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // The heading is bold and must stay so; the RTF goes into the empty block after it.
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Heading"), heading);
    cursor.insertBlock();

    // The defaults fill what the RTF leaves unset: plain gets 10 points and Liberation Sans, while
    // \fs24 overrides the size to 12.
    QTextCharFormat defaults;
    defaults.setFontFamilies({QStringLiteral("Liberation Sans")});
    defaults.setFontPointSize(10);
    InsertRtf(cursor, R"({\rtf1 plain {\b bold} \fs24 big\par tail})", defaults);
    // The cursor is left after the inserted text, so the exclamation mark lands right after tail.
    cursor.insertText(QStringLiteral("!"));

    const QString text = ReadableText(doc);
    EXPECT_EQ(text, QStringLiteral("Heading\nplain bold big\ntail!"));
    EXPECT_EQ(Describe(doc, 0, Prop::Bold), QStringLiteral("1"));
    const int plain = int(text.indexOf(QLatin1String("plain")));
    EXPECT_EQ(Describe(doc, plain, Prop::Bold), QStringLiteral("0"));
    EXPECT_EQ(Describe(doc, plain, Prop::Size), QStringLiteral("10"));
    EXPECT_EQ(Describe(doc, plain, Prop::Family), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(Describe(doc, int(text.indexOf(QLatin1String("bold"))), Prop::Bold), QStringLiteral("1"));
    EXPECT_EQ(Describe(doc, int(text.indexOf(QLatin1String("big"))), Prop::Size), QStringLiteral("12"));
}

TEST(RtfReader, LoadingReplacesTheDocumentAndSetsTheDefaultTabDistance)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("old"));
    // \deftab1440 gives 1440 / 15 = 96 pixels between default tab stops.
    LoadRtf(doc, R"({\rtf1\deftab1440 new})");
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("new"));
    EXPECT_EQ(doc.defaultTextOption().tabStopDistance(), 96);
    // The load leaves no undo history behind it.
    EXPECT_FALSE(doc.isUndoAvailable());
}

TEST(RtfReader, RecognisesRtfByItsStart)
{
    EXPECT_TRUE(LooksLikeRtf("{\\rtf1 x}"));
    // Spaces and line ends before the opening brace are allowed.
    EXPECT_TRUE(LooksLikeRtf(" \r\n{\\rtf1"));
    EXPECT_FALSE(LooksLikeRtf("rtf"));
    // A start that stops before rtf is complete is not RTF.
    EXPECT_FALSE(LooksLikeRtf("{\\rt"));
    EXPECT_FALSE(LooksLikeRtf(""));
}

// Inputs a damaged or hostile file may hold. Each must load, lay out and
// convert without a crash, in bounded time and memory; where the outcome is
// defined, it is checked.
QByteArray Repeat(const QByteArray& piece, int times) { return piece.repeated(times); }

TEST(RtfReader, SurvivesMalformedInput)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        const char* text; // nullptr: anything
    };
    // 100000 nested bold groups; after they all close, y must still be read.
    const QByteArray deep = "{\\rtf1 " + Repeat("{\\b ", 100000) + "x" + Repeat("}", 100000) + " y}";
    // An incomplete \' escape keeps what follows as text, so \'4 gives 4 and \'zzy gives zzy; the
    // NUL and 0x01 bytes are dropped while 0x7f is kept. For overflowing numbers such as
    // twenty-digit sizes or \li-2147483648 only the text is checked.
    const Case cases[] = {
        {"empty", "", ""},
        {"only the start", "{\\rtf", ""},
        {"unclosed", "{\\rtf1 abc", "abc"},
        {"extra closing braces", "{\\rtf1 a}}}}b", "a"},
        {"trailing backslash", "{\\rtf1 a\\", "a"},
        {"hex escape cut off", "{\\rtf1 a\\'", "a"},
        {"hex escape with one digit", "{\\rtf1 a\\'4", "a4"},
        {"hex escape with no digits", "{\\rtf1 x\\'zzy}", "xzzy"},
        {"huge font size", "{\\rtf1\\fs99999999999999999999 a}", "a"},
        {"huge negative indent", "{\\rtf1\\li-2147483648\\fi-99999999999\\ri99999999 a\\par}", "a"},
        {"unicode out of range", "{\\rtf1\\u-2147483648 ?\\u99999999999 ?\\u1114112 ?}", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"lone surrogates", "{\\rtf1\\u55357?a\\u56832?}", "\xEF\xBF\xBD" "a" "\xEF\xBF\xBD"},
        {"structure characters", "{\\rtf1\\u65532?\\u64976?\\u8233?\\u0?\\u7?}", "\xEF\xBF\xBD\xEF\xBF\xBD\xE2\x80\xA8"},
        {"fallback longer than the text", "{\\rtf1\\uc2147483647\\u65 abc}d", "A"},
        {"binary longer than the text", "{\\rtf1 a\\bin999999999 }}}}", "a"},
        {"negative binary length", "{\\rtf1 a\\bin-5 b}", "ab"},
        {"long control word", "{\\rtf1 a\\" + Repeat("b", 1000) + "1 c}", "ac"},
        {"long number", "{\\rtf1\\fs" + Repeat("9", 100000) + " a}", "a"},
        {"control characters", QByteArray("{\\rtf1 a\0b\x01\x7f" "c}", 14), "ab\x7f" "c"},
        {"deep nesting", deep, "x y"},
        {"many cells", "{\\rtf1\\trowd\\cellx100\\intbl " + Repeat("x\\cell ", 10000) + "\\row}", nullptr},
        {"many rows", "{\\rtf1" + Repeat("\\cellx100", 200) + "\\intbl " + Repeat("a\\row ", 10000) + "}", nullptr},
        {"rows without text", "{\\rtf1\\trowd\\cellx100" + Repeat("\\row\\cell", 5000) + "}", nullptr},
        {"many fonts", "{\\rtf1{\\fonttbl" + Repeat("{\\f7 " + Repeat("N", 1000) + ";}", 100) +
                           Repeat("\\f1234567 x;", 5000) + "}\\f7 a}", "a"},
        {"many colours", "{\\rtf1{\\colortbl" + Repeat("\\red999\\green-1;", 5000) + "}\\cf4999 a\\cf-1 b}", "ab"},
        {"many tab stops", "{\\rtf1" + Repeat("\\tqdec\\tx99999999", 5000) + " a\\tab b}", "a\tb"},
        {"unbalanced destination", "{\\rtf1 a{\\*\\x{\\pict b}", "a"},
        {"unclosed font table", "{\\rtf1{\\fonttbl{\\f0 Arial;}", ""},
        {"table then nothing", "{\\rtf1\\intbl", ""},
        {"cells and rows out of order", "{\\rtf1\\cell\\row\\row\\cell}", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        LoadRtf(doc, c.rtf);
        if (c.text) {
            // The table edge markers are removed while any paragraph separators stay, which is why
            // most expected texts here are single paragraphs.
            EXPECT_EQ(doc.toRawText().remove(QChar(0xFDD0)).remove(QChar(0xFDD1)), QString::fromUtf8(c.text));
        }
        // Laying out on a fixed page and exporting HTML exercise the document the reader built,
        // not only its text.
        doc.setPageSize(QSizeF(600, 800));
        EXPECT_GE(doc.pageCount(), 1);
        EXPECT_FALSE(doc.toHtml().isEmpty());
    }
}

TEST(RtfReader, SurvivesRandomBytesAndMutatedRtf)
{
    const QByteArray sample =
        R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}{\colortbl;\red255\green0\blue0;})"
        R"(\pard\qc\b Title\b0\par\pard{\pntext\f1\'B7\tab}\fi-360\li720\tx1440 caf\'e9 \u8364?\tab x\par)"
        R"(\trowd\cellx1000\cellx2000\intbl a\cell b\cell\row\pard\cf1 end\line\~\par})";
    // A fixed seed makes every round's edits the same on each run, so a failing round can be
    // replayed.
    QRandomGenerator random(1234);
    for (int round = 0; round < 300; ++round) {
        QByteArray data = sample;
        // One to eight edits per round: overwrite a byte with any value, remove up to five bytes,
        // or insert one of the 16 characters of the string below, which stress groups, escapes,
        // Unicode and tables.
        const int edits = 1 + int(random.bounded(8));
        for (int e = 0; e < edits; ++e) {
            const int at = int(random.bounded(data.size()));
            switch (random.bounded(3)) {
            case 0: data[at] = char(random.bounded(256)); break;
            case 1: data.remove(at, int(random.bounded(6))); break;
            // bounded(16) picks among the 16 characters before the literal's terminator.
            default: data.insert(at, "{\\}'u-9\\cell\\row"[random.bounded(16)]); break;
            }
        }
        if (round % 10 == 0)
            data = QByteArray("{\\rtf1 ") + data.mid(7).toBase64();
        QTextDocument doc;
        LoadRtf(doc, data);
        doc.setPageSize(QSizeF(300, 400));
        // Only loading without a crash and a usable page count are required; the text is not
        // checked.
        EXPECT_GE(doc.pageCount(), 1);
    }
}

} // namespace
