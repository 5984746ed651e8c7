#include "report/print/printfile.h"

TPrintFile::TPrintFile(const QString& fileName, int resolution, const TPdfDocumentInfo& info)
    : info_(info), file_(fileName), writer_(&drawn_)
{
    drawn_.open(QIODevice::WriteOnly);
    writer_.setResolution(resolution);
}

TPrintFile::~TPrintFile()
{
    // The writer needs its painter ended before it goes; the temporary file
    // goes with file_, which was never committed.
    if (painter_.isActive())
        painter_.end();
}

QPainter& TPrintFile::StartDocument(const QString& title, const QPageLayout& layout)
{
    writer_.setPageLayout(layout);
    if (!painter_.isActive()) {
        info_.title = title;
        SetPdfDocumentInfo(writer_, info_);
        if (!painter_.begin(&writer_))
            throw OutputFileError(file_.FileName(), drawn_.errorString());
    } else {
        writer_.newPage();
    }
    ++pageCount_;
    // Restored at the document's end: the next one starts afresh.
    painter_.save();
    return painter_;
}

void TPrintFile::NewPage()
{
    writer_.newPage();
    ++pageCount_;
}

void TPrintFile::EndDocument()
{
    painter_.restore();
}

void TPrintFile::PlaceStoredPage(const QString& file, int page)
{
    storedPages_.append({pageCount_ - 1, file, page});
}

void TPrintFile::Finish()
{
    if (painter_.isActive())
        painter_.end();
    SavePdfFile(file_, drawn_.data(), storedPages_);
}
