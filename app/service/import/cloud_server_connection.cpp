#include "app/service/import/cloud_server_connection.h"

#include "app/service/user/cloud_config_store.h"
#include "base/error.h"
#include "cloud_client/src/client.h"
#include "cloud_client/src/cloud_session.h"
#include "cloud_client/src/session_manager.h"

namespace tavrio {

QCoro::Task<CloudServerConnection> CloudServerConnection::create(ImportAccount account)
{
    const QString serverUrl = cloud_client::normalizedServerUrl(account.server);
    auto session = co_await cloud_client::createCloudSession(serverUrl, account.username, CloudConfigStore::instance());
    if (!session.sessionManager->isSignedIn())
        co_await session.client->modules.auth.authenticate(account.username, account.password);
    if (!session.sessionManager->isSignedIn())
        throw base::Error(kAuthFailed);
    co_return CloudServerConnection{session.client, session.sessionManager, std::move(account), serverUrl};
}

} // namespace tavrio
