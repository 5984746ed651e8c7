// The template language: how words split into text, commands and variables,
// each command's stored form and effect, conditions, loops, and the
// recording of headers and footers. All on the 300 dots-per-inch recording
// canvas, where one template unit is one pixel.

#include "reportfixture.h"

#include "foundation/textformat.h"
#include "report/templatebuffer.h"

#include <gtest/gtest.h>

namespace {

// Joins integers with commas in the given order, so the margins left, top, right, bottom of 300,
// 200, 400, 280 read "300,200,400,280".
QString Join(std::initializer_list<int> values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

// Writes each tab stop as its alignment letter, a "+" when relative, the position, and ":clip"
// only when a clip width is set. For example, {TABS(L300,R1400:200,C+1800,-500)} reads
// "L300,R1400:200,C+1800,L500".
QString TabsText(const TPrintFormat& f)
{
    QStringList parts;
    for (const TTabStop& t : f.tabs) {
        // A stop equal to a default-constructed one ends the list, so nothing after the first
        // unused stop is shown.
        if (t == TTabStop{})
            break;
        QString s = QString(t.align) + (t.relative ? QStringLiteral("+") : QString()) + QString::number(t.position);
        if (t.clipWidth)
            s += QLatin1Char(':') + QString::number(t.clipWidth);
        parts << s;
    }
    return parts.join(QLatin1Char(','));
}

// One named part of the interpreter's state, as text.
QString Field(ReportBench& bench, const QString& name)
{
    // Most fields read the body format of the current pass; "pages" and "recorded" also need the
    // pass itself for the running offset and the two recording buffers.
    const TPrintFormat& f = bench.Pass().Body();
    const TPfReport& run = bench.Pass();
    if (name == QLatin1String("font"))
        return TTextRecordingCanvas::Describe(bench.canvas.Font());
    if (name == QLatin1String("brush"))
        return TTextRecordingCanvas::Describe(bench.canvas.Brush());
    if (name == QLatin1String("margins"))
        return Join({f.margins[0], f.margins[1], f.margins[2], f.margins[3]});
    if (name == QLatin1String("lnsp"))
        return QString::number(f.lnsp);
    if (name == QLatin1String("align"))
        return QString(f.align);
    if (name == QLatin1String("tabs"))
        return TabsText(f);
    if (name == QLatin1String("box"))
        return QString::number(f.boxLinesW);
    if (name == QLatin1String("wrap"))
        return QStringLiteral("wrap=%1 justify=%2").arg(f.wordWrap).arg(f.justify);
    if (name == QLatin1String("indent"))
        return QStringLiteral("indent=%1 x=%2").arg(Join({f.indent[0], f.indent[1]})).arg(f.xPos);
    if (name == QLatin1String("eop"))
        return QString::number(f.eop);
    if (name == QLatin1String("skip"))
        return QString::number(f.skipBlock);
    // At level 0 there is no innermost loop to read, so counter shows 0 and condition shows empty
    // instead of indexing loop[-1].
    if (name == QLatin1String("loop"))
        return QStringLiteral("level=%1 counter=%2 condition=%3")
            .arg(f.loopLevel)
            .arg(f.loopLevel ? f.loop[f.loopLevel - 1].counter : 0)
            .arg(f.loopLevel ? f.loop[f.loopLevel - 1].condition : QString());
    if (name == QLatin1String("distances"))
        return QStringLiteral("upi=%1 margins=%2 lnsp=%3 x=%4 y=%5 box=%6")
            .arg(f.unitsPerInch)
            .arg(Join({f.margins[0], f.margins[1], f.margins[2], f.margins[3]}))
            .arg(f.lnsp)
            .arg(f.xPos)
            .arg(f.yPos)
            .arg(f.boxLinesW);
    if (name == QLatin1String("pages"))
        return QStringLiteral("abs=%1 page=%2 offset=%3").arg(f.absPageNum).arg(f.pageNum).arg(run.RunningPageOffset);
    // headerPtr tells which buffer is taking the words, if any; comparing its address with the
    // pass's two buffers names it.
    if (name == QLatin1String("recorded"))
        return QStringLiteral("header=%1 footer=%2 recording=%3")
            .arg(run.headerBuf.Text(), run.footerBuf.Text())
            .arg(f.headerPtr == &run.headerBuf   ? QStringLiteral("header")
                 : f.headerPtr == &run.footerBuf ? QStringLiteral("footer")
                                                 : QStringLiteral("none"));
    if (name == QLatin1String("adjust"))
        return Join({f.xAdjust, f.yAdjust});
    if (name == QLatin1String("input"))
        return QString::number(f.curBuf->Position());
    // Counts the stored-command slots that still hold text. The cases that check this field expect
    // 0 once the line has been drawn.
    if (name == QLatin1String("slots")) {
        int used = 0;
        for (int s = 1; s <= TPrintFormat::kSlotCount; ++s)
            used += f.SlotText(s) != nullptr;
        return QString::number(used);
    }
    if (name == QLatin1String("columns"))
        return f.Columns ? QStringLiteral("count=%1 width=%2 top=%3 margins=%4")
                               .arg(f.Columns->ColCount)
                               .arg(f.Columns->ColWidth)
                               .arg(f.Columns->ColTop)
                               .arg(Join({f.margins[0], f.margins[1], f.margins[2], f.margins[3]}))
                         : QStringLiteral("none");
    if (name == QLatin1String("drawn"))
        return bench.canvas.Lines().join(QLatin1String(" | "));
    // An unknown field name comes back as "?name", so a misspelt field in a case fails visibly
    // instead of matching an empty effect.
    return QStringLiteral("?") + name;
}

// One command case: the words are fed in order, the stored line is compared before drawing, then
// the named field is compared with the effect.
struct CommandCase {
    QStringList words;      // fed to the body one by one
    QString stored;         // the line after them, stored commands as [NAME:parameters]
    QString field;          // what the command changed, after the line is drawn without advance
    QString effect;
    // Host answers by variable id. Cases that ask no variable leave this empty.
    QMap<int, QString> answers = {};
};

TEST(Commands, ParsingStoredFormAndEffect)
{
    // The recording canvas writes this default font and alignment before the first text it draws,
    // so every expected text line starts with it.
    const QString font10 = QStringLiteral("font Times New Roman 10 | align baseline-left | ");
    // Some worked numbers from the table. MARGINS(150,200,+100,-20) makes the right margin
    // 300+100=400 and the fourth 300-20=280. A $ colour is read with the blue byte first, so
    // $0000FF shows as #ff0000 for both FONT and BRUSH. YPOS(+100) moves "B" from baseline 342 to
    // 442, and XADJUST(10) with YADJUST(-20) draws "A" at 310,322. NEWPAGE adds 3300 to the
    // running offset, while NEWPAGE(1) stays on page 1. UNITSPERINCH(0) and a bare UNITSPERINCH
    // keep every 300 default. Two columns 925 wide with a gap of 100 fill 1950.
    const CommandCase cases[] = {
        {{"{FONTNAME(Arial Narrow)}x"}, "[FONTNAME:Arial Narrow]x", "font", "font Arial Narrow 10"},
        {{"{fontname}x"}, "[FONTNAME:]x", "font", "font Times New Roman 10"},
        {{"{FONT(12BI,red)}x"}, "[FONT:12BI,red]x", "font", "font Times New Roman 12 BI #ff0000"},
        {{"{FONT(B)}{FONT(+I)}{FONT(-B)}x"}, "[FONT:B][FONT:+I][FONT:-B]x", "font", "font Times New Roman 10 I"},
        {{"{FONT(,$0000FF)}x"}, "[FONT:,$0000FF]x", "font", "font Times New Roman 10 #ff0000"},
        {{"{FONT(,nosuch)}x"}, "[FONT:,nosuch]x", "font", "font Times New Roman 10"},
        {{"{MARGINS(300)}"}, "", "margins", "300,0,0,0"},
        {{"{MARGINS(150,200,+100,-20)}"}, "", "margins", "150,200,400,280"},
        {{"{LNSP(42)}"}, "", "lnsp", "42"},
        {{"{ALIGN(c)}"}, "", "align", "C"},
        {{"{ALIGN(R)}{ALIGN(X)}"}, "", "align", "R"},
        {{"{|}"}, "", "input", "2"},
        {{"{TABS(L300,R1400:200,C+1800,-500)}"}, "", "tabs", "L300,R1400:200,C+1800,L500"},
        {{"{TABS(L100)}{ADDTABS(R200,C300)}"}, "", "tabs", "L100,R200,C300"},
        {{"{TABS(L100,R200)}{TABS(C50)}"}, "", "tabs", "C50"},
        {{"{BOX1(300,400,1300,600,0,Total)}"},
         "[BOX1:300,400,1300,600,0,Total]",
         "drawn",
         "pen solid 5 #000000 | brush clear #000000 | rect 300,400,1300,600 | " + font10 + "text 747,514 \"Total\""},
        {{"{BOX2(300,400,1300,600,50)}"},
         "[BOX2:300,400,1300,600,50]",
         "drawn",
         "pen solid 5 #000000 | brush clear #000000 | rect 300,400,1300,600 | pen clear 1 #000000 mask | brush "
         "solid #808080 | fill 310,410,1290,590 | pen solid 5 #000000 | brush clear #000000 | rect 310,410,1290,590"},
        {{"{LINE(300,700,2250,700,3)}"}, "[LINE:300,700,2250,700,3]", "drawn",
         "pen solid 3 #000000 | line 300,700 2250,700"},
        {{"{BOXLINESWIDTH(8)}{BOX1(0,0,10,10)}{LINE(0,0,5,5)}"},
         "[BOX1:0,0,10,10][LINE:0,0,5,5]",
         "drawn",
         "pen solid 8 #000000 | brush clear #000000 | rect 0,0,10,10 | line 0,0 5,5"},
        {{"{IF(5)}"}, "", "skip", "1", {{5, "f"}}},
        {{"{IF(5)}"}, "", "skip", "0", {{5, ""}}},
        {{"{IF}"}, "", "skip", "0"},
        {{"{ELSEIF}"}, "", "skip", "1"},
        {{"{IF(5)}{ELSEIF}"}, "", "skip", "0", {{5, "F"}}},
        {{"{IF(5)}{IF(6)}{ENDIF}"}, "", "skip", "1", {{5, "F"}}},
        {{"{ENDIF}"}, "", "skip", "0"},
        {{"{UNITSPERINCH(600)}"}, "", "distances", "upi=600 margins=150,150,150,150 lnsp=25 x=150 y=192 box=2"},
        {{"{UNITSPERINCH(0)}"}, "", "distances", "upi=300 margins=300,300,300,300 lnsp=50 x=300 y=342 box=5"},
        {{"{UNITSPERINCH}"}, "", "distances", "upi=300 margins=300,300,300,300 lnsp=50 x=300 y=342 box=5"},
        {{"{BOXLINESWIDTH(10)}"}, "", "box", "10"},
        {{"{SHADE(300,400,600,500,25)}"}, "[SHADE:300,400,600,500,25]", "drawn",
         "pen clear 1 #000000 mask | brush solid #c0c0c0 | fill 300,400,600,500"},
        {{"{SHADE(0,0,1,1,100)}{SHADE(0,0,1,1,0)}"}, "[SHADE:0,0,1,1,100][SHADE:0,0,1,1,0]", "drawn",
         "pen clear 1 #000000 mask | brush solid #000000 | fill 0,0,1,1 | brush solid #ffffff | fill 0,0,1,1"},
        {{"{JUSTIFY(on)}"}, "", "wrap", "wrap=1 justify=1"},
        {{"{JUSTIFY(ON)}{JUSTIFY(off)}"}, "", "wrap", "wrap=1 justify=0"},
        {{"{XPOS(1500)}"}, "[XPOS:1500]", "drawn", ""},
        {{"A{XPOS(1500)}B"}, "A[XPOS:1500]B", "drawn", font10 + "text 300,342 \"A\" | text 1500,342 \"B\""},
        {{"A{YPOS(+100)}B"}, "A[YPOS:+100]B", "drawn", font10 + "text 300,342 \"A\" | text 321,442 \"B\""},
        {{"{WRAP(ON)}"}, "", "wrap", "wrap=1 justify=0"},
        {{"{JUSTIFY(ON)}{WRAP(no)}"}, "", "wrap", "wrap=0 justify=0"},
        {{"{INDENT(100,+50)}"}, "", "indent", "indent=100,350 x=650"},
        {{"{EOP}"}, "", "eop", "1"},
        {{"p{PAGENUM}"}, "p1", "pages", "abs=1 page=1 offset=0"},
        {{"{NEWPAGE}"}, "[NEWPAGE:]", "pages", "abs=2 page=2 offset=3300"},
        {{"{NEWPAGE(1)}"}, "[NEWPAGE:1]", "pages", "abs=1 page=1 offset=0"},
        {{"{NEWPAGE(2)}"}, "[NEWPAGE:2]", "pages", "abs=2 page=2 offset=3300"},
        {{"{HEADER}a", " b{ENDHEADER}c"}, "c", "recorded", "header=a b footer= recording=none"},
        {{"{HEADER}{FONT(B)}<5>{XPOS(10)}"}, "", "recorded", "header={FONT(B)}<5>{XPOS(10)} footer= recording=header"},
        {{"{FOOTER}{{x<<{NOSUCH(1)}", "\r\n", "{ENDFOOTER}"}, "", "recorded",
         "header= footer={{x<<{{NOSUCH(1)\r\n recording=none"},
        {{"{HEADER}a{ENDHEADER}{CLRHEADER}"}, "", "recorded", "header= footer= recording=none"},
        {{"{FOOTER}a{ENDFOOTER}{CLRFOOTER}"}, "", "recorded", "header= footer= recording=none"},
        {{"{FOOTER}a{ENDHEADER}"}, "", "recorded", "header= footer=a recording=none"},
        {{"{TOTPAGES}"}, "0", "pages", "abs=1 page=1 offset=0"},
        {{"{SETPAGENUM(5)}"}, "", "pages", "abs=1 page=1 offset=0"},
        {{"{LOOP(7)}"}, "", "loop", "level=1 counter=1 condition=7", {{7, "T"}}},
        {{"{LOOP(7)}"}, "", "loop", "level=0 counter=0 condition=", {{7, "F"}}},
        {{"{LOOP(7)}"}, "", "skip", "1", {{7, "F"}}},
        {{"{CUSTOM(4,300,400,600,500,logo)}"}, "[CUSTOM:4,300,400,600,500,logo]", "drawn",
         "custom 4 300,400 300x100 logo"},
        {{"{LEFTMAR(450)}"}, "", "margins", "450,300,300,300"},
        {{"{RIGHTMAR(+10)}"}, "", "margins", "300,300,310,300"},
        {{"abc{FONT(B)}", " {CLRBUF}"}, " ", "slots", "0"},
        {{"{PENSTYLE(dash,blue)}{LINE(0,0,10,10)}"}, "[PENSTYLE:dash,blue][LINE:0,0,10,10]", "drawn",
         "pen dash 1 #0000ff | line 0,0 10,10"},
        {{"{XADJUST(10)}{YADJUST(-20)}A"}, "[XADJUST:10][YADJUST:-20]A", "drawn", font10 + "text 310,322 \"A\""},
        {{"{BRUSH(bdiagonal,$0000FF)}"}, "[BRUSH:bdiagonal,$0000FF]", "brush", "brush bdiagonal #ff0000"},
        {{"{BRUSH(nosuch,green)}"}, "[BRUSH:nosuch,green]", "brush", "brush clear #008000"},
        {{"a{ASCII(66)}c"}, "aBc", "slots", "0"},
        {{"a{ASCII(0)}{ASCII}{ASCII(57344)}c"}, "ac", "slots", "0"},
        {{"{COLUMNS(2,100)}"}, "", "columns", "count=2 width=925 top=300 margins=300,300,1325,300"},
        {{"{COLUMNS(2,100)}{COLUMNS(1)}"}, "", "columns", "none"},
        {{"{NOSUCH(1,2)}x"}, "{NOSUCH(1,2)x", "slots", "0"},
        {{"{FONT B}x"}, "{FONT Bx", "slots", "0"},
    };
    // Each case gets a fresh bench, so no font, slot, loop or page state carries over from the
    // case before.
    for (const CommandCase& c : cases) {
        ReportBench bench;
        bench.answers = c.answers;
        QString customLine;
        // Records the one CUSTOM call as text. When it fires, that text replaces the field value
        // as the effect.
        bench.proc.OnCustom = [&](TReportProcessor&, int id, const QRect& r, const QString& text, TReportCanvas&) {
            customLine = QStringLiteral("custom %1 %2,%3 %4x%5 %6")
                             .arg(id).arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height()).arg(text);
        };
        // The body's input is opened on "abcdef" before the words are fed; the "{|}" case expects
        // the input position to read 2 afterwards.
        TPrintFormat& body = bench.Open(QByteArrayLiteral("abcdef"));
        for (const QString& w : c.words)
            bench.Feed(w);
        // Labels each failure with the words and the checked field, because all cases share one
        // test.
        const QString what = c.words.join(QLatin1String(" ")) + QLatin1String(" -> ") + c.field;
        // The stored line is checked before OutputLine, because drawing the line may consume the
        // stored commands and free their slots.
        EXPECT_EQ(bench.StoredLine(), c.stored) << what.toStdString();
        // Draws the line without advancing, so position fields such as x and y still reflect the
        // commands and not a new line.
        body.OutputLine(false);
        QString effect = Field(bench, c.field);
        if (!customLine.isEmpty())
            effect = customLine;
        EXPECT_EQ(effect, c.effect) << what.toStdString();
    }
}

} // namespace

