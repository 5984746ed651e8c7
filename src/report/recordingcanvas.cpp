/*
 * Turns each drawing call into one text line in lines_. A font, pen, brush or alignment line is
 * written first, and only when it differs from the one last written; the noted* optionals remember
 * what was last written. Widths and metrics come from an em derived from the point size alone, so
 * the same calls always give the same recording.
 */
#include "report/recordingcanvas.h"

namespace {

// The point size at 300 dots per inch, rounded to nearest: size 10 gives (3000 + 36) / 72 = 42.
int EmOf(const TReportFont& font) { return (font.size * TTextRecordingCanvas::kDpi + 36) / 72; }

// Control characters, DEL and the backslash itself become \xNN with two lowercase hex digits (a
// tab as \x09), so a recorded line never breaks and an escape stays unambiguous.
QString Printable(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c.unicode() < 32 || c == QLatin1Char('\\') || c.unicode() == 127)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString ColorText(const QColor& c) { return c.name(QColor::HexRgb); }

// Right and bottom are left + width and top + height, one past QRect::right(): QRect(10, 20, 30,
// 40) gives 10,20,40,60.
QString RectText(const QRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.left() + r.width()).arg(r.top() + r.height());
}

} // namespace

TReportFontMetrics TTextRecordingCanvas::Metrics() const
{
    // With em 42: ascent 37, descent 10, internal leading 37 + 10 - 42 = 5.
    const int em = EmOf(font_);
    TReportFontMetrics m;
    m.ascent = em * 9 / 10;
    m.descent = em / 4;
    m.internalLeading = m.ascent + m.descent - em;
    return m;
}

int TTextRecordingCanvas::CharWidth(QChar c) const
{
    const int em = EmOf(font_);
    // With em 42 a letter is 21 wide and a blank 10; bold adds 4 to each.
    const int width = c == QLatin1Char(' ') ? em / 4 : em / 2;
    return font_.bold ? width + em / 10 : width;
}

int TTextRecordingCanvas::TextWidth(const QString& text) const
{
    int width = 0;
    // A run measures exactly the sum of its characters measured one by one.
    for (QChar c : text)
        width += CharWidth(c);
    return width;
}

QString TTextRecordingCanvas::Describe(const TReportFont& f)
{
    // Style letters come in B, I, U, S order; the colour is added only when not black and the
    // angle only when nonzero, so a default bold 12-point font gives font Times New Roman 12 B.
    QString style;
    if (f.bold)
        style += QLatin1Char('B');
    if (f.italic)
        style += QLatin1Char('I');
    if (f.underline)
        style += QLatin1Char('U');
    if (f.strikeOut)
        style += QLatin1Char('S');
    QString s = QStringLiteral("font %1 %2").arg(f.name).arg(f.size);
    if (!style.isEmpty())
        s += QLatin1Char(' ') + style;
    if (f.color != QColor(Qt::black))
        s += QLatin1Char(' ') + ColorText(f.color);
    if (f.escapement != 0)
        s += QStringLiteral(" angle %1").arg(f.escapement);
    return s;
}

QString TTextRecordingCanvas::Describe(const TReportPen& p)
{
    static const char* names[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "clear"};
    QString s = QStringLiteral("pen %1 %2 %3").arg(QLatin1String(names[int(p.style)])).arg(p.width).arg(ColorText(p.color));
    if (p.maskMode)
        s += QStringLiteral(" mask");
    return s;
}

QString TTextRecordingCanvas::Describe(const TReportBrush& b)
{
    static const char* names[] = {"solid", "clear", "bdiagonal", "fdiagonal", "cross", "diagcross", "horizontal",
                                  "vertical"};
    return QStringLiteral("brush %1 %2").arg(QLatin1String(names[int(b.style)])).arg(ColorText(b.color));
}

void TTextRecordingCanvas::NoteFont()
{
    // Only a change is written; after Clear the empty optional differs from every font, so the
    // next text call writes its font again.
    if (notedFont_ != font_) {
        lines_ << Describe(font_);
        notedFont_ = font_;
    }
}

void TTextRecordingCanvas::NotePen()
{
    if (notedPen_ != pen_) {
        lines_ << Describe(pen_);
        notedPen_ = pen_;
    }
}

void TTextRecordingCanvas::NoteBrush()
{
    if (notedBrush_ != brush_) {
        lines_ << Describe(brush_);
        notedBrush_ = brush_;
    }
}

void TTextRecordingCanvas::NoteAlign()
{
    static const char* names[] = {"top-left", "baseline-left", "baseline-center", "baseline-right"};
    if (notedAlign_ != align_) {
        lines_ << QStringLiteral("align %1").arg(QLatin1String(names[int(align_)]));
        notedAlign_ = align_;
    }
}

void TTextRecordingCanvas::TextOut(int x, int y, const QString& text)
{
    NoteFont();
    NoteAlign();
    lines_ << QStringLiteral("text %1,%2 \"%3\"").arg(x).arg(y).arg(Printable(text));
}

void TTextRecordingCanvas::LineTo(int x, int y)
{
    NotePen();
    // The line starts where MoveTo or the previous LineTo left pos_, so successive LineTo calls
    // record a connected path.
    lines_ << QStringLiteral("line %1,%2 %3,%4").arg(pos_.x()).arg(pos_.y()).arg(x).arg(y);
    pos_ = QPoint(x, y);
}

void TTextRecordingCanvas::Rectangle(const QRect& r)
{
    NotePen();
    NoteBrush();
    lines_ << QStringLiteral("rect %1").arg(RectText(r));
}

void TTextRecordingCanvas::FillRect(const QRect& r)
{
    NotePen();
    NoteBrush();
    lines_ << QStringLiteral("fill %1").arg(RectText(r));
}

void TTextRecordingCanvas::SetZoom(int percent)
{
    // Written only on a change; Clear leaves zoom_ as it is.
    if (percent != zoom_)
        lines_ << QStringLiteral("zoom %1").arg(percent);
    zoom_ = percent;
}

QStringList TTextRecordingCanvas::Texts() const
{
    QStringList out;
    for (const QString& line : lines_)
        if (line.startsWith(QLatin1String("text ")))
            out << line.mid(5);
    return out;
}

void TTextRecordingCanvas::Clear()
{
    lines_.clear();
    // With the noted state empty, the next calls write their font, pen, brush and alignment again.
    notedFont_.reset();
    notedPen_.reset();
    notedBrush_.reset();
    notedAlign_.reset();
}
