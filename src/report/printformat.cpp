#include "report/printformat.h"

#include "foundation/textformat.h"
#include "report/pfreport.h"
#include "report/reportprocessor.h"
#include "report/templatebuffer.h"

#include <algorithm>
#include <cmath>

namespace {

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

// Every distance and position stays within this many pixels, so no
// template, however odd its numbers, can overflow the arithmetic.
constexpr qint64 kMaxCoord = qint64(1) << 26;
// Numbers as written are kept within this range before any conversion.
constexpr qint64 kMaxNumber = 1000000000;

qint64 ClampNumber(qint64 v) { return std::clamp(v, -kMaxNumber, kMaxNumber); }

int HalfEven(double v) { return int(std::clamp(std::nearbyint(v), -double(kMaxCoord), double(kMaxCoord))); }

bool IsControlCommand(int code)
{
    return code == cmdIF || code == cmdELSEIF || code == cmdENDIF || code == cmdLOOP || code == cmdENDLOOP;
}

QRect GdiRect(int x1, int y1, int x2, int y2) { return QRect(x1, y1, x2 - x1, y2 - y1); }

struct TNamedColor {
    const char* name;
    int r, g, b;
};
const TNamedColor kColors[] = {
    {"AQUA", 0, 255, 255},   {"BLACK", 0, 0, 0},       {"BLUE", 0, 0, 255},      {"DKGRAY", 128, 128, 128},
    {"FUCHSIA", 255, 0, 255}, {"GRAY", 128, 128, 128}, {"GREEN", 0, 128, 0},     {"LIME", 0, 255, 0},
    {"LTGRAY", 192, 192, 192}, {"MAROON", 128, 0, 0},  {"NAVY", 0, 0, 128},      {"OLIVE", 128, 128, 0},
    {"PURPLE", 128, 0, 128}, {"RED", 255, 0, 0},       {"SILVER", 192, 192, 192}, {"TEAL", 0, 128, 128},
    {"WHITE", 255, 255, 255}, {"YELLOW", 255, 255, 0},
};

QColor ColorFromWord(const QString& word)
{
    for (const auto& c : kColors)
        if (word == QLatin1String(c.name))
            return QColor(c.r, c.g, c.b);
    if (word.startsWith(QLatin1Char('$')) && word.size() > 1) {
        bool ok = false;
        const qulonglong v = word.mid(1).toULongLong(&ok, 16);
        if (ok) // the lowest byte is red, then green, then blue
            return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    }
    return QColor(Qt::black);
}

bool PenStyleFromWord(const QString& w, TPenKind& out)
{
    static const std::pair<const char*, TPenKind> styles[] = {
        {"SOLID", TPenKind::Solid}, {"DASH", TPenKind::Dash}, {"DOT", TPenKind::Dot},
        {"DASHDOT", TPenKind::DashDot}, {"DASHDOTDOT", TPenKind::DashDotDot}};
    for (const auto& [name, kind] : styles)
        if (w == QLatin1String(name)) {
            out = kind;
            return true;
        }
    return false;
}

bool BrushStyleFromWord(const QString& w, TBrushKind& out)
{
    static const std::pair<const char*, TBrushKind> styles[] = {
        {"SOLID", TBrushKind::Solid},       {"CLEAR", TBrushKind::Clear},     {"BDIAGONAL", TBrushKind::BDiagonal},
        {"FDIAGONAL", TBrushKind::FDiagonal}, {"CROSS", TBrushKind::Cross},   {"DIAGCROSS", TBrushKind::DiagCross},
        {"HORIZONTAL", TBrushKind::Horizontal}, {"VERTICAL", TBrushKind::Vertical}};
    for (const auto& [name, kind] : styles)
        if (w == QLatin1String(name)) {
            out = kind;
            return true;
        }
    return false;
}

// Text the interpreter built is read again as input behind a variable's
// value: its literal braces and angle brackets are doubled so that they
// stay literal on the second reading.
QString EscapeForReread(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('{') || c == QLatin1Char('<'))
            out.append(c);
        out.append(c);
    }
    return out;
}

} // namespace

const TCommandInfo& CommandInfo(int code) { return kCommands[std::clamp(code, 0, storedcmd::kCommandCount - 1)]; }

