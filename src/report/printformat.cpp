// The template interpreter: reading words, commands and their parameters,
// variables, conditions and loops.

#include "report/printformat.h"

#include "foundation/textformat.h"
#include "report/pfreport.h"
#include "report/printformatlimits.h"
#include "report/reportprocessor.h"
#include "report/templatebuffer.h"

#include <algorithm>
#include <cmath>

using namespace printlimits;

namespace {

// The position of each entry is the command code that FindCommand returns and ExecCommand switches
// on. The flags tell whether ParseCommand executes the command at once or stores it in the word,
// and whether ExecCommand skips it outside the print range.
const TCommandInfo kCommands[storedcmd::kCommandCount] = {
    {"FONTNAME", false, false}, {"FONT", false, false},      {"MARGINS", true, false},   {"LNSP", true, false},
    {"ALIGN", true, false},     {"|", true, false},          {"TABS", true, false},      {"BOX1", false, true},
    {"BOX2", false, true},      {"LINE", false, true},       {"IF", true, false},        {"ELSEIF", true, false},
    {"ENDIF", true, false},     {"UNITSPERINCH", true, false}, {"BOXLINESWIDTH", true, false},
    {"SHADE", false, true},     {"JUSTIFY", true, false},    {"XPOS", false, false},     {"YPOS", false, false},
    {"WRAP", true, false},      {"INDENT", true, false},     {"EOP", true, false},       {"PAGENUM", true, true},
    {"NEWPAGE", false, false},  {"HEADER", true, false},     {"ENDHEADER", true, false}, {"FOOTER", true, false},
    {"ENDFOOTER", true, false}, {"CLRHEADER", true, false},  {"CLRFOOTER", true, false}, {"TOTPAGES", true, true},
    {"SETPAGENUM", true, false}, {"LOOP", true, false},      {"ENDLOOP", true, false},   {"ADDTABS", true, false},
    {"CUSTOM", false, true},    {"LEFTMAR", true, false},    {"RIGHTMAR", true, false},  {"CLRBUF", true, false},
    {"PENSTYLE", false, false}, {"XADJUST", false, false},   {"YADJUST", false, false},  {"BRUSH", false, false},
    {"ASCII", true, true},      {"COLUMNS", true, false},
};


// Text the interpreter built is read again as input behind a variable's
// value: its literal braces and angle brackets are doubled so that they
// stay literal on the second reading.
QString EscapeForReread(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // The text a{b<c becomes a{{b<<c.
    for (QChar c : text) {
        if (c == QLatin1Char('{') || c == QLatin1Char('<'))
            out.append(c);
        out.append(c);
    }
    return out;
}

bool IsControlCommand(int code)
{
    // Only these commands run inside a skipped block, so that IF and LOOP nesting is still counted
    // there.
    return code == cmdIF || code == cmdELSEIF || code == cmdENDIF || code == cmdLOOP || code == cmdENDLOOP;
}

} // namespace

// A code out of range reads the last entry rather than past the table.
const TCommandInfo& CommandInfo(int code) { return kCommands[std::clamp(code, 0, storedcmd::kCommandCount - 1)]; }

int FindCommand(const QString& upperName)
{
    // Names are matched as given, so callers pass them upper-cased. If nothing matches, the result
    // is -1 and ParseCommand prints the text instead.
    for (int code = 0; code < storedcmd::kCommandCount; ++code)
        if (upperName == QLatin1String(kCommands[code].name))
            return code;
    return -1;
}

// ---------------------------------------------------------------- set-up

TPrintFormat::TPrintFormat(TPfReport& report, TRole role, TReportCanvas& canvas, int xDpi, int yDpi)
    : xPixelsPerInch(std::max(1, xDpi)), yPixelsPerInch(std::max(1, yDpi)), report_(report), role_(role),
      canvas_(&canvas), varBuf_(std::make_unique<TVariableBuffer>())
{
    // The defaults are in template units and are converted with the current unitsPerInch: a line
    // spacing of 50, margins of 300 and box lines of 5. The DPIs were raised to at least 1 above,
    // which keeps PixelsToUnits from dividing by zero.
    lnsp = UnitsToPixelsY(50);
    margins = {UnitsToPixelsX(300), UnitsToPixelsY(300), UnitsToPixelsX(300), UnitsToPixelsY(300)};
    boxLinesW = UnitsToPixelsX(5);
    yPos = margins[1];
    xPos = margins[0];
    canvas.SetFont(TReportFont{});
    saveFont = canvas.Font();
    FBrush = TReportBrush{};
    canvas.SetBrush(FBrush);
}

