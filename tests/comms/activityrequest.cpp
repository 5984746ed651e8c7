/*
 * Turns a SaveOmbrantActivity request body back into fields so tests can check what the recorder
 * sent. ParseActivityRequest walks down to the first SaveOmbrantActivity element, keeps its
 * namespace and the names of its children, reads authorizationId, and hands the ombrantActivity
 * element to ReadRecord. ReadRecord collects each child's text and the separate parameter lines,
 * which Field then looks up.
 */
#include "activityrequest.h"

#include <QXmlStreamReader>

// Returns the text of the first element with that name, or an empty string when there is none.
QString ParsedActivityRequest::Field(const QString& name) const
{
    for (const auto& [field, text] : record)
        if (field == name)
            return text;
    return QString();
}

namespace {

void ReadRecord(QXmlStreamReader& reader, ParsedActivityRequest& parsed)
{
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        if (name == QLatin1String("Parameters")) {
            while (reader.readNextStartElement())
                parsed.parameters << reader.readElementText();
            parsed.record << qMakePair(name, parsed.parameters.join(QLatin1Char('|')));
        } else {
            parsed.record << qMakePair(name, reader.readElementText());
        }
    }
}

} // namespace

ParsedActivityRequest ParseActivityRequest(const QByteArray& body)
{
    ParsedActivityRequest parsed;
    QXmlStreamReader reader(body);
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("SaveOmbrantActivity"))
            continue; // into the envelope and its body
        parsed.operationNamespace = reader.namespaceUri().toString();
        while (reader.readNextStartElement()) {
            parsed.operationChildren << reader.name().toString();
            if (reader.name() == QLatin1String("ombrantActivity"))
                ReadRecord(reader, parsed);
            else if (reader.name() == QLatin1String("authorizationId"))
                parsed.authorizationId = reader.readElementText();
            else
                reader.skipCurrentElement();
        }
        // Only the first operation is read; if none is found, parsed keeps its defaults.
        break;
    }
    return parsed;
}