int FindCommand(const QString& upperName)
{
    for (int code = 0; code < storedcmd::kCommandCount; ++code)
        if (upperName == QLatin1String(kCommands[code].name))
            return code;
    return -1;
}

// ---------------------------------------------------------------- columns

TPFColumns::TPFColumns(TPrintFormat& owner, int colCount, int colSpace)
    : Margins(owner.margins), ColCount(colCount), ColSpace(colSpace), Owner(owner)
{
    const qint64 free = qint64(owner.PageWidth()) - owner.margins[0] - owner.margins[2] - colSpace;
    ColWidth = HalfEven(double(free) / colCount);
    ColTop = owner.yPos;
    NewColumn();
}

TPFColumns::~TPFColumns() { Owner.margins = Margins; }

bool TPFColumns::NewColumn()
{
    bool result = true;
    if (ColIdx >= ColCount) {
        ColIdx = 0;
        ++PageCount;
        result = false;
    }
    const qint64 left = Margins[0] + (qint64(ColWidth) + ColSpace) * ColIdx;
    Owner.margins[0] = int(std::clamp(left, -kMaxCoord, kMaxCoord));
    Owner.margins[2] = int(std::clamp(qint64(Owner.PageWidth()) - Owner.margins[0] - ColWidth, -kMaxCoord, kMaxCoord));
    if (PageCount > 0)
        ColTop = Margins[1];
    Owner.yPos = ColTop;
    Owner.margins[1] = ColTop;
    ++ColIdx;
    Owner.xPos = Owner.StartLineX();
    return result;
}

// ---------------------------------------------------------------- set-up

TPrintFormat::TPrintFormat(TPfReport& report, TRole role, TReportCanvas& canvas, int xDpi, int yDpi)
    : xPixelsPerInch(std::max(1, xDpi)), yPixelsPerInch(std::max(1, yDpi)), report_(report), role_(role),
      canvas_(&canvas), varBuf_(std::make_unique<TVariableBuffer>())
{
    lnsp = UnitsToPixelsY(50);
    margins = {UnitsToPixelsX(300), UnitsToPixelsY(300), UnitsToPixelsX(300), UnitsToPixelsY(300)};
    boxLinesW = UnitsToPixelsX(5);
    yPos = margins[1];
    xPos = margins[0];
    canvas.SetFont(TReportFont{});
    saveFont = canvas.Font();
    FBrush = TReportBrush{};
    canvas.SetBrush(FBrush);
    RunningPageOffset = 0;
}

TPrintFormat::~TPrintFormat() = default;

int TPrintFormat::Clamp(qint64 v) const { return int(std::clamp(v, -kMaxCoord, kMaxCoord)); }

int TPrintFormat::UnitsToPixels(qint64 u, int dpi, int upi)
{
    const int px = HalfEven(double(ClampNumber(u)) * dpi / upi);
    return (u > 0 && px == 0) ? 1 : px;
}

int TPrintFormat::PixelsToUnits(qint64 px, int dpi) const { return HalfEven(double(px) * unitsPerInch / dpi); }

int TPrintFormat::BlankWidth() const { return canvas_->CharWidth(QLatin1Char(' ')); }

bool TPrintFormat::InRange() const { return PrintPageRange.From <= pageNum && pageNum <= PrintPageRange.To; }

int TPrintFormat::DrawX(int pageX) const
{
    return Clamp(qint64(pageX) + xAdjust + report_.Owner().GlobalXAdjustPx() - unprintLeft);
}

int TPrintFormat::DrawY(int pageY) const
{
    return Clamp(qint64(pageY) + yAdjust + report_.Owner().GlobalYAdjustPx() + RunningPageOffset - unprintTop);
}

// ---------------------------------------------------------------- slots

int TPrintFormat::TakeSlot(const QString& text)
{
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
    return (slot >= 1 && slot <= kSlotCount && slotUsed_[slot]) ? &cmdParams_[slot] : nullptr;
}

void TPrintFormat::FreeSlotsIn(const QString& text)
{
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
    if (absPageNum > PrintPageRange.To || !curBuf)
        return false;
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
    if (headerPtr)
        headerPtr->Append(recorded);
    else
        newWord.append(plain);
}