TPrintFormat::~TPrintFormat() = default;

// Every coordinate passes through here, staying within plus or minus kMaxCoord before it is
// narrowed to int.
int TPrintFormat::Clamp(qint64 v) const { return int(std::clamp(v, -kMaxCoord, kMaxCoord)); }

int TPrintFormat::UnitsToPixels(qint64 u, int dpi, int upi)
{
    const int px = HalfEven(double(ClampNumber(u)) * dpi / upi);
    // A positive distance never shrinks to nothing: if it converts to 0 pixels, it becomes 1. A
    // negative one can become 0.
    return (u > 0 && px == 0) ? 1 : px;
}

int TPrintFormat::PixelsToUnits(qint64 px, int dpi) const { return HalfEven(double(px) * unitsPerInch / dpi); }

int TPrintFormat::BlankWidth() const { return canvas_->CharWidth(QLatin1Char(' ')); }

// This tests the shown page number, pageNum. NextWord stops on absPageNum instead.
bool TPrintFormat::InRange() const { return report_.PrintPageRange.Holds(pageNum); }

int TPrintFormat::DrawX(int pageX) const
{
    // This turns a page position into a canvas position: it adds both adjustments and takes off
    // the unprintable margin. DrawY also adds the running page offset.
    return Clamp(qint64(pageX) + xAdjust + report_.Owner().GlobalXAdjustPx() - unprintLeft);
}

int TPrintFormat::DrawY(int pageY) const
{
    return Clamp(qint64(pageY) + yAdjust + report_.Owner().GlobalYAdjustPx() + report_.RunningPageOffset - unprintTop);
}

// ---------------------------------------------------------------- slots

int TPrintFormat::TakeSlot(const QString& text)
{
    // Slots are numbered from 1. A return of 0 means every slot is taken, and the command then
    // runs as if it had no parameters.
    for (int s = 1; s <= kSlotCount; ++s)
        if (!slotUsed_[s]) {
            slotUsed_[s] = true;
            cmdParams_[s] = text;
            return s;
        }
    return 0;
}

const QString* TPrintFormat::SlotText(int slot) const
{
    // The result is null for slot 0, for a slot out of range or for a free slot.
    return (slot >= 1 && slot <= kSlotCount && slotUsed_[slot]) ? &cmdParams_[slot] : nullptr;
}

void TPrintFormat::FreeSlotsIn(const QString& text)
{
    // A mark is followed by its slot character. The slot is freed and i skips past it, so the slot
    // character is never read as a mark itself.
    for (int i = 0; i + 1 < text.size(); ++i)
        if (storedcmd::IsMark(text[i])) {
            const int slot = storedcmd::SlotOf(text[i + 1]);
            if (slot > 0) {
                slotUsed_[slot] = false;
                cmdParams_[slot].clear();
            }
            ++i;
        }
}

// ---------------------------------------------------------------- reading

void TPrintFormat::Run(TBuffer& buffer)
{
    curBuf = &buffer;
    ClearLine();
    while (NextWord()) {
        ProcessWord();
        AfterWord();
    }
    // The last line is flushed without justification, so the closing line of the text is not
    // stretched.
    if (!lineBuf.isEmpty()) {
        const bool saved = justify;
        justify = false;
        OutputLine(false);
        justify = saved;
    }
    // Only the body ends its pages with the footer; a replay that reaches
    // the end of its recording has simply finished.
    if (role_ == TRole::Body)
        PrintFooter();
}

bool TPrintFormat::NextWord()
{
    // Once the page number passes the end of the print range, nothing more is read.
    if (absPageNum > report_.PrintPageRange.To || !curBuf)
        return false;
    // When the input is used up, reading returns to the buffer it was pushed over. Leaving the
    // variable buffer restores the skip depth that PushValue saved. Clearing prevBuf lets that
    // buffer be pushed again later.
    while (curBuf->eob) {
        if (!curBuf->prevBuf)
            return false;
        TBuffer* done = curBuf;
        curBuf = done->prevBuf;
        done->prevBuf = nullptr;
        if (done == varBuf_.get())
            skipBlock = skipBlockSave;
    }
    curWord = ReadTemplateWord(*curBuf);
    return true;
}

