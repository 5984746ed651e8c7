/*
 * Posts SOAP calls and keeps each one on the server of the service address. Endpoint reads the
 * description on first use when one is set, caches the endpoint it names and checks the origin on
 * every call. Invoke posts there, turning a fault body into ESoapFault and any other failure,
 * through Failed, into ESoapError.
 */
#include "soapclient.h"

#include "soapenvelope.h"

#include <QXmlStreamReader>

namespace {

// The description may have moved on its server; a few hops are enough.
constexpr int kWsdlRedirects = 5;

// A transport failure raises its own error text; otherwise the request went through and only its
// status was no success.
[[noreturn]] void Failed(const THttpAnswer& answer)
{
    if (answer.failure != THttpFailure::None)
        throw ESoapError(answer.error);
    throw ESoapError(QStringLiteral("The service answered with HTTP status %1.").arg(answer.status));
}

} // namespace

TSoapClient::TSoapClient(QUrl serviceAddress) : serviceAddress_(std::move(serviceAddress))
{
}

void TSoapClient::SetUrl(const QUrl& endpoint)
{
    endpoint_ = endpoint;
    // With the description forgotten, Endpoint never replaces an endpoint given here.
    wsdlLocation_.clear();
}

void TSoapClient::SetWsdl(const QUrl& location, const QString& service, const QString& port)
{
    wsdlLocation_ = location;
    service_ = service;
    port_ = port;
    // Forgetting the endpoint makes the next call read the description again.
    endpoint_.clear();
}

void TSoapClient::SetCancelTest(std::function<bool()> cancelled)
{
    cancelled_ = std::move(cancelled);
}

THttpRequest TSoapClient::Request(THttpMethod method, const QUrl& url) const
{
    THttpRequest request;
    request.method = method;
    request.url = url;
    request.proxy = THttpProxy::System;
    request.maxAnswerBytes = kMaxAnswerBytes;
    request.cancelled = cancelled_;
    return request;
}

QUrl TSoapClient::Endpoint()
{
    if (endpoint_.isEmpty() && !wsdlLocation_.isEmpty()) {
        THttpRequest request = Request(THttpMethod::Get, wsdlLocation_);
        request.maxRedirects = kWsdlRedirects;
        const THttpAnswer answer = SendHttpRequest(request);
        if (!answer.Succeeded())
            Failed(answer);
        // Kept for the calls to come once it is known to be good.
        const QUrl endpoint(ReadServiceEndpoint(answer.body, service_, port_), QUrl::StrictMode);
        // Checked before caching, so a foreign address is never kept; an address that does not
        // parse strictly fails too.
        if (!endpoint.isValid() || !SameOrigin(endpoint, serviceAddress_))
            throw ESoapError(QStringLiteral("The service description names an address on another server."));
        endpoint_ = endpoint;
    }
    // Checked on each call, since an endpoint from SetUrl passes no other check.
    if (!SameOrigin(endpoint_, serviceAddress_))
        throw ESoapError(QStringLiteral("The service address is on another server."));
    return endpoint_;
}

QByteArray TSoapClient::Invoke(const QString& soapAction, const QByteArray& envelope)
{
    THttpRequest request = Request(THttpMethod::Post, Endpoint());
    // No redirect, so the server cannot move the call to another host after the origin check.
    request.maxRedirects = 0;
    request.body = envelope;
    QString action = soapAction;
    // Quotes are dropped so the action cannot close the quoted parameter early: "urn:Get" becomes
    // urn:Get.
    action.remove(QLatin1Char('"'));
    request.headers << qMakePair(
        QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/soap+xml; charset=utf-8; action=\"") +
                                               action.toUtf8() + QByteArrayLiteral("\""));
    const THttpAnswer answer = SendHttpRequest(request);
    if (answer.Succeeded())
        return answer.body;
    // A SOAP 1.2 fault comes with a client or server error status.
    if (answer.failure == THttpFailure::None && (answer.status == 400 || answer.status == 500) &&
        !answer.body.isEmpty()) {
        // Only a well-formed fault escapes as such; a body that is no SOAP answer, or a plain
        // answer whose element is skipped, falls through to the status error.
        try {
            ReadSoapAnswer(answer.body, [](QXmlStreamReader& reader) { reader.skipCurrentElement(); });
        } catch (const ESoapFault&) {
            throw;
        } catch (const ESoapError&) {
        }
    }
    Failed(answer);
}
