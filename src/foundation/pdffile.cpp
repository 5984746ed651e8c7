/*
 * Writes PDF documents drawn in memory to their files. SavePdfFile writes the drawn bytes
 * unchanged, or first has AssembledPdf swap stored pages in with libqpdf, whose C functions Qpdf
 * loads once at run time. TQpdfDocument wraps one libqpdf handle and turns its errors into
 * EMyException. SavePdfFile catches Exception during assembly and rethrows its message as
 * OutputFileError. The result goes through TOutputFile and is committed only once assembly has
 * succeeded.
 */
#include "pdffile.h"

#include "myexceptions.h"

#include "platform/systemlibrary.h"

#include <QFile>
#include <map>
#include <memory>
#include <qpdf/qpdf-c.h>

namespace {

// libqpdf's functions, loaded with the library when stored pages are first
// put into a file; all null when the library is missing.
struct TQpdfFunctions {
    // Qpdf tests only init: LoadQpdfFunctions returns every pointer set or every one null.
    qpdf_data (*init)() = nullptr;
    void (*cleanup)(qpdf_data*) = nullptr;
    void (*silenceErrors)(qpdf_data) = nullptr;
    void (*suppressWarnings)(qpdf_data, QPDF_BOOL) = nullptr;
    QPDF_ERROR_CODE (*read)(qpdf_data, const char*, const char*) = nullptr;
    QPDF_ERROR_CODE (*readMemory)(qpdf_data, const char*, const char*, unsigned long long, const char*) = nullptr;
    QPDF_BOOL (*hasError)(qpdf_data) = nullptr;
    qpdf_error (*getError)(qpdf_data) = nullptr;
    const char* (*errorText)(qpdf_data, qpdf_error) = nullptr;
    qpdf_oh (*pageN)(qpdf_data, size_t) = nullptr;
    QPDF_BOOL (*isInitialized)(qpdf_data, qpdf_oh) = nullptr;
    QPDF_ERROR_CODE (*addPageAt)(qpdf_data, qpdf_data, qpdf_oh, QPDF_BOOL, qpdf_oh) = nullptr;
    QPDF_ERROR_CODE (*removePage)(qpdf_data, qpdf_oh) = nullptr;
    QPDF_ERROR_CODE (*initWriteMemory)(qpdf_data) = nullptr;
    QPDF_ERROR_CODE (*write)(qpdf_data) = nullptr;
    size_t (*bufferLength)(qpdf_data) = nullptr;
    const unsigned char* (*buffer)(qpdf_data) = nullptr;
};

constexpr const char* kQpdfLibrary = "libqpdf.so.29";

TQpdfFunctions LoadQpdfFunctions()
{
    void* library = LoadSystemLibrary(kQpdfLibrary);
    if (!library)
        return {};
    TQpdfFunctions f;
    // && stops at the first symbol not found; the half-filled table is then dropped.
    const bool complete = LookUpSymbol(library, "qpdf_init", f.init) &&
                          LookUpSymbol(library, "qpdf_cleanup", f.cleanup) &&
                          LookUpSymbol(library, "qpdf_silence_errors", f.silenceErrors) &&
                          LookUpSymbol(library, "qpdf_set_suppress_warnings", f.suppressWarnings) &&
                          LookUpSymbol(library, "qpdf_read", f.read) &&
                          LookUpSymbol(library, "qpdf_read_memory", f.readMemory) &&
                          LookUpSymbol(library, "qpdf_has_error", f.hasError) &&
                          LookUpSymbol(library, "qpdf_get_error", f.getError) &&
                          LookUpSymbol(library, "qpdf_get_error_full_text", f.errorText) &&
                          LookUpSymbol(library, "qpdf_get_page_n", f.pageN) &&
                          LookUpSymbol(library, "qpdf_oh_is_initialized", f.isInitialized) &&
                          LookUpSymbol(library, "qpdf_add_page_at", f.addPageAt) &&
                          LookUpSymbol(library, "qpdf_remove_page", f.removePage) &&
                          LookUpSymbol(library, "qpdf_init_write_memory", f.initWriteMemory) &&
                          LookUpSymbol(library, "qpdf_write", f.write) &&
                          LookUpSymbol(library, "qpdf_get_buffer_length", f.bufferLength) &&
                          LookUpSymbol(library, "qpdf_get_buffer", f.buffer);
    return complete ? f : TQpdfFunctions{};
}

const TQpdfFunctions& Qpdf()
{
    // Loaded once, on the first call; a missing library is not looked for again, and every call
    // then throws.
    static const TQpdfFunctions functions = LoadQpdfFunctions();
    if (!functions.init)
        throw EMyException(QStringLiteral("Pages of stored PDF documents cannot be copied: the PDF library (%1) "
                                          "is not installed.")
                               .arg(QString::fromLatin1(kQpdfLibrary)));
    return functions;
}

// A PDF document open in libqpdf. Its failures raise EMyException with
// the library's text, never reach standard error.
class TQpdfDocument {
public:
    // Qpdf() runs first, so a document cannot be made without the library; silencing keeps
    // libqpdf's messages off standard error and leaves them for Fail to read.
    TQpdfDocument() : data_(Qpdf().init())
    {
        Qpdf().silenceErrors(data_);
        Qpdf().suppressWarnings(data_, QPDF_TRUE);
    }
    ~TQpdfDocument() { Qpdf().cleanup(&data_); }
    TQpdfDocument(const TQpdfDocument&) = delete;
    TQpdfDocument& operator=(const TQpdfDocument&) = delete;