namespace {

TEST(Words, LiteralsVariablesAndUnknownCommands)
{
    struct Case {
        QByteArray tpl;
        QStringList printed;
    };
    const Case cases[] = {
        {"{{x}", {"{x}"}},
        {"a<<b>", {"a<b>"}},
        {"{NOSUCH(1,2)}", {"{NOSUCH(1,2)"}},
        {"{NOSUCH", {"{NOSUCH"}},
        {"{FONT(B", {}},
        {"x}y>z", {"x}y>z"}},
        // Without a host the value is the id and the first two parameters.
        {"<123:4:5>", {"#123 :4  :5"}},
        // A value is read again as template text: blanks split it, and the
        // "{{" written before a variable in the same word stays literal.
        {"{{<5>", {"{#5 :0  :0"}},
    };
    for (const Case& c : cases) {
        ReportBench bench;
        // With no host callback, a variable prints as "#id" followed by its first two parameters,
        // as the "<123:4:5>" case expects.
        bench.proc.OnVariable = nullptr;
        EXPECT_EQ(bench.Printed(c.tpl), c.printed) << c.tpl.toStdString();
    }
}

// A value is read again as template text, so its commands run and its doubled "<<" prints as "<".
// A value wrapped by LiteralText prints exactly as given.
TEST(Words, ValuesCarryCommandsUnlessMarkedLiteral)
{
    ReportBench bench;
    bench.answers[5] = QStringLiteral("{FONT(B)}Bold<<");
    bench.answers[6] = LiteralText(QStringLiteral("A{B}<C> {FONT(B)}"));
    bench.Run("<5>\r\n<6>");
    const QStringList lines = bench.canvas.Lines();
    // The second line sits at 392, one default line spacing of 50 below the first baseline 342.
    EXPECT_EQ(lines, (QStringList{"font Times New Roman 10 B", "align baseline-left", "text 300,342 \"Bold<\"",
                                  "text 300,392 \"A{B}<C> {FONT(B)}\""}));
}

// A control character typed into a field prints as a blank: a form feed
// starts no page, a tab goes to no tab stop, a line end starts no line.
TEST(Words, ControlCharactersInTypedValuesPrintAsBlanks)
{
    // Each of the 11 control characters, inside a literal value, must give the same recording as
    // 11 blanks. Comparing whole recordings also checks that no page, tab stop or line break
    // happens.
    const QByteArray tpl = "{TABS(L1500)}Title: <6>\r\nnext line";
    QString typed = QStringLiteral("Head");
    for (const char16_t control : {0x0B, 0x0C, 0x1C, 0x1E, 0x09, 0x0D, 0x0A, 0x00, 0x7F, 0x85, 0x9F})
        typed += QChar(control);
    typed += QStringLiteral("of HR");
    ReportBench withControls;
    withControls.answers[6] = LiteralText(typed);
    ReportBench withBlanks;
    withBlanks.answers[6] = LiteralText(QStringLiteral("Head") + QString(11, QLatin1Char(' ')) + QStringLiteral("of HR"));
    EXPECT_EQ(withControls.Run(tpl), withBlanks.Run(tpl));
}

// A host value carrying the stored form of NEWPAGE prints as two U+FFFD characters, and only one
// text is drawn, so no new page begins.
TEST(Words, ReservedCharactersFromHostsAreNoCommands)
{
    ReportBench bench;
    bench.answers[5] = Stored(cmdNEWPAGE, 0) + QStringLiteral("x");
    EXPECT_EQ(bench.Printed("<5>"), QStringList{QStringLiteral("\uFFFD\uFFFDx")});
    EXPECT_EQ(bench.canvas.Lines().filter(QStringLiteral("text")).size(), 1);
}

// GetParam returns the n-th comma-separated parameter, counting from 1, or empty past the end.
// Double quotes protect commas, braces and parentheses, and a doubled quote inside them is one
// quote. A bare "(" or ")" separates parameters ("a(b)c" gives "b"), and a bare "{" is dropped.
// With upper set, the result is upper-cased.
TEST(Parameters, QuotingSeparatorsAndVariables)
{
    struct Case {
        const char* text;
        int n;
        bool upper;
        const char* expected;
    };
    const Case cases[] = {
        {"a,b,c", 2, false, "b"},
        {"a,b,c", 4, false, ""},
        {"\"x,y\",z", 1, false, "x,y"},
        {"\"x,y\",z", 2, false, "z"},
        {"\"say \"\"hi\"\"\"", 1, false, "say \"hi\""},
        {"a(b)c", 2, false, "b"},
        {"\"(a{b})\"", 1, false, "(a{b})"},
        {"a{b", 1, false, "ab"},
        {"Arial Narrow", 1, true, "ARIAL NARROW"},
        {"<800>,x", 1, false, "Times"},
        {"<", 1, false, "<"},
        {"<801>", 1, false, "{B}"},
        {"", 1, false, ""},
    };
    // Variables inside parameters are asked from the host: id 800 is replaced by "Times", and id
    // 801 is marked literal, so its braces survive.
    ReportBench bench;
    bench.answers[800] = QStringLiteral("Times");
    bench.answers[801] = LiteralText(QStringLiteral("{B}"));
    TPrintFormat& f = bench.Open();
    for (const Case& c : cases)
        EXPECT_EQ(f.GetParam(QString::fromLatin1(c.text), c.n, c.upper), QString::fromLatin1(c.expected)) << c.text;
}

TEST(Parameters, NumbersDistancesAndPagePositions)
{
    // Positions and the unprintable edges are set by hand so the numeric reads below have known
    // starting points.
    ReportBench bench;
    TPrintFormat& f = bench.Open();
    f.xPos = 1000;
    f.yPos = 2000;
    f.unprintLeft = 50;
    f.unprintTop = 40;
    f.unitsPerInch = 600; // one unit is half a pixel
    // Parameter slot 0 holds nothing, so the box line width drops from its default to 0.
    f.ExecCommand(cmdBOXLINESWIDTH, 0, 0, true); // an empty slot reads 0
    EXPECT_EQ(f.boxLinesW, 0);
    bench.Feed(QStringLiteral("{BOX1(+100,-100,3,1,\"7x\")}"));
    // The slot comes from the stored command at lineBuf[1]. Traced at 600 units per inch: x1 =
    // 1000 + 50 (100 units) - 50 unprintable = 1000; y1 = 2000 - 50 - 40 = 1910; x2 = 2 (3 units)
    // - 50 = -48; y2 = 1 - 40 = -39; the shade "7x" reads 7.
    const int slot = storedcmd::SlotOf(f.lineBuf[1]);
    // x1, y1 relative; all four page positions (the unprintable edge
    // subtracted); the shade a plain number.
    EXPECT_EQ(f.ReadNumericParams(slot, 1, 5, 4, 1, 4, true), (std::array<int, 10>{1000, 1910, -48, -39, 7}));
    // Not absolute: no subtraction; 1 unit stays at least 1 pixel, 3 is 1.5 and goes to the even 2.
    EXPECT_EQ(f.ReadNumericParams(slot, 3, 2, 2, 1, 0, false), (std::array<int, 10>{2, 1}));
    // Half a pixel per unit: 1 unit is raised to at least 1 pixel, 5 units (2.5) round to the even
    // 2, -1 unit (-0.5) gives 0, and 3 pixels are 6 units.
    EXPECT_EQ(f.UnitsToPixelsX(1), 1);
    EXPECT_EQ(f.UnitsToPixelsX(5), 2);
    EXPECT_EQ(f.UnitsToPixelsX(-1), 0);
    EXPECT_EQ(f.PixelsToUnitsX(3), 6);
}

TEST(Variables, TheHostSeesNameIdParametersLoopsAndPosition)
{
    ReportBench bench;
    bench.answers[7] = QStringLiteral("T");
    // Records every variable the host is asked for. Id 7 answers "F" only from the third loop
    // pass, so the loop body runs twice and the third pass asks 7 once.
    bench.proc.OnVariable = [&](TReportProcessor&, const TVariable& v, QString& ret) {
        bench.asked << v;
        ret = (v.id == 7 && v.loopIdx[0] > 2) ? QStringLiteral("F") : QStringLiteral("T");
    };
    bench.Run("{LOOP(7)}<NB209> <301:2:-5:x:9[1000]> <:1:2:3:4:5:6:7:8:9:10:11>\r\n{ENDLOOP}");
    QStringList seen;
    for (const TVariable& v : bench.asked) {
        QStringList params;
        for (int p : v.i)
            params << QString::number(p);
        seen << QStringLiteral("%1 %2 [%3] info=%4 page=%5 loops=%6:%7 at=%8,%9")
                    .arg(QString::fromLatin1(v.name))
                    .arg(v.id)
                    .arg(params.join(QLatin1Char(',')))
                    .arg(v.info)
                    .arg(v.pageNum)
                    .arg(v.loopLevel)
                    .arg(v.loopIdx[0])
                    .arg(v.xPos)
                    .arg(v.yPos);
    }
    // A name prefix such as "NB" is kept apart from the id 209. A non-numeric parameter "x" reads
    // 0, and "[1000]" becomes info. The position is where the variable is met, with x moving along
    // the line and y changing on the next pass.
    const QStringList expected = {
        " 7 [0,0,0,0,0,0,0,0,0,0] info=0 page=1 loops=1:1 at=300,300",
        "NB 209 [0,0,0,0,0,0,0,0,0,0] info=0 page=1 loops=1:1 at=300,300",
        " 301 [2,-5,0,9,0,0,0,0,0,0] info=1000 page=1 loops=1:1 at=321,300",
        " 0 [1,2,3,4,5,6,7,8,9,11] info=0 page=1 loops=1:1 at=352,300",
        " 7 [0,0,0,0,0,0,0,0,0,0] info=0 page=1 loops=1:2 at=300,392",
        "NB 209 [0,0,0,0,0,0,0,0,0,0] info=0 page=1 loops=1:2 at=300,392",
        " 301 [2,-5,0,9,0,0,0,0,0,0] info=1000 page=1 loops=1:2 at=321,392",
        " 0 [1,2,3,4,5,6,7,8,9,11] info=0 page=1 loops=1:2 at=352,392",
        " 7 [0,0,0,0,0,0,0,0,0,0] info=0 page=1 loops=1:3 at=300,442",
    };
    EXPECT_EQ(seen, expected);
}

struct FlowCase {
    QByteArray tpl;
    QMap<int, QString> answers;
    QStringList printed;
};

// An answer of "F" or "f" skips to ELSEIF or ENDIF. An empty answer counts as true. A literal "F"
// still counts as false.
TEST(Conditions, IfElseifEndifWithHostAnswers)
{
    const QByteArray nested = "{IF(5)}a{IF(6)}b{ELSEIF}c{ENDIF}d{ELSEIF}e{ENDIF}";
    const FlowCase cases[] = {
        {"{IF(5)}yes{ELSEIF}no{ENDIF}", {{5, "T"}}, {"yes"}},
        {"{IF(5)}yes{ELSEIF}no{ENDIF}", {{5, "F"}}, {"no"}},
        {"{IF(5)}yes{ELSEIF}no{ENDIF}", {{5, "f"}}, {"no"}},
        {"{IF(5)}yes{ELSEIF}no{ENDIF}", {{5, ""}}, {"yes"}},
        {"{IF(5)}yes{ELSEIF}no{ENDIF}", {{5, LiteralText("F")}}, {"no"}},
        {nested, {{5, "T"}, {6, "T"}}, {"abd"}},
        {nested, {{5, "T"}, {6, "F"}}, {"acd"}},
        {nested, {{5, "F"}, {6, "T"}}, {"e"}},
        {nested, {{5, "F"}, {6, "F"}}, {"e"}},
        {"{ENDIF}x", {}, {"x"}},
        {"{ELSEIF}x{ENDIF}y", {}, {"y"}},
        {"{IF(5)}x y\r\nz <6>", {{5, "F"}}, {}},
        // A skip begun inside a value covers the rest of its word, which is
        // read again with it, and ends with the value.
        {"{IF(5)}a<6>b{ENDIF}c d", {{5, "T"}, {6, "{IF(7)}"}, {7, "F"}}, {"a d"}},
    };
    // Each flow case runs on a fresh bench with its own answers and compares the printed texts.
    for (const FlowCase& c : cases) {
        ReportBench bench;
        bench.answers = c.answers;
        EXPECT_EQ(bench.Printed(c.tpl), c.printed) << c.tpl.toStdString();
    }
}

TEST(Loops, RepeatWhileTheHostAnswersOtherThanF)
{
    struct Case {
        QByteArray tpl;
        int stopAfter7, stopAfter9;
        QStringList printed;
    };
    const Case cases[] = {
        {"{LOOP(7)}<8>\r\n{ENDLOOP}", 3, 0, {"1.0", "2.0", "3.0"}},
        {"{LOOP(7)}<8>\r\n{ENDLOOP}", 0, 0, {}},
        {"{LOOP(7)}\r\n{LOOP(9)}<8>\r\n{ENDLOOP}\r\n{ENDLOOP}", 2, 2, {"1.1", "1.2", "2.1", "2.2"}},
        {"{LOOP(7)}\r\n{LOOP(9)}<8>\r\n{ENDLOOP}\r\n{ENDLOOP}", 2, 0, {}},
        // Inside a skipped part a loop is skipped as a whole.
        {"{IF(10)}{LOOP(7)}\r\nx\r\n{ENDLOOP}{ELSEIF}y{ENDIF}", 3, 0, {"y"}},
        {"{ENDLOOP}x", 3, 0, {"x"}},
    };
    for (const Case& c : cases) {
        ReportBench bench;
        // The host derives its answers from the loop counters. Id 7 continues the outer loop while
        // its pass number is at most stopAfter7, so 3 prints "1.0", "2.0", "3.0", and 0 prints
        // nothing. Id 8 prints the outer.inner pair, and id 10 is always false.
        bench.proc.OnVariable = [&](TReportProcessor&, const TVariable& v, QString& ret) {
            const int outer = v.loopLevel >= 1 ? v.loopIdx[0] : 0;
            const int inner = v.loopLevel >= 2 ? v.loopIdx[1] : 0;
            if (v.id == 7)
                ret = BoolToTF(outer <= c.stopAfter7);
            else if (v.id == 9)
                ret = BoolToTF(inner <= c.stopAfter9);
            else if (v.id == 8)
                ret = QStringLiteral("%1.%2").arg(outer).arg(inner);
            else if (v.id == 10)
                ret = BoolToTF(false);
        };
        EXPECT_EQ(bench.Printed(c.tpl), c.printed) << c.tpl.toStdString();
    }
}

TEST(Loops, ALoopThatNeverEndsStopsWithAnError)
{
    ReportBench bench;
    // A LOOP without a condition never ends by itself. With the limit set to 50, the 51st pass
    // raises the error, after 51 texts have been drawn.
    bench.proc.MaxLoopPasses = 50;
    try {
        bench.Run("{LOOP}x\r\n{ENDLOOP}");
        FAIL() << "no error";
    } catch (const ETemplateError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The print template repeats a loop more than 50 times."));
    }
    EXPECT_EQ(bench.canvas.Texts().size(), 51);
}

TEST(Loops, ALoopInsideAValueCannotJumpBackIntoIt)
{
    ReportBench bench;
    // The low limit keeps the run short. The loop and its ENDLOOP both sit in one value, and the
    // expected single "v  w" shows the loop body is not repeated.
    bench.proc.MaxLoopPasses = 5;
    bench.answers[8] = QStringLiteral("{LOOP}v {ENDLOOP}");
    EXPECT_EQ(bench.Printed("<8> w"), (QStringList{"v  w"}));
}

// The values of variables are read one after the other from the same
// buffer; a loop begun in one value ends at an ENDLOOP in a later one
// instead of jumping into the later value's text.
TEST(Loops, ALoopBegunInOneValueIsNotClosedInAnother)
{
    // Both values are read from the same buffer in turn, and each prints once.
    ReportBench bench;
    bench.proc.MaxLoopPasses = 5;
    bench.answers[8] = QStringLiteral("{LOOP}first");
    bench.answers[9] = QStringLiteral("second{ENDLOOP} and the rest");
    EXPECT_EQ(bench.Printed("<8>\r\n<9>\r\nlast"), (QStringList{"first", "second and the rest", "last"}));
}

TEST(HeaderFooter, RecordingHoldsTheTemplateTextAndExecutesNothing)
{
    // While a header is being recorded, words are only stored: no host is asked, FONT(B) does not
    // make the font bold, IF sets no skip, and no page is started.
    ReportBench bench;
    TPrintFormat& f = bench.Open();
    const QStringList words = {"{HEADER}{FONT(B)}Title", " <5>", "\t", "{IF(6)}x{ENDIF}", "\r\n", "{ENDHEADER}"};
    for (const QString& w : words)
        bench.Feed(w);
    EXPECT_EQ(bench.Pass().headerBuf.Text(), QStringLiteral("{FONT(B)}Title <5>\t{IF(6)}x{ENDIF}\r\n"));
    EXPECT_TRUE(bench.asked.isEmpty());
    EXPECT_FALSE(bench.canvas.Font().bold);
    EXPECT_EQ(f.skipBlock, 0);
    EXPECT_EQ(f.absPageNum, 0); // nothing started a page
}

TEST(HeaderFooter, ReplayedOnEveryPageWithItsOwnLayout)
{
    ReportBench bench;
    bench.answers[5] = QStringLiteral("X");
    // The header sets its own margins of 100, while the body keeps 300. The form feed starts page
    // 2, and everything there moves down 3300: the header goes from 142 to 3442, and the footer
    // from 3100 to 6400.
    const QStringList texts = bench.RunTexts(
        "{HEADER}{MARGINS(100,100,100,0)}Head <5> {PAGENUM}\r\n{ENDHEADER}{FOOTER}{YPOS(3100)}Foot {PAGENUM}\r\n"
        "{ENDFOOTER}Body\fBody2");
    EXPECT_EQ(texts, (QStringList{"100,142 \"Head X 1\"", "300,342 \"Body\"", "300,3100 \"Foot 1\"",
                                  "100,3442 \"Head X 2\"", "300,3692 \"Body2\"", "300,6400 \"Foot 2\""}));
}

// Each template must run to its end without an exception. The loop limit of 100 keeps the open
// LOOP(1) nesting from running long.
TEST(Mends, NoTemplateCrashesOrHangs)
{
    // The explicit length keeps the embedded NUL bytes, which a C string would cut off at the
    // first.
    const QByteArray nul("a\0b {ASCII(0)}c\0", 16);
    const QByteArray cases[] = {
        "{UNITSPERINCH(0)}{UNITSPERINCH(-5)}{MARGINS(1)}x",
        nul,
        "{NOSUCH}{{{<{<<}}}>>{FONT({B",
        "}{)(<>{}{|}{|}{|}",
        "{ENDLOOP}{ENDLOOP}{ENDIF}{ELSEIF}{ENDIF}",
        "{MARGINS(99999999999999,-99999999999999,1e308,)}{LNSP(99999999999)}a\r\nb\r\nc",
        "{FONT(99999999999999999B)}{FONT(0)}x{COLUMNS(2000000000,5)}y\fz",
        "{TABS(R99999999999:99999999999,C-99999999999)}\ta\tb",
        "{JUSTIFY(ON)}{RIGHTMAR(3000)}a b c d e f",
        "{LOOP(1)}{LOOP(1)}{LOOP(1)}{LOOP(1)}{LOOP(1)}{LOOP(1)}{LOOP(1)}{LOOP(1)}{LOOP(1)}{LOOP(1)}{LOOP(1)}x",
        "{HEADER}{HEADER}{ENDHEADER}{FOOTER}{NEWPAGE}{ENDFOOTER}\f\f{CLRHEADER}{CLRFOOTER}{ENDFOOTER}",
        "{SHADE(0,0,1,1,-99999999999)}{BOX2(1,1,0,0,1,\"unclosed)}",
    };
    for (const QByteArray& tpl : cases) {
        ReportBench bench;
        bench.proc.MaxLoopPasses = 100;
        EXPECT_NO_THROW(bench.Run(tpl)) << tpl.toStdString();
    }
    // A fresh bench is used so the printed texts come only from the NUL template.
    ReportBench nulBench;
    // A NUL byte is an ordinary character (the recording shows it escaped).
    EXPECT_EQ(nulBench.Printed(nul), QStringList{QStringLiteral("a\\x00b c\\x00")});
}

} // namespace
