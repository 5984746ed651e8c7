// The report processor: its events, the operations event handlers use, the
// canvas entry points and page counting; and the page layout rules that
// whole runs show.

#include "reportfixture.h"

#include <gtest/gtest.h>
#include <vector>
#include <stdexcept>

namespace {

// The recording canvas at another resolution.
class DpiCanvas : public TTextRecordingCanvas {
public:
    // Only the reported resolution changes; all else is recorded as on the base canvas.
    explicit DpiCanvas(int dpi) : dpi_(dpi) {}
    int DpiX() const override { return dpi_; }
    int DpiY() const override { return dpi_; }

private:
    int dpi_;
};

TEST(Layout, PagesLinesAndStops)
{
    // Texts read "x,y text": a character is 21 pixels wide, the first baseline is 342 (the 300
    // margin plus 42), and lines are 50 apart.
    struct Case {
        const char* what;
        QByteArray tpl;
        QStringList texts;
    };
    // Pages stack 3300 apart in the recording. b lands at 3300 + 342 + 50 = 3692 because the line
    // end after a break still advances on the new page. d lands only 50 below c, at 7042, because
    // page 3 takes no break.
    const Case cases[] = {
        {"NEWPAGE(3) breaks on pages 1 and 2 only",
         "a{NEWPAGE(3)}\r\nb{NEWPAGE(3)}\r\nc{NEWPAGE(3)}\r\nd",
         {"300,342 \"a\"", "300,3692 \"b\"", "300,6992 \"c\"", "300,7042 \"d\""}},
        {"NEWPAGE(0) always breaks", "a{NEWPAGE(0)}\r\nb", {"300,342 \"a\"", "300,3692 \"b\""}},
        {"a bottom margin of 0 never breaks",
         "{MARGINS(300,300,300,0)}{LNSP(1000)}a\r\nb\r\nc\r\nd",
         {"300,342 \"a\"", "300,1342 \"b\"", "300,2342 \"c\"", "300,3342 \"d\""}},
        {"no empty first line after an automatic break",
         "{MARGINS(300,300,300,2950)}a\r\n\r\nb",
         {"300,342 \"a\"", "300,3642 \"b\""}},
        {"a right stop ends the text at its position", "{TABS(R2000)}\tEnd", {"2237,342 \"End\""}},
        {"XPOS moves when drawn; the wrap test does not see it",
         "{WRAP(ON)}{RIGHTMAR(1950)}Name{XPOS(1500)}Value more",
         {"300,342 \"Name\"", "1500,342 \"Value more\""}},
        {"a word wider than the line gets a line of its own",
         "{WRAP(ON)}{RIGHTMAR(2000)}ab abcdefghijklmnopqrstuvwxyz c",
         {"300,342 \"ab\"", "300,392 \"abcdefghijklmnopqrstuvwxyz\"", "300,442 \"c\""}},
        {"an empty line comes before such a word when it is first",
         "{WRAP(ON)}{RIGHTMAR(2000)}abcdefghijklmnopqrstuvwxyz",
         {"300,392 \"abcdefghijklmnopqrstuvwxyz\""}},
        {"with word wrap off every line end ends the line", "a\r\nb", {"300,342 \"a\"", "300,392 \"b\""}},
        {"with word wrap on a line end is a blank", "{WRAP(ON)}a\r\nb", {"300,342 \"a b\""}},
        {"EOP ends the paragraph at the next line end", "{WRAP(ON)}a{EOP}\r\nb", {"300,342 \"a\"", "300,392 \"b\""}},
        {"a clip width cuts the text after its stop",
         "{TABS(L100:63,L200)}x\tabcdef\ty",
         {"300,342 \"x\"", "400,342 \"abc\"", "500,342 \"y\""}},
        {"relative stops move from where the text is", "{TABS(+100,R+100)}ab\tcd\tef",
         {"300,342 \"ab\"", "442,342 \"cd\"", "542,342 \"ef\""}},
        {"centred and right-aligned lines", "{ALIGN(C)}ab\r\n{ALIGN(R)}ab",
         {"1254,342 \"ab\"", "2208,392 \"ab\""}},
    };
    // Worked positions: R2000 ends "End" at 300 + 2000, so it starts at 2300 - 3 x 21 = 2237. The
    // centred "ab" starts at 300 + (1950 - 42) / 2 = 1254 and the right-aligned one at 2250 - 42 =
    // 2208. L100:63 leaves room for three characters from 400. R+100 ends "ef" 100 past "cd", at
    // 442 + 42 + 100 = 584, so it starts at 542.
    for (const Case& c : cases) {
        ReportBench bench;
        EXPECT_EQ(bench.RunTexts(c.tpl), c.texts) << c.what;
    }
}

// Text before a tab stop that would run into the text of the next stop is
// shortened to end a blank before it, whatever the template: a long company
// name beside the centred date of a footer. A character is 21 pixels wide
// here, a blank 10; the line starts at 300.
TEST(Layout, TextBeforeAStopKeepsClearOfTheNextStopsText)
{
    const QByteArray letters = "abcdefghijklmnopqrstuvwxyz";
    const QByteArray digits = QByteArray("0123456789").repeated(10);
    // "centre" is 126 wide, centred at 1300, so it starts at 1237. Text before it must end a blank
    // earlier, by 1227: 41 letters and the three dots take 44 x 21 = 924 pixels, ending at 1224,
    // and one more letter would pass that point.
    const struct {
        const char* what;
        QByteArray tpl;
        QStringList texts;
    } cases[] = {
        {"before a centred text", "{TABS(C1000,R2000)}" + letters + letters + "\tcentre\tend",
         {"300,342 \"" + letters + "abcdefghijklmno...\"", "1237,342 \"centre\"", "2237,342 \"end\""}},
        {"a centred text before a right-aligned one keeps its centre", "{TABS(C1000,R2000)}a\t" + digits + "\tend",
         {"300,342 \"a\"", "376,342 \"" + digits.left(85) + "...\"", "2237,342 \"end\""}},
        {"before a left stop", "{TABS(L500)}" + letters + "\tx", {"300,342 \"abcdefghijklmnopqrst...\"", "800,342 \"x\""}},
        {"no blank before the dots", "{TABS(L170)}abcd efghijkl\tx", {"300,342 \"abcd...\"", "470,342 \"x\""}},
        {"a text that fits stays whole", "{TABS(C1000,R2000)}" + letters + "\tcentre\tend",
         {"300,342 \"" + letters + "\"", "1237,342 \"centre\"", "2237,342 \"end\""}},
        {"a stop the template sets back over its own text", "{TABS(L500,L100)}abc\tdef\tghi",
         {"300,342 \"abc\"", "800,342 \"def\"", "400,342 \"ghi\""}},
    };
    // The digits keep their centre at 1300 and must end by 2227, so 85 digits and the dots make 88
    // x 21 = 1848 and start at 1300 - 924 = 376. Before L500, 20 letters and the dots (483) end
    // within 790. With L170, "abcd ..." would fit at 157, yet the blank before the dots is
    // dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReportBench bench;
        EXPECT_EQ(bench.RunTexts(c.tpl), c.texts);
    }
}

