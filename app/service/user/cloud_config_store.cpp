/*
 * Passes the account session's string settings straight to the app's configuration service and
 * keeps no copy, so both work on the same stored values. An empty optional is handed on as it is.
 */
#include "app/service/user/cloud_config_store.h"
#include "base/app_context.h"

#include "app/service/config/config_service_impl.h"

namespace tavrio {

CloudConfigStore &CloudConfigStore::instance()
{
    base::AppContext::checkLookup("CloudConfigStore");
    static CloudConfigStore store;
    return store;
}

std::optional<QString> CloudConfigStore::readConfig(const QString &key) const
{
    return ConfigServiceImpl::instance().readConfig<QString>(key);
}

void CloudConfigStore::writeConfig(const QString &key, const std::optional<QString> &value)
{
    ConfigServiceImpl::instance().writeConfig<QString>(key, value);
}

} // namespace tavrio
