#include "app/service/ai/ai_config_service.h"
#include "base/app_context.h"

#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/protected_store.h"
#include "base/reset_registry.h"
#include "app/service/config/config_service_impl.h"
#include "local_store/src/dao/ai_provider_config_dao.h"
#include "local_store/src/database/local_database.h"

#include <QMap>

namespace tavrio {

namespace {

QMap<QString, AIConfigService *> &services()
{
    static QMap<QString, AIConfigService *> map;
    return map;
}

const QString kMock = QStringLiteral("mock");

} // namespace

AIConfigService &AIConfigService::instance(const QString &spaceId)
{
    base::AppContext::checkLookup("AIConfigService");
    auto &map = services();
    if (!map.contains(spaceId)) {
        base::AppContext::checkCreate("AIConfigService");
        auto *service = new AIConfigService(spaceId.isEmpty() ? SpaceUtil::getCurrentSpaceId() : spaceId);
        map.insert(spaceId, service);
        [[maybe_unused]] static const bool registered = base::registerReset(&AIConfigService::resetForTesting);
        service->_init();
    }
    return *map.value(spaceId);
}

void AIConfigService::resetForTesting()
{
    qDeleteAll(services());
    services().clear();
}

AIConfigService::AIConfigService(QString spaceId) : _spaceId(std::move(spaceId)) {}

QCoro::Task<void> AIConfigService::_init()
{
    if (_initialized)
        co_return;
    const std::shared_ptr<base::AsyncMutex> lock = _initLock;
    const std::shared_ptr<bool> alive = _alive;
    {
        auto guard = co_await lock->scopedLock();
        if (*alive && !_initialized)
            co_await _open(alive);
    }
    // Deleted by a reset while it waited: the caller must not go on with it.
    if (!*alive)
        throw base::Error(QStringLiteral("AI 配置服务已关闭"));
}

QCoro::Task<void> AIConfigService::_open(std::shared_ptr<bool> alive)
{
    try {
        const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
        if (!*alive)
            co_return;
        const auto db = co_await local_store::LocalDatabase::getInstance(path);
        if (!*alive)
            co_return;
        if (db) {
            _dao = &local_store::AIProviderConfigDao::getInstance(db);
            co_await _loadConfig();
            if (!*alive)
                co_return;
        }
        _initialized = true;
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("AIConfigService初始化失败: ") + base::errorMessage(e));
    }
}

AIProviderConfig AIConfigService::_fromConfigInfo(const local_store::AIProviderConfigInfo &row)
{
    AIConfigInfo info = AIConfigInfo::fromConfigInfo(row);
    AIProviderConfig c = info.toProviderConfig();
    c.model = row.model.value_or(QStringLiteral("gpt-4o-mini"));
    return c;
}

QCoro::Task<void> AIConfigService::_loadConfig()
{
    const std::shared_ptr<bool> alive = _alive;
    try {
        const auto row = co_await _dao->getSelectedConfig();
        if (!*alive)
            co_return;
        if (!row) {
            base::printLine(QStringLiteral("AIConfigService: _loadConfig - 没有找到选中的配置"));
            co_return;
        }
        if (row->providerType == kMock) {
            base::printLine(QStringLiteral("AIConfigService: 检测到旧版本mock配置，自动删除: ") + row->name);
            co_await _dao->deleteByUuid(row->uuid);
            base::printLine(QStringLiteral("AIConfigService: _loadConfig - mock配置已删除"));
            co_return;
        }
        _current = _fromConfigInfo(*row);
        base::printLine(QStringLiteral("AIConfigService: _loadConfig - 加载配置成功: ") + row->name
                        + QStringLiteral(", type: ") + row->providerType + QStringLiteral(", model: ")
                        + row->model.value_or(QStringLiteral("null")));
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("加载AI配置失败: ") + base::errorMessage(e));
    }
}

void AIConfigService::_notify()
{
    for (const auto &listener : _listeners)
        listener();
}

QCoro::Task<QList<AIConfigInfo>> AIConfigService::getAllConfigs()
{
    co_await _init();
    QList<AIConfigInfo> out;
    if (!_dao)
        co_return out;
    try {
        for (const auto &row : co_await _dao->getAllConfigs()) {
            if (row.providerType == kMock) {
                base::printLine(QStringLiteral("AIConfigService: 检测到旧版本mock配置，自动删除: ") + row.name);
                co_await _dao->deleteByUuid(row.uuid);
                continue;
            }
            out.append(AIConfigInfo::fromConfigInfo(row));
        }
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("获取AI配置列表失败: ") + base::errorMessage(e));
        out.clear();
    }
    co_return out;
}

QCoro::Task<std::optional<AIProviderConfig>> AIConfigService::getCurrentConfig()
{
    co_await _init();
    // A copy: co_return would move out of the member.
    co_return std::optional<AIProviderConfig>(_current);
}

