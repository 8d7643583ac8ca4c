#pragma once

#include <QString>

#include <optional>

namespace tavrio {

// This device as the LAN host.
struct HostConfig
{
    bool enabled = false;
    int port = 9090;
    std::optional<QString> storageDir;
};

// A space's device client joining a LAN host.
struct ClientConfig
{
    bool enabled = false;
    QString hostIp;
    int port = 9090;
    std::optional<QString> topic;
};

// The LAN settings in the configuration store; it holds nothing itself.
class LanConfigService final
{
public:
    static constexpr auto kHostEnabled = "tavrio.lan.hostEnabled";
    static constexpr auto kHostPort = "tavrio.lan.hostPort";
    static constexpr auto kHostStorageDir = "tavrio.lan.hostStorageDir";
    static constexpr int kDefaultPort = 9090;

    // None while the enabled flag was never written.
    std::optional<HostConfig> loadHostConfig() const;
    void saveHostConfig(bool enabled, int port, std::optional<QString> storageDir) const;
    std::optional<ClientConfig> loadClientConfig(const QString &spaceId) const;
    void saveClientConfig(const QString &spaceId, bool enabled, const QString &hostIp, int port,
                          std::optional<QString> topic) const;
};

} // namespace tavrio
