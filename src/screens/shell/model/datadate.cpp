#include "datadate.h"

#include "areas/arearecords.h"
#include "areas/countries.h"
#include "foundation/datafiles.h"
#include "foundation/myfilestream.h"
#include "foundation/textformat.h"

#include <QLocale>

const QString kProgramDataDate = QStringLiteral("10/01/2017");

namespace {

QDate dataDate;

} // namespace

QDate ReadDataFileDate()
{
    TMyFileStream file(DataPath(kCountriesFileName), fmOpenRead | fmShareDenyWrite);
    QByteArray header(kCountryFileHeaderSize, '\0');
    file.ReadBuffer(header.data(), header.size());
    ByteReader in(header);
    TShortString<10> text;
    text.Read(in);
    try {
        return StrToDateFmt(text.Text(), QStringLiteral("mm/dd/yyyy"), QLatin1Char('/'));
    } catch (const EConvertError&) {
        return {};
    }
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
    return QLocale::c().toString(date, QStringLiteral("MMMM d, yyyy"));
}

QString NumericDateText(const QDate& date)
{
    return QLocale::c().toString(date, QStringLiteral("MM/dd/yyyy"));
}
