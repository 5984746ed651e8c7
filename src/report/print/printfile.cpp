#include "report/print/printfile.h"

#include "foundation/outputfile.h"

TPrintFile::TPrintFile(const QString& fileName, int resolution, const TPdfDocumentInfo& info)
    : fileName_(fileName), info_(info), file_(fileName), writer_(&file_)
{
    if (!file_.open(QIODevice::WriteOnly))
        throw OutputFileError(fileName_, file_.errorString());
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
            throw OutputFileError(fileName_, file_.errorString());
    } else {
        writer_.newPage();
    }
    // Restored at the document's end: the next one starts afresh.
    painter_.save();
    return painter_;
}

void TPrintFile::NewPage()
{
    writer_.newPage();
}

void TPrintFile::EndDocument()
{
    painter_.restore();
}

void TPrintFile::Finish()
{
    if (painter_.isActive())
        painter_.end();
    if (!file_.commit())
        throw OutputFileError(fileName_, file_.errorString());
}