void TPrintFormat::Emit(const QString& plain, const QString& recorded)
{
    // While a header or footer is being recorded, the escaped form goes into the recording, so the
    // replay still reads it as literal text.
    if (headerPtr)
        headerPtr->Append(recorded);
    else
        newWord.append(plain);
}

void TPrintFormat::PushValue(const QString& text)
{
    // An empty value pushes nothing.
    if (text.isEmpty())
        return;
    varBuf_->Append(text);
    // If the variable buffer is already being read, the text is only appended, so the buffer still
    // returns to the input it first interrupted. The value is read with no skipping, and the outer
    // skip depth comes back when the value ends.
    if (curBuf != varBuf_.get()) {
        varBuf_->prevBuf = curBuf;
        curBuf = varBuf_.get();
        skipBlockSave = skipBlock;
        skipBlock = 0;
    }
}

void TPrintFormat::ProcessWord()
{
    const QString w = curWord;
    // A template line that holds any word is no empty line, even when the
    // word prints nothing (a command executed at once, a variable whose
    // value is empty), so the line end after it does not end the paragraph.
    if (w != QLatin1String("\r\n"))
        lastWordLineEnd_ = false;
    const int n = int(w.size());
    const bool fromVariable = curBuf == varBuf_.get();
    newWord.clear();
    QString pending;
    bool heldVariable = false;

    int i = 0;
    while (i < n) {
        const QChar c = w[i];
        if (storedcmd::IsMark(c)) {
            // A command stored earlier in this interpreter's line, carried
            // here by a re-read value. A recording is replayed by another
            // interpreter with other slots, so it never holds one.
            const QString pair = w.mid(i, 2);
            // In a skipped block or a recording, the stored command is dropped and its slot is
            // given back.
            if (skipBlock > 0 || headerPtr)
                FreeSlotsIn(pair);
            else
                newWord.append(pair);
            i += 2;
            continue;
        }
        // In a skipped block only "{" is examined, since it may start a control command that
        // changes the skip depth.
        if (skipBlock > 0 && c != QLatin1Char('{')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('<')) {
            const bool pair = i + 1 < n && w[i + 1] == QLatin1Char('<');
            // Within a variable's value a single "<" is literal, so a value cannot trigger another
            // lookup by itself. Within a value, "<<" also gives one "<".
            if (pair || fromVariable) {
                Emit(QStringLiteral("<"), QStringLiteral("<<"));
                i += pair ? 2 : 1;
                continue;
            }
            // Without a ">", the rest of the word is the name.
            const int close = int(w.indexOf(QLatin1Char('>'), i + 1));
            const QString text = close < 0 ? w.mid(i + 1) : w.mid(i + 1, close - i - 1);
            i = close < 0 ? n : close + 1;
            // A reference in a recording is kept as it stands, so it is looked up when the header
            // or footer is replayed.
            if (headerPtr) {
                headerPtr->Append(QLatin1Char('<') + text + QLatin1Char('>'));
                continue;
            }
            const QString value = ResolveVariable(text);
            // What the host typed in prints as it stands, on its line: a tab
            // or form feed in it is a blank, no tab stop or new page; what
            // the program built keeps its commands.
            pending += EscapeForReread(newWord) +
                       (IsLiteralText(value) ? EscapeForReread(OnOneLine(WithoutLiteralMark(value))) : value);
            newWord.clear();
            heldVariable = true;
            continue;
        }
        if (c == QLatin1Char('{')) {
            if (i + 1 < n && w[i + 1] == QLatin1Char('{')) {
                if (skipBlock == 0)
                    Emit(QStringLiteral("{"), QStringLiteral("{{"));
                i += 2;
                continue;
            }
            i = ParseCommand(w, i);
            continue;
        }
        Emit(QString(c), QString(c));
        ++i;
    }
    // The word is pushed back as input together with its values. For example, "Page<n>." where n
    // is 3 pushes "Page3.", which is then read as one word.
    if (heldVariable) {
        pending += EscapeForReread(newWord);
        newWord.clear();
        PushValue(pending);
    } else {
        AddWord(newWord);
    }
}

