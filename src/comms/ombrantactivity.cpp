/*
 * Writes the SaveOmbrantActivity request as XML inside the SOAP envelope and reads the service's
 * answer into an ActionResult. Writing goes through WriteSoapEnvelope with a callback that writes
 * the operation element, the record's assigned properties in a fixed order and the authorization
 * key last. Reading goes through ReadSoapAnswer with a callback that checks the response element
 * and takes its first result. A malformed answer or value throws ESoapError.
 */
#include "ombrantactivity.h"

#include "soapenvelope.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cstdlib>
#include <optional>

namespace {

void WriteText(QXmlStreamWriter& writer, const QString& ns, const char* name, const TSpecified<QString>& text)
{
    // An unassigned text is left out entirely; an assigned empty text is written as an empty
    // element.
    if (text.Specified())
        writer.writeTextElement(ns, QLatin1String(name), XmlSafeText(text()));
}

// The service describes its arrays of text with items named "string".
void WriteArray(QXmlStreamWriter& writer, const QString& ns, const char* name, const TSpecified<ArrayOfString>& items)
{
    if (!items.Specified())
        return;
    writer.writeStartElement(ns, QLatin1String(name));
    for (const QString& item : items())
        writer.writeTextElement(ns, QStringLiteral("string"), XmlSafeText(item));
    writer.writeEndElement();
}

bool ReadBoolean(QXmlStreamReader& reader)
{
    const QString text = ReadElementText(reader).trimmed();
    // After trimming, only "true", "1", "false" and "0" are accepted; anything else throws with at
    // most 20 characters of the text.
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    throw ESoapError(QStringLiteral("The service's answer is malformed: a Boolean reads \"") + text.left(20) +
                     QStringLiteral("\"."));
}

// The reader is on the result's start; reads to its end.
ActionResult ReadActionResult(QXmlStreamReader& reader)
{
    ActionResult result;
    // Unknown children are skipped; a missing child keeps its default, so Sucess stays false and
    // ErrorMessage stays unassigned.
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("Sucess"))
            result.Sucess = ReadBoolean(reader);
        else if (reader.name() == QLatin1String("ErrorMessage"))
            result.ErrorMessage = ReadElementText(reader);
        else
            reader.skipCurrentElement();
    }
    return result;
}

} // namespace

QString XsDateTime(const QDateTime& dateTime)
{
    // The type's least value, written with no offset.
    if (!dateTime.isValid())
        return QStringLiteral("0001-01-01T00:00:00");
    // For example, +60 minutes gives "+01:00" and -330 gives "-05:30"; the offset is always
    // written, as "+00:00" for UTC.
    const int offset = dateTime.offsetFromUtc() / 60;
    const int hours = std::abs(offset) / 60;
    const int minutes = std::abs(offset) % 60;
    return dateTime.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
           dateTime.time().toString(QStringLiteral("HH:mm:ss.zzz")) +
           (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

QByteArray SaveOmbrantActivityRequest(
    const OmbrantActivity& ombrantActivity, const QString& authorizationId, const QString& serviceNamespace)
{
    const QString& ns = serviceNamespace;
    return WriteSoapEnvelope([&](QXmlStreamWriter& writer) {
        // The operation's element declares the namespace its children are in.
        writer.writeStartElement(QLatin1String(kSaveOmbrantActivity));
        writer.writeDefaultNamespace(ns);
        writer.writeStartElement(ns, QStringLiteral("ombrantActivity"));
        WriteText(writer, ns, "OmbrantCode", ombrantActivity.OmbrantCode);
        WriteText(writer, ns, "ScreenName", ombrantActivity.ScreenName);
        WriteText(writer, ns, "LicenseCode", ombrantActivity.LicenseCode);
        WriteText(writer, ns, "QelAccountId", ombrantActivity.QelAccountId);
        // Always written, as "0001-01-01T00:00:00" when the date-time is unset.
        writer.writeTextElement(ns, QStringLiteral("UsageDateTime"), XsDateTime(ombrantActivity.UsageDateTime));
        WriteArray(writer, ns, "Parameters", ombrantActivity.Parameters);
        writer.writeEndElement();
        // The key follows the record, the order the header gives for the operation.
        writer.writeTextElement(ns, QStringLiteral("authorizationId"), XmlSafeText(authorizationId));
        writer.writeEndElement();
    });
}

ActionResult ReadSaveOmbrantActivityAnswer(const QByteArray& answer)
{
    std::optional<ActionResult> result;
    ReadSoapAnswer(answer, [&](QXmlStreamReader& reader) {
        // Any other element is the answer to a different operation and throws, naming at most 40
        // characters of it.
        if (reader.name() != QLatin1String("SaveOmbrantActivityResponse"))
            throw ESoapError(QStringLiteral("The service's answer is malformed: it answers ") +
                             reader.name().left(40).toString() + QStringLiteral("."));
        while (reader.readNextStartElement()) {
            // Only the first result counts; any later one is skipped.
            if (reader.name() == QLatin1String("SaveOmbrantActivityResult") && !result)
                result = ReadActionResult(reader);
            else
                reader.skipCurrentElement();
        }
    });
    // An answer without a result (the service returned none) reads as a
    // result that was never filled in.
    return result.value_or(ActionResult {});
}
