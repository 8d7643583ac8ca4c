#include "cloud_client/src/runtime/session_storage.h"

#include "base/protected_store.h"

#include <QDebug>

namespace cloud_client {

ConfigStore::~ConfigStore() = default;
SessionStorage::~SessionStorage() = default;

LocalSessionStorage::LocalSessionStorage(ConfigStore &store, const QString &prefix)
    : _store(store), _prefix(prefix)
{
}

QString LocalSessionStorage::configKey(const QString &key) const
{
    return _prefix + u'-' + key;
}

std::optional<QString> LocalSessionStorage::getString(const QString &key) const
{
    auto stored = _store.readConfig(configKey(key));
    if (!stored || stored->isEmpty())
        return std::nullopt;
    try {
        return base::ProtectedStore::instance().unprotect(*stored);
    } catch (const base::ProtectedStoreError &) {
        // Protected under another user's key or damaged: as good as signed out.
        qWarning() << "cloud session value does not decrypt:" << configKey(key);
        return std::nullopt;
    }
}

void LocalSessionStorage::setString(const QString &key, const QString &value)
{
    _store.writeConfig(configKey(key), base::ProtectedStore::instance().protect(value));
}

void LocalSessionStorage::remove(const QString &key)
{
    _store.writeConfig(configKey(key), std::nullopt);
}

} // namespace cloud_client
