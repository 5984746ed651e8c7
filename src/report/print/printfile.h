#pragma once
// The PDF file a print command writes when the printer is a file: every
// document of the command goes into it through one painter, each from a new
// page. It is written under a temporary name in the folder of the file it
// is meant to be, and takes that name only when it is finished, so a print
// that fails or is cancelled leaves the older file as it was and nothing of
// its own behind.

#include "report/pdfoutput.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

class TPrintFile {
public:
    // Pages are drawn at Resolution pixels per inch. Info's title is
    // replaced by the first document's. Failure: EFCreateError
    // "Error creating file: <name>" with the system's reason.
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

    // Ends the PDF and gives it the file's name, replacing an older file.
    // Failure: EFCreateError as above; the older file stays.
    void Finish();

private:
    QString fileName_;
    TPdfDocumentInfo info_;
    QSaveFile file_;
    QPdfWriter writer_;
    QPainter painter_;
};
