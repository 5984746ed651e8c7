/*
 * Checks TRichTextPages, which splits a QTextDocument into pages of lines and draws a chosen page
 * scaled into a rectangle. The tests require every line to land on one page in reading order, a
 * page count that ignores the source document's own width and page size, and drawing that stays
 * inside the given box. Documents are built either from repeated wrapping paragraphs or from RTF
 * through LoadRtf.
 */
#include "platform/richtextpages.h"
#include "platform/rtfreader.h"
#include "support/qtprinters.h"

#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Numbered paragraphs, each long enough to wrap.
QTextDocument* Paragraphs(QTextDocument& doc, int count)
{
    QTextCursor cursor(&doc);
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Liberation Sans")});
    format.setFontPointSize(10);
    for (int i = 1; i <= count; ++i) {
        // A block is inserted only between paragraphs, so the document has no empty first block.
        if (i > 1)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("Paragraph %1 says what a survey found about the position, at some length "
                                         "so that it takes more than one line of the page.")
                              .arg(i),
                          format);
    }
    return &doc;
}

// How much of an image is not white.
int InkedPixels(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255);
    return inked;
}

TEST(RichTextPages, EveryLineIsOnExactlyOnePageInOrder)
{
    QTextDocument doc;
    Paragraphs(doc, 120);
    const TRichTextPages pages(doc);
    ASSERT_GE(pages.PageCount(), 3) << "a long text goes over several pages";
    QStringList seen;
    for (int page = 0; page < pages.PageCount(); ++page) {
        const QList<TRichTextPages::TLine> lines = pages.PageLines(page);
        ASSERT_FALSE(lines.isEmpty()) << "page " << page << " is not empty";
        double previous = -1;
        for (const TRichTextPages::TLine& line : lines) {
            EXPECT_GT(line.baseline.y(), previous) << "top to bottom";
            // Baselines must grow strictly down each page and never exceed 1.0.
            EXPECT_LE(line.baseline.y(), 1.0) << "inside the page";
            previous = line.baseline.y();
            seen << line.text;
        }
    }
    // Spaces are removed on both sides because a wrapped line may drop the space at its break, and
    // newlines because line texts hold none.
    EXPECT_EQ(seen.join(QString()).remove(QLatin1Char(' ')), doc.toPlainText().remove(QLatin1Char(' ')).remove(QLatin1Char('\n')))
        << "no line lost or printed twice";
    // An index one past the last page gives no lines instead of failing.
    EXPECT_TRUE(pages.PageLines(pages.PageCount()).isEmpty());
}

TEST(RichTextPages, TheCountDoesNotDependOnTheOriginalsLayout)
{
    QTextDocument doc;
    Paragraphs(doc, 60);
    const int count = TRichTextPages(doc).PageCount();
    // The view's own width and page size are the screen's business.
    doc.setTextWidth(150);
    doc.setPageSize(QSizeF(150, 200));
    EXPECT_EQ(TRichTextPages(doc).PageCount(), count);

    QTextDocument empty;
    EXPECT_EQ(TRichTextPages(empty).PageCount(), 1) << "an empty text is one empty page";
}

TEST(RichTextPages, APageIsDrawnScaledIntoItsBoxAndNothingBeyondTheLast)
{
    QTextDocument doc;
    LoadRtf(doc, R"({\rtf1{\fonttbl{\f0 Arial;}}\f0\fs48\b Heading\b0\par\fs20 Body text.\par})");
    const TRichTextPages pages(doc);
    ASSERT_EQ(pages.PageCount(), 1);
    EXPECT_NEAR(pages.HeightPerWidth(), 11840.0 / 10740.0, 1e-9);

    for (const int width : {300, 900}) {
        SCOPED_TRACE(width);
        // The image leaves a 20-pixel margin round the box on every side; at width 300 the box is
        // about 331 pixels high.
        QImage image(width + 40, int(width * pages.HeightPerWidth()) + 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const QRectF box(20, 20, width, width * pages.HeightPerWidth());
        pages.DrawPage(painter, 0, box);
        // Page 1 of a one-page text is drawn over the whole image and must add no ink.
        pages.DrawPage(painter, 1, QRectF(0, 0, image.width(), image.height()));
        painter.end();
        // Ink inside the box only, and in its upper part, where the text is.
        QImage outside = image.copy();
        QPainter blank(&outside);
        blank.fillRect(box, Qt::white);
        blank.end();
        EXPECT_EQ(InkedPixels(outside), 0);
        // Keeps only the top fifth of the box, where the heading sits, and needs ink there; the
        // next check needs everything from 30% down to be blank.
        EXPECT_GT(InkedPixels(image.copy(box.toRect().adjusted(0, 0, 0, -int(box.height() * 0.8)))), 0);
        EXPECT_EQ(InkedPixels(image.copy(box.toRect().adjusted(0, int(box.height() * 0.3), 0, 0))), 0);
    }
}

} // namespace
