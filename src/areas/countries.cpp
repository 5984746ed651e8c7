/*
 * Loads the countries file and writes it back. The file is a date header followed by fixed-size
 * records. Reading drops nameless records and remembers the list positions of four named
 * countries. It then keeps a snapshot of the bytes FileBytes would write. Saving compares against
 * that snapshot, checks the date on disk, and goes through CountryFileOps. A new file is written
 * first, the current one is then linked or copied to the backup, and a rename swaps them.
 */
#include "countries.h"

#include "arearecordio.h"

#include "foundation/datafiles.h"
#include "foundation/messagedialog.h"
#include "foundation/myfilestream.h"
#include "foundation/textformat.h"
#include "platform/regularfile.h"

#include <QFile>
#include <cstdio>
#include <unistd.h>

const QString kCountriesFileName = QStringLiteral("Veriduri.cry");
const QString kCountriesBackupName = QStringLiteral("VeridUri.bak");
const QString kCountriesSaveError =
    QStringLiteral("Error creating country data backup file.  Country data modifications cannot be saved.");

namespace {

// Adds only the owner's write bit; a path that does not exist is left alone.
void MakeOwnerWritable(const QString& path)
{
    QFile file(path);
    if (file.exists())
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
}

// A rate date that is no date fails the load with the conversion error, as
// any date that does not parse; the message says which file holds it.
TCountriesDataRec ReadCountryRecOf(ByteReader& in, const QString& path)
{
    try {
        return ReadCountryRec(in);
    } catch (const EConvertError& e) {
        throw EConvertError(DamagedFileMessage(path, e.Message()));
    }
}

} // namespace

bool CountryFileOps::ReadHeader(const QString& path, QByteArray& header)
{
    QFile file;
    if (!OpenRegularFile(file, path).Opened())
        return false;
    // A file shorter than the header fails the read, and the save then stops without a message.
    header = file.read(kCountryFileHeaderSize);
    return header.size() == kCountryFileHeaderSize;
}

