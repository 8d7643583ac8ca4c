/*
 * Builds the parts of a cloud session in the order they depend on each other: storage, keys,
 * client, then session manager.
 */
#include "cloud_client/src/cloud_session.h"

#include "cloud_client/src/client.h"
#include "cloud_client/src/runtime/authentication_key_manager.h"
#include "cloud_client/src/runtime/connectivity_monitor.h"
#include "cloud_client/src/session_manager.h"

#include <QCryptographicHash>

namespace cloud_client {

// Gives 64 lowercase hex digits. Pass the normalized address: with and without the final "/" it
// hashes to different prefixes, and entries stored under one aren't found under the other.
QString sessionKeyPrefix(const QString &serverUrl, const QString &email)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QString(serverUrl + email).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString normalizedServerUrl(const QString &serverUrl)
{
    return serverUrl.endsWith(u'/') ? serverUrl : QString(serverUrl + u'/');
}

// The strings are copied into the coroutine, but store is a reference and must outlive the wait.
QCoro::Task<CloudSession> createCloudSession(QString serverUrl, QString email, ConfigStore &store)
{
    const QString host = normalizedServerUrl(serverUrl);
    auto storage = std::make_shared<LocalSessionStorage>(store, sessionKeyPrefix(host, email));
    auto keys = std::make_shared<AuthenticationKeyManager>(storage, QStringLiteral("production"));
    auto client = std::make_shared<Client>(host, keys);
    client->setConnectivityMonitor(std::make_shared<ConnectivityMonitor>());
    auto session = std::make_shared<SessionManager>(client);
    co_await session->initialize();
    co_return CloudSession{client, session};
}

} // namespace cloud_client
