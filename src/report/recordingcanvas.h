#pragma once
// A drawing surface that draws nothing and writes down, one text line per
// call, what a report run drew. It stands for a 300 dots-per-inch page with
// no unprintable margins, and its font metrics are computed from the font's
// size and style alone, so a recording never depends on the fonts installed.
// Tests compare recordings as text; the fuzz target runs the engine on it.

#include "report/reportcanvas.h"

#include <QPoint>
#include <QStringList>
#include <optional>

class TTextRecordingCanvas : public TReportCanvas {
public:
    static constexpr int kDpi = 300;

    int DpiX() const override { return kDpi; }
    int DpiY() const override { return kDpi; }

    void SetFont(const TReportFont& font) override { font_ = font; }
    TReportFont Font() const override { return font_; }
    // The em is the point size at 300 dots per inch; ascent 9/10 and
    // descent 1/4 of it, the rest of the cell is internal leading.
    TReportFontMetrics Metrics() const override;
    // Half an em for every character, a quarter for a blank, a tenth of an
    // em more in bold.
    int CharWidth(QChar c) const override;
    int TextWidth(const QString& text) const override;

    void SetPen(const TReportPen& pen) override { pen_ = pen; }
    TReportPen Pen() const override { return pen_; }
    void SetBrush(const TReportBrush& brush) override { brush_ = brush; }
    TReportBrush Brush() const override { return brush_; }
    void SetTextAlign(TTextAlign align) override { align_ = align; }
    TTextAlign TextAlign() const override { return align_; }

    // Each drawing call records a line ("text x,y "..."", "line x1,y1 x2,y2",
    // "rect l,t,r,b", "fill l,t,r,b"), preceded by the font, pen, brush or
    // text alignment in force when they differ from what was last recorded.
    void TextOut(int x, int y, const QString& text) override;
    void MoveTo(int x, int y) override { pos_ = QPoint(x, y); }
    void LineTo(int x, int y) override;
    void Rectangle(const QRect& r) override;
    void FillRect(const QRect& r) override;
    void SetZoom(int percent) override;

    const QStringList& Lines() const { return lines_; }
    QString Dump() const { return lines_.join(QLatin1Char('\n')); }
    // The recorded text calls only, as "x,y text".
    QStringList Texts() const;
    void Clear();

    static QString Describe(const TReportFont& font);
    static QString Describe(const TReportPen& pen);
    static QString Describe(const TReportBrush& brush);

private:
    void NoteFont();
    void NotePen();
    void NoteBrush();
    void NoteAlign();

    TReportFont font_;
    TReportPen pen_;
    TReportBrush brush_;
    TTextAlign align_ = TTextAlign::TopLeft;
    QPoint pos_;
    int zoom_ = 100;
    std::optional<TReportFont> notedFont_;
    std::optional<TReportPen> notedPen_;
    std::optional<TReportBrush> notedBrush_;
    std::optional<TTextAlign> notedAlign_;
    QStringList lines_;
};
