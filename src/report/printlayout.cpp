// Page layout: placing words in lines, drawing lines, page and column
// breaks, and the replay of page headers and footers.

#include "report/printformat.h"

#include "report/pfreport.h"
#include "report/printformatlimits.h"
#include "report/reportprocessor.h"
#include "report/templatebuffer.h"

#include <algorithm>

using namespace printlimits;

// ---------------------------------------------------------------- columns

TPFColumns::TPFColumns(TPrintFormat& owner, int colCount, int colSpace)
    : Margins(owner.margins), ColCount(colCount), ColSpace(colSpace), Owner(owner)
{
    const qint64 free = qint64(owner.PageWidth()) - owner.margins[0] - owner.margins[2] - colSpace;
    ColWidth = HalfEven(double(free) / colCount);
    ColTop = owner.yPos;
    NewColumn();
}

// Margins was copied from the owner's margins before the first NewColumn changed them, so
// destroying the columns (also through Columns.reset) brings back the page's own margins.
TPFColumns::~TPFColumns() { Owner.margins = Margins; }

bool TPFColumns::NewColumn()
{
    // When every column of the page is used, the index wraps to 0 and false tells NewPage to turn
    // a real page; the first column of that next page is then laid out here already.
    bool result = true;
    if (ColIdx >= ColCount) {
        ColIdx = 0;
        ++PageCount;
        result = false;
    }
    // Example: saved left margin 300, ColWidth 850, ColSpace 100; column index 1 starts at 300 +
    // 950 = 1250, and on a page 2400 wide the right margin becomes 2400 - 1250 - 850 = 300.
    const qint64 left = Margins[0] + (qint64(ColWidth) + ColSpace) * ColIdx;
    Owner.margins[0] = int(std::clamp(left, -kMaxCoord, kMaxCoord));
    Owner.margins[2] = int(std::clamp(qint64(Owner.PageWidth()) - Owner.margins[0] - ColWidth, -kMaxCoord, kMaxCoord));
    // Once a page has been turned, columns begin at the saved top margin instead of the height at
    // which the columns were started.
    if (PageCount > 0)
        ColTop = Margins[1];
    Owner.yPos = ColTop;
    Owner.margins[1] = ColTop;
    // Incremented after the margins are set, so ColIdx counts the columns already used on the
    // page.
    ++ColIdx;
    Owner.xPos = Owner.StartLineX();
    return result;
}

void TPrintFormat::StartColumns(int slot)
{
    // The count and spacing are read unconverted; only the spacing is turned into pixels below.
    // Resetting first restores the margins, so a count below 2 simply ends any columns.
    const auto v = ReadNumericParams(slot, 1, 2, 0, 0, 0, false);
    Columns.reset();
    if (v[0] < 2)
        return;
    Columns = std::make_unique<TPFColumns>(*this, v[0], UnitsToPixelsX(v[1]));
}

// ---------------------------------------------------------------- layout

int TPrintFormat::StartLineX() const
{
    // The first line of a paragraph (paraLine 1) takes indent[1]; every later line takes
    // indent[0].
    return Clamp(qint64(margins[0]) + (paraLine == 1 ? indent[1] : indent[0]));
}

void TPrintFormat::ClearLine()
{
    lineBuf.clear();
    xPos = StartLineX();
    curSegSize = 0;
    tabPos = 0;
}

// Stored commands are two characters, a mark and a slot. Font commands among them are executed,
// which leaves the canvas in the last font met. Example: "abc" at 10 pixels each with limit 25
// stops at c, so *fits is 2.
int TPrintFormat::MeasureText(QStringView text, int limit, int* fits)
{
    qint64 width = 0;
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (storedcmd::IsMark(c)) {
            const int code = storedcmd::CodeOf(c);
            const int slot = i + 1 < text.size() ? storedcmd::SlotOf(text[i + 1]) : 0;
            if (code == cmdFONTNAME || code == cmdFONT)
                ExecCommand(code, slot, i, false);
            ++i;
            count = i + 1;
            continue;
        }
        // TABs have no width of their own; the stops place the text.
        if (c == QLatin1Char('\t')) {
            count = i + 1;
            continue;
        }
        const int cw = canvas_->CharWidth(c);
        if (limit >= 0 && width + cw > limit)
            break;
        width += cw;
        count = i + 1;
    }
    if (fits)
        *fits = count;
    return Clamp(width);
}