void TPrintFormat::PushValue(const QString& text)
{
    if (text.isEmpty())
        return;
    varBuf_->Append(text);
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
            if (skipBlock > 0 || headerPtr)
                FreeSlotsIn(pair);
            else
                newWord.append(pair);
            i += 2;
            continue;
        }
        if (skipBlock > 0 && c != QLatin1Char('{')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('<')) {
            const bool pair = i + 1 < n && w[i + 1] == QLatin1Char('<');
            if (pair || fromVariable) {
                Emit(QStringLiteral("<"), QStringLiteral("<<"));
                i += pair ? 2 : 1;
                continue;
            }
            const int close = int(w.indexOf(QLatin1Char('>'), i + 1));
            const QString text = close < 0 ? w.mid(i + 1) : w.mid(i + 1, close - i - 1);
            i = close < 0 ? n : close + 1;
            if (headerPtr) {
                headerPtr->Append(QLatin1Char('<') + text + QLatin1Char('>'));
                continue;
            }
            const QString value = ResolveVariable(text);
            // What the host typed in prints as it stands; what the program
            // built keeps its commands.
            pending += EscapeForReread(newWord) +
                       (IsLiteralText(value) ? EscapeForReread(WithoutLiteralMark(value)) : value);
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
            i = ParseCommand(w, i, fromVariable);
            continue;
        }
        Emit(QString(c), QString(c));
        ++i;
    }
    if (heldVariable) {
        pending += EscapeForReread(newWord);
        newWord.clear();
        PushValue(pending);
    } else {
        AddWord(newWord);
    }
}

