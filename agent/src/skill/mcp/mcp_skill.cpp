#include "agent/src/skill/mcp/mcp_skill.h"

#include "agent/src/persistence/entities/skill_entity.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/skill/mcp/mcp_client_impl.h"
#include "agent/src/skill/mcp/mcp_tool_adapters.h"
#include "agent/src/skill/mcp/shared_run.h"
#include "agent/src/skill/mcp/stdio_mcp_approval.h"
#include "agent/src/utils/logger.h"

#include "base/error.h"

namespace agent {

namespace {

const Logger &logger()
{
    static const Logger instance(QStringLiteral("McpSkill"));
    return instance;
}

class UnsupportedOperationError : public base::Error
{
public:
    using base::Error::Error;
};

} // namespace

McpSkill::ClientFactory McpSkill::defaultClientFactory()
{
    return [](const McpServerConfig &config) { return std::make_shared<McpClientImpl>(config); };
}

McpSkill::ClientFactory &McpSkill::clientFactory()
{
    static ClientFactory factory = defaultClientFactory();
    return factory;
}

std::shared_ptr<McpSkill> McpSkill::fromEntity(const AiEmployeeSkillEntity &entity, const QString &deviceId)
{
    const auto list = McpServerConfig::parseList(entity.config);
    if (list.isEmpty())
        throw base::InvalidArgumentError(QStringLiteral("MCP Skill config is empty: ") + entity.uuid);
    auto skill = std::make_shared<McpSkill>(entity.uuid, entity.name, entity.description.value_or(QString()),
                                            list.first());
    skill->_deviceId = deviceId;
    skill->_employeeId = entity.employeeId;
    return skill;
}

McpSkill::McpSkill(QString id, QString name, QString description, McpServerConfig config)
    : _id(std::move(id)), _name(std::move(name)), _description(std::move(description)), _config(std::move(config))
{
}

McpSkill::~McpSkill() = default;

QCoro::Task<void> McpSkill::initialize()
{
    std::weak_ptr<McpSkill> weak = weak_from_this();
    const auto gone = [] { return StateError(QStringLiteral("MCP 技能已释放")); };
    auto list = std::make_shared<McpToolListAdapter>(_config.name, [weak, gone]() -> QCoro::Task<QList<McpToolDefinition>> {
        auto self = weak.lock();
        if (!self)
            throw gone();
        co_return co_await self->_ensureRemoteToolsLoaded();
    });
    auto call = std::make_shared<McpToolCallAdapter>(
        _config.name, [weak, gone](QString toolName, base::Json arguments) -> QCoro::Task<McpToolCallResult> {
            auto self = weak.lock();
            if (!self)
                throw gone();
            co_return co_await self->_callRemoteTool(std::move(toolName), std::move(arguments));
        });
    _tools = {list, call};
    logger().debug(QStringLiteral("MCP lazy load ready: %1, registered %2 entry tools").arg(_name).arg(_tools.size()));
    co_return;
}

std::shared_ptr<McpClientImpl> McpSkill::_ensureClient()
{
    if (_mcpClient)
        return _mcpClient;
    const ClientFactory &factory = clientFactory();
    if (!factory)
        throw UnsupportedOperationError(QStringLiteral("McpSkill.clientFactory is not configured"));
    _mcpClient = factory(_config);
    return _mcpClient;
}

QCoro::Task<void> McpSkill::_ensureConnected()
{
    if (_isConnected)
        co_return;
    auto run = _connectFuture;
    if (!run) {
        run = std::make_shared<SharedRun>();
        _connectFuture = run;
        _runConnect(run);
    }
    co_await awaitRun(run);
}

QCoro::Task<void> McpSkill::_runConnect(std::shared_ptr<SharedRun> run)
{
    auto self = shared_from_this();
    const quint64 generation = _generation;
    std::exception_ptr failure;
    std::shared_ptr<McpClientImpl> client;
    try {
        // A command another device defined waits for this device's user.
        co_await StdioMcpApproval::ensureMayStart(_deviceId, _employeeId, _config);
        client = _ensureClient();
        co_await client->connect();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && generation != _generation) {
        // Deactivated while connecting: close what this run opened.
        co_await client->disconnect();
        failure = std::make_exception_ptr(StateError(QStringLiteral("MCP 技能已停用")));
    }
    if (!failure)
        _isConnected = true;
    if (_connectFuture == run)
        _connectFuture.reset();
    run->finish(failure);
}

QCoro::Task<QList<McpToolDefinition>> McpSkill::_ensureRemoteToolsLoaded()
{
    // QCoro moves from an lvalue handed to co_return: give it a copy.
    if (_remoteTools)
        co_return QList<McpToolDefinition>(*_remoteTools);
    auto run = _loadToolsFuture;
    if (!run) {
        run = std::make_shared<SharedRun>();
        _loadToolsFuture = run;
        _runLoadTools(run);
    }
    auto self = shared_from_this();
    co_await awaitRun(run);
    if (!_remoteTools)
        throw StateError(QStringLiteral("MCP 技能已释放"));
    co_return QList<McpToolDefinition>(*_remoteTools);
}

QCoro::Task<void> McpSkill::_runLoadTools(std::shared_ptr<SharedRun> run)
{
    auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        co_await _ensureConnected();
        const auto tools = co_await _ensureClient()->listTools();
        _remoteTools = tools;
        logger().debug(QStringLiteral("MCP tools discovered lazily: %1, count=%2").arg(_name).arg(tools.size()));
    } catch (...) {
        failure = std::current_exception();
    }
    if (_loadToolsFuture == run)
        _loadToolsFuture.reset();
    run->finish(failure);
}

QCoro::Task<McpToolCallResult> McpSkill::_callRemoteTool(QString toolName, base::Json arguments)
{
    auto self = shared_from_this();
    co_await _ensureConnected();
    auto client = _ensureClient();
    co_return co_await client->callTool(std::move(toolName), std::move(arguments));
}

QCoro::Task<void> McpSkill::_dropClient()
{
    ++_generation;
    auto client = std::exchange(_mcpClient, nullptr);
    _isConnected = false;
    _connectFuture.reset();
    if (client)
        co_await client->disconnect();
}

QCoro::Task<void> McpSkill::deactivate()
{
    co_await _dropClient();
}

QCoro::Task<void> McpSkill::dispose()
{
    co_await _dropClient();
    _loadToolsFuture.reset();
    _remoteTools.reset();
    _tools.clear();
}

} // namespace agent