namespace {

// A space or TAB counts as visible; only mark-and-slot pairs are skipped.
bool HasVisibleChar(const QString& line)
{
    for (int i = 0; i < line.size(); ++i) {
        if (storedcmd::IsMark(line[i])) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

} // namespace

void TPrintFormat::AddWord(const QString& wordIn)
{
    if (wordIn.isEmpty())
        return;
    QString word = wordIn;
    const bool formFeed = word == QLatin1String("\f");
    const bool lineEnd = word == QLatin1String("\r\n");
    // A line end right after another one, with no word read between them,
    // is an empty template line, which ends the paragraph even with word
    // wrap on.
    const bool emptyLine = lineEnd && lastWordLineEnd_;
    lastWordLineEnd_ = lineEnd;
    // A paragraph ends at a form feed, or at a line end when word wrap is off, an end-of-paragraph
    // is pending, nothing is buffered, or the template line was empty. The last line is never
    // justified, and paraLine 1 gives the next line the first-line indent.
    if (formFeed || (lineEnd && (!wordWrap || eop || lineBuf.isEmpty() || emptyLine))) {
        if (formFeed)
            lineBuf.append(QLatin1Char('\f'));
        const bool saved = justify;
        justify = false;
        OutputLine(true);
        justify = saved;
        paraLine = 1;
        eop = false;
        xPos = StartLineX();
        return;
    }
    if (word == QLatin1String("\t")) {
        // The nth TAB uses tabs[n-1]; the width of the text since the previous TAB is stored in
        // the previous stop, for centring and right alignment.
        tabPos = std::min(tabPos + 1, kTabCount);
        if (tabPos > 1)
            tabs[tabPos - 2].segWidth = curSegSize;
        const TTabStop& stop = tabs[tabPos - 1];
        // Only left stops move x while measuring: a relative stop adds its distance, and an
        // absolute one never moves x back.
        if (stop.align == QLatin1Char('L')) {
            if (stop.relative)
                xPos = Clamp(qint64(xPos) + stop.position);
            else
                xPos = std::max(xPos, Clamp(qint64(margins[0]) + stop.position));
        }
        lineBuf.append(QLatin1Char('\t'));
        curSegSize = 0;
        return;
    }
    // With word wrap on, a line end inside a paragraph joins the words with a blank, unless
    // nothing visible has been buffered yet.
    if (lineEnd) {
        if (!HasVisibleChar(lineBuf))
            return;
        word = QStringLiteral(" ");
    }
    qint64 w = MeasureText(word);
    const qint64 right = qint64(PageWidth()) - margins[2];
    // Trailing blanks are dropped, then the room left is spread over the remaining blanks.
    // Example: right edge 2000, xPos 1900, 4 blanks of 20 pixels gives spaceSize 100 / 4 + 20 =
    // 45. The minimum of 1 avoids a division by zero.
    if (wordWrap && xPos + w > right) {
        const int blank = BlankWidth();
        while (lineBuf.endsWith(QLatin1Char(' '))) {
            lineBuf.chop(1);
            xPos = Clamp(qint64(xPos) - blank);
        }
        const qint64 blanks = std::max<qint64>(1, lineBuf.count(QLatin1Char(' ')));
        spaceSize = double(right - xPos) / double(blanks) + blank;
        OutputLine(true);
        // Blanks that would start the new line are dropped, and their width is taken off the word.
        while (word.startsWith(QLatin1Char(' '))) {
            word.remove(0, 1);
            w -= blank;
        }
        ++paraLine;
        xPos = StartLineX();
    }
    lineBuf.append(word);
    curSegSize = Clamp(curSegSize + w);
    xPos = Clamp(xPos + w);
}

QString TPrintFormat::CutToWidth(const QString& segment, int width, const QString& ending)
{
    // Measuring executes the font commands in the text, so the canvas font is saved here and
    // restored after the measure.
    const TReportFont font = canvas_->Font();
    const int endingWidth = ending.isEmpty() ? 0 : MeasureText(ending);
    // The ending is used only if it fits. Example: width 100 with a 15-pixel "..." keeps the
    // characters within 85 pixels, trims blanks and appends "...".
    const bool ended = endingWidth > 0 && endingWidth <= width;
    int fits = 0;
    MeasureText(segment, ended ? width - endingWidth : width, &fits);
    canvas_->SetFont(font);
    QString kept = segment.left(fits);
    if (ended) {
        while (kept.endsWith(QLatin1Char(' ')))
            kept.chop(1);
        kept += ending;
    }
    // The characters past the width go; stored commands among them stay,
    // so the fonts that follow are what the template says.
    for (int k = fits; k < segment.size(); ++k)
        if (storedcmd::IsMark(segment[k])) {
            kept += segment.mid(k, 2);
            ++k;
        }
    return kept;
}

qint64 TPrintFormat::StopX(const TTabStop& stop, qint64 x) const
{
    const qint64 lm = margins[0];
    // A centred stop ignores relative and centres the text on the margin plus position. Example:
    // margin 300, position 600, text 200 wide starts at 800.
    if (stop.align == QLatin1Char('C'))
        return lm + stop.position - stop.segWidth / 2;
    if (stop.align == QLatin1Char('R'))
        return (stop.relative ? x : lm) + stop.position - stop.segWidth;
    return (stop.relative ? x : lm) + stop.position;
}

namespace {

// The end of the line's text that begins at From: its next TAB, or the end.
qsizetype SegmentEnd(const QString& line, qsizetype from)
{
    const qsizetype tab = line.indexOf(QLatin1Char('\t'), from);
    return tab < 0 ? line.size() : tab;
}

} // namespace

void TPrintFormat::SettleTabSegments()
{
    // In a line aligned otherwise, stops that are not relative do not move
    // the text, so nothing can run into a stop's text.
    const bool keepApart = align == QLatin1Char('L') && !justify && !lineBuf.contains(QLatin1Char('\f'));
    // Only the stops reached by this line's TABs are considered for clipping.
    const auto stopsUsed = tabs.begin() + std::clamp(tabPos, 0, kTabCount);
    const bool clips = std::any_of(tabs.begin(), stopsUsed, [](const TTabStop& stop) { return stop.clipWidth > 0; });
    if (!lineBuf.contains(QLatin1Char('\t')) || (!keepApart && !clips))
        return;
    const TReportFont lineFont = canvas_->Font();
    const int blank = BlankWidth();
    QVarLengthArray<TTabSegment, 8> segments;
    qsizetype from = 0;
    // Segment 0 is the text before the first TAB and has no stop.
    for (int tabN = 0;; tabN = std::min(tabN + 1, kTabCount)) {
        TTabStop* stop = tabN > 0 ? &tabs[tabN - 1] : nullptr;
        const TReportFont font = canvas_->Font();
        // A clip applies only where the stop places the text (left alignment or a relative stop),
        // and only when the text is wider than the clip.
        const bool clipped = stop && (align == QLatin1Char('L') || stop->relative) && stop->clipWidth > 0 &&
                             stop->clipWidth < stop->segWidth;
        if (clipped) {
            const qsizetype end = SegmentEnd(lineBuf, from);
            lineBuf.replace(from, end - from, CutToWidth(lineBuf.mid(from, end - from), stop->clipWidth, {}));
        }
        const qsizetype to = SegmentEnd(lineBuf, from);
        // Measuring executes the segment's font commands: the next segment
        // is measured in the font it is drawn in.
        const int width = MeasureText(QStringView(lineBuf).mid(from, to - from));
        if (clipped)
            stop->segWidth = width;
        // The font is the one taken before measuring, so it is the font the segment starts in.
        segments.push_back({from, to, font, width, stop});
        if (to >= lineBuf.size())
            break;
        from = to + 1;
    }
    if (keepApart)
        KeepTabSegmentsApart(segments, blank);
    // Measuring changed the canvas font, so the line's font is put back for OutputLine.
    if (!(canvas_->Font() == lineFont))
        canvas_->SetFont(lineFont);
}

void TPrintFormat::KeepTabSegmentsApart(QVarLengthArray<TTabSegment, 8>& segments, int gap)
{
    // Where each text starts as drawn, the line starting at x.
    QVarLengthArray<qint64, 8> starts(segments.size());
    // Starts are computed just as OutputLine will place the segments.
    qint64 x = xPos;
    for (qsizetype k = 0; k < segments.size(); ++k) {
        starts[k] = segments[k].stop ? StopX(*segments[k].stop, x) : x;
        x = starts[k] + segments[k].width;
    }
    // From the right: a centred text that is shortened stands clear of more
    // of the text before it.
    for (qsizetype k = segments.size() - 1; k-- > 0;) {
        TTabSegment& segment = segments[k];
        const TTabStop& next = *segments[k + 1].stop;
        // A relative stop follows the text before it.
        if (next.relative && next.align != QLatin1Char('C'))
            continue;
        const qint64 limit = starts[k + 1] - gap;
        if (starts[k] + segment.width <= limit)
            continue;
        const bool centred = segment.stop && segment.stop->align == QLatin1Char('C');
        const qint64 centre = centred ? qint64(margins[0]) + segment.stop->position : 0;
        // A text that ends at its stop cannot be shortened away from the next
        // one, and a text the next one starts before on purpose is left alone.
        if ((segment.stop && segment.stop->align == QLatin1Char('R')) || limit <= (centred ? centre : starts[k]))
            continue;
        const qint64 room = centred ? 2 * (limit - centre) : limit - starts[k];
        canvas_->SetFont(segment.font);
        const QString shortened = CutToWidth(lineBuf.mid(segment.from, segment.to - segment.from),
                                             int(std::min<qint64>(room, segment.width)), QStringLiteral("..."));
        lineBuf.replace(segment.from, segment.to - segment.from, shortened);
        segment.width = MeasureText(shortened);
        if (segment.stop) {
            segment.stop->segWidth = segment.width;
            // The shortened text starts elsewhere for centred stops, and that new start is the
            // limit for the segment before it.
            starts[k] = StopX(*segment.stop, starts[k]);
        }
    }
}

void TPrintFormat::OutputLine(bool advance)
{
    // The page is started before drawing, but the measured end of the line is kept because the
    // alignment below needs it.
    StartPageKeepingLine();
    const TReportFont measured = canvas_->Font();
    // Measuring executed the line's font commands, so drawing starts again from the font that was
    // in force at the line's start.
    canvas_->SetFont(saveFont);
    const bool wasEmpty = lineBuf.isEmpty();
    if (tabPos > 0)
        tabs[tabPos - 1].segWidth = curSegSize;

    const qint64 pageRight = qint64(PageWidth()) - margins[2];
    // xPos holds the measured end. Centring: margin 300, right edge 2100, end 1500 gives a start
    // of 300 + 300 = 600. Right alignment starts the line at right edge minus its width.
    if (align == QLatin1Char('C'))
        xPos = Clamp(margins[0] + (pageRight - xPos) / 2);
    else if (align == QLatin1Char('R'))
        xPos = Clamp(pageRight + margins[0] - xPos);
    else
        xPos = StartLineX();
    // Settling may rewrite lineBuf, so it must happen before the drawing loop.
    SettleTabSegments();

    QString run;
    double accumulator = 0;
    int tabN = 0;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        // Outside the print range nothing is drawn, but x still advances, so positions agree with
        // those of pages that are printed.
        if (InRange()) {
            if (canvas_->TextAlign() != TTextAlign::BaselineLeft)
                canvas_->SetTextAlign(TTextAlign::BaselineLeft);
            canvas_->TextOut(DrawX(xPos), DrawY(yPos), run);
        }
        qint64 width = 0;
        for (QChar c : run)
            width += canvas_->CharWidth(c);
        xPos = Clamp(xPos + width);
        run.clear();
    };

    for (int i = 0; i < lineBuf.size(); ++i) {
        const QChar c = lineBuf[i];
        if (storedcmd::IsMark(c)) {
            flush();
            const int slot = i + 1 < lineBuf.size() ? storedcmd::SlotOf(lineBuf[i + 1]) : 0;
            // Stored commands are executed as they are reached, so font changes take effect in the
            // middle of the line.
            ExecCommand(storedcmd::CodeOf(c), slot, i, true);
            ++i;
            continue;
        }
        if (c == QLatin1Char('\t')) {
            flush();
            tabN = std::min(tabN + 1, kTabCount);
            const TTabStop& stop = tabs[tabN - 1];
            // The same rule as in SettleTabSegments: stops move text only in left-aligned lines or
            // when relative.
            if (align == QLatin1Char('L') || stop.relative)
                xPos = Clamp(StopX(stop, xPos));
            continue;
        }
        if (c == QLatin1Char('\f')) {
            flush();
            NewPage(false);
            continue;
        }
        // Fractions of spaceSize are carried over so the rounding does not drift. Example: with
        // 45.5 the blanks get 45, then 46.
        if (c == QLatin1Char(' ') && justify) {
            flush();
            accumulator += spaceSize;
            const int whole = int(accumulator);
            xPos = Clamp(qint64(xPos) + whole);
            accumulator -= whole;
            continue;
        }
        run.append(c);
    }
    flush();

    // A blank line right after an automatic page break does not move down the new page.
    if (advance && !(wasEmpty && skipBlankLine)) {
        yPos = Clamp(qint64(yPos) + lnsp);
        FireNewLine();
    }
    skipBlankLine = false;
    // A bottom margin of 0 disables automatic breaks. NewPage(true) may only move to the next
    // column.
    if (margins[3] > 0 && yPos > qint64(PageHeight()) - margins[3]) {
        NewPage(true);
        skipBlankLine = true;
    }
    ClearLine();
    // The font reached at the line's end starts the next line, while the next words are measured
    // in the measuring font.
    saveFont = canvas_->Font();
    canvas_->SetFont(measured);
}

void TPrintFormat::FireNewLine()
{
    TReportProcessor& owner = report_.Owner();
    if (!owner.OnNewLine)
        return;
    // The handler works in template units; values are converted back only when it changed them, so
    // unchanged ones pick up no rounding.
    const int y0 = PixelsToUnitsY(yPos);
    const int i10 = PixelsToUnitsX(indent[0]);
    const int i20 = PixelsToUnitsX(indent[1]);
    const TMargins m0{PixelsToUnitsX(margins[0]), PixelsToUnitsY(margins[1]), PixelsToUnitsX(margins[2]),
                      PixelsToUnitsY(margins[3])};
    int y = y0, i1 = i10, i2 = i20;
    TMargins m = m0;
    owner.OnNewLine(owner, y, i1, i2, m);
    if (y != y0)
        yPos = UnitsToPixelsY(y);
    if (i1 != i10 || i2 != i20)
        indent = {UnitsToPixelsX(i1), UnitsToPixelsX(i2)};
    if (m != m0)
        margins = {UnitsToPixelsX(m[0]), UnitsToPixelsY(m[1]), UnitsToPixelsX(m[2]), UnitsToPixelsY(m[3])};
}

void TPrintFormat::NewPage(bool columnBreak)
{
    // Only the body turns pages. A column break first tries the next column, then the footer is
    // replayed before the page turns and the header after it.
    if (role_ == TRole::Body && absPageNum > 0) {
        if (columnBreak && Columns && Columns->NewColumn())
            return;
        PrintFooter();
        TReportProcessor& owner = report_.Owner();
        if (owner.OnNewPage)
            owner.OnNewPage(owner);
        // Past the range's end, or outside the range, the page number still counts but no device
        // page is begun.
        if (InRange() && pageNum < report_.PrintPageRange.To) {
            DeviceNewPage();
            ++pageNum;
            PageChanged();
        } else {
            ++pageNum;
        }
        PrintHeader();
    }
    ++absPageNum;
    const TReportFontMetrics m = canvas_->Metrics();
    // The first baseline lies one cell height, less the internal leading, below the top margin, or
    // at the column top when columns are active.
    yPos = Columns ? Columns->ColTop : Clamp(qint64(margins[1]) + m.cellHeight() - m.internalLeading);
    xPos = StartLineX();
}

void TPrintFormat::EnsurePageStarted()
{
    if (absPageNum != 0)
        return;
    // The header of the first page is replayed only when the print range starts at page 1.
    if (role_ == TRole::Body && report_.PrintPageRange.From == 1)
        PrintHeader();
    if (absPageNum == 0)
        NewPage(false);
}

// Starting the first page moves x to a line start. The line under way keeps
// the end it reached while it was measured: its alignment needs it, and a
// font command that starts the page in a later word of the line must not
// lose the words measured before it.
void TPrintFormat::StartPageKeepingLine()
{
    const int measuredX = xPos;
    EnsurePageStarted();
    xPos = measuredX;
}

void TPrintFormat::PrintHeader()
{
    // Header and footer interpreters never replay, so replays do not nest.
    if (role_ == TRole::Body)
        report_.RunHeaderFooter(report_.Header(), report_.headerBuf, true);
}

void TPrintFormat::PrintFooter()
{
    if (role_ == TRole::Body)
        report_.RunHeaderFooter(report_.Footer(), report_.footerBuf, false);
}