std::optional<QString> AIConfigService::_extraConfig(const AIConfigInfo &info)
{
    if (!info.maxTokens && !info.reasoningEffort)
        return std::nullopt;
    base::Json extra = base::Json::object();
    if (info.maxTokens)
        extra["maxTokens"] = *info.maxTokens;
    if (info.reasoningEffort)
        extra["reasoningEffort"] = base::toStd(*info.reasoningEffort);
    return local_store::AIProviderConfigInfo::encodeExtraConfig(extra);
}

QCoro::Task<void> AIConfigService::saveConfig(AIConfigInfo info)
{
    co_await _init();
    if (!_dao)
        throw base::Error(QStringLiteral("数据库未初始化"));
    QString failure;
    try {
        const qint64 now = base::Clock::current().nowMs();
        auto row = co_await _dao->queryByUuid(info.uuid);
        const bool found = row.has_value();
        const bool wasSelected = found && row->isSelected == 1;
        if (!found) {
            row.emplace();
            row->uuid = info.uuid;
            row->isSelected = info.isSelected ? 1 : 0;
            row->createdOn = now;
        }
        row->name = info.name;
        row->providerType = aiProviderTypeName(info.type);
        row->apiKey = info.apiKey.value_or(QString());
        row->baseUrl = info.baseUrl;
        row->model = info.model;
        row->extraConfig = _extraConfig(info);
        row->modifiedOn = now;
        if (found)
            co_await _dao->update(*row);
        else
            co_await _dao->insert(*row);
        if (info.isSelected) {
            co_await _dao->setSelectedConfig(info.uuid);
            _current = info.toProviderConfig();
            if (found)
                base::printLine(QStringLiteral("AIConfigService: 配置已选中并更新缓存: ") + info.name);
        } else if (wasSelected) {
            _current = info.toProviderConfig();
            base::printLine(QStringLiteral("AIConfigService: 当前选中的配置已更新，刷新缓存: ") + info.name);
        }
        if (found)
            base::printLine(QStringLiteral("AIConfigService: 通知监听器配置已变更, listener数量: ")
                            + QString::number(_listeners.isEmpty() ? 0 : 1));
        _notify();
    } catch (const std::exception &e) {
        failure = base::errorMessage(e);
    }
    if (!failure.isEmpty())
        throw base::Error(QStringLiteral("保存AI配置失败: ") + failure);
}

QCoro::Task<void> AIConfigService::selectConfig(QString uuid)
{
    co_await _init();
    if (!_dao)
        co_return;
    try {
        // Another device's entry has no row here: then no row is selected,
        // and nothing of the space is current any more.
        if (co_await _dao->setSelectedConfig(uuid) == 0)
            _current.reset();
        co_await _loadConfig();
        base::printLine(QStringLiteral("AIConfigService: selectConfig - 通知监听器配置已变更, listener数量: ")
                        + QString::number(_listeners.isEmpty() ? 0 : 1));
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("选择AI配置失败: ") + base::errorMessage(e));
        co_return;
    }
    _notify();
}

QCoro::Task<void> AIConfigService::deleteConfig(QString uuid)
{
    co_await _init();
    if (!_dao)
        co_return;
    try {
        co_await _dao->deleteByUuid(uuid);
        if (co_await _dao->getSelectedConfig())
            co_await _loadConfig();
        else
            _current.reset();
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("删除AI配置失败: ") + base::errorMessage(e));
    }
    _notify();
}

QCoro::Task<std::optional<MCPConfig>> AIConfigService::getMcpConfig()
{
    co_await _init();
    const auto text = ConfigServiceImpl::instance().readConfig<QString>(QString::fromLatin1(MCPConfig::kStoreKey));
    if (!text || text->isEmpty())
        co_return std::nullopt;
    auto config = MCPConfig::fromJsonString(*text);
    if (config && config->key) {
        try {
            config->key = base::ProtectedStore::instance().unprotect(*config->key);
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("解析MCP配置失败: ") + base::errorMessage(e));
            co_return std::nullopt;
        }
    }
    co_return config;
}

QCoro::Task<void> AIConfigService::saveMcpConfig(MCPConfig config)
{
    co_await _init();
    if (config.key)
        config.key = base::ProtectedStore::instance().protect(*config.key);
    ConfigServiceImpl::instance().writeConfig(QString::fromLatin1(MCPConfig::kStoreKey), QVariant(config.toJsonString()));
    co_await ConfigServiceImpl::instance().flush();
}

bool AIConfigService::validateConfig(const AIConfigInfo &info)
{
    if (info.type == AIProviderType::ollama)
        return info.baseUrl && !info.baseUrl->isEmpty();
    return info.apiKey && !info.apiKey->isEmpty();
}

} // namespace tavrio
