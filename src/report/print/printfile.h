#pragma once
// The PDF file a print command writes when the printer is a file: every
// document of the command goes into it through one painter, each from a new
// page, drawn in memory. A stored PDF document's pages take the places of
// pages of their own, so that they go in as the PDF pages they are. The
// file is put together and written only when the command finishes
// (SavePdfFile), under a temporary name in the folder of the file it is
// meant to be, and takes that name at the end: a print that fails or is
// cancelled leaves the older file as it was and nothing of its own behind.

#include "foundation/pdffile.h"
#include "report/pdfoutput.h"

#include <QBuffer>
#include <QList>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

class TPrintFile {
public:
    // Pages are drawn at Resolution pixels per inch. Info's title is
    // replaced by the first document's. The temporary file is made at
    // once, so a folder that cannot be written fails before anything is
    // drawn. Failure: EFCreateError "Error creating file: <name>" with the
    // system's reason.
    TPrintFile(const QString& fileName, int resolution, const TPdfDocumentInfo& info);
    // Unfinished, the temporary file goes.
    ~TPrintFile();
    TPrintFile(const TPrintFile&) = delete;
    TPrintFile& operator=(const TPrintFile&) = delete;

    // Starts a document called Title on a new page of Layout (whose margins
    // place the painter's origin, as on a printer). Each document starts
    // with the painter as a new one would be.
    QPainter& StartDocument(const QString& title, const QPageLayout& layout);
    // The next page of the document, of the same layout.
    void NewPage();
    void EndDocument();
    QPainter& Painter() { return painter_; }

    // The page under way becomes page Page (from 0) of the stored PDF file
    // File; nothing drawn on it shows.
    void PlaceStoredPage(const QString& file, int page);

    // Ends the PDF and gives it the file's name, replacing an older file.
    // Failure: EFCreateError as above (SavePdfFile); the older file stays.
    void Finish();

private:
    TPdfDocumentInfo info_;
    TOutputFile file_;
    QBuffer drawn_;
    QPdfWriter writer_;
    QPainter painter_;
    // Pages begun so far.
    int pageCount_ = 0;
    QList<TStoredPdfPage> storedPages_;
};
