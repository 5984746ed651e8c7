/*
 * Draws one page of laid-out rich text into a report box. When the canvas has a painter, the page
 * is painted directly. Otherwise each laid-out line goes to the canvas as text, in a font built
 * from the line's format. The canvas font and alignment are restored at the end.
 */
#include "report/richtextbox.h"

#include "platform/richtextpages.h"
#include "report/reportcanvas.h"

#include <QPainter>
#include <QStringList>
#include <cmath>

void DrawRichTextBox(TReportCanvas& canvas, const QRect& bounds, const TRichTextPages& pages, int page)
{
    // A canvas without a painter only records, so it gets TextOut calls instead.
    if (QPainter* painter = canvas.Painter()) {
        pages.DrawPage(*painter, page, QRectF(bounds));
        return;
    }
    const TReportFont saved = canvas.Font();
    const TTextAlign savedAlign = canvas.TextAlign();
    // With baseline alignment, each line's baseline lands on the y passed to TextOut.
    canvas.SetTextAlign(TTextAlign::BaselineLeft);
    // Baselines are fractions of the page size. In a 400-wide box with HeightPerWidth 1.5, a
    // baseline y of 0.5 lands 300 units below the top.
    const double height = bounds.width() * pages.HeightPerWidth();
    for (const TRichTextPages::TLine& line : pages.PageLines(page)) {
        // Each line starts again from the saved font, so one line's styles do not carry over into
        // the next.
        TReportFont font = saved;
        if (const QStringList families = line.format.fontFamilies().toStringList(); !families.isEmpty())
            font.name = families.first();
        if (line.format.fontPointSize() > 0)
            font.size = int(std::lround(line.format.fontPointSize()));
        font.bold = line.format.fontWeight() >= QFont::Bold;
        font.italic = line.format.fontItalic();
        font.underline = line.format.fontUnderline();
        canvas.SetFont(font);
        canvas.TextOut(bounds.left() + int(std::lround(line.baseline.x() * bounds.width())),
                       bounds.top() + int(std::lround(line.baseline.y() * height)), line.text);
    }
    canvas.SetTextAlign(savedAlign);
    canvas.SetFont(saved);
}
