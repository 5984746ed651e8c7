// The template language: how words split into text, commands and variables,
// each command's stored form and effect, conditions, loops, and the
// recording of headers and footers. All on the 300 dots-per-inch recording
// canvas, where one template unit is one pixel.

#include "reportfixture.h"

#include "foundation/textformat.h"
#include "report/templatebuffer.h"

#include <gtest/gtest.h>

namespace {

QString Join(std::initializer_list<int> values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

QString TabsText(const TPrintFormat& f)
{
    QStringList parts;
    for (const TTabStop& t : f.tabs) {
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
        return QStringLiteral("abs=%1 page=%2 offset=%3").arg(f.absPageNum).arg(f.pageNum).arg(RunningPageOffset);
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
    return QStringLiteral("?") + name;
}

struct CommandCase {
    QStringList words;      // fed to the body one by one
    QString stored;         // the line after them, stored commands as [NAME:parameters]
    QString field;          // what the command changed, after the line is drawn without advance
    QString effect;
    QMap<int, QString> answers = {};
};

TEST(Commands, ParsingStoredFormAndEffect)
{
    const QString font10 = QStringLiteral("font Times New Roman 10 | align baseline-left | ");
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
    for (const CommandCase& c : cases) {
        ReportBench bench;
        bench.answers = c.answers;
        QString customLine;
        bench.proc.OnCustom = [&](TReportProcessor&, int id, const QRect& r, const QString& text, TReportCanvas&) {
            customLine = QStringLiteral("custom %1 %2,%3 %4x%5 %6")
                             .arg(id).arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height()).arg(text);
        };
        TPrintFormat& body = bench.Open(QByteArrayLiteral("abcdef"));
        for (const QString& w : c.words)
            bench.Feed(w);
        const QString what = c.words.join(QLatin1String(" ")) + QLatin1String(" -> ") + c.field;
        EXPECT_EQ(bench.StoredLine(), c.stored) << what.toStdString();
        body.OutputLine(false);
        QString effect = Field(bench, c.field);
        if (!customLine.isEmpty())
            effect = customLine;
        EXPECT_EQ(effect, c.effect) << what.toStdString();
    }
}

} // namespace
