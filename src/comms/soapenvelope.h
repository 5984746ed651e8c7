#pragma once
// SOAP 1.2 messages as the maker's web services speak them (document style,
// UTF-8): writing a request envelope, reading an answer envelope and reading
// a service's endpoint from its service description (WSDL). The readers take
// whatever the network delivered: anything that is not the expected XML
// raises ESoapError; they never follow a DTD or an external reference.

#include "platform/exceptions.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QXmlStreamReader;
class QXmlStreamWriter;

// A transport failure, an HTTP error or an answer that is no SOAP 1.2 answer.
class ESoapError : public Exception {
    using Exception::Exception;
};
// The service answered with a SOAP fault; the message is its reason text.
class ESoapFault : public ESoapError {
    using ESoapError::ESoapError;
};

inline constexpr char kSoap12EnvelopeNamespace[] = "http://www.w3.org/2003/05/soap-envelope";

// <?xml ...?><soap12:Envelope ...><soap12:Body> what WriteBody writes </soap12:Body></soap12:Envelope>
QByteArray WriteSoapEnvelope(const std::function<void(QXmlStreamWriter&)>& writeBody);

// Text with the characters XML 1.0 cannot carry (control characters other
// than tab, line feed and carriage return; lone surrogates) left out.
QString XmlSafeText(const QString& text);

// Reads an answer envelope. A fault in the body raises ESoapFault; otherwise
// ReadBodyElement is called with the reader on the start of the body's first
// element and must read up to and including its end. Anything else that is
// wrong with the document raises ESoapError.
void ReadSoapAnswer(const QByteArray& answer, const std::function<void(QXmlStreamReader&)>& readBodyElement);

// The text of the current element, its child elements skipped.
QString ReadElementText(QXmlStreamReader& reader);

// The endpoint address that a service description gives for the SOAP 1.2
// port Port of service Service; ESoapError when it gives none.
QString ReadServiceEndpoint(const QByteArray& wsdl, const QString& service, const QString& port);
