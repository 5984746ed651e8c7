#pragma once
// A PDF document drawn in memory and written to its file whole once it is
// done (SaveOutputFile): a document that fails half way never reaches its
// file, and a save that fails leaves an older file as it was and says so.
// Every PDF file the program writes itself (a report for an e-mail or an
// export, the support report) goes through it; a print into a PDF file goes
// through the printer's own file.

#include <QBuffer>
#include <QPdfWriter>
#include <QString>

class TPdfFile {
public:
    TPdfFile();
    TPdfFile(const TPdfFile&) = delete;
    TPdfFile& operator=(const TPdfFile&) = delete;

    // What the document is drawn on; its page size, resolution and
    // information are set on it before the first page.
    QPdfWriter& Writer() { return writer_; }

    // Writes the document to FileName whole. The painter that drew it must
    // have ended. Failure: EFCreateError "Error creating file: <name>" with
    // the system's reason.
    void Save(const QString& fileName) const;

private:
    QBuffer buffer_;
    QPdfWriter writer_;
};
