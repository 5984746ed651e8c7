#pragma once
// The HTTP side of a SOAP 1.2 service: where the calls go and how they are
// posted. The endpoint is either given or read from the service's
// description (WSDL) on the first call; either way a call goes only to the
// server (scheme, host and port) of the service address the client was made
// for, so a description that was tampered with cannot send a call, and the
// access key in it, anywhere else. Calls follow no redirect, go through the
// system's proxy (the environment's, never the program's stored proxy
// settings) and have the HTTP client's time-outs.

#include "httpclient.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

class TSoapClient {
public:
    // ServiceAddress: the only server calls may go to.
    explicit TSoapClient(QUrl serviceAddress);

    // The endpoint itself.
    void SetUrl(const QUrl& endpoint);
    // The endpoint as the description at Location gives it for Port of
    // Service.
    void SetWsdl(const QUrl& location, const QString& service, const QString& port);
    // Polled during every request; true ends it (ESoapError).
    void SetCancelTest(std::function<bool()> cancelled);

    // Posts Envelope with the SOAP action and gives the answer's body.
    // Raises ESoapError when the call fails (transport, HTTP status, an
    // endpoint of another server) and ESoapFault when the service answers
    // with a fault.
    QByteArray Invoke(const QString& soapAction, const QByteArray& envelope);

    // The largest answer (and service description) accepted.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

private:
    QUrl Endpoint();
    THttpRequest Request(THttpMethod method, const QUrl& url) const;

    QUrl serviceAddress_;
    QUrl endpoint_;
    QUrl wsdlLocation_;
    QString service_;
    QString port_;
    std::function<bool()> cancelled_;
};
