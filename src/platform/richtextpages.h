#pragma once
// A rich text cut into printed pages. The text is copied and laid out once,
// at one page size, on a layout surface of a fixed resolution, so that the
// number of pages a print announces and the pages it draws are the same on
// every output (printer, PDF file, preview), whatever the screen. Each page
// is drawn scaled into the rectangle a report gives it; the text keeps its
// proportions.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>
#include <memory>

class QPainter;
class QTextDocument;

// The page of the printed descriptions: 10740 x 11840 twips (about 7.46 x
// 8.22 inches).
constexpr double kRichTextPageWidthTwips = 10740;
constexpr double kRichTextPageHeightTwips = 11840;

class TRichTextPages {
public:
    // Lays out a copy of Source; later changes to Source do not reach it.
    explicit TRichTextPages(const QTextDocument& source, double widthTwips = kRichTextPageWidthTwips,
                            double heightTwips = kRichTextPageHeightTwips);
    ~TRichTextPages();
    TRichTextPages(const TRichTextPages&) = delete;
    TRichTextPages& operator=(const TRichTextPages&) = delete;

    // At least 1: an empty text is one empty page.
    int PageCount() const;
    // The page's height over its width.
    double HeightPerWidth() const;
    // Page Page (from 0) scaled to Target's width, its top at Target's top;
    // nothing outside the page is drawn. A page beyond the last draws
    // nothing.
    void DrawPage(QPainter& painter, int page, const QRectF& target) const;

    // One line of text of a page, for a surface that writes text only:
    // where its baseline starts, as fractions of the page's width and
    // height, its text and the format of its first character.
    struct TLine {
        QPointF baseline;
        QString text;
        QTextCharFormat format;
    };
    QList<TLine> PageLines(int page) const;

private:
    std::unique_ptr<QTextDocument> document_;
    QSizeF pageSize_; // layout pixels
};
