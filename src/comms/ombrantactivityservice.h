#pragma once
// The maker's usage-activity service: the operation the posting thread
// calls and the factory that makes its proxy.
//
// The service lives under a base address of the maker's online-services
// host (the setting "ActivityServiceURL"); that address followed by "/" is
// also the namespace of its messages. SOAP 1.2, document style, UTF-8; the
// SOAP action is the namespace followed by the operation's name.

#include "ombrantactivity.h"
#include "soapclient.h"

#include <QString>
#include <memory>

class OmbrantActivityServiceSoap {
public:
    virtual ~OmbrantActivityServiceSoap() = default;
    // Sends one usage record with the access key as AuthorizationId.
    // Raises ESoapError (ESoapFault) when the call fails.
    virtual ActionResult SaveOmbrantActivity(
        const OmbrantActivity& ombrantActivity, const QString& authorizationId) = 0;
};

inline constexpr char kOmbrantActivityServiceName[] = "OmbrantActivityService";
inline constexpr char kOmbrantActivityPortName[] = "OmbrantActivityServiceSoap12";
// Under the base address: the service description and the endpoint.
inline constexpr char kOmbrantActivityWsdlPath[] = "/ombrantactivity1g/?wsdl";
inline constexpr char kOmbrantActivityEndpointPath[] = "/ombrantactivity1g/default.asmx";

// A configured service address as the base address the paths go under:
// trimmed, without a closing "/". Empty when it is no usable address: not an
// absolute https address (http only on this computer), or one with a user,
// a query or a fragment.
QString ActivityServiceBaseAddress(const QString& configured);

// The proxy of the service at BaseAddress. UseWSDL: the endpoint comes from
// the service description at Addr; otherwise Addr is the endpoint. An empty
// Addr is the base address followed by the description's or the
// endpoint's path. Without a client a new one is made for the base address.
std::unique_ptr<OmbrantActivityServiceSoap> GetOmbrantActivityServiceSoap(const QString& baseAddress,
    bool UseWSDL = false, const QString& Addr = QString(), std::unique_ptr<TSoapClient> client = nullptr);