int TPrintFormat::ParseCommand(const QString& w, int start)
{
    const int n = int(w.size());
    // The name runs up to "(", ")", a comma or "}", and quotes inside it are kept.
    int j = start + 1;
    bool inQuotes = false;
    QString name;
    while (j < n) {
        const QChar ch = w[j];
        if (ch == QLatin1Char('"'))
            inQuotes = !inQuotes;
        else if (!inQuotes && (ch == QLatin1Char('(') || ch == QLatin1Char(')') || ch == QLatin1Char(',') ||
                               ch == QLatin1Char('}')))
            break;
        name.append(ch);
        ++j;
    }
    const int code = FindCommand(name.toUpper());

    if (code < 0) {
        // Not a command: the text up to the next "}" prints, the "}" does not.
        const int close = int(w.indexOf(QLatin1Char('}'), start + 1));
        const int end = close < 0 ? n : close + 1;
        if (skipBlock == 0) {
            // For example, "{abc}" prints "{abc": the opening brace stays and the closing one
            // goes.
            const QString text = w.mid(start, (close < 0 ? n : close) - start);
            if (headerPtr) // recorded so that the replay prints the same text
                headerPtr->Append(EscapeForReread(text));
            else
                newWord.append(text);
        }
        return end;
    }

    QString param;
    int e = j;
    // The parameter text follows "(" or "," and runs to ")" or "}" outside quotes. For example,
    // "{FONT(B,RED)}" gives the parameter "B,RED", and reading ends past ")}".
    if (j < n && (w[j] == QLatin1Char('(') || w[j] == QLatin1Char(','))) {
        const int p = j + 1;
        inQuotes = false;
        e = p;
        while (e < n) {
            const QChar ch = w[e];
            if (ch == QLatin1Char('"'))
                inQuotes = !inQuotes;
            else if (!inQuotes && (ch == QLatin1Char(')') || ch == QLatin1Char('}')))
                break;
            ++e;
        }
        param = w.mid(p, e - p);
    }
    int end;
    if (e >= n)
        end = n;
    else if (w[e] == QLatin1Char(')') && e + 1 < n && w[e + 1] == QLatin1Char('}'))
        end = e + 2;
    else
        end = e + 1;

    // In a skipped block only control commands run. They run with slot 0, so they take no slot.
    if (skipBlock > 0) {
        if (IsControlCommand(code))
            ExecCommand(code, 0, end, true);
        return end;
    }
    // Inside a recording the command is written back in a standard form with the table's name.
    // ENDHEADER and ENDFOOTER still execute, because they end the recording.
    if (headerPtr && code != cmdENDHEADER && code != cmdENDFOOTER) {
        QString recorded = QLatin1Char('{') + QLatin1String(kCommands[code].name);
        if (!param.isEmpty())
            recorded += QLatin1Char('(') + param + QLatin1Char(')');
        headerPtr->Append(recorded + QLatin1Char('}'));
        return end;
    }
    // A command that does not execute now is stored in the word as a two-character mark holding
    // its code and slot, and that slot stays taken until the command is used or dropped.
    const int slot = param.isEmpty() ? 0 : TakeSlot(param);
    if (kCommands[code].exec)
        ExecCommand(code, slot, end, true);
    else
        newWord.append(storedcmd::Make(code, slot));
    return end;
}

// ---------------------------------------------------------------- parameters

QString TPrintFormat::GetParam(const QString& text, int n, bool upper)
{
    const int len = int(text.size());
    int i = 0;
    int count = 1;
    bool inQuotes = false;
    // Parameters are counted from 1 and are separated by "," or "(" outside quotes. If the text
    // has fewer than n parameters, the result is empty.
    while (count < n && i < len) {
        const QChar c = text[i];
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        else if (!inQuotes && (c == QLatin1Char(',') || c == QLatin1Char('(')))
            ++count;
        ++i;
    }
    if (count < n)
        return QString();
    QString out;
    inQuotes = false;
    while (i < len) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            // Inside quotes a doubled quote gives one quote, and separators are kept. For example,
            // "a,""b""" gives a,"b".
            if (inQuotes && i + 1 < len && text[i + 1] == QLatin1Char('"')) {
                out.append(c);
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        if (!inQuotes) {
            if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',') || c == QLatin1Char('}'))
                break;
            // A "{" outside quotes is dropped.
            if (c == QLatin1Char('{')) {
                ++i;
                continue;
            }
        }
        out.append(c);
        ++i;
    }
    // A parameter starting with "<" is replaced by that variable's value, which is upper-cased too
    // when asked. A lone "<" stays as it is.
    if (out.size() > 1 && out[0] == QLatin1Char('<')) {
        QString name = out.mid(1);
        const qsizetype close = name.indexOf(QLatin1Char('>'));
        if (close >= 0)
            name.truncate(close);
        out = WithoutLiteralMark(ResolveVariable(name));
    }
    return upper ? out.toUpper() : out;
}

