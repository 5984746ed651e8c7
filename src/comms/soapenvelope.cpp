/*
 * Builds SOAP 1.2 request envelopes and reads answers and service descriptions with
 * QXmlStreamReader. The readers move through Next, which refuses a document type declaration, and
 * check the reader with CheckNoError, so a parse error surfaces as ESoapError rather than a
 * silently short read. ReadSoapAnswer hands the body's first element to the caller's callback,
 * then requires the rest of the document to be well formed.
 */
#include "soapenvelope.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kSoap12 = QString::fromLatin1(kSoap12EnvelopeNamespace);
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kWsdl = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString kWsdlSoap12 = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap12/");

bool IsSoap(const QXmlStreamReader& reader, const char* name)
{
    // Matches the namespace URI, not the prefix, so an answer may bind the SOAP namespace to any
    // prefix.
    return reader.namespaceUri() == kSoap12 && reader.name() == QLatin1String(name);
}

[[noreturn]] void Malformed(const QString& why)
{
    throw ESoapError(QStringLiteral("The service's answer is malformed: ") + why);
}

// One token further; a document type declaration is refused, so no entity
// of the sender's is ever expanded.
QXmlStreamReader::TokenType Next(QXmlStreamReader& reader)
{
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::DTD)
        Malformed(QStringLiteral("it declares a document type."));
    return token;
}

void CheckNoError(const QXmlStreamReader& reader)
{
    if (reader.hasError())
        Malformed(reader.errorString());
}

// On the first start element of the document.
void ToRootElement(QXmlStreamReader& reader)
{
    // Skips the prolog; on a parse error atEnd turns true and CheckNoError reports it before the
    // empty-document case.
    while (!reader.atEnd() && Next(reader) != QXmlStreamReader::StartElement) { }
    CheckNoError(reader);
    if (!reader.isStartElement())
        Malformed(QStringLiteral("it is empty."));
}

// Reads to the end of the document, so that a malformed tail is noticed.
void ToEndOfDocument(QXmlStreamReader& reader)
{
    while (!reader.atEnd())
        Next(reader);
    CheckNoError(reader);
}

// The first reason text of a fault; the reader is on the fault's start.
QString FaultReason(QXmlStreamReader& reader)
{
    QString reason;
    while (reader.readNextStartElement()) {
        if (IsSoap(reader, "Reason")) {
            while (reader.readNextStartElement()) {
                // Only the first Text is kept; the loops consume the fault up to its end.
                if (IsSoap(reader, "Text") && reason.isEmpty())
                    reason = ReadElementText(reader);
                else
                    reader.skipCurrentElement();
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    CheckNoError(reader);
    return reason.isEmpty() ? QStringLiteral("The service answered with a fault.") : reason;
}

} // namespace

QString XmlSafeText(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            safe += c;
            safe += text[++i];
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed =
            u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD);
        if (allowed)
            safe += c;
    }
    return safe;
}

QByteArray WriteSoapEnvelope(const std::function<void(QXmlStreamWriter&)>& writeBody)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    writer.writeNamespace(kSoap12, QStringLiteral("soap12"));
    writer.writeNamespace(kXsi, QStringLiteral("xsi"));
    writer.writeNamespace(kXsd, QStringLiteral("xsd"));
    writer.writeStartElement(kSoap12, QStringLiteral("Envelope"));
    writer.writeStartElement(kSoap12, QStringLiteral("Body"));
    writeBody(writer);
    // Closes Body, then Envelope; writeBody must close every element it opened.
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

QString ReadElementText(QXmlStreamReader& reader)
{
    // SkipChildElements leaves the reader on this element's end, as ReadSoapAnswer's callback
    // must.
    return reader.readElementText(QXmlStreamReader::SkipChildElements);
}

void ReadSoapAnswer(const QByteArray& answer, const std::function<void(QXmlStreamReader&)>& readBodyElement)
{
    QXmlStreamReader reader(answer);
    ToRootElement(reader);
    if (!IsSoap(reader, "Envelope"))
        Malformed(QStringLiteral("it is no SOAP 1.2 envelope."));
    bool bodyRead = false;
    while (reader.readNextStartElement()) {
        // Elements other than Body, such as a Header, and any second Body are skipped unread.
        if (!IsSoap(reader, "Body") || bodyRead) {
            reader.skipCurrentElement();
            continue;
        }
        // readNextStartElement also returns false on a parse error, so that is reported first
        // rather than as an empty body.
        if (!reader.readNextStartElement()) {
            CheckNoError(reader);
            Malformed(QStringLiteral("its body is empty."));
        }
        if (IsSoap(reader, "Fault"))
            throw ESoapFault(FaultReason(reader));
        readBodyElement(reader);
        CheckNoError(reader);
        // Elements after the first in the body are skipped, leaving the reader on the Body's end.
        while (reader.readNextStartElement())
            reader.skipCurrentElement();
        bodyRead = true;
    }
    ToEndOfDocument(reader);
    if (!bodyRead)
        Malformed(QStringLiteral("it has no body."));
}

QString ReadServiceEndpoint(const QByteArray& wsdl, const QString& service, const QString& port)
{
    QXmlStreamReader reader(wsdl);
    // Depth counts open elements; serviceDepth and portDepth hold the depth of the matching
    // service and port, -1 outside them. E.g. definitions 1, service 2, port 3, address 4: the
    // address is taken only while portDepth is 3.
    int depth = 0;
    int serviceDepth = -1;
    int portDepth = -1;
    QString location;
    while (!reader.atEnd()) {
        switch (Next(reader)) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QStringView name = reader.attributes().value(QLatin1String("name"));
            // A port counts only inside the named service and an address only inside that port and
            // in the SOAP 1.2 binding namespace; the first address found wins.
            if (serviceDepth < 0 && reader.namespaceUri() == kWsdl && reader.name() == QLatin1String("service") &&
                name == service)
                serviceDepth = depth;
            else if (serviceDepth > 0 && portDepth < 0 && reader.namespaceUri() == kWsdl &&
                     reader.name() == QLatin1String("port") && name == port)
                portDepth = depth;
            else if (portDepth > 0 && location.isEmpty() && reader.namespaceUri() == kWsdlSoap12 &&
                     reader.name() == QLatin1String("address"))
                location = reader.attributes().value(QLatin1String("location")).toString();
            break;
        }
        case QXmlStreamReader::EndElement:
            // Leaving the port or service resets its depth, so elements after it no longer match.
            if (depth == portDepth)
                portDepth = -1;
            if (depth == serviceDepth)
                serviceDepth = -1;
            --depth;
            break;
        default:
            break;
        }
    }
    CheckNoError(reader);
    if (location.isEmpty())
        throw ESoapError(QStringLiteral("The service description names no address for ") + port + QStringLiteral("."));
    return location;
}
