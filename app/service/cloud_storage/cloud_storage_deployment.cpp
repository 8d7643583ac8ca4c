#include "app/service/cloud_storage/cloud_storage_deployment.h"

#include "app/service/config/config_service_impl.h"
#include "cloud_client/src/cloud_session.h"
#include "cloud_client/src/user_service.h"

#include <QUrl>

namespace tavrio {

QString CloudStorageDeployment::officialApiUrl()
{
    return cloud_client::normalizedServerUrl(cloud_client::UserServiceImpl::instance().officialServerUrl());
}

QString CloudStorageDeployment::officialAssetHost()
{
    QString host = QString::fromLatin1(kDefaultAssetHost);
    try {
        host = ConfigServiceImpl::instance()
                   .readConfig<QString>(QString::fromLatin1(kAssetHostKey), host)
                   .value_or(host);
    } catch (const std::exception &) {
    }
    return cloud_client::normalizedServerUrl(host);
}

QString CloudStorageDeployment::officialDomain()
{
    return QUrl(officialApiUrl()).host();
}

} // namespace tavrio
