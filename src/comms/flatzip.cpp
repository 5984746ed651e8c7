#include "flatzip.h"

#include "distinctnames.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <memory>
#include <zip.h>

namespace {

// The existing files, each once (by where it really is).
QStringList DistinctExistingFiles(const QStringList& files)
{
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

struct TZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

QString LibraryText(zip_t* archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

} // namespace

void ZipFilesFlat(const QStringList& files, const QString& zipPath)
{
    const QStringList stored = DistinctExistingFiles(files);
    if (stored.isEmpty())
        throw EZipError(QStringLiteral("None of the files to archive exists."));
    int openError = 0;
    // Nothing reaches ZipPath before zip_close, which writes a temporary
    // file beside it and renames it over ZipPath only when all went well.
    std::unique_ptr<zip_t, TZipDiscard> archive(
        zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw EZipError(text);
    }
    const QStringList names = DistinctFileNames(stored);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        zip_source_t* source = zip_source_file(archive.get(), QFile::encodeName(stored[i]).constData(), 0, -1);
        if (!source)
            throw EZipError(LibraryText(archive.get()));
        if (zip_file_add(archive.get(), names[i].toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            throw EZipError(LibraryText(archive.get()));
        }
    }
    if (zip_close(archive.get()) < 0)
        throw EZipError(LibraryText(archive.get()));
    // Closed: nothing left to discard.
    archive.release();
}
