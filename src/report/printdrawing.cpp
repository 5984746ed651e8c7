// The drawing commands of the template language: fonts, pens, brushes,
// boxes, lines, shades and the host's own boxes.

#include "report/printformat.h"

#include "report/pfreport.h"
#include "report/printformatlimits.h"
#include "report/reportprocessor.h"

#include <algorithm>

using namespace printlimits;

namespace {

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

} // namespace

void TPrintFormat::ExecPenStyle(int slot)
{
    const QString* p = SlotText(slot);
    if (!p)
        return;
    PenStyleFromWord(GetParam(*p, 1, true), fPenStyle.style);
    const QString color = GetParam(*p, 2, true);
    if (!color.isEmpty())
        fPenStyle.color = ColorFromWord(color);
}

void TPrintFormat::ExecBrush(int slot)
{
    const QString* p = SlotText(slot);
    if (!p)
        return;
    BrushStyleFromWord(GetParam(*p, 1, true), FBrush.style);
    const QString color = GetParam(*p, 2, true);
    if (!color.isEmpty())
        FBrush.color = ColorFromWord(color);
    canvas_->SetBrush(FBrush);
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
