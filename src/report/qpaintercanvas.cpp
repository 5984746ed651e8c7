#include "report/qpaintercanvas.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

Qt::PenStyle QtPenStyle(TPenKind kind)
{
    switch (kind) {
    case TPenKind::Solid: return Qt::SolidLine;
    case TPenKind::Dash: return Qt::DashLine;
    case TPenKind::Dot: return Qt::DotLine;
    case TPenKind::DashDot: return Qt::DashDotLine;
    case TPenKind::DashDotDot: return Qt::DashDotDotLine;
    case TPenKind::Clear: return Qt::NoPen;
    }
    return Qt::SolidLine;
}

Qt::BrushStyle QtBrushStyle(TBrushKind kind)
{
    switch (kind) {
    case TBrushKind::Solid: return Qt::SolidPattern;
    case TBrushKind::Clear: return Qt::NoBrush;
    case TBrushKind::BDiagonal: return Qt::BDiagPattern;
    case TBrushKind::FDiagonal: return Qt::FDiagPattern;
    case TBrushKind::Cross: return Qt::CrossPattern;
    case TBrushKind::DiagCross: return Qt::DiagCrossPattern;
    case TBrushKind::Horizontal: return Qt::HorPattern;
    case TBrushKind::Vertical: return Qt::VerPattern;
    }
    return Qt::NoBrush;
}

// Black whose opacity darkens a page as much as Color would when combined
// with it by AND: fully opaque for black, invisible for white.
QColor DarkeningBlack(const QColor& color)
{
    return QColor(0, 0, 0, 255 - qGray(color.rgb()));
}

} // namespace

QFont QFontOf(const TReportFont& font, int dpiY)
{
    QFont result(TwinFontFamily(font.name));
    result.setPixelSize(std::max(1, int(std::lround(font.size * double(dpiY) / 72.0))));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeOut);
    // Words are measured one character at a time and placed where the
    // measure says, on screen images and PDF pages alike: no kerning, and
    // outline advances rather than ones hinted to the pixel grid.
    result.setKerning(false);
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

TQPainterCanvas::TQPainterCanvas(QPainter& painter)
    : painter_(painter), qfont_(QFontOf(font_, painter.device()->logicalDpiY())),
      metrics_(qfont_, painter.device())
{
    SetPen(pen_);
    SetBrush(brush_);
    painter_.setBackgroundMode(Qt::TransparentMode);
}

int TQPainterCanvas::DpiX() const
{
    return painter_.device()->logicalDpiX();
}

int TQPainterCanvas::DpiY() const
{
    return painter_.device()->logicalDpiY();
}

void TQPainterCanvas::SetFont(const TReportFont& font)
{
    font_ = font;
    qfont_ = QFontOf(font, DpiY());
    metrics_ = QFontMetrics(qfont_, painter_.device());
}

TReportFontMetrics TQPainterCanvas::Metrics() const
{
    TReportFontMetrics m;
    m.ascent = metrics_.ascent();
    m.descent = metrics_.descent();
    m.internalLeading = std::max(0, m.ascent + m.descent - qfont_.pixelSize());
    return m;
}

int TQPainterCanvas::CharWidth(QChar c) const
{
    return metrics_.horizontalAdvance(c);
}

int TQPainterCanvas::TextWidth(const QString& text) const
{
    return metrics_.horizontalAdvance(text);
}

void TQPainterCanvas::SetPen(const TReportPen& pen)
{
    pen_ = pen;
    QPen qpen(pen.color);
    qpen.setStyle(QtPenStyle(pen.style));
    qpen.setWidth(std::max(0, pen.width));
    qpen.setCapStyle(Qt::SquareCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(qpen);
}

void TQPainterCanvas::SetBrush(const TReportBrush& brush)
{
    brush_ = brush;
    painter_.setBrush(QBrush(brush.color, QtBrushStyle(brush.style)));
}

void TQPainterCanvas::TextOut(int x, int y, const QString& text)
{
    int dx = 0;
    switch (align_) {
    case TTextAlign::TopLeft:
    case TTextAlign::BaselineLeft: break;
    case TTextAlign::BaselineCenter: dx = -TextWidth(text) / 2; break;
    case TTextAlign::BaselineRight: dx = -TextWidth(text); break;
    }
    const int dy = align_ == TTextAlign::TopLeft ? metrics_.ascent() : 0;
    painter_.save();
    painter_.setFont(qfont_);
    painter_.setPen(font_.color);
    painter_.translate(x, y);
    // Escapement turns the text counter-clockwise about its reference point;
    // the painter's y axis points down, hence the minus.
    if (font_.escapement != 0)
        painter_.rotate(-font_.escapement / 10.0);
    painter_.drawText(QPoint(dx, dy), text);
    painter_.restore();
}

void TQPainterCanvas::MoveTo(int x, int y)
{
    penPos_ = QPoint(x, y);
}

void TQPainterCanvas::LineTo(int x, int y)
{
    const QPoint from = penPos_;
    penPos_ = QPoint(x, y);
    DrawMasked([&] { painter_.drawLine(from, penPos_); });
}

void TQPainterCanvas::Rectangle(const QRect& r)
{
    DrawMasked([&] { painter_.drawRect(QRectF(r)); });
}

void TQPainterCanvas::FillRect(const QRect& r)
{
    if (brush_.style == TBrushKind::Clear)
        return;
    DrawMasked([&] { painter_.fillRect(r, painter_.brush()); });
}

void TQPainterCanvas::SetZoom(int percent)
{
    const double scale = percent / 100.0;
    painter_.setWorldTransform(QTransform::fromScale(scale, scale));
}

template <typename Draw>
void TQPainterCanvas::DrawMasked(Draw draw)
{
    if (!pen_.maskMode) {
        draw();
        return;
    }
    painter_.save();
    if (painter_.paintEngine()->type() == QPaintEngine::Raster) {
        // A page image: each pixel becomes the bitwise AND of the fill and
        // the page, so text under a gray shade stays black.
        painter_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    } else {
        // PDF and the printer (Qt prints through its PDF engine) write no
        // raster operations nor blend modes: a gray fill would hide the text
        // under it. Black laid on at the opacity 1 - gray / 255 darkens every
        // page colour c to c x gray / 255, which is the AND for black and
        // white pages and looks the same on gray ones.
        QBrush brush = painter_.brush();
        QPen pen = painter_.pen();
        brush.setColor(DarkeningBlack(brush.color()));
        pen.setColor(DarkeningBlack(pen.color()));
        painter_.setBrush(brush);
        painter_.setPen(pen);
    }
    draw();
    painter_.restore();
}