TEST(Layout, PageNumbersAndInsertedCharactersAddNothingOutsideThePrintRange)
{
    // x of the variable as each run reaches it, one run per start of the print range.
    QList<int> seenX;
    for (uint16_t from : {1, 2}) {
        ReportBench bench;
        bench.proc.OnVariable = [&](TReportProcessor&, const TVariable& v, QString&) { seenX << v.xPos; };
        bench.proc.PrintPageRange = {from, 65535};
        bench.Run("p{PAGENUM}{TOTPAGES}{ASCII(65)} <9>");
    }
    // On the printed page, the page number and inserted characters widen the line before the
    // variable. From page 2 on, nothing is printed, so only the p counts.
    EXPECT_EQ(seenX, (QList<int>{300 + 4 * 21, 300 + 21}));
}

TEST(Events, OrderAndWhatTheHostMayChange)
{
    ReportBench bench;
    QStringList events;
    bench.proc.OnPrePrint = [&](TReportProcessor&, TReportCanvas& c) { events << (&c == &bench.canvas ? "pre" : "?"); };
    bench.proc.OnPostPrint = [&](TReportProcessor&, TReportCanvas&) { events << "post"; };
    bench.proc.OnNewPage = [&](TReportProcessor& p) { events << QStringLiteral("page %1").arg(p.Running() != nullptr); };
    bench.proc.OnNewLine = [&](TReportProcessor&, int& y, int& i1, int& i2, TMargins& m) {
        events << QStringLiteral("line y=%1 indents=%2,%3 margins=%4,%5,%6,%7")
                      .arg(y).arg(i1).arg(i2).arg(m[0]).arg(m[1]).arg(m[2]).arg(m[3]);
        // The handler may move the baseline and change the margins; both changes take effect on
        // the line it was called for.
        y += 100;
        m[0] = 600;
    };
    // The form feed breaks the page inside the line "b"; its advance then
    // comes on the new page.
    EXPECT_EQ(bench.RunTexts("a\r\nb\fc"), (QStringList{"300,342 \"a\"", "600,492 \"b\"", "600,3792 \"c\""}));
    // No line event comes for the first line. b is drawn at the new margin 600 and at 392 + 100,
    // and c at 3300 + 392 + 100. The second event already sees the margin of 600 left by the
    // first, and Running is set during each page event.
    EXPECT_EQ(events, (QStringList{"pre", "page 1", "line y=392 indents=0,0 margins=300,300,300,300",
                                   "page 1", "line y=392 indents=0,0 margins=600,300,300,300", "post"}));
}

