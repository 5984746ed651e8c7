#include "ombrantactivityservice.h"

namespace {

class THttpOmbrantActivityService : public OmbrantActivityServiceSoap {
public:
    THttpOmbrantActivityService(std::unique_ptr<TSoapClient> client, QString serviceNamespace)
        : client_(std::move(client)), namespace_(std::move(serviceNamespace))
    {
    }

    ActionResult SaveOmbrantActivity(const OmbrantActivity& ombrantActivity, const QString& authorizationId) override
    {
        const QByteArray answer = client_->Invoke(namespace_ + QLatin1String(kSaveOmbrantActivity),
            SaveOmbrantActivityRequest(ombrantActivity, authorizationId, namespace_));
        return ReadSaveOmbrantActivityAnswer(answer);
    }

private:
    std::unique_ptr<TSoapClient> client_;
    QString namespace_;
};

} // namespace

QString ActivityServiceBaseAddress(const QString& configured)
{
    QString text = configured.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.isRelative() || !HttpAddressAllowed(url) || !url.userInfo().isEmpty() ||
        url.hasQuery() || url.hasFragment())
        return QString();
    return text;
}

std::unique_ptr<OmbrantActivityServiceSoap> GetOmbrantActivityServiceSoap(
    const QString& baseAddress, bool UseWSDL, const QString& Addr, std::unique_ptr<TSoapClient> client)
{
    const QString address =
        Addr.isEmpty() ? baseAddress + QLatin1String(UseWSDL ? kOmbrantActivityWsdlPath : kOmbrantActivityEndpointPath)
                       : Addr;
    if (!client)
        client = std::make_unique<TSoapClient>(QUrl(baseAddress));
    if (UseWSDL)
        client->SetWsdl(
            QUrl(address), QLatin1String(kOmbrantActivityServiceName), QLatin1String(kOmbrantActivityPortName));
    else
        client->SetUrl(QUrl(address));
    return std::make_unique<THttpOmbrantActivityService>(std::move(client), baseAddress + QLatin1Char('/'));
}