    qpdf_data Data() const { return data_; }

    void Check(QPDF_ERROR_CODE code) const
    {
        // Only the error bit counts; a code with warnings alone passes.
        if (code & QPDF_ERRORS)
            Fail();
    }

    // Page Index (from 0); raises when the document has no such page.
    qpdf_oh Page(int index, const QString& name) const
    {
        const qpdf_oh page = Qpdf().pageN(data_, size_t(index));
        if (Qpdf().hasError(data_))
            Fail();
        // An index past the last page gives an uninitialized handle rather than an error; the
        // message counts pages from 1.
        if (!Qpdf().isInitialized(data_, page))
            throw EMyException(QStringLiteral("%1 has no page %2.").arg(name).arg(index + 1));
        return page;
    }

    [[noreturn]] void Fail() const
    {
        const qpdf_error error = Qpdf().getError(data_);
        // With no recorded error the message is a general one.
        throw EMyException(QString::fromUtf8(error ? Qpdf().errorText(data_, error) : "the PDF library failed"));
    }

private:
    qpdf_data data_;
};

// Drawn with every stored page in place of the drawn page it names.
QByteArray AssembledPdf(const QByteArray& drawn, const QList<TStoredPdfPage>& storedPages)
{
    TQpdfDocument assembled;
    assembled.Check(Qpdf().readMemory(assembled.Data(), "the drawn pages", drawn.constData(),
                                      static_cast<unsigned long long>(drawn.size()), nullptr));
    // Each stored file is read once, and stays open until the file is
    // written: the pages copied from it are read from it then.
    std::map<QString, std::unique_ptr<TQpdfDocument>> sources;
    for (const TStoredPdfPage& stored : storedPages) {
        // operator[] makes an empty entry for a file seen first; a file named again is already
        // open.
        std::unique_ptr<TQpdfDocument>& source = sources[stored.file];
        if (source)
            continue;
        source = std::make_unique<TQpdfDocument>();
        // encodeName gives the name in the local 8-bit file-name encoding.
        source->Check(Qpdf().read(source->Data(), QFile::encodeName(stored.file).constData(), nullptr));
    }
    // The places are found before any page moves.
    QList<qpdf_oh> places;
    // Handles are taken while the numbering is still the drawn document's; each replacement then
    // inserts a page and removes one.
    for (const TStoredPdfPage& stored : storedPages)
        places << assembled.Page(stored.drawnPage, QStringLiteral("The drawn document"));
    for (qsizetype i = 0; i < storedPages.size(); ++i) {
        const TStoredPdfPage& stored = storedPages[i];
        // Every file has an open entry from the first loop.
        const TQpdfDocument& source = *sources[stored.file];
        // The stored page goes in just before its place, then the place is removed, so the stored
        // page takes its number.
        assembled.Check(Qpdf().addPageAt(assembled.Data(), source.Data(), source.Page(stored.page, stored.file),
                                         QPDF_TRUE, places[i]));
        assembled.Check(Qpdf().removePage(assembled.Data(), places[i]));
    }
    assembled.Check(Qpdf().initWriteMemory(assembled.Data()));
    assembled.Check(Qpdf().write(assembled.Data()));
    // The buffer belongs to the handle; the QByteArray copies it before the handle is cleaned up
    // on return.
    return QByteArray(reinterpret_cast<const char*>(Qpdf().buffer(assembled.Data())),
                      qsizetype(Qpdf().bufferLength(assembled.Data())));
}

} // namespace

void SavePdfFile(TOutputFile& file, const QByteArray& drawn, const QList<TStoredPdfPage>& storedPages)
{
    // Without stored pages the library is never loaded, so a missing libqpdf matters only when
    // pages are replaced.
    if (storedPages.isEmpty()) {
        file.Device().write(drawn);
    } else {
        QByteArray assembled;
        try {
            assembled = AssembledPdf(drawn, storedPages);
        } catch (const Exception& e) {
            // Thrown before Commit, so the TOutputFile is destroyed uncommitted.
            throw OutputFileError(file.FileName(), e.Message());
        }
        file.Device().write(assembled);
    }
    file.Commit();
}

// writer_ draws into buffer_, which is declared, and so built, before it.
TPdfFile::TPdfFile() : writer_(&buffer_)
{
    buffer_.open(QIODevice::WriteOnly);
}

void TPdfFile::Save(const QString& fileName) const
{
    TOutputFile file(fileName);
    // The whole buffer is the document; no stored pages replace any of it.
    SavePdfFile(file, buffer_.data());
}