int TPrintFormat::ParseCommand(const QString& w, int start, bool)
{
    const int n = int(w.size());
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

    if (skipBlock > 0) {
        if (IsControlCommand(code))
            ExecCommand(code, 0, end, true);
        return end;
    }
    if (headerPtr && code != cmdENDHEADER && code != cmdENDFOOTER) {
        QString recorded = QLatin1Char('{') + QLatin1String(kCommands[code].name);
        if (!param.isEmpty())
            recorded += QLatin1Char('(') + param + QLatin1Char(')');
        headerPtr->Append(recorded + QLatin1Char('}'));
        return end;
    }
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
            if (c == QLatin1Char('{')) {
                ++i;
                continue;
            }
        }
        out.append(c);
        ++i;
    }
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
        const bool horizontal = (n % 2) == (horizParity % 2);
        qint64 px = horizontal ? UnitsToPixelsX(v) : UnitsToPixelsY(v);
        if (relative && (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')))
            px += horizontal ? xPos : yPos;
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
        if (c == QLatin1Char('[')) {
            ++k;
            while (k < text.size() && text[k] != QLatin1Char(']') && text[k] != QLatin1Char('>')) {
                if (infoText.size() < 10)
                    infoText.append(text[k]);
                ++k;
            }
            continue;
        }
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
                EnsurePageStarted();
            }
        }
        break;
    case cmdFONT:
        ExecFont(slot);
        EnsurePageStarted();
        break;
    case cmdMARGINS: {
        const auto v = ReadNumericParams(slot, 1, 4, 4, 1, 0, true);
        margins = {v[0], v[1], v[2], v[3]};
        xPos = StartLineX();
        yPos = margins[1];
        break;
    }
    case cmdLNSP: lnsp = ReadNumericParams(slot, 1, 1, 1, 0, 0, true)[0]; break;
    case cmdALIGN: {
        const QString a = GetParam(param, 1, true);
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
        const int yOff = yAdjust + report_.Owner().GlobalYAdjustPx() + RunningPageOffset;
        const int xOff = xAdjust + report_.Owner().GlobalXAdjustPx();
        ShadeRect(GdiRect(Clamp(qint64(v[0]) + xOff), Clamp(qint64(v[1]) + yOff), Clamp(qint64(v[2]) + xOff),
                          Clamp(qint64(v[3]) + yOff)),
                  v[4]);
        break;
    }
    case cmdIF:
        if (skipBlock > 0)
            ++skipBlock;
        else if (paramOk && ConditionFails(param))
            skipBlock = 1;
        break;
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
        indent = {ReadNumericParams(slot, 1, 1, 1, 1, 0, true)[0], ReadNumericParams(slot, 2, 1, 1, 0, 0, true)[0]};
        xPos = StartLineX();
        break;
    case cmdEOP: eop = true; break;
    case cmdPAGENUM: newWord.append(IntToText(0, false, true, pageNum)); break;
    case cmdTOTPAGES: newWord.append(IntToText(0, false, true, totPages)); break;
    case cmdNEWPAGE: {
        const int n = ReadNumericParams(slot, 1, 1, 0, 0, 0, false)[0];
        if (n == 0 || absPageNum < n)
            NewPage(false);
        break;
    }
    case cmdHEADER:
        if (role_ == TRole::Body) {
            report_.headerBuf.Clear();
            headerPtr = &report_.headerBuf;
        }
        break;
    case cmdENDHEADER:
        headerPtr = nullptr;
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
        if (loopLevel < kLoopLevels)
            ++loopLevel;
        TLoopType& entry = loop[loopLevel - 1];
        entry.condition = param.left(30);
        entry.counter = 1;
        entry.retPos = curBuf ? curBuf->prevPtr + posInWord : 0;
        entry.buffer = curBuf;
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
        ++entry.counter;
        // The body is read again only from the input its LOOP stood in; a
        // loop begun inside a variable's value cannot jump back into text
        // that is gone, so it ends.
        if (!ConditionFails(entry.condition) && curBuf && entry.buffer == curBuf) {
            report_.CountLoopPass();
            curBuf->Seek(entry.retPos, true);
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
    case cmdPENSTYLE:
        if (paramOk) {
            PenStyleFromWord(GetParam(param, 1, true), fPenStyle.style);
            const QString color = GetParam(param, 2, true);
            if (!color.isEmpty())
                fPenStyle.color = ColorFromWord(color);
        }
        break;
    case cmdXADJUST: xAdjust = ReadNumericParams(slot, 1, 1, 1, 1, 0, false)[0]; break;
    case cmdYADJUST: yAdjust = ReadNumericParams(slot, 1, 1, 1, 0, 0, false)[0]; break;
    case cmdBRUSH:
        if (paramOk) {
            BrushStyleFromWord(GetParam(param, 1, true), FBrush.style);
            const QString color = GetParam(param, 2, true);
            if (!color.isEmpty())
                FBrush.color = ColorFromWord(color);
            canvas_->SetBrush(FBrush);
        }
        break;
    case cmdASCII:
        if (paramOk) {
            const qint64 ch = LenientStrToInt64(GetParam(param, 1, false));
            // Code 0 and codes that are no character add nothing.
            const bool valid = ch >= 1 && ch <= 0xFFFF && !(ch >= 0xD800 && ch <= 0xDFFF) &&
                               !storedcmd::IsReserved(QChar(char16_t(ch)));
            if (valid)
                newWord.append(QChar(char16_t(ch)));
        }
        break;
    case cmdCOLUMNS: StartColumns(slot); break;
    default: break;
    }
}

void TPrintFormat::ExecFont(int slot)
{
    const QString* p = SlotText(slot);
    if (!p)
        return;
    TReportFont f = canvas_->Font();
    const QString style = GetParam(*p, 1, true);
    if (!style.isEmpty()) {
        const QChar mode = style[0];
        const bool b = style.contains(QLatin1Char('B')), i = style.contains(QLatin1Char('I')),
                   u = style.contains(QLatin1Char('U')), s = style.contains(QLatin1Char('S'));
        if (mode == QLatin1Char('-')) {
            f.bold = f.bold && !b;
            f.italic = f.italic && !i;
            f.underline = f.underline && !u;
            f.strikeOut = f.strikeOut && !s;
        } else if (mode == QLatin1Char('+')) {
            f.bold = f.bold || b;
            f.italic = f.italic || i;
            f.underline = f.underline || u;
            f.strikeOut = f.strikeOut || s;
        } else {
            f.bold = b;
            f.italic = i;
            f.underline = u;
            f.strikeOut = s;
        }
        QString digits;
        for (QChar c : style)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits.append(c);
        if (!digits.isEmpty()) {
            // A size beyond what any page can show is cut to one that a
            // font engine can still build.
            bool ok = false;
            const qulonglong size = digits.right(6).toULongLong(&ok);
            f.size = int(std::clamp<qulonglong>(digits.size() > 6 ? 999999 : size, 1, 1638));
        }
    }
    const QString color = GetParam(*p, 2, true);
    if (!color.isEmpty())
        f.color = ColorFromWord(color);
    canvas_->SetFont(f);
}

