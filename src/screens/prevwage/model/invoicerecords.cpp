/*
 * Builds the billed report's invoice records and appends them to the invoice files.
 * InvoiceRecordFields gathers the fields, InvoiceRecordLine quotes and encodes them, and
 * InvoiceFiles names the three target files. AppendInvoiceRecord then writes the line to each file
 * in turn. Before it writes, it makes any missing folders through MakeFolder and asks
 * EndsWithLineEnd whether the file already ends a line. If a write is short, it cuts the file back
 * to the size it had before.
 */
#include "invoicerecords.h"

#include "foundation/datafiles.h"
#include "foundation/textformat.h"
#include "platform/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Only the owner may read and write; folders also get owner execute so they can be entered.
constexpr QFileDevice::Permissions kUserOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kUserOnlyFolder = kUserOnlyFile | QFileDevice::ExeOwner;

// Adds one trailing slash so a file name can be appended; an empty folder stays empty, which
// leaves the file names relative to the working folder.
QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Makes the folder and its missing parents; the ones made here are the
// user's alone.
bool MakeFolder(const QString& folder)
{
    // Walks up from the folder to the first part that exists and collects the missing ones,
    // outermost first. For example, with only "/a" present, "/a/b/c" gives "/a/b" then "/a/b/c".
    // The walk also stops at the root, whose absolute path equals its parent path.
    QStringList missing;
    QFileInfo at(folder);
    while (!at.exists() && !at.absoluteFilePath().isEmpty() && at.absoluteFilePath() != at.absolutePath()) {
        missing.prepend(at.absoluteFilePath());
        at = QFileInfo(at.absolutePath());
    }
    // Folders are made parent first, each restricted at once; the first failure stops the rest and
    // leaves the folders already made.
    for (const QString& path : missing)
        if (!QDir().mkdir(path) || !QFile::setPermissions(path, kUserOnlyFolder))
            return false;
    // Checked again so that an existing path that is a file rather than a folder counts as
    // failure.
    return QFileInfo(folder).isDir();
}

// Whether the file's last byte ends a line (an empty file does).
bool EndsWithLineEnd(QFile& file)
{
    if (file.size() == 0)
        return true;
    // A second handle reads the byte, because the caller's file is open for appending only and
    // cannot be read.
    QFile reader(file.fileName());
    if (!reader.open(QIODevice::ReadOnly) || !reader.seek(reader.size() - 1))
        return false;
    char last = 0;
    return reader.getChar(&last) && last == '\n';
}

} // namespace

QByteArray InvoiceRecordLine(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        // A field He said "hi" becomes "He said ""hi""" in the line.
        QString value = fields[i];
        value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        line += QLatin1Char('"') + value + QLatin1Char('"');
    }
    return ToCp1252(line) + "\r\n";
}

QString WithoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    // Only spaces are stripped; tabs and other whitespace stay.
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QStringList InvoiceRecordFields(const QString& invoiceNumber, const QStringList& contactFields,
                                const QStringList& screenFields, const QString& price, const QDate& date)
{
    // One record per line, whatever the fields hold.
    QStringList fields{OnOneLine(invoiceNumber)};
    for (const QString& field : contactFields)
        fields << WithoutTrailingBlanks(OnOneLine(field));
    for (const QString& field : screenFields)
        fields << WithoutTrailingBlanks(OnOneLine(field));
    // The price goes in as given, neither flattened nor trimmed; the date has a two-digit month
    // and day and a four-digit year.
    fields << price << date.toString(QStringLiteral("MM/dd/yyyy"));
    return fields;
}

QString DesktopDocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QStringList InvoiceFiles(const QString& documentsFolder)
{
    const QString documents = WithSlash(documentsFolder);
    return {DataPath(QStringLiteral("CertImport.txt")), documents + QStringLiteral("prevailing wage/invoice.txt"),
            documents + QStringLiteral("prevwageinv.txt")};
}

bool AppendInvoiceRecord(const QString& fileName, const QByteArray& line)
{
    if (!MakeFolder(QFileInfo(fileName).absolutePath()))
        return false;
    // Taken before the open, because opening for append creates the file.
    const bool existed = QFileInfo::exists(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Only a file made here is restricted; if that fails, the new file is removed and gets no
    // record.
    if (!existed && !file.setPermissions(kUserOnlyFile)) {
        file.remove();
        return false;
    }
    // The size before the write, which is the point a failed write is cut back to.
    const qint64 before = file.size();
    // A line left without its end (by another program, or an older
    // version of this one) must not swallow the new record.
    const QByteArray record = EndsWithLineEnd(file) ? line : "\r\n" + line;
    if (file.write(record) == record.size() && file.flush())
        return true;
    // Cutting back removes both a partial record and the line end that may have been added before
    // it.
    file.resize(before);
    return false;
}

QString InvoiceWriteErrorText(const QString& fileName)
{
    return QStringLiteral("Error writing to invoice file: ") + fileName + QStringLiteral(".") + QStringLiteral("\r\r") +
           QStringLiteral("If you have the file open in an editor, please close it.");
}