TEST(Events, ConversionsAndDrawingForHandlers)
{
    DpiCanvas canvas(600);
    TReportProcessor proc;
    QStringList seen;
    proc.OnVariable = [&](TReportProcessor& p, const TVariable&, QString&) {
        // At 600 dots per inch and 300 units per inch, 1 unit is 2 pixels and 100 units are 200.
        // Both halves are pinned: 3 pixels give 2 units and 1 pixel gives 0.
        p.SetGlobalXAdjust(10);
        seen << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(p.Units2PX(1))
                    .arg(p.Units2PY(100))
                    .arg(p.Px2Units(3))
                    .arg(p.Py2Units(1))
                    .arg(p.GlobalXAdjust());
        // ActualX(100) is 200 plus the XADJUST of 5 units (10) and the global 10 units (20),
        // making 230. ActualY(100) is 200 plus the YADJUST of 7 units (14), making 214. Page sizes
        // stay in units.
        seen << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(p.ActualX(100))
                    .arg(p.ActualY(100))
                    .arg(p.RpcPageWidth())
                    .arg(p.RpcPageHeight())
                    .arg(p.RpcBottomPage());
        // Right alignment places the text's end at x, and the angled write is centred there.
        p.WriteText(QStringLiteral("ab"), 0, 0, QLatin1Char('r'));
        p.WriteTextAngle(QStringLiteral("up"), 0, 0, QLatin1Char('C'), 90);
        p.SetGlobalXAdjust(0);
    };
    QBuffer stream;
    stream.setData("{XADJUST(5)}x{YADJUST(7)}\r\n<1>");
    stream.open(QIODevice::ReadOnly);
    proc.InitProperties(QString(), QString(), true, false, &stream);
    proc.PreviewReport(canvas, 0, 0, 5100, 6600, TPrintDestination::pdOther);
    // 600 dots per inch, 300 units per inch: a unit is two pixels.
    EXPECT_EQ(seen, (QStringList{"2 200 2 0 10", "230 214 2550 3300 3300"}));
    // At x 0: XADJUST 5 units and the global 10 units, 30 pixels; the text
    // 42 wide ends there. At y 0: YADJUST 7 units, 14 pixels.
    EXPECT_EQ(canvas.Lines().mid(3), (QStringList{"text -12,14 \"ab\"", "font Times New Roman 10 angle 900",
                                                  "align baseline-center", "text 30,14 \"up\""}));
    // The angled write leaves the canvas font and alignment as they were before it.
    EXPECT_EQ(canvas.Font().escapement, 0);
    EXPECT_EQ(canvas.TextAlign(), TTextAlign::BaselineLeft);
    // Once the run has ended, the conversions raise instead of answering.
    EXPECT_THROW(proc.Units2PX(1), std::logic_error);
}

TEST(Events, TheLineBeingAssembledAndWhichInterpreterHasIt)
{
    ReportBench bench;
    QStringList seen;
    bench.proc.OnVariable = [&](TReportProcessor& p, const TVariable&, QString&) {
        TGetLineBufType type = TGetLineBufType::glbBody;
        // type is in and out: the call sets it to the interpreter that holds the line, 0 for the
        // body and 1 for the header.
        const QString line = p.GetLineBuf(type);
        int x = 0, y = 0;
        p.GetXYPos(x, y, type);
        seen << QStringLiteral("%1 %2 %3").arg(int(type)).arg(line).arg(x);
    };
    bench.Run("{HEADER}head <1>\r\n{ENDHEADER}body <2>");
    // The body's variable is asked first. In both lines x is 300 + 4 x 21 = 384.
    EXPECT_EQ(seen, (QStringList{"0 body 384", "1 head 384"}));
}