std::array<int, 10> TPrintFormat::ReadNumericParams(int slot, int start, int total, int converted, int horizParity,
                                                    int absolute, bool relative)
{
    // Parameters missing from the text come out as 0, and so does everything after total. At most
    // 10 are read.
    std::array<int, 10> out{};
    const QString* p = SlotText(slot);
    for (int k = 0; k < std::min(total, 10); ++k) {
        const int n = start + k;
        const QString t = p ? GetParam(*p, n, false) : QString();
        if (t.isEmpty())
            continue;
        const qint64 v = ClampNumber(LenientStrToInt64(t));
        if (k >= converted) {
            out[k] = int(v);
            continue;
        }
        // A parameter is horizontal when its number has the same parity as horizParity. For
        // example, LNSP reads parameter 1 with parity 0, so its value is vertical.
        const bool horizontal = (n % 2) == (horizParity % 2);
        qint64 px = horizontal ? UnitsToPixelsX(v) : UnitsToPixelsY(v);
        // A signed value is a distance from the current position. With relative off, a sign only
        // gives the value's sign.
        if (relative && (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')))
            px += horizontal ? xPos : yPos;
        // The first `absolute` values are page positions, so the unprintable margin is taken off
        // them.
        if (k < absolute)
            px -= horizontal ? unprintLeft : unprintTop;
        out[k] = Clamp(px);
    }
    return out;
}

QString TPrintFormat::ResolveVariable(const QString& text)
{
    TVariable v;
    QString idText, nameText, infoText, paramText;
    int paramIdx = -1;
    const auto toInt = [](const QString& s) { return int(ClampNumber(LenientStrToInt64(s))); };
    for (int k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        // Text in brackets fills info, up to 10 characters. It ends at "]" or ">".
        if (c == QLatin1Char('[')) {
            ++k;
            while (k < text.size() && text[k] != QLatin1Char(']') && text[k] != QLatin1Char('>')) {
                if (infoText.size() < 10)
                    infoText.append(text[k]);
                ++k;
            }
            continue;
        }
        // Each ":" starts the next parameter and stores the one before it. Parameters past the
        // tenth overwrite the tenth.
        if (c == QLatin1Char(':')) {
            if (paramIdx >= 0)
                v.i[paramIdx] = static_cast<int16_t>(toInt(paramText));
            paramText.clear();
            paramIdx = std::min(paramIdx + 1, 9);
            continue;
        }
        if (paramIdx >= 0) {
            if (paramText.size() < 10)
                paramText.append(c);
        } else if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')) {
            if (idText.size() < 10)
                idText.append(c);
        } else if (nameText.size() < 80) {
            nameText.append(c);
        }
    }
    if (paramIdx >= 0)
        v.i[paramIdx] = static_cast<int16_t>(toInt(paramText));
    v.name = nameText.toLatin1();
    v.id = idText.isEmpty() ? 0 : toInt(idText);
    v.info = infoText.isEmpty() ? 0 : toInt(infoText);
    // The host also receives the page, the loop counters and the position in template units.
    v.pageNum = static_cast<uint16_t>(pageNum);
    v.loopLevel = loopLevel;
    for (int k = 0; k < loopLevel; ++k)
        v.loopIdx[k] = loop[k].counter;
    v.xPos = PixelsToUnitsX(xPos);
    v.yPos = PixelsToUnitsY(yPos);
    return report_.Owner().LookupVariable(v);
}

bool TPrintFormat::ConditionFails(const QString& condition)
{
    // A condition fails only when its value is F in either case. An empty condition or any other
    // value passes.
    if (condition.isEmpty())
        return false;
    return WithoutLiteralMark(ResolveVariable(condition)).toUpper() == QLatin1String("F");
}

// ---------------------------------------------------------------- commands

void TPrintFormat::ExecCommand(int code, int slot, int posInWord, bool dispose)
{
    if (code < 0 || code >= storedcmd::kCommandCount)
        return;
    const QString* p = SlotText(slot);
    // The release guard acts only when dispose is set, so a caller can keep the slot for another
    // run.
    paramOk = p != nullptr;
    // The slot is emptied however the command ends.
    struct SlotRelease {
        TPrintFormat* self;
        int slot;
        bool active;
        ~SlotRelease()
        {
            if (active && self->SlotText(slot)) {
                self->slotUsed_[slot] = false;
                self->cmdParams_[slot].clear();
            }
        }
    } release{this, slot, dispose};
    const QString param = p ? *p : QString();

    // In a skipped block only control commands run, and a command limited to the print range does
    // nothing on pages outside it.
    if (skipBlock > 0 && !IsControlCommand(code))
        return;
    if (kCommands[code].range && !InRange())
        return;

    switch (code) {
    case cmdFONTNAME:
        if (paramOk) {
            const QString name = GetParam(param, 1, false);
            if (!name.isEmpty()) {
                TReportFont f = canvas_->Font();
                f.name = name;
                canvas_->SetFont(f);
                StartPageKeepingLine();
            }
        }
        break;
    case cmdFONT:
        ExecFont(slot);
        StartPageKeepingLine();
        break;
    case cmdMARGINS: {
        // The values are left, top, right and bottom. Unlike LEFTMAR and RIGHTMAR, MARGINS also
        // moves the position back to the line start and the top margin.
        const auto v = ReadNumericParams(slot, 1, 4, 4, 1, 0, true);
        margins = {v[0], v[1], v[2], v[3]};
        xPos = StartLineX();
        yPos = margins[1];
        break;
    }
    case cmdLNSP: lnsp = ReadNumericParams(slot, 1, 1, 1, 0, 0, true)[0]; break;
    case cmdALIGN: {
        const QString a = GetParam(param, 1, true);
        // Only a word starting with C, L or R changes the alignment.
        if (!a.isEmpty() && QStringLiteral("CLR").contains(a[0]))
            align = a[0];
        break;
    }
    case cmdJOIN:
        if (curBuf)
            curBuf->Seek(2, false);
        break;
    case cmdTABS: SetTabs(slot, false); break;
    case cmdADDTABS: SetTabs(slot, true); break;
    case cmdBOX1: DrawBox(slot, false); break;
    case cmdBOX2: DrawBox(slot, true); break;
    case cmdLINE: DrawLine(slot); break;
    case cmdSHADE: {
        const auto v = ReadNumericParams(slot, 1, 5, 4, 1, 4, true);
        const int yOff = yAdjust + report_.Owner().GlobalYAdjustPx() + report_.RunningPageOffset;
        const int xOff = xAdjust + report_.Owner().GlobalXAdjustPx();
        ShadeRect(GdiRect(Clamp(qint64(v[0]) + xOff), Clamp(qint64(v[1]) + yOff), Clamp(qint64(v[2]) + xOff),
                          Clamp(qint64(v[3]) + yOff)),
                  v[4]);
        break;
    }
    // An IF inside a skipped block only deepens the skip. An IF without a parameter never skips.
    case cmdIF:
        if (skipBlock > 0)
            ++skipBlock;
        else if (paramOk && ConditionFails(param))
            skipBlock = 1;
        break;
    // ELSEIF works as an else and ignores its parameter. If its IF ran, it skips to ENDIF; if the
    // skip was at depth 1 (its own IF), it resumes. For example, a failed IF sets the depth to 1
    // and ELSEIF sets it back to 0.
    case cmdELSEIF:
        if (skipBlock == 0)
            skipBlock = 1;
        else if (skipBlock == 1)
            skipBlock = 0;
        break;
    case cmdENDIF:
        if (skipBlock > 0)
            --skipBlock;
        break;
    case cmdUNITSPERINCH:
        if (paramOk) {
            const qint64 upi = LenientStrToInt64(GetParam(param, 1, false));
            // 0 or a negative number would divide by zero or turn every
            // distance round; such a command is ignored.
            if (upi >= 1 && upi <= 65535)
                ApplyUnitsPerInch(int(upi));
        }
        break;
    case cmdBOXLINESWIDTH: boxLinesW = ReadNumericParams(slot, 1, 1, 1, 1, 0, true)[0]; break;
    case cmdJUSTIFY:
        // JUSTIFY ON also turns wrapping on, and WRAP OFF turns justification off, so
        // justification never runs without wrapping.
        if (GetParam(param, 1, true) == QLatin1String("ON"))
            justify = wordWrap = true;
        else
            justify = false;
        break;
    case cmdXPOS: xPos = ReadNumericParams(slot, 1, 1, 1, 1, 0, true)[0]; break;
    case cmdYPOS: yPos = ReadNumericParams(slot, 1, 1, 1, 0, 0, true)[0]; break;
    case cmdWRAP:
        if (GetParam(param, 1, true) == QLatin1String("ON")) {
            wordWrap = true;
        } else {
            wordWrap = false;
            justify = false;
        }
        break;
    case cmdINDENT:
        // Both indent values are horizontal.
        indent = {ReadNumericParams(slot, 1, 1, 1, 1, 0, true)[0], ReadNumericParams(slot, 2, 1, 1, 0, 0, true)[0]};
        xPos = StartLineX();
        break;
    case cmdEOP: eop = true; break;
    case cmdPAGENUM: newWord.append(IntToText(0, false, true, pageNum)); break;
    case cmdTOTPAGES: newWord.append(IntToText(0, false, true, totPages)); break;
    case cmdNEWPAGE: {
        // The page limit is read as a plain number. If it is 0 or absent, a new page always
        // starts. NEWPAGE(3) starts a page while on absolute page 2 but not on page 3.
        const int n = ReadNumericParams(slot, 1, 1, 0, 0, 0, false)[0];
        if (n == 0 || absPageNum < n)
            NewPage(false);
        break;
    }
    case cmdHEADER:
        // Only the body records a header. The recording is cleared first, so a new header replaces
        // the old one.
        if (role_ == TRole::Body) {
            report_.headerBuf.Clear();
            headerPtr = &report_.headerBuf;
        }
        break;
    case cmdENDHEADER:
        headerPtr = nullptr;
        // The header is printed at once only if a page has begun and that page is in range.
        if (role_ == TRole::Body && absPageNum > 0 && InRange())
            PrintHeader();
        break;
    case cmdFOOTER:
        if (role_ == TRole::Body) {
            report_.footerBuf.Clear();
            headerPtr = &report_.footerBuf;
        }
        break;
    case cmdENDFOOTER: headerPtr = nullptr; break;
    case cmdCLRHEADER: report_.headerBuf.Clear(); break;
    case cmdCLRFOOTER: report_.footerBuf.Clear(); break;
    case cmdSETPAGENUM: break;
    case cmdLOOP: {
        if (skipBlock > 0) {
            ++skipBlock;
            break;
        }
        // A LOOP beyond kLoopLevels reuses the deepest entry.
        if (loopLevel < kLoopLevels)
            ++loopLevel;
        TLoopType& entry = loop[loopLevel - 1];
        entry.condition = param.left(30);
        entry.counter = 1;
        // The return point is just past the LOOP command, so each new pass starts after it.
        entry.retPos = curBuf ? curBuf->prevPtr + posInWord : 0;
        entry.buffer = curBuf;
        // ENDLOOP compares this serial to see whether the buffer still holds the same text.
        entry.bufferText = curBuf ? curBuf->textSerial : 0;
        // If the condition fails at the start, the body is skipped, and its ENDLOOP brings the
        // skip depth back down.
        if (ConditionFails(entry.condition)) {
            skipBlock = 1;
            --loopLevel;
        }
        break;
    }
    case cmdENDLOOP: {
        if (skipBlock > 0) {
            --skipBlock;
            break;
        }
        // An ENDLOOP without its LOOP has nothing to repeat.
        if (loopLevel == 0)
            break;
        TLoopType& entry = loop[loopLevel - 1];
        // The counter is raised before the condition is checked, so variables that read loopIdx
        // see the number of the next pass.
        ++entry.counter;
        // The body is read again only from the input its LOOP stood in; a
        // loop begun inside a variable's value cannot jump back into text
        // that is gone (the buffer may hold a later value by now), so it ends.
        const bool sameInput = curBuf && entry.buffer == curBuf && entry.bufferText == curBuf->textSerial;
        if (!ConditionFails(entry.condition) && sameInput) {
            report_.CountLoopPass();
            curBuf->Seek(entry.retPos, true);
            // The buffer may have been marked ended, and rewinding it has to let reading continue.
            curBuf->eob = false;
        } else {
            --loopLevel;
        }
        break;
    }
    case cmdCUSTOM: DrawCustom(slot); break;
    case cmdLEFTMAR: margins[0] = ReadNumericParams(slot, 1, 1, 1, 1, 0, true)[0]; break;
    case cmdRIGHTMAR: margins[2] = ReadNumericParams(slot, 1, 1, 1, 1, 0, true)[0]; break;
    case cmdCLRBUF:
        // The dropped commands give their parameter slots back.
        FreeSlotsIn(lineBuf);
        ClearLine();
        break;
    case cmdPENSTYLE: ExecPenStyle(slot); break;
    // XADJUST and YADJUST read their values with relative off, so a sign gives a negative or
    // positive shift rather than a distance from the position.
    case cmdXADJUST: xAdjust = ReadNumericParams(slot, 1, 1, 1, 1, 0, false)[0]; break;
    case cmdYADJUST: yAdjust = ReadNumericParams(slot, 1, 1, 1, 0, 0, false)[0]; break;
    case cmdBRUSH: ExecBrush(slot); break;
    case cmdASCII:
        if (paramOk) {
            const qint64 ch = LenientStrToInt64(GetParam(param, 1, false));
            // Code 0 and codes that are no character add nothing.
            const bool valid = ch >= 1 && ch <= 0xFFFF && !(ch >= 0xD800 && ch <= 0xDFFF) &&
                               !storedcmd::IsReserved(QChar(char16_t(ch)));
            // For example, ASCII(65) adds "A". Surrogate halves and characters that storedcmd
            // reserves are excluded.
            if (valid)
                newWord.append(QChar(char16_t(ch)));
        }
        break;
    case cmdCOLUMNS: StartColumns(slot); break;
    default: break;
    }
}

void TPrintFormat::SetTabs(int slot, bool append)
{
    int idx = 0;
    // TABS starts from an empty table. ADDTABS continues after the last stop with a position other
    // than 0. A full table takes no more stops, and TABS without parameters only clears.
    if (!append) {
        tabs.fill(TTabStop{});
    } else {
        for (int k = kTabCount - 1; k >= 0; --k)
            if (tabs[k].position != 0) {
                idx = k + 1;
                break;
            }
    }
    const QString* p = SlotText(slot);
    if (!p)
        return;
    for (int n = 1; idx < kTabCount; ++n) {
        QString item = GetParam(*p, n, true);
        // An empty item ends the list, so "100,,200" gives one stop.
        if (item.isEmpty())
            break;
        TTabStop stop;
        // An item has an optional C, L or R alignment, a position that a "+" makes relative, and
        // an optional ":" with a clip width. For example, "R+50:20" is a right-aligned relative
        // stop 50 units on with a clip width of 20; a leading "-" is dropped.
        if (item[0] == QLatin1Char('C') || item[0] == QLatin1Char('L') || item[0] == QLatin1Char('R')) {
            stop.align = item[0];
            item.remove(0, 1);
        }
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            stop.clipWidth = UnitsToPixelsX(LenientStrToInt64(item.mid(colon + 1)));
            item.truncate(colon);
        }
        if (item.startsWith(QLatin1Char('-')))
            item.remove(0, 1);
        if (item.startsWith(QLatin1Char('+'))) {
            stop.relative = true;
            item.remove(0, 1);
        }
        stop.position = UnitsToPixelsX(LenientStrToInt64(item));
        tabs[idx++] = stop;
    }
}

void TPrintFormat::ApplyUnitsPerInch(int upi)
{
    unitsPerInch = upi;
    // The stored distances are pixels already; they go through the
    // conversion once more because the report templates on disk set their
    // distances for exactly that: converting them only once would move what
    // every stored template prints.
    const auto x = [&](int& v) { v = UnitsToPixelsX(v); };
    const auto y = [&](int& v) { v = UnitsToPixelsY(v); };
    y(yPos);
    x(xPos);
    y(lnsp);
    x(margins[0]);
    y(margins[1]);
    x(margins[2]);
    y(margins[3]);
    x(indent[0]);
    x(indent[1]);
    x(boxLinesW);
    x(curSegSize);
    // The tab positions and segment widths go through the same conversion.
    for (TTabStop& t : tabs) {
        x(t.position);
        x(t.segWidth);
    }
}
