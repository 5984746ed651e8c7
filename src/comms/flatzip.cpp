/*
 * Writes a flat zip archive by calling libzip through function pointers loaded at run time.
 * ZipFilesFlat narrows the input with DistinctExistingFiles, names the entries with
 * DistinctFileNames, adds each file as a source and commits with zip_close; any libzip failure
 * becomes an EZipError carrying the library's message. Zip() keeps the loaded functions in a
 * static that is filled once, so a missing library is reported on every call but looked up only
 * once. TZipDiscard lets the archive's unique_ptr abandon an unfinished archive whenever a throw
 * unwinds.
 */
#include "flatzip.h"

#include "distinctnames.h"

#include "platform/systemlibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <memory>
#include <zip.h>

namespace {

// The existing files, each once (by where it really is).
QStringList DistinctExistingFiles(const QStringList& files)
{
    // Folders and missing paths are dropped. Duplicates are found by canonical path, so
    // "a/../b.txt" and "b.txt" count once; the first spelling is kept, and input order is
    // preserved.
    QStringList kept;
    QSet<QString> seen;
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isFile())
            continue;
        const QString real = info.canonicalFilePath();
        if (seen.contains(real))
            continue;
        seen.insert(real);
        kept << file;
    }
    return kept;
}

// libzip's functions, loaded with the library when an archive is first
// made; all null when the library is missing.
struct TZipFunctions {
    zip_t* (*open)(const char*, int, int*) = nullptr;
    zip_source_t* (*sourceFile)(zip_t*, const char*, zip_uint64_t, zip_int64_t) = nullptr;
    zip_int64_t (*fileAdd)(zip_t*, const char*, zip_source_t*, zip_flags_t) = nullptr;
    void (*sourceFree)(zip_source_t*) = nullptr;
    int (*close)(zip_t*) = nullptr;
    void (*discard)(zip_t*) = nullptr;
    const char* (*strerror)(zip_t*) = nullptr;
    void (*errorInitWithCode)(zip_error_t*, int) = nullptr;
    const char* (*errorStrerror)(zip_error_t*) = nullptr;
    void (*errorFini)(zip_error_t*) = nullptr;
};

// All or nothing: if any symbol is missing, every pointer stays null, so Zip() treats the library
// as absent rather than calling half a table.
TZipFunctions LoadZipFunctions()
{
    void* library = LoadSystemLibrary("libzip.so.4");
    if (!library)
        return {};
    TZipFunctions f;
    const bool complete = LookUpSymbol(library, "zip_open", f.open) &&
                          LookUpSymbol(library, "zip_source_file", f.sourceFile) &&
                          LookUpSymbol(library, "zip_file_add", f.fileAdd) &&
                          LookUpSymbol(library, "zip_source_free", f.sourceFree) &&
                          LookUpSymbol(library, "zip_close", f.close) &&
                          LookUpSymbol(library, "zip_discard", f.discard) &&
                          LookUpSymbol(library, "zip_strerror", f.strerror) &&
                          LookUpSymbol(library, "zip_error_init_with_code", f.errorInitWithCode) &&
                          LookUpSymbol(library, "zip_error_strerror", f.errorStrerror) &&
                          LookUpSymbol(library, "zip_error_fini", f.errorFini);
    return complete ? f : TZipFunctions{};
}

// The functions, or EZipError when libzip is not installed.
const TZipFunctions& Zip()
{
    // A function-local static is initialised once, even with several threads; a failed load is not
    // retried later.
    static const TZipFunctions functions = LoadZipFunctions();
    if (!functions.open)
        throw EZipError(QStringLiteral("Zip archives cannot be made: the zip library (libzip.so.4) is not installed."));
    return functions;
}

// zip_discard frees the archive without writing anything, so ZipPath keeps whatever it held
// before.
struct TZipDiscard {
    void operator()(zip_t* archive) const { Zip().discard(archive); }
};

QString LibraryText(zip_t* archive)
{
    return QString::fromLocal8Bit(Zip().strerror(archive));
}

} // namespace

void ZipFilesFlat(const QStringList& files, const QString& zipPath)
{
    const QStringList stored = DistinctExistingFiles(files);
    if (stored.isEmpty())
        throw EZipError(QStringLiteral("None of the files to archive exists."));
    const TZipFunctions& zip = Zip();
    int openError = 0;
    // Nothing reaches ZipPath before zip_close, which writes a temporary
    // file beside it and renames it over ZipPath only when all went well.
    std::unique_ptr<zip_t, TZipDiscard> archive(
        zip.open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError));
    if (!archive) {
        zip_error_t error;
        zip.errorInitWithCode(&error, openError);
        const QString text = QString::fromLocal8Bit(zip.errorStrerror(&error));
        zip.errorFini(&error);
        throw EZipError(text);
    }
    // The names line up by index with the stored files and are written as UTF-8 entry names.
    const QStringList names = DistinctFileNames(stored);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // A start of 0 and a length of -1 take the whole file.
        zip_source_t* source = zip.sourceFile(archive.get(), QFile::encodeName(stored[i]).constData(), 0, -1);
        if (!source)
            throw EZipError(LibraryText(archive.get()));
        if (zip.fileAdd(archive.get(), names[i].toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A source that zip_file_add did not take still belongs to the caller and must be
            // freed here; once it has been added, the archive owns it.
            zip.sourceFree(source);
            throw EZipError(LibraryText(archive.get()));
        }
    }
    // When close fails the archive stays open, so the error text is read from it and the
    // unique_ptr still discards it as the throw unwinds.
    if (zip.close(archive.get()) < 0)
        throw EZipError(LibraryText(archive.get()));
    // Closed: nothing left to discard.
    archive.release();
}
