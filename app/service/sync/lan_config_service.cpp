/*
 * Maps the LAN settings between typed structs and single keys of the configuration store, so each
 * load shows what the store holds at that moment. Host settings lie under three fixed keys, client
 * settings under keys built from the space id. The enabled flag also marks whether a save ever
 * happened: without it a load gives none, whatever the other keys hold.
 */
#include "app/service/sync/lan_config_service.h"

#include "app/config/config_keys.h"
#include "app/service/config/config_service_impl.h"

namespace tavrio {

namespace {

ConfigServiceImpl &config()
{
    return ConfigServiceImpl::instance();
}

} // namespace

std::optional<HostConfig> LanConfigService::loadHostConfig() const
{
    const auto enabled = config().readConfig<bool>(QLatin1String(kHostEnabled));
    // Absent is not the same as false: a host saved as disabled still comes back with its port and
    // folder, so callers must test enabled too.
    if (!enabled)
        return std::nullopt;
    HostConfig host;
    host.enabled = *enabled;
    host.port = config().readConfig<int>(QLatin1String(kHostPort)).value_or(kDefaultPort);
    host.storageDir = config().readConfig<QString>(QLatin1String(kHostStorageDir));
    return host;
}

void LanConfigService::saveHostConfig(bool enabled, int port, std::optional<QString> storageDir) const
{
    config().writeConfig(QLatin1String(kHostEnabled), enabled);
    config().writeConfig(QLatin1String(kHostPort), QVariant::fromValue(qint64(port)));
    // Written even when no folder is given, so a save covers all three keys.
    config().writeConfig<QString>(QLatin1String(kHostStorageDir), storageDir);
}

std::optional<ClientConfig> LanConfigService::loadClientConfig(const QString &spaceId) const
{
    const auto enabled = config().readConfig<bool>(ConfigKeys::lanClientEnabled(spaceId));
    if (!enabled)
        return std::nullopt;
    ClientConfig client;
    client.enabled = *enabled;
    // A missing address becomes an empty string while a missing topic stays none, so callers can
    // tell unset from empty for the topic alone.
    client.hostIp = config().readConfig<QString>(ConfigKeys::lanClientHostIp(spaceId)).value_or(QString());
    client.port = config().readConfig<int>(ConfigKeys::lanClientPort(spaceId)).value_or(kDefaultPort);
    // Written for the record; the space id given is the one that counts.
    (void)config().readConfig<QString>(ConfigKeys::lanClientSpaceId(spaceId));
    client.topic = config().readConfig<QString>(ConfigKeys::lanClientTopic(spaceId));
    return client;
}

void LanConfigService::saveClientConfig(const QString &spaceId, bool enabled, const QString &hostIp, int port,
                                        std::optional<QString> topic) const
{
    config().writeConfig(ConfigKeys::lanClientEnabled(spaceId), enabled);
    config().writeConfig(ConfigKeys::lanClientHostIp(spaceId), hostIp);
    config().writeConfig(ConfigKeys::lanClientPort(spaceId), QVariant::fromValue(qint64(port)));
    config().writeConfig(ConfigKeys::lanClientSpaceId(spaceId), spaceId);
    config().writeConfig<QString>(ConfigKeys::lanClientTopic(spaceId), topic);
}

} // namespace tavrio
