#pragma once

#include "app/service/ai/ai_config_info.h"
#include "app/service/ai/mcp_config.h"

#include "base/async_mutex.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace local_store {
class AIProviderConfigDao;
}

namespace tavrio {

// The model configurations of one space, with the selected one cached.
// Keys go to the table protected (the row record encrypts them) and are
// never printed.
class AIConfigService final
{
public:
    // One service per space id; "" binds to the space current at first use.
    static AIConfigService &instance(const QString &spaceId = QString());
    static void resetForTesting();
    ~AIConfigService() { *_alive = false; }

    QCoro::Task<QList<AIConfigInfo>> getAllConfigs();
    QCoro::Task<std::optional<AIProviderConfig>> getCurrentConfig();
    QCoro::Task<void> saveConfig(AIConfigInfo info);
    QCoro::Task<void> selectConfig(QString uuid);
    QCoro::Task<void> deleteConfig(QString uuid);
    static bool validateConfig(const AIConfigInfo &info);

    // One record for the whole application; its key is stored protected.
    QCoro::Task<std::optional<MCPConfig>> getMcpConfig();
    QCoro::Task<void> saveMcpConfig(MCPConfig config);

    void addListener(std::function<void()> listener) { _listeners.append(std::move(listener)); }
    const QString &spaceId() const { return _spaceId; }

private:
    explicit AIConfigService(QString spaceId);
    QCoro::Task<void> _init();
    QCoro::Task<void> _open(std::shared_ptr<bool> alive);
    QCoro::Task<void> _loadConfig();
    void _notify();
    static std::optional<QString> _extraConfig(const AIConfigInfo &info);
    static AIProviderConfig _fromConfigInfo(const local_store::AIProviderConfigInfo &row);

    QString _spaceId;
    local_store::AIProviderConfigDao *_dao = nullptr;
    std::optional<AIProviderConfig> _current;
    bool _initialized = false;
    // Both outlive the service: a reset can delete it while its first load waits.
    std::shared_ptr<base::AsyncMutex> _initLock = std::make_shared<base::AsyncMutex>();
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    QList<std::function<void()>> _listeners;
};

} // namespace tavrio
