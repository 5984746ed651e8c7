/*
 * Converts the area records between their in-memory structs and the byte layout of the data files,
 * one field at a time through ByteReader and ByteWriter. The files carry no field tags, so each
 * writer must put the fields in the same order and widths as the matching reader. Country texts
 * are narrowed to shorter fields on disk, and rate dates are stored as text.
 */
#include "arearecordio.h"

#include "foundation/myfilestream.h"
#include "foundation/textformat.h"

namespace {

void ReadEqs(ByteReader& in, TCityDataEqs& eqs)
{
    for (TCityEqRec& eq : eqs) {
        eq.coef = in.F32();
        eq.intr = in.F32();
    }
}

void WriteEqs(ByteWriter& out, const TCityDataEqs& eqs)
{
    for (const TCityEqRec& eq : eqs) {
        out.F32(eq.coef);
        out.F32(eq.intr);
    }
}

// The date is stored as a short text of up to 10 characters and becomes a day count through
// ParseCountryFileDate.
TRateRec ReadRate(ByteReader& in)
{
    TShortString<10> dateText;
    dateText.Read(in);
    TRateRec rate;
    rate.date = DateToDateTimeValue(ParseCountryFileDate(dateText.Text()));
    rate.rate = in.F64();
    return rate;
}

void WriteRate(ByteWriter& out, const TRateRec& rate)
{
    TShortString<10> dateText;
    dateText.Assign(FormatCountryFileDate(rate.date));
    dateText.Write(out);
    out.F64(rate.rate);
}

} // namespace

QByteArray ReadRecordFile(const QString& fileName, int headerSize, int recordSize, QByteArray* header)
{
    TMyFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
    QByteArray head(headerSize, Qt::Uninitialized);
    stream.ReadBuffer(head.data(), headerSize);
    if (header)
        *header = head;
    // With the country file's 11-byte header and 121-byte records, a file of 253 bytes leaves 242,
    // which is two records. A file of 250 bytes leaves 239 and raises EReadError.
    const int64_t bodySize = stream.Size() - headerSize;
    if (bodySize % recordSize != 0)
        throw EReadError(QStringLiteral("Error reading from the file: ") + fileName);
    QByteArray body(bodySize, Qt::Uninitialized);
    stream.ReadBuffer(body.data(), bodySize);
    return body;
}

TStateDataRec ReadStateRec(ByteReader& in)
{
    TStateDataRec rec;
    rec.name.Read(in);
    rec.abrev.Read(in);
    rec.canada = in.Bool();
    rec.surveySeek = in.I32();
    rec.surveyLen = in.I32();
    rec.code = in.U16();
    rec.hpw = in.U8();
    rec.minWage = in.U16();
    rec.countryIdx = in.U8();
    rec.mpy = in.U8();
    return rec;
}

TCountyDataRec ReadCountyRec(ByteReader& in)
{
    TCountyDataRec rec;
    rec.name.Read(in);
    rec.code = in.U16();
    rec.stateIdx = in.I16();
    rec.countryIdx = in.U8();
    return rec;
}

TCountriesDataRec ReadCountryRec(ByteReader& in)
{
    // The texts are stored in shorter fields than they have in memory.
    TShortString<24> name;
    TShortString<23> curncy;
    TShortString<23> curncys;
    name.Read(in);
    curncy.Read(in);
    curncys.Read(in);
    TCountriesDataRec rec;
    // The texts are widened into the 60-character fields of the in-memory record; WriteCountryRec
    // narrows them back into the same three short fields.
    rec.name.Assign(name.Text());
    rec.curncy.Assign(curncy.Text());
    rec.curncys.Assign(curncys.Text());
    rec.curSymbol = in.U8();
    rec.exchg = ReadRate(in);
    rec.inflat = ReadRate(in);
    rec.baseExchg = in.F64();
    rec.id = in.U8();
    return rec;
}

void WriteCountryRec(ByteWriter& out, const TCountriesDataRec& rec)
{
    TShortString<24> name;
    TShortString<23> curncy;
    TShortString<23> curncys;
    name.Assign(rec.name.Text());
    curncy.Assign(rec.curncy.Text());
    curncys.Assign(rec.curncys.Text());
    name.Write(out);
    curncy.Write(out);
    curncys.Write(out);
    out.U8(rec.curSymbol);
    WriteRate(out, rec.exchg);
    WriteRate(out, rec.inflat);
    out.F64(rec.baseExchg);
    out.U8(rec.id);
}

TCityDataRec ReadCityDataRec(ByteReader& in)
{
    TCityDataRec rec;
    rec.city.Read(in);
    rec.cntryIdx = in.U8();
    rec.stateIdx = in.I16();
    rec.countyIdx = in.I16();
    // The reserved bytes are kept as read, so a record that is read and written again keeps them.
    in.Bytes(rec.reserved1, 2);
    ReadEqs(in, rec.salEq);
    ReadEqs(in, rec.colEq);
    rec.latitude = in.U16();
    rec.longitude = in.U16();
    rec.cityCode = in.U16();
    rec.userDef = in.Bool();
    rec.reserved2 = in.U8();
    return rec;
}

void WriteCityDataRec(ByteWriter& out, const TCityDataRec& rec)
{
    rec.city.Write(out);
    out.U8(rec.cntryIdx);
    out.I16(rec.stateIdx);
    out.I16(rec.countyIdx);
    out.Raw(rec.reserved1, 2);
    WriteEqs(out, rec.salEq);
    WriteEqs(out, rec.colEq);
    out.U16(rec.latitude);
    out.U16(rec.longitude);
    out.U16(rec.cityCode);
    out.Bool(rec.userDef);
    out.U8(rec.reserved2);
}

QDate ParseCountryFileDate(const QString& text)
{
    // A text under three characters falls back to "/". With a one-digit month, as in "3/...", the
    // third character is a digit, so the second one gives the separator.
    QChar separator = text.size() > 2 ? text[2] : QLatin1Char('/');
    if (separator.isDigit() && text.size() > 1)
        separator = text[1];
    return StrToDateFmt(text, QStringLiteral("mm/dd/yyyy"), separator);
}

QString FormatCountryFileDate(double dateTimeValue)
{
    // Always writes a two-digit month and day with "/", which ParseCountryFileDate then finds as
    // the third character.
    return DateTimeValueToDate(dateTimeValue).toString(QStringLiteral("MM/dd/yyyy"));
}