void TPrintFormat::SetTabs(int slot, bool append)
{
    int idx = 0;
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
        if (item.isEmpty())
            break;
        TTabStop stop;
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
    // conversion once more, as the command has always done.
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
    for (TTabStop& t : tabs) {
        x(t.position);
        x(t.segWidth);
    }
}

void TPrintFormat::ShadeRect(QRect r, int percent)
{
    const qint64 level = 255 - (qint64(percent) * 255) / 100;
    const int g = int(((level % 256) + 256) % 256);
    const TReportBrush savedBrush = canvas_->Brush();
    const TReportPen savedPen = canvas_->Pen();
    TReportBrush fill = FBrush;
    fill.color = QColor(g, g, g);
    if (fill.style == TBrushKind::Clear)
        fill.style = TBrushKind::Solid;
    canvas_->SetBrush(fill);
    TReportPen pen;
    pen.style = TPenKind::Clear;
    pen.color = Qt::black;
    pen.maskMode = true;
    canvas_->SetPen(pen);
    canvas_->FillRect(r);
    canvas_->SetBrush(savedBrush);
    canvas_->SetPen(savedPen);
}

void TPrintFormat::DrawBox(int slot, bool twice)
{
    const auto v = ReadNumericParams(slot, 1, 5, 4, 1, 4, true);
    const QString* p = SlotText(slot);
    const QString text = p ? GetParam(*p, 6, false) : QString();
    const int xOff = xAdjust + report_.Owner().GlobalXAdjustPx();
    const int yOff = yAdjust + report_.Owner().GlobalYAdjustPx() + RunningPageOffset;

    const auto box = [&](qint64 x1, qint64 y1, qint64 x2, qint64 y2, int shade) {
        TReportPen pen = canvas_->Pen();
        pen.width = boxLinesW;
        pen.style = fPenStyle.style;
        pen.color = fPenStyle.color;
        pen.maskMode = false;
        canvas_->SetPen(pen);
        const QRect r = GdiRect(Clamp(x1 + xOff), Clamp(y1 + yOff), Clamp(x2 + xOff), Clamp(y2 + yOff));
        if (shade > 0)
            ShadeRect(r, shade);
        canvas_->Rectangle(r);
        QString cut;
        qint64 width = 0;
        for (QChar c : text) {
            const int cw = canvas_->CharWidth(c);
            if (width + cw > x2 - x1)
                break;
            width += cw;
            cut.append(c);
        }
        if (cut.isEmpty())
            return;
        const TReportFontMetrics m = canvas_->Metrics();
        const qint64 tx = x1 + (x2 - x1 - width) / 2;
        const qint64 ty = y2 - m.descent - (y2 - y1 + m.internalLeading - boxLinesW - m.cellHeight()) / 2;
        canvas_->SetTextAlign(TTextAlign::BaselineLeft);
        canvas_->TextOut(Clamp(tx + xOff), Clamp(ty + yOff), cut);
    };
    if (!twice) {
        box(v[0], v[1], v[2], v[3], v[4]);
    } else {
        box(v[0], v[1], v[2], v[3], 0);
        const qint64 inset = 2 * qint64(boxLinesW);
        box(v[0] + inset, v[1] + inset, v[2] - inset, v[3] - inset, v[4]);
    }
}

