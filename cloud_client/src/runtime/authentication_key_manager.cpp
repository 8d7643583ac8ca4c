#include "cloud_client/src/runtime/authentication_key_manager.h"

namespace cloud_client {

AuthenticationKeyManager::AuthenticationKeyManager(std::shared_ptr<SessionStorage> storage,
                                                   const QString &runMode)
    : _storage(std::move(storage)), _runMode(runMode)
{
}

QString AuthenticationKeyManager::entryName() const
{
    return QStringLiteral("tavrio_auth_key_") + _runMode;
}

std::optional<QString> AuthenticationKeyManager::get() const
{
    return _storage->getString(entryName());
}

void AuthenticationKeyManager::put(const QString &key)
{
    _storage->setString(entryName(), key);
}

void AuthenticationKeyManager::remove()
{
    _storage->remove(entryName());
}

std::optional<QString> AuthenticationKeyManager::getHeaderValue() const
{
    auto key = get();
    if (!key)
        return std::nullopt;
    return QStringLiteral("Basic ") + QString::fromLatin1(key->toUtf8().toBase64());
}

} // namespace cloud_client
