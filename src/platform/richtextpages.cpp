#include "platform/richtextpages.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// The layout surface has the resolution the rich texts' lengths are given
// in (the RTF reader's layout pixels): Qt scales fonts and table widths to
// a surface's resolution but takes paragraph margins and indents as its
// pixels. The painter scales each page to the output's resolution.
constexpr int kLayoutDpi = 96;
constexpr double kTwipsPerInch = 1440;

// One surface for every copy; fonts and metrics are taken from it, never
// from a screen.
QPaintDevice* LayoutSurface()
{
    static QImage surface = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = int(std::lround(kLayoutDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &surface;
}

} // namespace

TRichTextPages::TRichTextPages(const QTextDocument& source, double widthTwips, double heightTwips)
    : document_(source.clone()),
      pageSize_(widthTwips * kLayoutDpi / kTwipsPerInch, heightTwips * kLayoutDpi / kTwipsPerInch)
{
    document_->documentLayout()->setPaintDevice(LayoutSurface());
    document_->setDocumentMargin(0);
    document_->setPageSize(pageSize_);
}

TRichTextPages::~TRichTextPages() = default;

int TRichTextPages::PageCount() const
{
    return std::max(1, document_->pageCount());
}

double TRichTextPages::HeightPerWidth() const
{
    return pageSize_.width() > 0 ? pageSize_.height() / pageSize_.width() : 1;
}

void TRichTextPages::DrawPage(QPainter& painter, int page, const QRectF& target) const
{
    if (page < 0 || page >= PageCount() || pageSize_.width() <= 0)
        return;
    const double scale = target.width() / pageSize_.width();
    const QRectF pageRect(0, page * pageSize_.height(), pageSize_.width(), pageSize_.height());
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.translate(0, -pageRect.top());
    painter.setClipRect(pageRect, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = pageRect;
    // Printed text is black where the text names no colour, whatever the
    // desktop's colours.
    context.palette.setColor(QPalette::Text, Qt::black);
    document_->documentLayout()->draw(&painter, context);
    painter.restore();
}

QList<TRichTextPages::TLine> TRichTextPages::PageLines(int page) const
{
    QList<TLine> lines;
    const QAbstractTextDocumentLayout* layout = document_->documentLayout();
    const double top = page * pageSize_.height();
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* text = block.layout();
        if (!text || !block.isVisible())
            continue;
        // The block's lines lie relative to its layout's position; the
        // bounding rectangle places that in the document.
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            const double baseline = origin.y() + line.y() + line.ascent();
            if (baseline < top || baseline >= top + pageSize_.height())
                continue;
            const int start = block.position() + line.textStart();
            QTextCursor cursor(document_.get());
            cursor.setPosition(start);
            cursor.setPosition(start + line.textLength(), QTextCursor::KeepAnchor);
            QString content = cursor.selectedText();
            content.replace(QChar::LineSeparator, QLatin1Char(' '));
            QTextCursor first(document_.get());
            first.setPosition(start + 1);
            lines << TLine{QPointF((origin.x() + line.x()) / pageSize_.width(), (baseline - top) / pageSize_.height()),
                           content, first.charFormat()};
        }
    }
    return lines;
}