void TPrintFormat::DrawLine(int slot)
{
    const auto v = ReadNumericParams(slot, 1, 5, 5, 1, 4, true);
    const int xOff = xAdjust + report_.Owner().GlobalXAdjustPx();
    const int yOff = yAdjust + report_.Owner().GlobalYAdjustPx() + RunningPageOffset;
    TReportPen pen = canvas_->Pen();
    pen.style = fPenStyle.style;
    pen.color = fPenStyle.color;
    pen.maskMode = false;
    if (v[4] != 0)
        pen.width = v[4];
    canvas_->SetPen(pen);
    const TReportBrush savedBrush = canvas_->Brush();
    TReportBrush brush = savedBrush;
    brush.color = pen.color;
    canvas_->SetBrush(brush);
    canvas_->MoveTo(Clamp(qint64(v[0]) + xOff), Clamp(qint64(v[1]) + yOff));
    canvas_->LineTo(Clamp(qint64(v[2]) + xOff), Clamp(qint64(v[3]) + yOff));
    canvas_->SetBrush(savedBrush);
}

void TPrintFormat::DrawCustom(int slot)
{
    TReportProcessor& owner = report_.Owner();
    if (!owner.OnCustom)
        return;
    const int id = ReadNumericParams(slot, 1, 1, 0, 0, 0, false)[0];
    const auto v = ReadNumericParams(slot, 2, 4, 4, 0, 4, true);
    const QString* p = SlotText(slot);
    const QString text = p ? GetParam(*p, 6, false) : QString();
    const int xOff = xAdjust + owner.GlobalXAdjustPx();
    const int yOff = yAdjust + owner.GlobalYAdjustPx() + RunningPageOffset;
    const QRect bounds = GdiRect(Clamp(qint64(v[0]) + xOff), Clamp(qint64(v[1]) + yOff), Clamp(qint64(v[2]) + xOff),
                                 Clamp(qint64(v[3]) + yOff));
    const TTextAlign saved = canvas_->TextAlign();
    owner.OnCustom(owner, id, bounds, text, *canvas_);
    canvas_->SetTextAlign(saved);
}

void TPrintFormat::StartColumns(int slot)
{
    const auto v = ReadNumericParams(slot, 1, 2, 0, 0, 0, false);
    Columns.reset();
    if (v[0] < 2)
        return;
    Columns = std::make_unique<TPFColumns>(*this, v[0], UnitsToPixelsX(v[1]));
}

// ---------------------------------------------------------------- layout

int TPrintFormat::StartLineX() const
{
    return Clamp(qint64(margins[0]) + (paraLine == 1 ? indent[1] : indent[0]));
}

void TPrintFormat::ClearLine()
{
    lineBuf.clear();
    xPos = StartLineX();
    curSegSize = 0;
    tabPos = 0;
}

