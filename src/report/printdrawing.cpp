// The drawing commands of the template language: fonts, pens, brushes,
// boxes, lines, shades and the host's own boxes.

#include "report/printformat.h"

#include "report/pfreport.h"
#include "report/printformatlimits.h"
#include "report/reportprocessor.h"
#include "report/styles.h"

#include <algorithm>

using namespace printlimits;

// PENSTYLE takes a pen kind word first and a color word second. A word that names no kind leaves
// the style as it was, and an empty color leaves the color. Only fPenStyle changes here: DrawBox
// and DrawLine copy it into the pens they set.
void TPrintFormat::ExecPenStyle(int slot)
{
    const QString* p = SlotText(slot);
    if (!p)
        return;
    if (const auto style = PenKindFromWord(GetParam(*p, 1, true)))
        fPenStyle.style = *style;
    const QString color = GetParam(*p, 2, true);
    if (!color.isEmpty())
        fPenStyle.color = ColorFromWord(color);
}

// BRUSH reads its words as PENSTYLE does, but it sets the canvas brush at once. FBrush is also the
// base that ShadeRect starts its fill from.
void TPrintFormat::ExecBrush(int slot)
{
    const QString* p = SlotText(slot);
    if (!p)
        return;
    if (const auto style = BrushKindFromWord(GetParam(*p, 1, true)))
        FBrush.style = *style;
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
    // The font starts from the canvas's current one, so whatever the parameters leave out keeps
    // its old value.
    TReportFont f = canvas_->Font();
    ApplyFontStyleParam(f, GetParam(*p, 1, true));
    // A size beyond what any page can show is cut to one that a font engine
    // can still build.
    f.size = std::clamp(f.size, 1, 1638);
    const QString color = GetParam(*p, 2, true);
    if (!color.isEmpty())
        f.color = ColorFromWord(color);
    canvas_->SetFont(f);
}

// A clear brush becomes solid so that the gray fill shows. A clear pen draws no outline. The brush
// and pen are restored afterwards, so the caller's drawing state is unchanged.
void TPrintFormat::ShadeRect(QRect r, int percent)
{
    const int g = ShadeGrayLevel(percent);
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
    // Parameters 1 to 4 are the corners. Odd ones are horizontal, and a leading + or - makes them
    // relative to the position. Parameter 5 is the shade percentage and parameter 6 is the text.
    const auto v = ReadNumericParams(slot, 1, 5, 4, 1, 4, true);
    const QString* p = SlotText(slot);
    const QString text = p ? GetParam(*p, 6, false) : QString();
    const int xOff = xAdjust + report_.Owner().GlobalXAdjustPx();
    const int yOff = yAdjust + report_.Owner().GlobalYAdjustPx() + report_.RunningPageOffset;

    // The shade is filled before the rectangle, so the outline lies on top. The text keeps only
    // the characters that fit the width: in a box 100 pixels wide with characters 30 wide, 3 fit
    // (90 pixels) and the fourth (120) is dropped.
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
        // The text is centered across the box: x1 0, x2 100 and a width of 90 give tx 5.
        const qint64 tx = x1 + (x2 - x1 - width) / 2;
        const qint64 ty = y2 - m.descent - (y2 - y1 + m.internalLeading - boxLinesW - m.cellHeight()) / 2;
        canvas_->SetTextAlign(TTextAlign::BaselineLeft);
        canvas_->TextOut(Clamp(tx + xOff), Clamp(ty + yOff), cut);
    };
    // The outer box is unshaded, and the inner one carries the shade. With boxLinesW 3, each edge
    // of the inner box moves 6 pixels inward.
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
    // The fifth value is the line width. It is converted as horizontal but keeps the unprintable
    // margin. If it is 0 or absent, the pen keeps its current width.
    const auto v = ReadNumericParams(slot, 1, 5, 5, 1, 4, true);
    const int xOff = xAdjust + report_.Owner().GlobalXAdjustPx();
    const int yOff = yAdjust + report_.Owner().GlobalYAdjustPx() + report_.RunningPageOffset;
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
    // The id is read as a plain number. The bounds come from parameters 2 to 5, where
    // even-numbered ones are horizontal.
    const int id = ReadNumericParams(slot, 1, 1, 0, 0, 0, false)[0];
    const auto v = ReadNumericParams(slot, 2, 4, 4, 0, 4, true);
    const QString* p = SlotText(slot);
    const QString text = p ? GetParam(*p, 6, false) : QString();
    const int xOff = xAdjust + owner.GlobalXAdjustPx();
    const int yOff = yAdjust + owner.GlobalYAdjustPx() + report_.RunningPageOffset;
    const QRect bounds = GdiRect(Clamp(qint64(v[0]) + xOff), Clamp(qint64(v[1]) + yOff), Clamp(qint64(v[2]) + xOff),
                                 Clamp(qint64(v[3]) + yOff));
    // Only the text alignment is restored after the handler runs.
    const TTextAlign saved = canvas_->TextAlign();
    owner.OnCustom(owner, id, bounds, text, *canvas_);
    canvas_->SetTextAlign(saved);
}
