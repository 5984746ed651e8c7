/*
 * Reads the data date from the countries file's header and keeps this run's date in a file-level
 * value that SetDataDate writes and DataDate reads. The text forms use the C locale, so month
 * names are English whatever the user's locale is.
 */
#include "datadate.h"

#include "areas/arearecords.h"
#include "areas/countries.h"
#include "foundation/datafiles.h"
#include "foundation/myfilestream.h"
#include "foundation/textformat.h"
#include "platform/regularfile.h"

#include <QLocale>

const QString kProgramDataDate = QStringLiteral("10/01/2017");

namespace {

QDate dataDate;

} // namespace

QDate ReadDataFileDate()
{
    const QString path = DataPath(kCountriesFileName);
    TMyFileStream file(path, fmOpenRead | fmShareDenyWrite);
    // The whole fixed-size header is read, and only its first field is parsed.
    QByteArray header(kCountryFileHeaderSize, '\0');
    file.ReadBuffer(header.data(), header.size());
    ByteReader in(header);
    TShortString<10> text;
    text.Read(in);
    QDate date;
    try {
        // A conversion error leaves the date invalid, so a malformed text and a missing date both
        // reach the same throw.
        date = StrToDateFmt(text.Text(), QStringLiteral("mm/dd/yyyy"), QLatin1Char('/'));
    } catch (const EConvertError&) {
        // Told below.
    }
    // A header that holds no date is damage, not the data of another update.
    if (!date.isValid())
        throw ELoadMardoError(DamagedFileMessage(path, QStringLiteral("its header holds no date")));
    return date;
}

QDate DataDate()
{
    return dataDate;
}

void SetDataDate(const QDate& date)
{
    dataDate = date;
}

QString LongDateText(const QDate& date)
{
    return QLocale::c().toString(date, QStringLiteral("MMMM dd, yyyy"));
}

QString LongDateTextNoPad(const QDate& date)
{
    // "d" leaves the day unpadded: the 1st gives "1", where "dd" in LongDateText gives "01".
    return QLocale::c().toString(date, QStringLiteral("MMMM d, yyyy"));
}

QString NumericDateText(const QDate& date)
{
    return QLocale::c().toString(date, QStringLiteral("MM/dd/yyyy"));
}
