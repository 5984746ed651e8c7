#pragma once
// The report canvas on a QPainter: one class for every real output (a page
// image, a PDF page, the printer). The painter and its device belong to the
// caller and stay active while the canvas is used; the canvas keeps its font,
// pen, brush, text alignment and zoom across the device's pages.

#include "platform/fonttwins.h"
#include "report/reportcanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPoint>

class QPainter;


// The QFont of a report font at a device's vertical resolution: the size in
// points becomes pixels (points x dpi / 72, rounded, at least 1).
QFont QFontOf(const TReportFont& font, int dpiY);

class TQPainterCanvas : public TReportCanvas {
public:
    explicit TQPainterCanvas(QPainter& painter);

    int DpiX() const override;
    int DpiY() const override;

    void SetFont(const TReportFont& font) override;
    TReportFont Font() const override { return font_; }
    TReportFontMetrics Metrics() const override;
    int CharWidth(QChar c) const override;
    int TextWidth(const QString& text) const override;

    void SetPen(const TReportPen& pen) override;
    TReportPen Pen() const override { return pen_; }
    void SetBrush(const TReportBrush& brush) override;
    TReportBrush Brush() const override { return brush_; }
    void SetTextAlign(TTextAlign align) override { align_ = align; }
    TTextAlign TextAlign() const override { return align_; }

    void TextOut(int x, int y, const QString& text) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(const QRect& r) override;
    void FillRect(const QRect& r) override;

    void SetZoom(int percent) override;
    QPainter* Painter() const override { return &painter_; }

private:
    // Runs one drawing operation with the pen's mask mode in force.
    template <typename Draw>
    void DrawMasked(Draw draw);

    QPainter& painter_;
    TReportFont font_;
    QFont qfont_;
    QFontMetrics metrics_;
    TReportPen pen_;
    TReportBrush brush_;
    TTextAlign align_ = TTextAlign::TopLeft;
    QPoint penPos_;
};