bool CountryFileOps::WriteNewFile(const QString& path, const QByteArray& bytes)
{
    try {
        TMyFileStream stream(path, fmCreate | fmShareExclusive);
        stream.WriteBuffer(bytes.constData(), bytes.size());
        stream.FlushToDisk();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool CountryFileOps::MakeBackup(const QString& current, const QString& backup)
{
    const QByteArray from = QFile::encodeName(current);
    const QByteArray to = QFile::encodeName(backup);
    ::unlink(to.constData());
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    // A file system without hard links gets a copy.
    try {
        return CopyFileByStreams(current, backup, true);
    } catch (const Exception&) {
        return false;
    }
}

bool CountryFileOps::Replace(const QString& newFile, const QString& current)
{
    // The new file sits beside the current one, so the rename stays within one folder and replaces
    // the target in a single step.
    return ::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(current).constData()) == 0;
}

void CountryFileOps::Remove(const QString& path)
{
    QFile::remove(path);
}

TCountries::TCountries(TMardoData* pOwner) : TArea(int(sizeof(TCountriesDataRec)), pOwner)
{
    FTypeName = QStringLiteral("Country");
    FTypeNamePlural = QStringLiteral("Countries");

    const QString path = DataPath(kCountriesFileName);
    ReadingFile(path, [&] { ReadCountries(path); });
    // France is not required; FranceIdx may stay -1.
    if (USIdx == -1 || CanIdx == -1 || UKIdx == -1)
        throw Exception(QStringLiteral("Default country indeces not found"));
    // Taken after the read, so dropped nameless records alone never count as a change.
    loadedBytes_ = FileBytes();
}

void TCountries::ReadCountries(const QString& path)
{
    QByteArray header;
    const QByteArray body = ReadRecordFile(path, kCountryFileHeaderSize, kCountryFileRecSize, &header);
    ByteReader headerReader(header);
    DataFileDate.Read(headerReader);

    ByteReader in(body);
    while (in.Remaining() > 0) {
        // A zero first byte means no name. Skipping a whole record size keeps the reader on record
        // boundaries.
        if (uint8_t(body.at(qsizetype(in.Position()))) == 0) {
            in.Skip(kCountryFileRecSize); // no name: neither listed nor written back
            continue;
        }
        const TCountriesDataRec rec = ReadCountryRecOf(in, path);
        const QString name = rec.name.Text();
        // Taken before AddRec, so an index is a list position, which differs from the file record
        // number after any skipped record.
        const int position = Count();
        if (name == QLatin1String("United States"))
            USIdx = position;
        else if (name == QLatin1String("United Kingdom"))
            UKIdx = position;
        else if (name == QLatin1String("Canada"))
            CanIdx = position;
        else if (name == QLatin1String("France"))
            FranceIdx = position;
        data.AddRec(&rec);
    }
}

bool TCountries::HasArea(int id, const TArea& Area, int areaIdx) const
{
    return id == Area.GetCountryIdx(areaIdx);
}

QString TCountries::GetAreaName(int i) const
{
    return Rec(i)->name.Text();
}

TCountriesDataRec TCountries::GetDataRec(int i) const
{
    if (i < 0 || i >= Count())
        return TCountriesDataRec{};
    return *Rec(i);
}

int TCountries::IdOf(int i) const
{
    return i < 0 || i >= Count() ? 0 : Rec(i)->id;
}

void TCountries::SetDataRec(int i, const TCountriesDataRec& rec)
{
    // An out-of-range index is ignored without an error.
    if (i >= 0 && i < Count())
        data.PutRec(&rec, i);
}

QString TCountries::Currency(int i) const
{
    return GetDataRec(i).curncys.Text();
}

void TCountries::ModifyAllEuroCountries(const TRateRec& rr)
{
    for (int i = 0; i < Count(); ++i)
        if (Rec(i)->curncy.Text().compare(QLatin1String("EURO"), Qt::CaseInsensitive) == 0)
            Rec(i)->exchg = rr;
}

QByteArray TCountries::FileBytes() const
{
    ByteWriter out;
    DataFileDate.Write(out);
    for (int i = 0; i < Count(); ++i)
        WriteCountryRec(out, *Rec(i));
    return out.Bytes();
}

void TCountries::SaveCountryData()
{
    CountryFileOps ops;
    SaveCountryData(ops);
}

void TCountries::SaveCountryData(CountryFileOps& ops)
{
    const QString current = DataPath(kCountriesFileName);
    const QString backup = DataPath(kCountriesBackupName);
    // Nothing changed, nothing to write: a program folder the user may not
    // write (an installation shared by several users) then closes quietly.
    const QByteArray bytes = FileBytes();
    if (bytes == loadedBytes_)
        return;

    MakeOwnerWritable(current);
    MakeOwnerWritable(backup);

    // Only a loaded date not earlier than the one on disk is written, both
    // read as month/day/year whatever the user's date settings.
    QByteArray header;
    if (!ops.ReadHeader(current, header))
        return;
    ByteReader headerReader(header);
    TShortString<10> diskHeader;
    diskHeader.Read(headerReader);
    QString diskText = diskHeader.Text();
    // The header counts as 01/01/2000 only when it has a slash at neither position 2 nor position
    // 5.
    if (diskText.mid(2, 1) != QLatin1String("/") && diskText.mid(5, 1) != QLatin1String("/"))
        diskText = QStringLiteral("01/01/2000");
    QDate loadedDate;
    QDate diskDate;
    try {
        loadedDate = StrToDateFmt(DataFileDate.Text(), QStringLiteral("mm/dd/yyyy"), QLatin1Char('/'));
        diskDate = StrToDateFmt(diskText, QStringLiteral("mm/dd/yyyy"), QLatin1Char('/'));
    } catch (const EConvertError&) {
        return;
    }
    // Equal dates still write, so edits made the same day as the file's date are kept.
    if (loadedDate < diskDate)
        return;

    // The new file is written whole before the old one is touched, and
    // replaces it in one step, so the folder always holds a countries file.
    const QString newFile = current + QStringLiteral(".new");
    // Short-circuit order: if the new file or the backup fails, the current file is untouched.
    // Remove then clears any partial new file, which after a successful rename no longer exists.
    const bool saved = ops.WriteNewFile(newFile, bytes) && ops.MakeBackup(current, backup) &&
                       ops.Replace(newFile, current);
    if (!saved) {
        ops.Remove(newFile);
        MessageDialog(QString(), kCountriesSaveError, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk, 0);
    }
}
