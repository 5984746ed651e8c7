/*
 * Writes a small data library into a folder, laid out installed or as on a disc, and lists the
 * files a caller asks for in its own spelling.
 */
#include "samplelibrary.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    // Creates the parent folder, the path without its last component.
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the sample library");
}

} // namespace

// Installed puts the data files in "PL", Disc in "sub"; the date is written as MM/dd/yyyy with
// CRLF.
QString MakeSampleLibrary(const QString& folder, const QDate& dataDate, LibraryLayout layout)
{
    // The letter case differs from the callers' names on purpose.
    const QString data = folder + (layout == LibraryLayout::Installed ? QStringLiteral("/PL/") : QStringLiteral("/sub/"));
    Write(folder + QStringLiteral("/QEL.exe"), "launcher");
    for (const char* name : {"ZPOesData.dat", "ZPOesAreas.dat", "ZPSocDes.idx", "ZPSocDes.dat"})
        Write(data + QString::fromLatin1(name), "sample");
    Write(data + QStringLiteral("DataDate.txt"), dataDate.toString(QStringLiteral("MM/dd/yyyy")).toLatin1() + "\r\n");
    return folder;
}

QStringList SampleRequiredFiles()
{
    return {QStringLiteral("qel.exe"), QStringLiteral("pl\\zpoesdata.dat"), QStringLiteral("pl\\zpoesareas.dat"),
            QStringLiteral("pl\\zpsocdes.idx"), QStringLiteral("pl\\zpsocdes.dat")};
}
