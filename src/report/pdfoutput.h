#pragma once
// A report written as a PDF document: built in memory page by page, saved
// to its file as a whole at the end. Pages are laid out at 96 pixels per
// inch; text is placed exactly where the canvas puts it (Qt embeds the fonts
// and positions every glyph).

#include "foundation/pdffile.h"
#include "report/qpaintercanvas.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSize>
#include <memory>

// The pixel size of a PDF page of Width x Height inches at 96 pixels per
// inch, turned sideways in landscape; each side rounded to nearest, ties to
// even. Letter: 816 x 1056, landscape 1056 x 816.
QSize PdfPagePixelSize(bool landscape, double widthInches, double heightInches);

// What a PDF document says of itself.
struct TPdfDocumentInfo {
    QString title;
    QString author;
    QString creator;
    QString producer;
};

// Gives Writer the document information; call before its first page. Title
// and Creator go into the document's information dictionary; Author and
// Producer (which Qt's writer keeps to itself there) into its XMP metadata,
// together with the title and the creator.
void SetPdfDocumentInfo(QPdfWriter& writer, const TPdfDocumentInfo& info);

class TPdfOutput {
public:
    static constexpr int kResolution = 96;

    TPdfOutput();
    ~TPdfOutput();
    TPdfOutput(const TPdfOutput&) = delete;
    TPdfOutput& operator=(const TPdfOutput&) = delete;

    // The document information (SetPdfDocumentInfo); set before the first
    // page.
    void SetTitle(const QString& title) { info_.title = title; }
    void SetCreator(const QString& creator) { info_.creator = creator; }
    void SetAuthor(const QString& author) { info_.author = author; }
    void SetProducer(const QString& producer) { info_.producer = producer; }

    // Starts a page of Width x Height pixels (a wider than high page lies
    // in landscape); the first one begins the document. The canvas is the
    // same for every page and keeps its font, pen, brush and zoom.
    TReportCanvas& StartPage(int width, int height);
    TReportCanvas& StartPage(QSize size) { return StartPage(size.width(), size.height()); }
    // Ends the current page. The writer closes a page when the next one
    // starts or the document ends, so there is nothing to do here; it keeps
    // the page sequence of a run readable.
    void EndPage() {}
    int PageCount() const { return pageCount_; }

    // Ends the document and writes it to FileName whole (SaveOutputFile).
    // Call after the first StartPage. The document is ended by the first
    // call; later calls write the same document again.
    void SaveToFile(const QString& fileName);

private:
    void SetPageLayout(int width, int height);
    void EndDocument();

    TPdfDocumentInfo info_;
    TPdfFile file_;
    QPainter painter_;
    std::unique_ptr<TQPainterCanvas> canvas_;
    int pageCount_ = 0;
    bool ended_ = false;
};
