#pragma once
// The surface a report run draws on. The interpreter places words and
// executes drawing commands through this interface only, so the same run can
// go to the printer, a PDF page, an image, the preview, or a recording that
// tests compare as text. All coordinates are device pixels of the canvas.

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

struct TReportFont {
    QString name = QStringLiteral("Times New Roman");
    int size = 10;          // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;
    int escapement = 0;     // tenths of a degree, counter-clockwise

    bool operator==(const TReportFont&) const = default;
};

// The metrics of the current font, in pixels.
struct TReportFontMetrics {
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int cellHeight() const { return ascent + descent; }
};

enum class TPenKind { Solid, Dash, Dot, DashDot, DashDotDot, Clear };
enum class TBrushKind { Solid, Clear, BDiagonal, FDiagonal, Cross, DiagCross, Horizontal, Vertical };

struct TReportPen {
    TPenKind style = TPenKind::Solid;
    QColor color = Qt::black;
    int width = 1;          // pixels
    // Each pixel becomes the bitwise AND of the fill and what the page
    // already holds: a gray shade over text leaves the text readable.
    bool maskMode = false;
    bool operator==(const TReportPen&) const = default;
};

struct TReportBrush {
    TBrushKind style = TBrushKind::Clear;
    QColor color = Qt::black;
    bool operator==(const TReportBrush&) const = default;
};

// Where a text's reference point lies.
enum class TTextAlign { TopLeft, BaselineLeft, BaselineCenter, BaselineRight };

class TReportCanvas {
public:
    virtual ~TReportCanvas();

    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;

    virtual void SetFont(const TReportFont& font) = 0;
    virtual TReportFont Font() const = 0;
    virtual TReportFontMetrics Metrics() const = 0;
    // The advance of one character measured on its own in the current font.
    virtual int CharWidth(QChar c) const = 0;
    // The width of a text drawn as one run in the current font.
    virtual int TextWidth(const QString& text) const = 0;

    virtual void SetPen(const TReportPen& pen) = 0;
    virtual TReportPen Pen() const = 0;
    virtual void SetBrush(const TReportBrush& brush) = 0;
    virtual TReportBrush Brush() const = 0;
    virtual void SetTextAlign(TTextAlign align) = 0;
    virtual TTextAlign TextAlign() const = 0;

    // Text with a transparent background at (x, y), by the text alignment.
    virtual void TextOut(int x, int y, const QString& text) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    // Outline with the pen, inside with the brush (nothing for a clear brush).
    virtual void Rectangle(const QRect& r) = 0;
    // The inside only, with the brush, no outline.
    virtual void FillRect(const QRect& r) = 0;

    // Scales everything drawn afterwards by percent / 100 (100: one unit
    // per device pixel).
    virtual void SetZoom(int percent) = 0;

    // The painter of a canvas that draws on a real device, for hosts that
    // draw a picture of their own into a CUSTOM box (a chart); none on
    // canvases that only record. A host restores the painter's state.
    virtual QPainter* Painter() const { return nullptr; }
};