int TPrintFormat::MeasureText(const QString& text, int limit, int* fits)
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
    if (formFeed || (lineEnd && (!wordWrap || eop || lineBuf.isEmpty()))) {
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
        tabPos = std::min(tabPos + 1, kTabCount);
        if (tabPos > 1)
            tabs[tabPos - 2].segWidth = curSegSize;
        const TTabStop& stop = tabs[tabPos - 1];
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
    if (lineEnd) {
        if (!HasVisibleChar(lineBuf))
            return;
        word = QStringLiteral(" ");
    }
    qint64 w = MeasureText(word);
    const qint64 right = qint64(PageWidth()) - margins[2];
    if (wordWrap && xPos + w > right) {
        const int blank = BlankWidth();
        while (lineBuf.endsWith(QLatin1Char(' '))) {
            lineBuf.chop(1);
            xPos = Clamp(qint64(xPos) - blank);
        }
        const qint64 blanks = std::max<qint64>(1, lineBuf.count(QLatin1Char(' ')));
        spaceSize = double(right - xPos) / double(blanks) + blank;
        OutputLine(true);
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

void TPrintFormat::CutTabSegment(int tabIndexInLine, int clip)
{
    const int start = tabIndexInLine + 1;
    qsizetype end = lineBuf.indexOf(QLatin1Char('\t'), start);
    if (end < 0)
        end = lineBuf.size();
    const QString segment = lineBuf.mid(start, end - start);
    const TReportFont font = canvas_->Font();
    int fits = 0;
    MeasureText(segment, clip, &fits);
    canvas_->SetFont(font);
    // The characters past the clip width go; stored commands among them stay,
    // so the fonts that follow are what the template says.
    QString kept = segment.left(fits);
    for (int k = fits; k < segment.size(); ++k)
        if (storedcmd::IsMark(segment[k])) {
            kept += segment.mid(k, 2);
            ++k;
        }
    lineBuf.replace(start, end - start, kept);
}

void TPrintFormat::OutputLine(bool advance)
{
    EnsurePageStarted();
    const TReportFont measured = canvas_->Font();
    canvas_->SetFont(saveFont);
    const bool wasEmpty = lineBuf.isEmpty();
    if (tabPos > 0)
        tabs[tabPos - 1].segWidth = curSegSize;

    const qint64 pageRight = qint64(PageWidth()) - margins[2];
    if (align == QLatin1Char('C'))
        xPos = Clamp(margins[0] + (pageRight - xPos) / 2);
    else if (align == QLatin1Char('R'))
        xPos = Clamp(pageRight + margins[0] - xPos);
    else
        xPos = StartLineX();

    QString run;
    double accumulator = 0;
    int tabN = 0;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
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
            ExecCommand(storedcmd::CodeOf(c), slot, i, true);
            ++i;
            continue;
        }
        if (c == QLatin1Char('\t')) {
            flush();
            tabN = std::min(tabN + 1, kTabCount);
            TTabStop& stop = tabs[tabN - 1];
            if (align == QLatin1Char('L') || stop.relative) {
                if (stop.clipWidth > 0 && stop.clipWidth < stop.segWidth) {
                    CutTabSegment(i, stop.clipWidth);
                    const int start = i + 1;
                    qsizetype end = lineBuf.indexOf(QLatin1Char('\t'), start);
                    if (end < 0)
                        end = lineBuf.size();
                    const TReportFont font = canvas_->Font();
                    stop.segWidth = MeasureText(lineBuf.mid(start, end - start));
                    canvas_->SetFont(font);
                }
                const qint64 lm = margins[0];
                if (stop.align == QLatin1Char('C'))
                    xPos = Clamp(lm + stop.position - stop.segWidth / 2);
                else if (stop.align == QLatin1Char('R'))
                    xPos = Clamp(stop.relative ? qint64(xPos) + stop.position - stop.segWidth
                                               : lm + stop.position - stop.segWidth);
                else
                    xPos = Clamp(stop.relative ? qint64(xPos) + stop.position : lm + stop.position);
            }
            continue;
        }
        if (c == QLatin1Char('\f')) {
            flush();
            NewPage(false);
            continue;
        }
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

    if (advance && !(wasEmpty && skipBlankLine)) {
        yPos = Clamp(qint64(yPos) + lnsp);
        FireNewLine();
    }
    skipBlankLine = false;
    if (margins[3] > 0 && yPos > qint64(PageHeight()) - margins[3]) {
        NewPage(true);
        skipBlankLine = true;
    }
    ClearLine();
    saveFont = canvas_->Font();
    canvas_->SetFont(measured);
}

void TPrintFormat::FireNewLine()
{
    TReportProcessor& owner = report_.Owner();
    if (!owner.OnNewLine)
        return;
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
    if (role_ == TRole::Body && absPageNum > 0) {
        if (columnBreak && Columns && Columns->NewColumn())
            return;
        PrintFooter();
        TReportProcessor& owner = report_.Owner();
        if (owner.OnNewPage)
            owner.OnNewPage(owner);
        if (InRange() && pageNum < PrintPageRange.To) {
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
    yPos = Columns ? Columns->ColTop : Clamp(qint64(margins[1]) + m.cellHeight() - m.internalLeading);
    xPos = StartLineX();
}

void TPrintFormat::EnsurePageStarted()
{
    if (absPageNum != 0)
        return;
    if (role_ == TRole::Body && PrintPageRange.From == 1)
        PrintHeader();
    if (absPageNum == 0)
        NewPage(false);
}

void TPrintFormat::PrintHeader()
{
    if (role_ == TRole::Body)
        report_.RunHeaderFooter(report_.Header(), report_.headerBuf, true);
}

void TPrintFormat::PrintFooter()
{
    if (role_ == TRole::Body)
        report_.RunHeaderFooter(report_.Footer(), report_.footerBuf, false);
}
