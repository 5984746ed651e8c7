/*
 * Opens the zip read-only with libzip, reads each entry by index into its name and bytes, and
 * closes the archive before returning the list.
 */
#include "archivereader.h"

#include <QFile>
#include <zip.h>

QList<ArchivedFile> ReadArchive(const QString& path)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QList<ArchivedFile> files;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, i, 0, &stat);
        QByteArray bytes(qsizetype(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        // A failed read gives a negative count, which becomes zero here and leaves that file's
        // bytes empty.
        bytes.truncate(qsizetype(qMax<zip_int64_t>(0, zip_fread(file, bytes.data(), stat.size))));
        zip_fclose(file);
        files << ArchivedFile{QString::fromUtf8(stat.name), bytes};
    }
    zip_close(archive);
    return files;
}
