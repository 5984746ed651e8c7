#pragma once
// PDF documents the program draws are drawn in memory (QPdfWriter into a
// buffer) and reach their files only through SavePdfFile: the one place
// where a PDF file is put together and written, checked (TOutputFile). A
// document that fails half way never reaches its file, and a save that
// fails leaves an older file as it was and says why. Every PDF file the
// program writes goes this way: a report for an e-mail or an export, the
// support report, and a print into a PDF file.

#include "outputfile.h"

#include <QBuffer>
#include <QList>
#include <QPdfWriter>
#include <QString>

// A page of a stored PDF file that takes the place of a page of a drawn
// document, so that it goes into the file as the PDF page it is (its text
// stays text). Pages count from 0.
struct TStoredPdfPage {
    int drawnPage = 0;
    QString file;
    int page = 0;

    bool operator==(const TStoredPdfPage&) const = default;
};

// Writes Drawn, a whole PDF document, into File, each of StoredPages in
// place of the drawn page it names, and commits File. Drawn goes in as it
// is when no stored page replaces any of its pages; otherwise the pages
// are put together by the PDF library (libqpdf, loaded on first use).
// Failure: EFCreateError "Error creating file: <name>" with the reason (a
// write that failed, a stored file that cannot be read, the library
// missing); the older file stays.
void SavePdfFile(TOutputFile& file, const QByteArray& drawn, const QList<TStoredPdfPage>& storedPages = {});

class TPdfFile {
public:
    TPdfFile();
    TPdfFile(const TPdfFile&) = delete;
    TPdfFile& operator=(const TPdfFile&) = delete;

    // What the document is drawn on; its page size, resolution and
    // information are set on it before the first page.
    QPdfWriter& Writer() { return writer_; }

    // Writes the document to FileName whole (SavePdfFile). The painter
    // that drew it must have ended.
    void Save(const QString& fileName) const;

private:
    QBuffer buffer_;
    QPdfWriter writer_;
};