TEST(Canvas, LetterPagesAtTheCanvasResolutionAndPageCounts)
{
    DpiCanvas screen(96);
    ReportBench bench;
    int w = 0, h = 0;
    bench.proc.GetCanvasWidthHeight(screen, w, h, TPrintDestination::pdOther);
    // A letter page of 8.5 x 11 inches at 96 dots per inch is 816 x 1056; landscape swaps them. A
    // printer destination raises instead.
    EXPECT_EQ(QSize(w, h), QSize(816, 1056));
    bench.proc.Orientation = TPrinterOrientation::poLandscape;
    bench.proc.GetCanvasWidthHeight(screen, w, h, TPrintDestination::pdPDF);
    EXPECT_EQ(QSize(w, h), QSize(1056, 816));
    EXPECT_THROW(bench.proc.GetCanvasWidthHeight(screen, w, h, TPrintDestination::pdPrinter), std::logic_error);

    QBuffer stream;
    stream.setData("a\fb\fc");
    stream.open(QIODevice::ReadOnly);
    bench.proc.InitProperties(QString(), QString(), true, false, &stream);
    // Counting draws none of the template, only a font, an alignment and one blank at the page's
    // width. That width is 3300 here because the orientation is still landscape, and the portrait
    // run below puts the blank at 2550.
    EXPECT_EQ(bench.proc.TotalPagesFuncCanvas(bench.canvas, TPrintDestination::pdOther), 3);
    EXPECT_EQ(bench.canvas.Lines(), QStringList{"font Times New Roman 10"} + QStringList{"align top-left"} +
                                        QStringList{"text 3300,1 \" \""});
    EXPECT_EQ(bench.proc.PrintPageRange, TPrintPageRange()) << "a count leaves the pages to draw alone";

    bench.canvas.Clear();
    bench.proc.Orientation = TPrinterOrientation::poPortrait;
    bench.proc.PrintToCanvas(bench.canvas, TPrintDestination::pdOther);
    EXPECT_EQ(bench.canvas.Texts(), (QStringList{"2550,1 \" \"", "300,342 \"a\"", "300,3692 \"b\"", "300,6992 \"c\""}));
}

TEST(Canvas, CountingFirstGivesTheTotalAndAlwaysRestoresTheRange)
{
    ReportBench bench;
    bench.proc.CalcTotalPages = true;
    EXPECT_EQ(bench.Printed("{TOTPAGES}\fx"), (QStringList{"2", "x"}));

    // The loop never ends, so it passes the limit of 10 passes and raises. The range 2 to 7 must
    // come back unchanged even though the run ended in an exception.
    bench.proc.MaxLoopPasses = 10;
    bench.proc.PrintPageRange = {2, 7};
    EXPECT_THROW(bench.Run("{LOOP}x\r\n{ENDLOOP}"), ETemplateError);
    EXPECT_EQ(bench.proc.PrintPageRange, (TPrintPageRange{2, 7}));
}

// The range of a document whose pages are numbered on from pages printed
// before it: the same pages by their printed numbers.
TEST(PrintRange, ForADocumentNumberedOnFromEarlierPages)
{
    const struct {
        uint16_t from, to;
        int pagesBefore;
        std::vector<int> inRange; // of its pages 1 to 4
    } cases[] = {
        {1, 65535, 3, {1, 2, 3, 4}},
        {2, 3, 0, {2, 3}},
        {2, 3, 1, {1, 2}},
        {2, 3, 2, {1}},
        {2, 3, 3, {}},
        {5, 9, 2, {3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "-" << c.to << " after " << c.pagesBefore);
        // After shifts the range back by the pages printed before. After 2 pages, 5 to 9 holds
        // this document's pages 3 and 4. After 3 pages, 2 to 3 holds none.
        const TPrintPageRange numberedOn = TPrintPageRange{c.from, c.to}.After(c.pagesBefore);
        std::vector<int> inRange;
        for (int page = 1; page <= 4; ++page)
            if (numberedOn.Holds(page))
                inRange.push_back(page);
        EXPECT_EQ(inRange, c.inRange);
        // HoldsAnyOf(n) tells whether any of pages 1 to n is in the range, so it must agree with
        // the page-by-page list.
        EXPECT_EQ(numberedOn.HoldsAnyOf(4), !c.inRange.empty());
    }
}

// The pages a print command chose, of those a caller draws (the preview's
// page): the pages in both.
TEST(PrintRange, OfThosePagesTheOnesInBoth)
{
    const struct {
        TPrintPageRange chosen, drawn;
        std::vector<int> inRange; // of pages 1 to 6
    } cases[] = {
        {{1, 65535}, {1, 65535}, {1, 2, 3, 4, 5, 6}},
        {{2, 5}, {1, 65535}, {2, 3, 4, 5}},
        {{1, 65535}, {3, 3}, {3}},
        {{2, 5}, {4, 9}, {4, 5}},
        {{2, 3}, {5, 5}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chosen.From << "-" << c.chosen.To << " of " << c.drawn.From << "-"
                                        << c.drawn.To);
        // Within gives the pages in both ranges. 2 to 5 within 4 to 9 is 4 to 5, and two ranges
        // that do not meet hold no page.
        const TPrintPageRange both = c.chosen.Within(c.drawn);
        // The result must not depend on which range is asked for its part of the other.
        EXPECT_EQ(both, c.drawn.Within(c.chosen));
        std::vector<int> inRange;
        for (int page = 1; page <= 6; ++page)
            if (both.Holds(page))
                inRange.push_back(page);
        EXPECT_EQ(inRange, c.inRange);
        EXPECT_EQ(both.HoldsAnyOf(6), !c.inRange.empty());
    }
}

} // namespace
